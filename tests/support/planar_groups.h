// The four-plane group layout read and written straight from its definition,
// for checking encoded pictures (picture files, monster graphics) apart from
// the encoder's pack-and-permute method: 16 pixels of 4-bit colour indices
// make an 8-byte group, and byte 2p + h of a group holds, in bit 7 - j, bit p
// of the colour index of pixel 8h + j.
//
//   byte  0     1     2     3     4     5     6     7
//         p0 h0 p0 h1 p1 h0 p1 h1 p2 h0 p2 h1 p3 h0 p3 h1
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tool_run.h"

// Colour index of pixel (column) 0-15 of the 8-byte group at `group`.
uint8_t groupColumnIndex(const uint8_t* group, int column);

// Decodes whole groups into colour indices, 16 per group.
std::vector<uint8_t> indicesFromPlanar(std::span<const uint8_t> data);

// Encodes colour indices (a multiple of 16 of them, rows one after another)
// into groups.
Bytes planarFromIndices(const std::vector<uint8_t>& indices);
