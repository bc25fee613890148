#include "read/bmp_plain_rows.h"

#include <algorithm>
#include <atomic>
#include <cerrno>

#include <unistd.h>

#include "files/failure.h"
#include "files/input_file.h"
#include "read/little_endian.h"
#include "files/load_progress.h"
#include "grid/row_slices.h"

namespace {

// A byte past the end of a 24-bit file reads as the end-of-file mark, whose
// low eight bits are 255.
constexpr uint8_t kMissingByte = 255;

uint8_t expandChannel(uint32_t pixel, const ChannelMask& channel) {
    const uint32_t value = (pixel & channel.mask) >> channel.shift;
    if (channel.max == 255) return static_cast<uint8_t>(value);
    if (channel.max == 0) return 0;
    return static_cast<uint8_t>((uint64_t{value} * 255 + channel.max / 2) / channel.max);
}

Sample maskedSample(uint32_t pixel, const BmpLayout& layout) {
    return makeSample(expandChannel(pixel, layout.channels[0]), expandChannel(pixel, layout.channels[1]),
                      expandChannel(pixel, layout.channels[2]));
}

// Decodes the first count pixels of a stored row, all of whose bytes are
// present.
void decodePixels(const uint8_t* p, const BmpLayout& layout, Sample* out, int32_t count) {
    switch (layout.bitCount) {
        case 24:
            for (int32_t j = 0; j < count; ++j, p += 3) out[j] = makeSample(p[2], p[1], p[0]);
            return;
        case 8:
            for (int32_t j = 0; j < count; ++j) out[j] = layout.palette[p[j]];
            return;
        case 16:
            for (int32_t j = 0; j < count; ++j) out[j] = maskedSample(readU16LE(p + 2 * j), layout);
            return;
        case 32:
            for (int32_t j = 0; j < count; ++j) out[j] = maskedSample(readU32LE(p + 4 * j), layout);
            return;
        default: {
            // 1, 2 or 4 bits: the leftmost pixel in the high bits of a byte.
            const unsigned bits = layout.bitCount;
            const unsigned perByte = 8 / bits;
            const unsigned valueMask = (1u << bits) - 1;
            for (int32_t j = 0; j < count; ++j) {
                const unsigned slot = static_cast<unsigned>(j) % perByte;
                const unsigned value = (p[j / perByte] >> (8 - bits * (slot + 1))) & valueMask;
                out[j] = layout.palette[value];
            }
        }
    }
}

// Decodes stored rows [first, end) from a window of the file's bytes: data
// holds the bytes from offset start on, and the file's bytes end at end.
void decodeRows(const uint8_t* data, uint64_t start, uint64_t end, const BmpLayout& layout, PixelGrid& grid,
                int32_t first, int32_t last) {
    const uint64_t stride = storedRowBytes(layout);
    for (int32_t k = first; k < last; ++k) {
        Sample* out = grid.row(layout.topDown ? rowFromTop(grid, k) : k);
        const uint64_t rowStart = layout.dataOffset + static_cast<uint64_t>(k) * stride;
        const uint64_t available = rowStart < end ? end - rowStart : 0;
        // Only rows the window holds are read from it.
        const uint64_t offset = rowStart - start;
        const int32_t whole = static_cast<int32_t>(std::min<uint64_t>(available * 8 / layout.bitCount,
                                                                      static_cast<uint64_t>(layout.width)));
        if (whole > 0) decodePixels(data + offset, layout, out, whole);
        std::fill(out + whole, out + layout.width, kWhiteSample);
        const uint64_t wholeBytes = static_cast<uint64_t>(whole) * 3;
        if (whole < layout.width && layout.bitCount == 24 && available > wholeBytes) {
            // The file ends inside this pixel: keep the bytes it has.
            const uint8_t* p = data + offset + wholeBytes;
            const uint64_t left = available - wholeBytes;
            out[whole] = makeSample(kMissingByte, left > 1 ? p[1] : kMissingByte, p[0]);
        }
    }
}

// Rows a thread reads from a file at a time: about this many bytes.
constexpr uint64_t kRowSliceBytes = uint64_t{1} << 21;

}  // namespace

void decodePlainRows(const uint8_t* bytes, size_t size, const BmpLayout& layout, PixelGrid& grid, unsigned threads) {
    inSlices(layout.height, threadsFor(grid.samples.size(), threads),
            [&](int32_t first, int32_t end) { decodeRows(bytes, 0, size, layout, grid, first, end); });
}

bool decodePlainRowsFromFile(int descriptor, uint64_t size, const BmpLayout& layout, PixelGrid& grid,
                             std::string& reason, unsigned threads, LoadProgress* progress) {
    const uint64_t stride = storedRowBytes(layout);
    const auto sliceRows = static_cast<int32_t>(std::clamp<uint64_t>(kRowSliceBytes / std::max<uint64_t>(stride, 1), 1,
                                                                     static_cast<uint64_t>(layout.height)));
    std::atomic<int32_t> rowsRead{0};
    // The first read error of any thread; the others then stop too.
    std::atomic<int> readError{0};
    const auto stopAsked = [&] { return readError.load() != 0 || (progress && progress->stopRequested()); };
    inSlices(layout.height, threadsFor(grid.samples.size(), threads), [&](int32_t first, int32_t end) {
        FileBytes chunk(static_cast<size_t>(stride) * static_cast<size_t>(sliceRows));
        for (int32_t k = first; k < end && !stopAsked(); k += sliceRows) {
            const int32_t last = std::min(end, k + sliceRows);
            const uint64_t start = layout.dataOffset + static_cast<uint64_t>(k) * stride;
            const uint64_t rows = static_cast<uint64_t>(last - k) * stride;
            const uint64_t wanted = start < size ? std::min(size - start, rows) : 0;
            // A file that ends sooner than its size said ends there, as a
            // short file does; one that cannot be read fails the load.
            uint64_t got = 0;
            while (got < wanted) {
                const ssize_t n = pread(descriptor, chunk.data() + got, wanted - got, static_cast<off_t>(start + got));
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) {
                    int none = 0;
                    readError.compare_exchange_strong(none, errno);
                    return;
                }
                if (n == 0) break;
                got += static_cast<uint64_t>(n);
            }
            decodeRows(chunk.data(), start, start + got, layout, grid, k, last);
            const int32_t read = rowsRead.fetch_add(last - k, std::memory_order_relaxed) + (last - k);
            if (progress) progress->advance(double(read) / layout.height);
        }
    });
    if (const int error = readError.load()) return fail(reason, withSystemError("cannot read", error));
    return !stopAsked() || fail(reason, LoadProgress::kStoppedReason);
}
