#pragma once
// A fuzz target checks what must hold for every input; a violated property
// stops the fuzzer, which keeps the input that broke it.

#include <cstdio>
#include <string>
#include <string_view>

#define FUZZ_REQUIRE(condition)                                                                      \
    do {                                                                                             \
        if (!(condition)) {                                                                          \
            std::fprintf(stderr, "property violated: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            __builtin_trap();                                                                        \
        }                                                                                            \
    } while (0)

namespace fuzz {

[[noreturn]] inline void violated(const char* what) {
    std::fprintf(stderr, "property violated: %s\n", what);
    __builtin_trap();
}

// The view owns nothing, so it is valid only while the fuzzer's buffer is.
inline std::string_view bytesOf(const unsigned char* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The size test comes first because the unsigned subtraction would wrap for a shorter text.
inline bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

inline bool startsWith(std::string_view s, std::string_view head) { return s.substr(0, head.size()) == head; }

}  // namespace fuzz
