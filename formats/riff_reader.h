// A small RIFF chunk walker over a file held in memory. A chunk is a 4-byte
// identifier, a 4-byte little-endian size n and n bytes of data, followed by a
// fill byte when n is odd. Chunks are looked up by identifier among the
// chunks of one level.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

struct RiffChunk {
  uint64_t dataOffset = 0;  // offset of the chunk's first data byte
  uint32_t size = 0;        // n
};

// Walks the chunks that start at `begin`, skipping each chunk's data and fill
// byte, until one with identifier `id` (four characters) is found. The walk
// stops at `end` (a chunk header must lie wholly before it) or at the end of
// the `size` bytes. False when no such chunk is found. Each step moves past at
// least one header, so a walk takes at most size / 8 steps.
bool findRiffChunk(const uint8_t* bytes, size_t size, uint64_t begin, uint64_t end,
                   std::string_view id, RiffChunk& chunk);

constexpr uint64_t kRiffToEndOfFile = UINT64_MAX;
