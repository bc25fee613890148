#include "read/bmp_layout.h"

#include <algorithm>
#include <cstdio>

#include "files/failure.h"
#include "read/little_endian.h"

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

std::string hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
    return text;
}

// The header fields the layout is worked out from, each read once. A field
// that a short header or a short file lacks reads as zero: "not said".
struct BmpHeaders {
    uint32_t dataOffset = 0;
    uint32_t headerSize = 0;  // of the information header; 40 where the file says 0
    int32_t width = 0;
    int32_t height = 0;  // negative for rows stored top-down
    unsigned planes = 0;
    unsigned bitCount = 0;
    uint32_t compression = kNoCompression;
    uint32_t colourCount = 0;
    // Red, green and blue; only headers of 52 bytes and more hold them.
    std::array<uint32_t, 3> masks{};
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

// Reads the fields of an information header of a known size, copied into a
// zeroed buffer so that fields past its end read as zero.
void readInfoFields(const std::array<uint8_t, kLargestHeaderBytes>& info, BmpHeaders& headers) {
    const uint8_t* p = info.data();
    if (headers.headerSize == kOs2V1HeaderBytes) {
        headers.width = readU16LE(p + 4);
        headers.height = readU16LE(p + 6);
        headers.planes = readU16LE(p + 8);
        headers.bitCount = readU16LE(p + 10);
        return;
    }
    headers.width = readS32LE(p + 4);
    headers.height = readS32LE(p + 8);
    headers.planes = readU16LE(p + 12);
    headers.bitCount = readU16LE(p + 14);
    headers.compression = readU32LE(p + 16);
    headers.colourCount = readU32LE(p + 32);
    if (headers.headerSize >= 52) headers.masks = {readU32LE(p + 40), readU32LE(p + 44), readU32LE(p + 48)};
}

bool readHeaders(const uint8_t* bytes, size_t size, BmpHeaders& headers, std::string& reason) {
    headers.dataOffset = readU32LE(bytes + 10);
    headers.headerSize = readU32LE(bytes + kFileHeaderBytes);
    if (headers.headerSize == 0) headers.headerSize = kPlainHeaderBytes;
    if (!isKnownHeaderSize(headers.headerSize))
        return fail(reason, "unsupported header size " + std::to_string(headers.headerSize));
    // A plain header may be cut short like the rest of a plain file; any
    // other kind must be whole to be understood.
    if (headers.headerSize != kPlainHeaderBytes && !fitsIn(kFileHeaderBytes, headers.headerSize, size))
        return fail(reason, "file ends inside its " + std::to_string(headers.headerSize) + "-byte header");
    std::array<uint8_t, kLargestHeaderBytes> info{};
    const size_t available = std::min<size_t>(headers.headerSize, size - kFileHeaderBytes);
    std::copy(bytes + kFileHeaderBytes, bytes + kFileHeaderBytes + available, info.begin());
    readInfoFields(info, headers);
    return true;
}

bool readPlanesAndDepth(const BmpHeaders& headers, BmpLayout& layout, std::string& reason) {
    if (headers.planes > 1) return fail(reason, std::to_string(headers.planes) + " colour planes (only 1 is read)");
    layout.bitCount = headers.bitCount;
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
bool readCompression(const BmpHeaders& headers, BmpLayout& layout, bool& usesMasks, std::string& reason) {
    const uint32_t compression = headers.compression;
    usesMasks = false;
    // OS/2 gave two codes other meanings.
    if (headers.headerSize == kOs2V2HeaderBytes && compression == kBitFields)
        return fail(reason, "Huffman-coded pixels are not read");
    if (headers.headerSize == kOs2V2HeaderBytes && compression == kJpeg)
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

bool readDimensions(const BmpHeaders& headers, BmpLayout& layout, std::string& reason) {
    layout.width = headers.width;
    int64_t height = headers.height;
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
bool readChannels(const uint8_t* bytes, size_t size, const BmpHeaders& headers, bool usesMasks, BmpLayout& layout,
                  size_t& tableStart, std::string& reason) {
    if (layout.bitCount != 16 && layout.bitCount != 32) return true;
    std::array<uint32_t, 3> masks{};
    if (!usesMasks) {
        masks = layout.bitCount == 16 ? std::array<uint32_t, 3>{0x7C00, 0x03E0, 0x001F}
                                      : std::array<uint32_t, 3>{0xFF0000, 0x00FF00, 0x0000FF};
    } else if (headers.headerSize >= 52) {
        masks = headers.masks;
    } else {
        // After a 40-byte header: red, green, blue, and alpha when the
        // compression names it.
        const size_t maskBytes = headers.compression == kAlphaBitFields ? 16 : 12;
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
bool readPalette(const uint8_t* bytes, size_t size, const BmpHeaders& headers, size_t tableStart, BmpLayout& layout,
                 size_t& tableEnd, std::string& reason) {
    const size_t entryBytes = headers.headerSize == kOs2V1HeaderBytes ? 3 : 4;
    const bool indexed = layout.bitCount <= 8;
    const size_t dataOffset = headers.dataOffset;
    uint64_t entries = headers.colourCount;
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

bool readDataOffset(size_t size, const BmpHeaders& headers, size_t tableEnd, BmpLayout& layout, std::string& reason) {
    const size_t offset = headers.dataOffset;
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
    BmpHeaders headers;
    bool usesMasks = false;
    if (!readSignature(bytes, reason) || !readHeaders(bytes, size, headers, reason) ||
        !readPlanesAndDepth(headers, layout, reason) || !readCompression(headers, layout, usesMasks, reason) ||
        !readDimensions(headers, layout, reason))
        return false;
    size_t tableStart = kFileHeaderBytes + headers.headerSize;
    size_t tableEnd = tableStart;
    if (!readChannels(bytes, size, headers, usesMasks, layout, tableStart, reason) ||
        !readPalette(bytes, size, headers, tableStart, layout, tableEnd, reason))
        return false;
    layout.tableEnd = tableEnd;
    return readDataOffset(size, headers, tableEnd, layout, reason);
}

bool bmpBytesToRead(const uint8_t* head, size_t headSize, uint64_t fileSize, uint64_t& wanted, std::string& reason) {
    // The checks compare offsets with the file's length while the fields are
    // read from the head alone, which holds every byte they can reach.
    if (headSize < kBmpHeadBytes) fileSize = headSize;
    BmpLayout layout;
    if (!readBmpLayout(head, static_cast<size_t>(std::min<uint64_t>(fileSize, SIZE_MAX)), layout, reason))
        return false;
    wanted = bmpFileExtent(layout);
    return true;
}

uint64_t storedRowBytes(const BmpLayout& layout) {
    const uint64_t rowBits = uint64_t{static_cast<uint32_t>(layout.width)} * layout.bitCount;
    return (rowBits + 31) / 32 * 4;
}

uint64_t bmpFileExtent(const BmpLayout& layout) {
    const uint64_t width = static_cast<uint32_t>(layout.width);
    const uint64_t height = static_cast<uint32_t>(layout.height);
    const uint64_t dataBytes =
        layout.encoding == PixelEncoding::Plain ? storedRowBytes(layout) * height : 2 * (width + 1) * height + 2;
    return std::max<uint64_t>(layout.tableEnd, layout.dataOffset + dataBytes);
}

bool holdsEveryPlainRow(const BmpLayout& layout, size_t size) {
    if (layout.width == 0 || layout.height == 0) return true;
    const uint64_t lastRowBytes = (uint64_t{static_cast<uint32_t>(layout.width)} * layout.bitCount + 7) / 8;
    return layout.dataOffset + storedRowBytes(layout) * static_cast<uint32_t>(layout.height - 1) + lastRowBytes <= size;
}
