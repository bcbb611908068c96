#pragma once
// Counts the heap of the whole test binary (malloc and friends are replaced
// by counting wrappers around the C library's own): the peak of bytes in use
// since Start, for tests that bound what a step may allocate.
#include <cstddef>

namespace alloccount {

void Start();
// The most bytes in use at once since Start, beyond what was in use then.
std::size_t PeakSinceStart();

} // namespace alloccount
