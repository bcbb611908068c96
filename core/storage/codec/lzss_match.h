#pragma once
// What the two directions of the LZSS codec share: the length of the
// shortest match a container's parameters allow.
#include <QtGlobal>

#include <algorithm>

namespace lzss::detail {

inline quint32 MinMatchLen(quint32 w, quint32 m) { return std::max<quint32>(3, (w + m) / 9 + 1); }

} // namespace lzss::detail
