#pragma once
// Replaces the plain forms of operator new and delete with ones that count every allocation, so
// a test or a benchmark can read how many a call made. Include it in exactly ONE source file of
// a program (it defines the replacements, which may exist once per program). All forms go
// through malloc/free, so no block is ever freed by another family than the one that made it
// (the standard library's temporary buffers use the nothrow form).

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace marimo::testing {
inline std::atomic<long> g_allocations{0};
// Allocations made by the program so far; a caller reads the difference over a call.
inline long AllocationsSoFar() { return g_allocations.load(std::memory_order_relaxed); }
}  // namespace marimo::testing

// GCC takes these replacements for a mismatched pair; they are the whole set, so they match.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    marimo::testing::g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    marimo::testing::g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop
