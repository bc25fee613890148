// Checks the decoder against a corpus of bitmaps written by other tools.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include <gtest/gtest.h>

#include "read/load_pixel_grid.h"
#include "read/picture_decode.h"
#include "grid/ppm_picture.h"
#include "support/bmp_corpus.h"

namespace {

namespace fs = std::filesystem;

// directory_iterator gives no fixed order, so the paths are sorted to keep the order of failures
// the same between runs. It throws when the directory does not exist.
std::vector<fs::path> filesIn(const std::string& dir) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(Corpus, EveryGoodFileMatchesItsExpectedPicture) {
    // Without the corpus the test passes without checking anything.
    if (!bmpCorpusFound()) return;
    const std::vector<fs::path> files = filesIn(bmpCorpusFile("g"));
    // An empty directory would let the loop below pass without a single check.
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        PixelGrid grid;
        std::string reason;
        // A file that does not load ends the test here, as there would be no picture to compare.
        ASSERT_TRUE(loadPixelGrid(grid, file.string(), reason)) << reason;
        // g/name.bmp is paired with expected/name.ppm; firstDifference gives an empty text for
        // equal pictures.
        const std::string expected = bmpCorpusFile("expected/" + file.stem().string() + ".ppm");
        EXPECT_EQ(firstDifference(grid, readPpm(expected)), "");
    }
}

// Every questionable or bad file either loads or is refused; these are the
// ones refused, and why.
TEST(Corpus, QuestionableAndBadFilesLoadOrAreRefusedWithAReason) {
    if (!bmpCorpusFound()) return;
    // Keyed by the bare file name for both directories. The reasons are compared word for word, so
    // a message changed in the decoder has to be changed here too.
    const std::map<std::string, std::string> refused = {
        {"pal1huffmsb.bmp", "Huffman-coded pixels are not read"},
        {"rgb24jpeg.bmp", "embedded JPEG pictures are not read"},
        {"rgb24png.bmp", "embedded PNG pictures are not read"},
        {"rgb24rle24.bmp", "24-bit run-length coded pixels are not read"},
        {"rgba64.bmp", "64-bit pixels are not read"},
        {"badbitcount.bmp", "unsupported bit depth 30000"},
        {"badheadersize.bmp", "unsupported header size 66"},
        {"badpalettesize.bmp", "palette of 305402420 colours is larger than the file"},
        {"badplanes.bmp", "30000 colour planes (only 1 is read)"},
        {"badwidth.bmp", "negative width -127"},
        {"reallybig.bmp", "picture of 3000000 x 2000000 pixels is larger than the limit of 134217728 pixels, "
                          "1048576 a side"},
        {"rletopdown.bmp", "a compressed picture cannot be stored top-down"},
    };
    size_t files = 0;
    for (const char* dir : {"q", "b"})
        for (const fs::path& file : filesIn(bmpCorpusFile(dir))) {
            ++files;
            const std::string name = file.filename().string();
            SCOPED_TRACE(name);
            PixelGrid grid;
            std::string reason;
            const bool loaded = loadPixelGrid(grid, file.string(), reason);
            const auto refusal = refused.find(name);
            // A file not listed above has to load, so a new corpus file that is rightly refused
            // needs an entry.
            if (refusal == refused.end()) {
                EXPECT_TRUE(loaded) << reason;
                EXPECT_EQ(grid.samples.size(), static_cast<size_t>(grid.width) * grid.height);
            } else {
                EXPECT_FALSE(loaded);
                EXPECT_EQ(reason, refusal->second);
            }
        }
    // More files than refusals must have been seen; otherwise empty directories would pass.
    EXPECT_GT(files, refused.size());
}

// The loader reads no further than each file's headers say its picture
// reaches; that must be far enough for files as other tools write them
// (RLE from other encoders, palettes stored short, data at odd offsets,
// larger headers), and a reload must not take such a finished file for one
// still being written.
TEST(Corpus, WhatTheLoaderReadsOfEachFileGivesWhatTheWholeFileGives) {
    if (!bmpCorpusFound()) return;
    for (const char* dir : {"g", "q", "b"})
        for (const fs::path& file : filesIn(bmpCorpusFile(dir))) {
            SCOPED_TRACE(file.string());
            std::ifstream in(file, std::ios::binary);
            // The empty braces are the end-of-stream iterator, so this takes every byte of the
            // file. decodePicture gets all of them, while loadPixelGrid chooses for itself how
            // much to read.
            const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
            PixelGrid whole, read;
            GridReduction reduction;
            std::string wholeReason, readReason;
            const bool decoded = decodePicture(bytes.data(), bytes.size(), file.filename().string(), whole, reduction,
                                               wholeReason);
            // Refusals must agree too, down to the reason, so this test needs no list of refused
            // files.
            EXPECT_EQ(loadPixelGrid(read, file.string(), readReason), decoded);
            EXPECT_EQ(readReason, wholeReason);
            EXPECT_EQ(read.width, whole.width);
            EXPECT_EQ(read.height, whole.height);
            const auto same = [](const Sample& a, const Sample& b) {
                return a.r == b.r && a.g == b.g && a.b == b.b && a.h == b.h;
            };
            // The form of std::equal that takes both ends also fails when the numbers of samples
            // differ.
            EXPECT_TRUE(std::equal(read.samples.begin(), read.samples.end(), whole.samples.begin(),
                                   whole.samples.end(), same));
            // The other two directories also hold files that are refused, so a reload that must
            // succeed is tried on the good ones.
            if (std::string(dir) == "g") {
                PixelGrid reloaded;
                EXPECT_TRUE(loadPixelGrid(reloaded, file.string(), readReason, LoadKind::Reload)) << readReason;
            }
        }
}

}  // namespace
