#pragma once

// Large buffers that are written once, from start to end or in parallel runs: asking for huge
// pages makes first touching them far cheaper (one fault and one zeroing a 2 MB page instead of
// 512 small ones).

#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace LargePages {

// Only advice: whole huge pages inside [begin, begin + bytes) are asked for; nothing else changes.
inline void Advise(void* begin, std::size_t bytes)
{
#if defined(__linux__)
    constexpr std::uintptr_t page = 2 * 1024 * 1024;
    const auto first = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) & ~(page - 1);
    const auto last = (reinterpret_cast<std::uintptr_t>(begin) + bytes) & ~(page - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)begin;
    (void)bytes;
#endif
}

} // namespace LargePages
