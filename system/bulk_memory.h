// Memory for the few large buffers of a run: an input file read whole, the
// index image, a data file being read and rebuilt.
//
// What such a buffer costs is mostly its pages, not its bytes: every 4 KiB
// page a process touches for the first time is a page fault, and on a virtual
// machine with shadow page tables one costs about 11 us (1 MB of fresh pages:
// 2.7 ms, the same bytes written again: 0.01 ms). A 2 MiB huge page costs
// about 0.14 ms once. So buffers of at least kBulkMinBytes are handed out in
// order from one region aligned to 2 MiB that the kernel is asked to back
// with huge pages (MADV_HUGEPAGE), and the buffers of a run share its pages.
//
// | request                              | comes from                           |
// |--------------------------------------|--------------------------------------|
// | at least kBulkMinBytes (64 KiB), or  | the region, after the previous block |
// | at least kBulkShareBytes (4 KiB) once|                                      |
// | the region is in use, and it fits in |                                      |
// | what is left of the region           |                                      |
// | smaller                              | malloc: a huge page would cost more  |
// | more than is left, or no region (an  | malloc                               |
// | address-space limit refused it)      |                                      |
// | any, in a build with AddressSanitizer| malloc, so the sanitizer sees every  |
// |                                      | block's bounds                       |
//
// Freeing the newest block of the region gives its room back, and so does
// freeing the last block still in use; an older block's room otherwise stays
// taken until then (a run has a handful of such buffers; a program that loops
// over runs frees them all each time).
// On Windows (system/windows/) every request comes from malloc: the system
// has no transparent huge pages, and its large pages need a privilege an
// ordinary user does not hold, so a region would save nothing.
// Where the kernel has no huge page to give (transparent huge pages off, or
// memory too fragmented) the region's pages are ordinary ones and cost what
// malloc's would. Not for use from more than one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

constexpr size_t kBulkMinBytes = size_t{64} << 10;
// Once a huge page is there, a block of a page or more is cheaper in it.
constexpr size_t kBulkShareBytes = size_t{4} << 10;
// Address space set aside (not memory: only touched pages are): room for the
// largest input (16 MiB), what it decodes to, and the tools' file buffers.
constexpr size_t kBulkRegionBytes = size_t{96} << 20;

// Null only when malloc fails too.
void* bulkAllocate(size_t bytes);
void bulkFree(void* block, size_t bytes);

// Bytes of the region taken by blocks (0 where malloc serves everything).
size_t bulkRegionInUse();

// A zero-filled block of its own, for a large working buffer that lives and
// dies out of order (the picture decoder's, decoder_memory.h): on Linux a
// mapping of its own that the kernel is asked to back with huge pages (fresh
// mappings read as zeros), elsewhere and with AddressSanitizer calloc. Null
// when the system refuses it.
void* zeroedBlockAllocate(size_t bytes);
void zeroedBlockFree(void* block, size_t bytes);

// The allocator of std::vector for such buffers.
template <class T>
struct BulkAllocator {
  using value_type = T;
  BulkAllocator() = default;
  template <class U>
  BulkAllocator(const BulkAllocator<U>&) {}
  T* allocate(size_t n) {
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
    void* block = bulkAllocate(n * sizeof(T));
    // A failure goes where operator new's goes: the run's new-handler
    // (out_of_memory.h), else an exception.
    if (block == nullptr) {
      if (std::new_handler handler = std::get_new_handler()) handler();
      throw std::bad_alloc();
    }
    return static_cast<T*>(block);
  }
  void deallocate(T* block, size_t n) { bulkFree(block, n * sizeof(T)); }
  template <class U>
  bool operator==(const BulkAllocator<U>&) const {
    return true;
  }
};

using BulkBytes = std::vector<uint8_t, BulkAllocator<uint8_t>>;
