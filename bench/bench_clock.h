#pragma once
// The clocks the benchmarks read besides their own: a thread's or the whole
// process's CPU time, and the time that passes, in milliseconds.
#include <ctime>

namespace bench {

inline double ClockMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

} // namespace bench
