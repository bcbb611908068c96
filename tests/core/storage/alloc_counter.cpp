/*
 * Defines malloc, calloc, realloc, free and the aligned allocators as wrappers around the C
 * library's __libc_ entry points, which add or subtract each block's malloc_usable_size from one
 * atomic total and raise a peak. Start sets the base and the peak to the current total, and
 * PeakSinceStart gives the peak minus the base. Under a sanitizer the wrappers are left out, so
 * the totals stay 0.
 */
#include "alloc_counter.h"

#include <atomic>
#include <malloc.h>

// The address and thread sanitizers bring their own allocators, which the
// wrappers below would bypass (and they would run before those are set up):
// under them the heap is not counted.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KAVIO_COUNT_HEAP 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KAVIO_COUNT_HEAP 0
#endif
#endif
#ifndef KAVIO_COUNT_HEAP
#define KAVIO_COUNT_HEAP 1
#endif

namespace {
std::atomic<long long> g_inUse{0};
std::atomic<long long> g_peak{0};
std::atomic<long long> g_base{0};
} // namespace

#if KAVIO_COUNT_HEAP
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
void* __libc_memalign(size_t, size_t);
}

namespace {

void Grew(void* p) {
    if (!p)
        return;
    // fetch_add returns the total from before the add, so the size is added again to get the new
    // total.
    const long long now = g_inUse.fetch_add((long long)malloc_usable_size(p)) + (long long)malloc_usable_size(p);
    long long peak = g_peak.load();
    // A failed compare_exchange_weak reloads peak, so the loop ends once the stored peak is at
    // least now.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {}
}
void Shrank(void* p) {
    if (p)
        g_inUse.fetch_sub((long long)malloc_usable_size(p));
}
} // namespace

extern "C" {
void* malloc(size_t n) {
    void* p = __libc_malloc(n);
    Grew(p);
    return p;
}
void* calloc(size_t n, size_t size) {
    void* p = __libc_calloc(n, size);
    Grew(p);
    return p;
}
void* realloc(void* old, size_t n) {
    // The old block is subtracted first because after a successful realloc it may already be
    // released and its size could no longer be read.
    Shrank(old);
    void* p = __libc_realloc(old, n);
    if (p)
        Grew(p);
    else if (old && n != 0)
        Grew(old); // the old block stays
    return p;
}
void free(void* p) {
    Shrank(p);
    __libc_free(p);
}
void* memalign(size_t align, size_t n) {
    void* p = __libc_memalign(align, n);
    Grew(p);
    return p;
}
void* aligned_alloc(size_t align, size_t n) { return memalign(align, n); }
int posix_memalign(void** out, size_t align, size_t n) {
    void* p = memalign(align, n);
    if (!p)
        return 12; // ENOMEM
    *out = p;
    return 0;
}
}
#endif

namespace alloccount {

bool Available() { return KAVIO_COUNT_HEAP != 0; }

void Start() {
    const long long now = g_inUse.load();
    g_base = now;
    g_peak = now;
}

std::size_t PeakSinceStart() {
    const long long d = g_peak.load() - g_base.load();
    return d > 0 ? std::size_t(d) : 0;
}

} // namespace alloccount
