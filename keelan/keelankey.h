// Key material for the decoder, read from configuration on every call so a changed key file
// takes effect without reloading the library.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct KeelanKey {
    std::array<uint8_t, 32> key{};
    std::array<uint8_t, 16> iv{};
};

// Reads KEELAN_KEY_FILE (two lines: key hex, IV hex) or else KEELAN_KEY / KEELAN_IV.
// False when neither is set or a value is not exactly 64 / 32 hex digits.
bool loadKeelanKey(KeelanKey& out);

// Parses exactly 2 * N hex digits (surrounding white space ignored).
template <size_t N> bool parseHex(const std::string& text, std::array<uint8_t, N>& out);
