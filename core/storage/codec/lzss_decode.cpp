// The LZSS decoder: the container's header, the bit reader and the window
// copies, with the checks that keep a hostile container from declaring more
// than its stream can give.
#include "core/storage/codec/lzss.h"
#include "core/storage/codec/lzss_match.h"

#include <algorithm>
#include <cstring>

using lzss::detail::MinMatchLen;

// ---------------------------------------------------------------------------
// Decompressor

quint32 HS_LZSS_Uncompress::GetUncompressedSize(const quint8* bCompressedData, quint32 nCompressedSize,
                                                quint32& nUncompressedSize) {
    if (nCompressedSize < 8)
        return 1;
    // The four magic bytes are not tested: the version tag inside identifies a file.
    nUncompressedSize = (quint32(bCompressedData[4]) << 24) | (quint32(bCompressedData[5]) << 16) |
                        (quint32(bCompressedData[6]) << 8) | quint32(bCompressedData[7]);
    return 0;
}

bool HS_LZSS_Uncompress::SetupWindow() {
    if (!lzss::AcceptedParameters(m_nWindowBits, m_nMatchLenBits))
        return false;
    m_nMinMatchLen = MinMatchLen(m_nWindowBits, m_nMatchLenBits);
    m_nWindowLen = (1u << m_nWindowBits) - 1 + m_nMinMatchLen;
    m_nMatchLen = (1u << m_nMatchLenBits) - 1 + m_nMinMatchLen;
    return true;
}

bool HS_LZSS_Uncompress::GetBits(quint32 nNumBits, quint32& nValue) {
    quint32 v = 0;
    while (nNumBits > 0) {
        if (m_nCompressedBitsUsed == 0) {
            if (m_nCompressedStreamPos + 2 > m_nCompressedSize)
                return false;
            m_nCompressedLong = (quint32(m_bCompressedData[m_nCompressedStreamPos]) << 8) |
                                m_bCompressedData[m_nCompressedStreamPos + 1];
            m_nCompressedStreamPos += 2;
            m_nCompressedBitsUsed = 16;
        }
        const quint32 take = std::min(nNumBits, m_nCompressedBitsUsed);
        const quint32 shift = m_nCompressedBitsUsed - take;
        v = (v << take) | ((m_nCompressedLong >> shift) & ((1u << take) - 1));
        m_nCompressedBitsUsed -= take;
        nNumBits -= take;
    }
    nValue = v;
    return true;
}

// The stream is a plain most-significant-first bit stream over its bytes (a
// 16-bit word stored high byte first is its two bytes in reading order), so
// every item can be read from one unaligned 64-bit load. This loop runs while
// at least 8 stream bytes lie ahead and 32 output bytes are left, so that
// its wide copies stay inside both buffers (what they write past an item is
// overwritten by the items that follow); GetBits takes over for the rest at
// the same bit.
bool HS_LZSS_Uncompress::FastLoop() {
    const quint8* const in = m_bCompressedData + lzss::kHeaderSize;
    const quint32 inBytes = m_nCompressedSize - quint32(lzss::kHeaderSize);
    if (inBytes < 8 || m_nDataSize < 32)
        return true;
    const quint64 lastLoad = inBytes - 8; // the last byte offset a load may start at
    const quint32 outLimit = m_nDataSize - 32;
    const quint32 w = m_nWindowBits, mb = m_nMatchLenBits, m = m_nMinMatchLen;
    const quint32 itemBits = 1 + w + mb;
    const quint32 lenMask = (1u << mb) - 1, distMask = (1u << w) - 1;
    quint8* const out = m_bData;
    quint64 bit = 0; // bits of the stream read
    quint32 pos = 0;
    const auto load = [&] {
        quint64 v;
        std::memcpy(&v, in + (bit >> 3), 8);
        if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN)
            v = __builtin_bswap64(v);
        return v << (bit & 7); // at least 57 bits ready at the top
    };
    while (pos <= outLimit && (bit >> 3) <= lastLoad) {
        const quint64 v = load();
        if (!(v >> 63)) {
            out[pos++] = quint8(v >> 55);
            bit += 9;
            continue;
        }
        const quint32 item = quint32(v >> (64 - itemBits));
        const quint32 dist = ((item >> mb) & distMask) + m;
        const quint32 len = (item & lenMask) + m;
        bit += itemBits;
        if (dist > pos)
            return false;
        quint8* dst = out + pos;
        const quint8* src = dst - dist;
        if (dist >= 16) {
            std::memcpy(dst, src, 16);
            if (len > 16)
                std::memcpy(dst + 16, src + 16, 16);
        } else if (dist >= 8) {
            for (quint32 i = 0; i < len; i += 8)
                std::memcpy(dst + i, src + i, 8);
        } else {
            for (quint32 i = 0; i < len; ++i)
                dst[i] = src[i];
        }
        pos += len;
    }
    // Hands the place over to the word-wise reader.
    m_nDataStreamPos = pos;
    const quint64 word = bit / 16;
    const quint32 taken = quint32(bit % 16);
    m_nCompressedStreamPos = quint32(lzss::kHeaderSize + 2 * word);
    m_nCompressedBitsUsed = 0;
    if (taken != 0) {
        if (m_nCompressedStreamPos + 2 > m_nCompressedSize)
            return false;
        m_nCompressedLong =
            (quint32(m_bCompressedData[m_nCompressedStreamPos]) << 8) | m_bCompressedData[m_nCompressedStreamPos + 1];
        m_nCompressedStreamPos += 2;
        m_nCompressedBitsUsed = 16 - taken;
    }
    return true;
}

