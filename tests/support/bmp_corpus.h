#pragma once

#include <string>

// The BMP corpus that the decoder is checked against: third-party files, read
// where they are. The folder is $BMPSUITE_DIR when that is set at test time,
// else the one built in (the CMake cache variable BMPSUITE_DIR, by default
// ../shared/bmpsuite beside the project).
std::string bmpCorpusDir();

// The path of a file of the corpus, such as "g/rgb24.bmp".
std::string bmpCorpusFile(const std::string& name);

// Whether the corpus is there. If not, marks the running test skipped, with
// one line saying where the corpus was looked for, or failed instead when
// RELIEFSCOPE_REQUIRE_BMPSUITE is set (as CI does). Tests that read the
// corpus start with: if (!bmpCorpusFound()) return;
bool bmpCorpusFound();
