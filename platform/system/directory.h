// The process's current directory, with the calls' Windows-era contracts.
#pragma once

#include <cstdint>

// Writes the current directory and its terminating zero into buffer and returns its
// length. When it does not fit in size bytes nothing is written and the result is
// the size needed (terminating zero included); 0 when it cannot be read.
std::uint32_t GetCurrentDirectoryA(std::uint32_t size, char* buffer);
// Changes the current directory; backslashes in path are folder separators.
bool SetCurrentDirectoryA(const char* path);
