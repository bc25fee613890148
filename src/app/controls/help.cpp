/*
 * Builds the text that --help prints and the lines of the key map drawn over the picture from the
 * option, key and mouse tables, so that a new table row shows up without a change here. Each table
 * is first turned into rows of a name and a text. helpText lines those rows up in columns between
 * its fixed prose, while keyMapLines hands them over unaligned as panel lines.
 */
#include "app/controls/help.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "app/controls/key_table.h"
#include "app/controls/options.h"

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// Rows indented by two, their texts in one column at least minimumWidth
// from the indent and two spaces past the longest name; a text's further
// lines start in that column too.
std::string columns(const Rows& rows, size_t minimumWidth) {
    size_t width = minimumWidth;
    // The widest option name, "--contours-out OUT.geojson|OUT.gpkg", has 35 characters, so the
    // options' texts start 37 after the indent. The longest key names, "F1 / ?", have 6, and there
    // the minimum of 9 holds.
    for (const auto& row : rows) width = std::max(width, row.first.size() + 2);
    std::string text;
    for (const auto& [name, help] : rows) {
        // width is at least two more than the size of any name, so the subtraction cannot wrap
        // round below zero.
        text += "  " + name + std::string(width - name.size(), ' ');
        for (const char c : help) text += c == '\n' ? "\n" + std::string(width + 2, ' ') : std::string(1, c);
        text += "\n";
    }
    return text;
}

std::string optionRows() {
    Rows rows;
    for (const OptionEntry& option : optionTable()) {
        // A short letter goes first, as in "-h, --help"; a second value's name ends the row, as in
        // "--profile X1,Y1,X2,Y2 OUT.csv".
        std::string name = option.shortName ? std::string("-") + option.shortName + ", " : "";
        name += std::string("--") + option.name;
        if (option.valueName) name += std::string(" ") + option.valueName;
        if (option.secondValueName) name += std::string(" ") + option.secondValueName;
        rows.emplace_back(name, option.help);
    }
    return columns(rows, 13);
}

Rows keyRows() {
    Rows rows;
    for (const KeyEntry& entry : keyTable()) {
        std::string names;
        for (const KeyBinding& binding : entry.keys) names += (names.empty() ? "" : " / ") + keyName(binding.key);
        rows.emplace_back(names, entry.help);
    }
    return rows;
}

Rows mouseRows() {
    Rows rows;
    for (const MouseEntry& entry : mouseTable()) rows.emplace_back(entry.action, entry.help);
    return rows;
}

}  // namespace

std::string helpText() {
    return std::string(kUsageLine) +
           "Shows a picture as a turning 3D relief: each pixel's colour paints the surface and\n"
           "its brightness gives the height; an elevation model gives its own heights. With two\n"
           "files the first gives the colours and the second the heights. Reads BMP, PNG, JPEG,\n"
           "GIF, TIFF and GeoTIFF, SRTM .hgt and ASCII grids.\n"
           "\n"
           "Options may stand anywhere among the pictures; after \"--\" every argument is a\n"
           "picture. GLUT's own options (-display, -geometry, ...) go to GLUT.\n"
           "\n"
           "Options:\n" +
           optionRows() +
           "\n"
           "Keys:\n" +
           columns(keyRows(), 9) +
           "\n"
           "Mouse:\n" +
           columns(mouseRows(), 13) +
           "\n"
           "Exit status: 0 after Esc, --help, --version, or the frames or video of --output,\n"
           "a solid or a mesh written; 1 without a picture, when one cannot be read, or a\n"
           "frame, video, solid or mesh cannot be made or written; 2 for an unknown option, a\n"
           "missing or bad value, an encoder the installed libraries lack, or a\n"
           "--layer file that cannot be read or placed.\n";
}

std::vector<PanelLine> keyMapLines() {
    std::vector<PanelLine> lines{{"Keys", ""}};
    // The rows are a temporary that the loop keeps alive and nothing else holds, so their strings
    // can be moved out.
    for (auto& [name, help] : keyRows()) lines.push_back({std::move(name), std::move(help)});
    lines.push_back({"Mouse", ""});
    for (auto& [name, help] : mouseRows()) lines.push_back({std::move(name), std::move(help)});
    return lines;
}

// The version macro must be a string literal, since it is joined to its neighbours when compiled.
const char* const kVersionLine = "reliefscope " RELIEFSCOPE_VERSION "\n";
