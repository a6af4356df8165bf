#pragma once
// The failure that ends a map command before anything is written: a file
// that cannot be read, a terrain or an outlet that cannot be measured, a
// class table without a class of its map. Its text is the system's own,
// shown once by the program, which then exits with status 2.

#include <stdexcept>
#include <string>

namespace vodaris::maps {

class MapError : public std::runtime_error {
public:
    explicit MapError(const std::string& text) : std::runtime_error(text) {}
};

}  // namespace vodaris::maps