bool HS_LZSS_Uncompress::Uncompress(const quint8* bCompressedData, quint32 nCompressedSize, quint8* bData,
                                    quint32 nDataSize) {
    if (nCompressedSize < lzss::kHeaderSize)
        return false;
    quint32 declared = 0;
    GetUncompressedSize(bCompressedData, nCompressedSize, declared);
    if (declared != nDataSize)
        return false;
    m_bCompressedData = bCompressedData;
    m_nCompressedSize = nCompressedSize;
    m_bData = bData;
    m_nDataSize = nDataSize;
    m_nWindowBits = bCompressedData[8];
    m_nMatchLenBits = bCompressedData[9];
    if (!SetupWindow())
        return false;
    m_nCompressedStreamPos = lzss::kHeaderSize;
    m_nCompressedBitsUsed = 0;
    m_nDataStreamPos = 0;
    if (!FastLoop())
        return false;
    const quint32 m = m_nMinMatchLen;
    while (m_nDataStreamPos < m_nDataSize) {
        quint32 flag;
        if (!GetBits(1, flag))
            return false;
        if (flag == 0) {
            quint32 byte;
            if (!GetBits(8, byte))
                return false;
            m_bData[m_nDataStreamPos++] = quint8(byte);
            continue;
        }
        quint32 dist, len;
        if (!GetBits(m_nWindowBits, dist) || !GetBits(m_nMatchLenBits, len))
            return false;
        dist += m;
        len += m;
        if (dist > m_nDataStreamPos || len > m_nDataSize - m_nDataStreamPos)
            return false;
        // Forward, byte by byte: an overlapping copy repeats what it just wrote.
        quint8* out = m_bData + m_nDataStreamPos;
        const quint8* src = out - dist;
        for (quint32 i = 0; i < len; ++i)
            out[i] = src[i];
        m_nDataStreamPos += len;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Buffer helpers

namespace lzss {

bool AcceptedParameters(quint32 windowBits, quint32 matchLenBits) {
    // Levels 1 and 2 write 13 window bits, 3 and 4 write 14, any other 10;
    // every level writes 4 length bits. With 4 length bits an item of at least
    // 15 bits gives at most 18 bytes, so a small file can never declare (and
    // make the reader allocate) more than about 10 times its own size.
    return matchLenBits == 4 && (windowBits == 10 || windowBits == 13 || windowBits == 14);
}

DecodeResult Uncompress(const QByteArray& container, QByteArray& data) {
    data.clear();
    if (container.size() < kHeaderSize || quint64(container.size()) > 0xFFFFFFFFull)
        return DecodeResult::Corrupt;
    const auto* c = reinterpret_cast<const quint8*>(container.constData());
    const quint32 csize = quint32(container.size());
    HS_LZSS_Uncompress u;
    quint32 declared = 0;
    if (u.GetUncompressedSize(c, csize, declared) != 0 || declared > kMaxUncompressedSize)
        return DecodeResult::Corrupt;
    const quint32 w = c[8], m = c[9];
    if (!AcceptedParameters(w, m))
        return DecodeResult::Corrupt;
    // The most the stream could produce: every item at its shortest, each
    // giving the longest match.
    const quint64 streamBits = quint64(csize - kHeaderSize) * 8;
    const quint64 minItemBits = std::min<quint64>(9, 1 + w + m);
    const quint64 maxLen = (1ull << m) - 1 + MinMatchLen(w, m);
    if (declared > (streamBits / minItemBits) * maxLen)
        return DecodeResult::Corrupt;
    QByteArray out(qsizetype(declared), Qt::Uninitialized);
    if (!u.Uncompress(c, csize, reinterpret_cast<quint8*>(out.data()), declared))
        return DecodeResult::Corrupt;
    data = std::move(out);
    return DecodeResult::Ok;
}

} // namespace lzss
