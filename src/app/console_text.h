#pragma once

#include <string>

// text as it may be shown inside one console line: control characters
// (C0, DEL and C1), backslashes and bytes that are not part of valid UTF-8
// are written as escapes, \n, \t, \r, \\ and \xNN for the rest, so that no
// name can break a line, steer the terminal or pass for a message.
std::string escapedForConsole(const std::string& text);

// The line that says where a file was written: "reliefscope: saved PATH\n",
// the path escaped.
std::string savedLine(const std::string& path);

// The line that tells something of a picture file, such as why it was
// refused: "reliefscope: PATH: TEXT\n", the path and the text escaped.
std::string fileMessageLine(const std::string& path, const std::string& text);

// The console line for a mouse button event, newline included, or an empty
// string for states other than pressed (0) and released (1).
std::string mouseLine(int button, int state, int x, int y);
