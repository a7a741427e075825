#include "program_heap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define DREV_OWN_ALLOCATOR 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define DREV_OWN_ALLOCATOR 0
#endif
#endif
#ifndef DREV_OWN_ALLOCATOR
#define DREV_OWN_ALLOCATOR 1
#endif

namespace drev::program {

#if defined(__GLIBC__) && DREV_OWN_ALLOCATOR
namespace {

constexpr std::size_t kMiB = 1024 * 1024;
// The heap grows by this much beyond what is asked at once: start-up's memory (some
// 30 MiB) in a few steps, each of which the system can back with huge pages.
constexpr std::size_t kHeapStep = 32 * kMiB;
// Blocks up to this size come from the heap: the pictures of the windows (a window of
// 1920 × 1080 pixels takes 8 MiB) are used again once freed instead of mapped afresh.
constexpr std::size_t kLargestHeapBlock = 64 * kMiB;
// Free memory at the top of the heap is given back beyond this much.
constexpr std::size_t kKeptFreeMemory = 128 * kMiB;

// The size of a transparent huge page, 0 where the system has none.
std::size_t hugePageSize() {
    std::ifstream in("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size");
    std::size_t bytes = 0;
    return in >> bytes ? bytes : 0;
}

}  // namespace
#endif

void PrepareProgramHeap() {
#if defined(__GLIBC__) && DREV_OWN_ALLOCATOR
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargestHeapBlock));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKeptFreeMemory));
    mallopt(M_TOP_PAD, static_cast<int>(kHeapStep));
    const std::size_t hugePage = hugePageSize();
    if (hugePage == 0) return;
    // A block larger than the heap's free top makes the heap grow now, by the step; freed,
    // it stays with the heap. The grown part is offered huge pages.
    void* block = std::malloc(hugePage);
    if (!block) return;
    const auto from = (reinterpret_cast<std::uintptr_t>(block) + hugePage - 1) / hugePage * hugePage;
    const auto to = reinterpret_cast<std::uintptr_t>(sbrk(0)) / hugePage * hugePage;
    std::free(block);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#endif
}

}  // namespace drev::program
