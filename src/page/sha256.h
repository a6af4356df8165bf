#pragma once
// SHA-256 (FIPS 180-4) of a file's bytes, so that a page names exactly the
// data it was made from.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vodaris {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest sha256(std::string_view bytes);

// The digest as 64 lowercase hexadecimal digits.
std::string hexDigest(const Sha256Digest& digest);

}  // namespace vodaris
