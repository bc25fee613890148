// Linked into the GL test binaries of a sanitizer build only. Mesa's driver,
// loaded into the test process with each GL context, leaks blocks at exit
// that LeakSanitizer can no longer name once the driver is unloaded.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }
