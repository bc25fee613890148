/*
 * Builds the viewer's console lines, escaping paths and messages before they are placed in one.
 * escapedForConsole walks the text byte by byte, checks multi-byte characters with utf8SequenceAt
 * and cuts the result to a byte budget. fileMessageLine shares one line's budget between two such
 * texts, while fittedConsoleLine cuts a finished line without escaping anything.
 */
#include "app/console/console_text.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// The length of the valid UTF-8 sequence that starts at text[at], or 0.
// Overlong forms, surrogates and code points past U+10FFFF are not valid.
size_t utf8SequenceAt(const std::string& text, size_t at) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[at + k]); };
    const uint8_t lead = byte(0);
    size_t length = 0;
    uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // The length test comes first so that byte(1) is not read past the end when the text stops
    // inside a character.
    if (text.size() - at < length || byte(1) < low || byte(1) > high) return 0;
    for (size_t k = 2; k < length; ++k)
        if (byte(k) < 0x80 || byte(k) > 0xBF) return 0;
    return length;
}

void appendHexEscape(std::string& out, uint8_t byte) {
    char escape[5];
    std::snprintf(escape, sizeof escape, "\\x%02x", byte);
    out += escape;
}

}  // namespace

std::string escapedForConsole(const std::string& text, size_t room) {
    std::string out;
    const size_t marker = std::strlen(kCutMarker);
    // Where out ended when there was still room for the marker after it.
    size_t lastFit = 0;
    for (size_t at = 0; at < text.size();) {
        // With room 8 and the text abcdefghij, lastFit stops at 3, since 3 letters and the 5
        // marker bytes still fit, and the result is abc[...], 8 bytes long.
        if (out.size() + marker <= room) lastFit = out.size();
        if (out.size() > room) {
            out.resize(lastFit);
            return out + kCutMarker;
        }
        const auto byte = static_cast<uint8_t>(text[at]);
        if (byte >= 0x80) {
            const size_t length = utf8SequenceAt(text, at);
            // C1 controls, U+0080 to U+009F, are C2 80 to C2 9F.
            const bool control = length == 2 && byte == 0xC2 && static_cast<uint8_t>(text[at + 1]) <= 0x9F;
            if (length == 0 || control) {
                // Only this one byte is consumed: for C2 9B the next pass finds 9B, which cannot
                // start a sequence, and escapes it too, giving \xc2\x9b.
                appendHexEscape(out, byte);
                at += 1;
            } else {
                out.append(text, at, length);
                at += length;
            }
            continue;
        }
        switch (byte) {
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '\\': out += "\\\\"; break;
        default:
            if (byte < 0x20 || byte == 0x7F)
                appendHexEscape(out, byte);
            else
                out += static_cast<char>(byte);
        }
        ++at;
    }
    // The test inside the loop runs before each character, so an overflow by the last one is
    // caught only here.
    if (out.size() > room) out.resize(lastFit), out += kCutMarker;
    return out;
}

std::string fittedConsoleLine(const std::string& line) {
    if (line.size() <= kMaxConsoleLineBytes) return line;
    const bool ended = line.back() == '\n';
    // For a line that ends in a newline this is 4096 - 5 - 1 = 4090; line[keep] exists because the
    // line is longer than 4096.
    size_t keep = kMaxConsoleLineBytes - std::strlen(kCutMarker) - (ended ? 1 : 0);
    // Not inside a character of several bytes.
    while (keep > 0 && (static_cast<uint8_t>(line[keep]) & 0xC0) == 0x80) --keep;
    return line.substr(0, keep) + kCutMarker + (ended ? "\n" : "");
}

std::string fileMessageLine(const std::string& path, const std::string& text) {
    const std::string start = "reliefscope: ", between = ": ";
    const std::string shownText = escapedForConsole(text, kMaxConsoleLineBytes / 2);
    // This cannot wrap below zero: the text takes at most 2048 bytes, which leaves the path at
    // least 4096 - 13 - 2 - 2048 - 1 = 2032.
    const size_t pathRoom = kMaxConsoleLineBytes - start.size() - between.size() - shownText.size() - 1;
    return start + escapedForConsole(path, pathRoom) + between + shownText + "\n";
}

std::string mouseLine(int button, int state, int x, int y) {
    const char* format = state == 0 ? "Le boutton %d a ete enfoncer en %d, %d\n"
                         : state == 1 ? "Le boutton %d a ete relacher en %d, %d\n"
                                      : nullptr;
    if (!format) return {};
    char line[96];
    std::snprintf(line, sizeof line, format, button, x, y);
    return line;
}

std::string savedLine(const std::string& path) { return "reliefscope: saved " + escapedForConsole(path) + "\n"; }
