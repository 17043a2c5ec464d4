// The allocator of the stb_image picture decoder. Every block it asks for
// counts against one fixed budget, and a request beyond the budget fails as
// if memory had run out: the decoder then gives up on the picture cleanly.
// A small file can otherwise make it reserve gigabytes (a chunk length taken
// on trust) or inflate a compressed stream without end.
//
// New blocks come zero-filled: the JPEG decoder does not clear its own state,
// and a damaged file that uses a Huffman table it never defined would make it
// index with whatever bytes the memory held before.
#pragma once

#include <cstddef>

// Far more than any picture the tools can use needs (at most 1 Mi pixels of
// 16-bit RGBA with the decoder's working copies). A caller that takes larger
// pictures sets a larger budget for its decodes.
constexpr size_t kDecoderMemoryBudget = size_t{48} << 20;

// The budget from now on (kDecoderMemoryBudget until this is called); it also
// forgets whether a request was refused.
void setDecoderMemoryBudget(size_t bytes);
// True when a request was refused for the budget since it was last set.
bool decoderBudgetRefused();

void* decoderAllocate(size_t size);
void* decoderReallocate(void* block, size_t size);
void decoderRelease(void* block);
