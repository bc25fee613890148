#pragma once

#include <cstring>
#include <string>
#include <utility>

// How a step of reading a file refuses: it says why in reason and returns
// false, so that its caller can pass the refusal on as it came.
inline bool fail(std::string& reason, std::string text) {
    reason = std::move(text);
    return false;
}

// "what: " and the system's words for error, as a refusal that a system call
// caused reads.
inline std::string withSystemError(const char* what, int error) {
    return std::string(what) + ": " + std::strerror(error);
}
