/*
 * Reduces an RGB picture to a palette and one index per pixel by median cut. Pixels are first
 * tallied into coarse colour bins with their full 8-bit sums, so the later steps work on bins and
 * not on pixels. One box holding the used bins is split again and again until there are 256 boxes
 * or none can be split. Each box then gives one averaged palette colour, and a table from bin to
 * box turns pixels into indices.
 */
#include "video/frame_palette.h"

#include <algorithm>

namespace {

constexpr int kLevels = 32;  // a channel's 5 bits
constexpr int kBins = kLevels * kLevels * kLevels;

// Packs the top 5 bits of each channel into 15 bits, red highest. For 200, 100, 50 the levels are
// 25, 12 and 6, giving bin 25600 + 384 + 6 = 25990; channelOf(25990, 1) gets the 12 back.
int binOf(const uint8_t* rgb) { return (rgb[0] >> 3) << 10 | (rgb[1] >> 3) << 5 | (rgb[2] >> 3); }
int channelOf(int bin, int channel) { return (bin >> (10 - 5 * channel)) & (kLevels - 1); }

struct Box {
    std::vector<int> bins;  // those with pixels
    uint64_t pixels = 0;
    int widestChannel = 0, width = 0;
};

// Finds the channel with the largest spread of levels; on a tie the earlier one stays. Width 0
// means a single bin, and an empty box keeps -1, so neither is chosen for cutting.
void measure(Box& box) {
    box.width = -1;
    for (int channel = 0; channel < 3; ++channel) {
        int low = kLevels, high = -1;
        for (int bin : box.bins) {
            low = std::min(low, channelOf(bin, channel));
            high = std::max(high, channelOf(bin, channel));
        }
        if (high - low > box.width) {
            box.width = high - low;
            box.widestChannel = channel;
        }
    }
}

}  // namespace

PalettePicture paletteOf(const RgbPicture& picture) {
    const size_t pixels = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
    std::vector<uint64_t> counts(kBins, 0), sums(3 * kBins, 0);
    for (size_t p = 0; p < pixels; ++p) {
        const uint8_t* rgb = &picture.rgb[3 * p];
        const int bin = binOf(rgb);
        ++counts[static_cast<size_t>(bin)];
        for (int channel = 0; channel < 3; ++channel) sums[3 * static_cast<size_t>(bin) + channel] += rgb[channel];
    }
    std::vector<Box> boxes(1);
    for (int bin = 0; bin < kBins; ++bin)
        if (counts[static_cast<size_t>(bin)]) boxes[0].bins.push_back(bin);
    boxes[0].pixels = pixels;
    measure(boxes[0]);
    // The box with the most pixels that still spans more than one level is
    // cut at the median pixel along its widest channel.
    while (boxes.size() < 256) {
        Box* cut = nullptr;
        for (Box& box : boxes)
            if (box.width > 0 && (!cut || box.pixels > cut->pixels)) cut = &box;
        if (!cut) break;
        const int channel = cut->widestChannel;
        std::sort(cut->bins.begin(), cut->bins.end(),
                  [channel](int a, int b) { return channelOf(a, channel) < channelOf(b, channel); });
        uint64_t below = 0;
        size_t at = 0;
        // With bins of 5, 3 and 2 pixels, half of 10 is 5: the first bin fits, the second would
        // make 8, so the cut falls after the first. Stopping one short of the end leaves the upper
        // side at least one bin.
        while (at + 1 < cut->bins.size() && below + counts[static_cast<size_t>(cut->bins[at])] <= cut->pixels / 2)
            below += counts[static_cast<size_t>(cut->bins[at++])];
        // Never cut between two bins of one level, nor leave a side empty.
        while (at > 0 && channelOf(cut->bins[at], channel) == channelOf(cut->bins[at - 1], channel)) --at;
        // The lowest level alone reaches the median, so the cut moves up to the first bin of the
        // next level. A width above 0 ensures there is one.
        if (at == 0)
            while (at + 1 < cut->bins.size() && channelOf(cut->bins[at], channel) == channelOf(cut->bins[0], channel))
                ++at;
        Box upper;
        upper.bins.assign(cut->bins.begin() + static_cast<std::ptrdiff_t>(at), cut->bins.end());
        cut->bins.resize(at);
        for (int bin : upper.bins) upper.pixels += counts[static_cast<size_t>(bin)];
        cut->pixels -= upper.pixels;
        // Both halves have lost bins, so their spreads are measured anew.
        measure(*cut);
        measure(upper);
        // Adding a box may move the others in memory, so cut must not be used after this.
        boxes.push_back(std::move(upper));
    }
    PalettePicture out;
    // A byte is enough for the box number, as there are at most 256 boxes.
    std::vector<uint8_t> indexOf(kBins, 0);
    for (size_t k = 0; k < boxes.size(); ++k) {
        uint64_t sum[3] = {0, 0, 0};
        for (int bin : boxes[k].bins) {
            indexOf[static_cast<size_t>(bin)] = static_cast<uint8_t>(k);
            for (int channel = 0; channel < 3; ++channel) sum[channel] += sums[3 * static_cast<size_t>(bin) + channel];
        }
        uint32_t colour = 0xFF000000u;
        // Adding half the count rounds to the nearest value: a sum of 7 over 2 pixels gives 8 / 2
        // = 4. The lower bound of 1 avoids dividing by zero for a picture without pixels.
        for (int channel = 0; channel < 3; ++channel)
            colour |= static_cast<uint32_t>((sum[channel] + boxes[k].pixels / 2) / std::max<uint64_t>(boxes[k].pixels, 1))
                      << (16 - 8 * channel);
        out.palette[k] = colour;
    }
    out.indices.resize(pixels);
    // RgbPicture's rows run from the bottom.
    const size_t width = static_cast<size_t>(picture.width);
    for (int32_t row = 0; row < picture.height; ++row) {
        const uint8_t* from = &picture.rgb[3 * width * static_cast<size_t>(picture.height - 1 - row)];
        uint8_t* to = &out.indices[width * static_cast<size_t>(row)];
        for (size_t x = 0; x < width; ++x) to[x] = indexOf[static_cast<size_t>(binOf(from + 3 * x))];
    }
    return out;
}
