#include "grid/bmp_layout.h"

#include <algorithm>
#include <cstdio>

#include "grid/bmp_decode.h"
#include "grid/little_endian.h"

namespace {

constexpr size_t kFileHeaderBytes = 14;
constexpr size_t kDimensionsEnd = 26;
constexpr uint32_t kPlainHeaderBytes = 40;
constexpr uint32_t kOs2V1HeaderBytes = 12;
constexpr uint32_t kOs2V2HeaderBytes = 64;
constexpr uint32_t kLargestHeaderBytes = 124;

// Compression codes of the information header.
enum : uint32_t {
    kNoCompression = 0,
    kRle8 = 1,
    kRle4 = 2,
    kBitFields = 3,
    kJpeg = 4,
    kPng = 5,
    kAlphaBitFields = 6,
};

bool fail(std::string& reason, std::string text) {
    reason = std::move(text);
    return false;
}

std::string hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
    return text;
}

// The information header copied into a zeroed buffer, so fields that a short
// header or a short file lacks read as zero: "not said".
struct InfoHeader {
    uint32_t size = 0;
    std::array<uint8_t, kLargestHeaderBytes> bytes{};

    uint16_t u16(size_t at) const { return readU16LE(bytes.data() + at); }
    uint32_t u32(size_t at) const { return readU32LE(bytes.data() + at); }
};

bool isKnownHeaderSize(uint32_t size) {
    for (uint32_t known : {12u, 16u, 40u, 52u, 56u, 64u, 108u, 124u})
        if (size == known) return true;
    return false;
}

bool readSignature(const uint8_t* bytes, std::string& reason) {
    // Hand-made files leave the signature zero; anything else but "BM" is
    // some other kind of file.
    const bool blank = bytes[0] == 0 && bytes[1] == 0;
    const bool bitmap = bytes[0] == 'B' && bytes[1] == 'M';
    if (blank || bitmap) return true;
    char text[64];
    std::snprintf(text, sizeof text, "not a bitmap file (it starts with bytes %02X %02X)", bytes[0], bytes[1]);
    return fail(reason, text);
}

bool readInfoHeader(const uint8_t* bytes, size_t size, InfoHeader& header, std::string& reason) {
    header.size = readU32LE(bytes + kFileHeaderBytes);
    if (header.size == 0) header.size = kPlainHeaderBytes;
    if (!isKnownHeaderSize(header.size)) return fail(reason, "unsupported header size " + std::to_string(header.size));
    // A plain header may be cut short like the rest of a plain file; any
    // other kind must be whole to be understood.
    if (header.size != kPlainHeaderBytes && !fitsIn(kFileHeaderBytes, header.size, size))
        return fail(reason, "file ends inside its " + std::to_string(header.size) + "-byte header");
    const size_t available = std::min<size_t>(header.size, size - kFileHeaderBytes);
    std::copy(bytes + kFileHeaderBytes, bytes + kFileHeaderBytes + available, header.bytes.begin());
    return true;
}

bool readPlanesAndDepth(const InfoHeader& header, BmpLayout& layout, std::string& reason) {
    const bool os2V1 = header.size == kOs2V1HeaderBytes;
    const unsigned planes = header.u16(os2V1 ? 8 : 12);
    if (planes > 1) return fail(reason, std::to_string(planes) + " colour planes (only 1 is read)");
    layout.bitCount = header.u16(os2V1 ? 10 : 14);
    if (layout.bitCount == 0) layout.bitCount = 24;
    if (layout.bitCount == 64) return fail(reason, "64-bit pixels are not read");
    for (unsigned depth : {1u, 2u, 4u, 8u, 16u, 24u, 32u})
        if (layout.bitCount == depth) return true;
    return fail(reason, "unsupported bit depth " + std::to_string(layout.bitCount));
}

bool needsDepth(const char* what, unsigned depth, const BmpLayout& layout, std::string& reason) {
    if (layout.bitCount == depth) return true;
    return fail(reason, std::string(what) + " needs " + std::to_string(depth) + "-bit pixels, not " +
                            std::to_string(layout.bitCount));
}

