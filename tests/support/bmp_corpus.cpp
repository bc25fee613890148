/*
 * Settles which folder holds the corpus, builds paths inside it, and lets a test bow out when the
 * folder is missing. The folder is worked out afresh on each call, so a change to the environment
 * between calls is seen.
 */
#include "support/bmp_corpus.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

namespace {

std::string environment(const char* name) {
    // getenv gives null for an unset variable, and a std::string must not be built from null.
    // Unset and set-but-empty therefore read alike to the callers.
    const char* value = std::getenv(name);
    return value ? value : "";
}

// GTEST_SKIP returns from the function it stands in, so it has one of its own.
void skipTest(const std::string& why) { GTEST_SKIP() << why; }

}  // namespace

std::string bmpCorpusDir() {
    const std::string chosen = environment("BMPSUITE_DIR");
    return chosen.empty() ? BMPSUITE_DIR : chosen;
}

std::string bmpCorpusFile(const std::string& name) { return bmpCorpusDir() + "/" + name; }

bool bmpCorpusFound() {
    const std::string dir = bmpCorpusDir();
    if (std::filesystem::is_directory(dir)) return true;
    const std::string where = "no BMP corpus at " + std::filesystem::path(dir).lexically_normal().string() +
                              "; point the environment variable BMPSUITE_DIR (at test time) or the CMake cache "
                              "variable BMPSUITE_DIR (at configure time) at the bmpsuite folder";
    if (!environment("RELIEFSCOPE_REQUIRE_BMPSUITE").empty())
        ADD_FAILURE() << where << " (RELIEFSCOPE_REQUIRE_BMPSUITE is set)";
    else
        skipTest(where);
    return false;
}
