// Linked into the test binaries of a sanitizer build that read 3MF files
// back: lib3mf's reader leaves blocks it allocated through libzip unfreed at
// exit, which LeakSanitizer would report against the test. Only leaks that
// libzip itself allocated are passed over.
extern "C" const char* __lsan_default_suppressions() { return "leak:libzip.so\n"; }