// Sets the encoding; tells through usesMasks whether 16- or 32-bit pixels
// come with their own colour masks.
bool readCompression(const InfoHeader& header, BmpLayout& layout, bool& usesMasks, std::string& reason) {
    const uint32_t compression = header.size >= 20 ? header.u32(16) : kNoCompression;
    usesMasks = false;
    // OS/2 gave two codes other meanings.
    if (header.size == kOs2V2HeaderBytes && compression == kBitFields)
        return fail(reason, "Huffman-coded pixels are not read");
    if (header.size == kOs2V2HeaderBytes && compression == kJpeg)
        return fail(reason, "24-bit run-length coded pixels are not read");
    switch (compression) {
        case kNoCompression:
            return true;
        case kRle8:
            layout.encoding = PixelEncoding::Rle8;
            return needsDepth("RLE8 compression", 8, layout, reason);
        case kRle4:
            layout.encoding = PixelEncoding::Rle4;
            return needsDepth("RLE4 compression", 4, layout, reason);
        case kBitFields:
        case kAlphaBitFields:
            usesMasks = true;
            if (layout.bitCount == 16 || layout.bitCount == 32) return true;
            return fail(reason, "bit fields need 16- or 32-bit pixels, not " + std::to_string(layout.bitCount));
        case kJpeg:
            return fail(reason, "embedded JPEG pictures are not read");
        case kPng:
            return fail(reason, "embedded PNG pictures are not read");
        default:
            return fail(reason, "unknown compression " + std::to_string(compression));
    }
}

bool readDimensions(const InfoHeader& header, BmpLayout& layout, std::string& reason) {
    int64_t height = 0;
    if (header.size == kOs2V1HeaderBytes) {
        layout.width = header.u16(4);
        height = header.u16(6);
    } else {
        layout.width = static_cast<int32_t>(header.u32(4));
        height = static_cast<int32_t>(header.u32(8));
    }
    if (layout.width < 0) return fail(reason, "negative width " + std::to_string(layout.width));
    layout.topDown = height < 0;
    if (layout.topDown) height = -height;
    const std::string dimensions = std::to_string(layout.width) + " x " + std::to_string(height);
    if (layout.width > kMaxGridSide || height > kMaxGridSide || layout.width * height > kMaxGridSamples)
        return fail(reason, "picture of " + dimensions + " pixels is larger than the limit of " +
                                std::to_string(kMaxGridSamples) + " pixels, " + std::to_string(kMaxGridSide) +
                                " a side");
    layout.height = static_cast<int32_t>(height);
    if (layout.topDown && layout.encoding != PixelEncoding::Plain)
        return fail(reason, "a compressed picture cannot be stored top-down");
    return true;
}

bool setChannel(uint32_t mask, const BmpLayout& layout, ChannelMask& channel, std::string& reason) {
    channel = ChannelMask{};
    if (mask == 0) return true;  // the channel is absent and reads as 0
    if (layout.bitCount < 32 && (mask >> layout.bitCount) != 0)
        return fail(reason, "colour mask " + hex(mask) + " is wider than the " + std::to_string(layout.bitCount) +
                                "-bit pixels");
    unsigned shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    const uint32_t bits = mask >> shift;
    if ((bits & (bits + 1)) != 0) return fail(reason, "colour mask " + hex(mask) + " is not one run of bits");
    channel = ChannelMask{mask, shift, bits};
    return true;
}

