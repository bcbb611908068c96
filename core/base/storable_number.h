#pragma once
// The numbers the program's files can keep. Their readers take a real
// outside this range for damage (a NaN, a flipped exponent bit), so a number
// typed or imported outside it (a barcode scanned into an amount box) counts
// as no number where it is read, and never reaches a file.
#include <cmath>

// Finite, and 0 or between 1e-100 and 1e12 in size. Sums and differences of
// money leave residues of about 1e-17 where they should be zero; only a
// flipped exponent bit gives a size below 1e-100.
inline bool StorableNumber(double v) {
    const double size = std::fabs(v);
    return std::isfinite(v) && size <= 1e12 && (v == 0 || size >= 1e-100);
}
