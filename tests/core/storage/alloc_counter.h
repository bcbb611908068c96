#pragma once
// Counts the heap of the whole test binary (malloc and friends are replaced
// by counting wrappers around the C library's own): the peak of bytes in use
// since Start, for tests that bound what a step may allocate.
#include <cstddef>

namespace alloccount {

// False in a build whose allocator cannot be wrapped (a sanitizer's): the
// peak then stays 0.
bool Available();

void Start();
// The most bytes in use at once since Start, beyond what was in use then.
std::size_t PeakSinceStart();

} // namespace alloccount