// Reads the masks of 16- and 32-bit pixels; advances tableStart past masks
// stored after a plain header.
bool readChannels(const uint8_t* bytes, size_t size, const InfoHeader& header, bool usesMasks, BmpLayout& layout,
                  size_t& tableStart, std::string& reason) {
    if (layout.bitCount != 16 && layout.bitCount != 32) return true;
    std::array<uint32_t, 3> masks{};
    if (!usesMasks) {
        masks = layout.bitCount == 16 ? std::array<uint32_t, 3>{0x7C00, 0x03E0, 0x001F}
                                      : std::array<uint32_t, 3>{0xFF0000, 0x00FF00, 0x0000FF};
    } else if (header.size >= 52) {
        masks = {header.u32(40), header.u32(44), header.u32(48)};
    } else {
        // After a 40-byte header: red, green, blue, and alpha when the
        // compression names it.
        const size_t maskBytes = header.u32(16) == kAlphaBitFields ? 16 : 12;
        if (!fitsIn(tableStart, maskBytes, size)) return fail(reason, "file ends inside its colour masks");
        for (size_t k = 0; k < 3; ++k) masks[k] = readU32LE(bytes + tableStart + 4 * k);
        tableStart += maskBytes;
    }
    for (size_t k = 0; k < 3; ++k)
        if (!setChannel(masks[k], layout, layout.channels[k], reason)) return false;
    return true;
}

// Reads the palette and works out where it ends, which is where the pixels
// start when the file does not say.
bool readPalette(const uint8_t* bytes, size_t size, const InfoHeader& header, size_t tableStart, BmpLayout& layout,
                 size_t& tableEnd, std::string& reason) {
    const size_t entryBytes = header.size == kOs2V1HeaderBytes ? 3 : 4;
    const bool indexed = layout.bitCount <= 8;
    const size_t dataOffset = readU32LE(bytes + 10);
    uint64_t entries = header.size >= 36 ? header.u32(32) : 0;
    if (entries == 0 && indexed) entries = uint64_t{1} << layout.bitCount;
    // Pixels that are not palette values need the colour count only to find
    // where the pixels start, when the file does not say.
    if (!indexed && dataOffset != 0) entries = 0;
    if (entries > 0 && !fitsIn(tableStart, entries * entryBytes, size))
        return fail(reason, "palette of " + std::to_string(entries) + " colours is larger than the file");
    tableEnd = tableStart + entries * entryBytes;
    // Some writers store fewer colours than they declare and start the pixels
    // right after them.
    if (dataOffset > tableStart && dataOffset < tableEnd) entries = (dataOffset - tableStart) / entryBytes;
    layout.palette.fill(kWhiteSample);
    if (!indexed) return true;
    const size_t used = std::min<uint64_t>(entries, layout.palette.size());
    for (size_t k = 0; k < used; ++k) {
        const uint8_t* entry = bytes + tableStart + k * entryBytes;
        layout.palette[k] = makeSample(entry[2], entry[1], entry[0]);
    }
    return true;
}

bool readDataOffset(const uint8_t* bytes, size_t size, size_t tableEnd, BmpLayout& layout, std::string& reason) {
    const size_t offset = readU32LE(bytes + 10);
    layout.dataOffset = offset == 0 ? tableEnd : offset;
    // A file that simply stops before its pixels is a short file and reads
    // as white; an offset that points elsewhere past the end is nonsense.
    if (layout.dataOffset > size && layout.dataOffset != tableEnd)
        return fail(reason, "pixel data offset " + std::to_string(offset) + " is past the end of the file (" +
                                std::to_string(size) + " bytes)");
    return true;
}

}  // namespace

bool readBmpLayout(const uint8_t* bytes, size_t size, BmpLayout& layout, std::string& reason) {
    if (size < kDimensionsEnd)
        return fail(reason, "file too short for a bitmap header (" + std::to_string(size) + " bytes)");
    InfoHeader header;
    bool usesMasks = false;
    if (!readSignature(bytes, reason) || !readInfoHeader(bytes, size, header, reason) ||
        !readPlanesAndDepth(header, layout, reason) || !readCompression(header, layout, usesMasks, reason) ||
        !readDimensions(header, layout, reason))
        return false;
    size_t tableStart = kFileHeaderBytes + header.size;
    size_t tableEnd = tableStart;
    return readChannels(bytes, size, header, usesMasks, layout, tableStart, reason) &&
           readPalette(bytes, size, header, tableStart, layout, tableEnd, reason) &&
           readDataOffset(bytes, size, tableEnd, layout, reason);
}
