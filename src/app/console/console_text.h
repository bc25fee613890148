#pragma once

#include <string>

// text as it may be shown inside one console line: control characters
// (C0, DEL and C1), backslashes and bytes that are not part of valid UTF-8
// are written as escapes, \n, \t, \r, \\ and \xNN for the rest, so that no
// name can break a line, steer the terminal or pass for a message.
// At most room bytes come out: the escapes that would go past it are left
// out, whole, and kCutMarker takes the place of the last ones.
std::string escapedForConsole(const std::string& text, size_t room = std::string::npos);

// The longest console line, newline included: a pipe that polls writable has
// room for one page, and so takes any line whole without waiting.
constexpr size_t kMaxConsoleLineBytes = 4096;
// What ends a line, or a part of one, that was cut to fit.
constexpr const char* kCutMarker = "[...]";

// line as written to the console: whole when it fits in
// kMaxConsoleLineBytes, else cut between two characters, with kCutMarker
// and, if it had one, the newline at the end.
std::string fittedConsoleLine(const std::string& line);

// The line that says where a file was written: "reliefscope: saved PATH\n",
// the path escaped.
std::string savedLine(const std::string& path);

// The line that tells something of a picture file, such as why it was
// refused: "reliefscope: PATH: TEXT\n", the path and the text escaped. The
// text takes up to half of the longest line, the path what is left.
std::string fileMessageLine(const std::string& path, const std::string& text);

// The console line for a mouse button event, newline included, or an empty
// string for states other than pressed (0) and released (1).
std::string mouseLine(int button, int state, int x, int y);
