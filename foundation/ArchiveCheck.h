// The check each archive entry's bytes are stored with (a CRC-32, in the directory
// entry's fourth word), so that damage inside an entry is found and named. Archives
// written before the check hold 0 there and are not checked; so is the one entry in
// four billion whose CRC is 0.
#pragma once

#include <cstdint>
#include <span>

int32_t EntryCheck(std::span<const uint8_t> bytes);
