// The LZSS compressor: hash chains of the positions seen, the search for the
// longest match in the window, and the bit writer of the container.
#include "core/storage/codec/lzss.h"
#include "core/storage/codec/lzss_match.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using lzss::detail::MinMatchLen;

namespace {

constexpr quint32 kHashSize = 4096;
constexpr quint32 kMinInput = 32;

constexpr quint32 Hash3(quint32 b0, quint32 b1, quint32 b2) {
    return ((((b0 << 4) ^ b1) << 4 ^ b2) * 40543u >> 4) & (kHashSize - 1);
}
// A successful container is at least this much shorter than its input.
constexpr quint32 kMinGain = 16;

// The bytes a node must share with the current position to beat a best of
// `best` bytes: its last four (all of them while fewer), as a mask of the
// word that starts `offset` bytes in.
struct BeatTest {
    quint32 offset;
    quint32 mask;
    quint32 key;
};
inline BeatTest MakeBeatTest(const quint8* cur, quint32 best) {
    BeatTest t;
    t.offset = best >= 3 ? best - 3 : 0;
    // The first bytes in memory are the low ones of a little-endian word.
    const quint32 bytes = best >= 3 ? 4 : best + 1;
    t.mask = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? 0xFFFFFFFFu >> (8 * (4 - bytes)) : 0xFFFFFFFFu << (8 * (4 - bytes));
    quint32 w;
    std::memcpy(&w, cur + t.offset, 4);
    t.key = w & t.mask;
    return t;
}

// The bytes src and cur share from their start, at most `limit` (up to 18).
// Both may be read 32 bytes on.
inline quint32 SharedPrefix(const quint8* src, const quint8* cur, quint32 limit) {
    Q_ASSERT(limit <= 32);
#if defined(__SSE2__)
    // All 32 bytes compared at once, so that how far a node matches never
    // decides a branch.
    const auto equalBytes = [](const quint8* a, const quint8* b) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
        return quint32(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
    };
    const quint32 equal = equalBytes(src, cur) | equalBytes(src + 16, cur + 16) << 16;
    return std::min(quint32(__builtin_ctzll(~quint64(equal))), limit);
#else
    quint32 len = 0;
    while (len < limit) {
        quint64 a, b;
        std::memcpy(&a, src + len, 8);
        std::memcpy(&b, cur + len, 8);
        const quint64 x = a ^ b;
        if (x != 0) {
            // The first differing byte is the lowest one in memory order.
            if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN)
                len += quint32(__builtin_ctzll(x)) / 8;
            else
                len += quint32(__builtin_clzll(x)) / 8;
            break;
        }
        len += 8;
    }
    return std::min(len, limit);
#endif
}

// Zero bytes at p, counted up to 32 (and up to the input's end, `left` bytes on).
inline quint32 ZeroRun(const quint8* p, quint32 left) {
#if defined(__SSE2__)
    if (left >= 32) {
        const __m128i z = _mm_setzero_si128();
        const auto zeros = [&](const quint8* at) {
            return quint32(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), z)));
        };
        const quint32 nonZero = ~(zeros(p) | zeros(p + 16) << 16);
        return nonZero == 0 ? 32 : quint32(__builtin_ctz(nonZero));
    }
#endif
    quint32 k = 0;
    while (k < left && k < 32 && p[k] == 0)
        ++k;
    return k;
}

// Chain 0 takes the runs of zero bytes, the commonest content of the files'
// images (padding, empty fields, small numbers), and most walks run there.
// With 16-byte vector compares it keeps beside each entry the zeros it starts
// with and the byte after them, so that its walks pass over the entries that
// cannot beat the best 64 at a time.
#if defined(__SSE2__)
constexpr bool kZeroRunWalk = true;
#else
constexpr bool kZeroRunWalk = false;
#endif

// Whether the first `len` bytes (at most 32) all equal the first; 32 may be read.
inline bool OneByteRepeated(const quint8* p, quint32 len) {
    Q_ASSERT(len <= 32);
#if defined(__SSE2__)
    const __m128i b = _mm_set1_epi8(char(p[0]));
    const auto same = [&](const quint8* at) {
        return quint32(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), b)));
    };
    const quint32 want = len >= 32 ? 0xFFFFFFFFu : (1u << len) - 1;
    return ((same(p) | same(p + 16) << 16) & want) == want;
#else
    for (quint32 i = 1; i < len; ++i)
        if (p[i] != p[0])
            return false;
    return true;
#endif
}

// A step covers at most 19 positions (a literal and a match of 18): three
// vectors of eight hashes.
constexpr quint32 kMaxStep = 24;
// The positions after the first that a step adds at most.
constexpr quint32 kMaxStepAdds = 18;

// The chains of positions from .. to - 1 (at most kMaxStep), into
// chainOf[0 ..]. The bytes of a hash fit 16 bits and so does its factor:
// the low 16 bits of the product, which hold the hash, come out of a 16-bit
// multiply, eight at once.
// True when all kMaxStep came out (of which those past `to` too): always
// when `to` is from + kMaxStep, which the input must then hold with the two
// bytes after.
inline bool HashSpan(const quint8* data, quint32 n, quint32 from, quint32 to, quint16* chainOf) {
    Q_ASSERT(to - from <= kMaxStep);
    Q_UNUSED(n); // the vector path only
#if defined(__SSE2__)
    if (quint64(from) + kMaxStep + 2 <= n) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i factor = _mm_set1_epi16(short(40543));
        const __m128i mask = _mm_set1_epi16(short(kHashSize - 1));
        for (quint32 k = 0; k < kMaxStep; k += 8) {
            const quint8* d = data + from + k;
            const auto bytes = [&](int at) {
                return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(d + at)), zero);
            };
            const __m128i x =
                _mm_xor_si128(_mm_xor_si128(_mm_slli_epi16(bytes(0), 8), _mm_slli_epi16(bytes(1), 4)), bytes(2));
            const __m128i h = _mm_and_si128(_mm_srli_epi16(_mm_mullo_epi16(x, factor), 4), mask);
            _mm_store_si128(reinterpret_cast<__m128i*>(chainOf + k), h);
        }
        return true;
    }
#endif
    for (quint32 q = from; q < to; ++q)
        chainOf[q - from] = quint16(Hash3(data[q], data[q + 1], data[q + 2]));
    return to - from == kMaxStep;
}

} // namespace

// ---------------------------------------------------------------------------
// Compressor

HS_LZSS_Compress::HS_LZSS_Compress() { SetCompressionLevel(lzss::kDefaultLevel); }

HS_LZSS_Compress::~HS_LZSS_Compress() { FreeHashTable(); }

void HS_LZSS_Compress::SetCompressionLevel(quint32 nCompressionLevel) {
    switch (nCompressionLevel) {
    case 1:
        m_nWindowBits = 13;
        m_nHashChainLimit = 8;
        break;
    case 2:
        m_nWindowBits = 13;
        m_nHashChainLimit = 16;
        break;
    case 3:
        m_nWindowBits = 14;
        m_nHashChainLimit = 32;
        break;
    case 4:
        m_nWindowBits = 14;
        m_nHashChainLimit = 128;
        break;
    default:
        m_nWindowBits = 10;
        m_nHashChainLimit = 2;
        break;
    }
    m_nMatchLenBits = 4;
    m_nMinMatchLen = MinMatchLen(m_nWindowBits, m_nMatchLenBits);
    m_nWindowLen = (1u << m_nWindowBits) - 1 + m_nMinMatchLen;
    m_nMatchLen = (1u << m_nMatchLenBits) - 1 + m_nMinMatchLen;
}

// The accumulator keeps m_nCompressedBitsUsed bits in its low end; on reaching
// 32 bits the upper 16 go out high byte first and 16 stay pending.
void HS_LZSS_Compress::PutBits(quint32 nValue, quint32 nNumBits) {
    if (nNumBits == 0) {
        Flush();
        return;
    }
    nValue &= (1u << nNumBits) - 1;
    if (m_nCompressedBitsUsed + nNumBits < 32) {
        m_nCompressedLong = (m_nCompressedLong << nNumBits) | nValue;
        m_nCompressedBitsUsed += nNumBits;
        return;
    }
    const quint32 first = 32 - m_nCompressedBitsUsed; // 1..16 bits fill the accumulator
    const quint32 rest = nNumBits - first;
    const quint32 full = (m_nCompressedLong << first) | (nValue >> rest);
    m_bCompressedData[m_nCompressedStreamPos++] = quint8(full >> 24);
    m_bCompressedData[m_nCompressedStreamPos++] = quint8(full >> 16);
    m_nCompressedSize += 2;
    m_nCompressedLong = ((full & 0xFFFFu) << rest) | (nValue & ((1u << rest) - 1));
    m_nCompressedBitsUsed = 16 + rest;
}

// The same stream as PutBits gives, for one item of up to 32 bits after the
// header (16 to 31 bits pending): a match goes out in one call.
void HS_LZSS_Compress::PutItem(quint32 nValue, quint32 nNumBits) {
    Q_ASSERT(nNumBits <= 32 && m_nCompressedBitsUsed >= 16);
    quint64 acc = quint64(m_nCompressedLong) << nNumBits | nValue;
    quint32 used = m_nCompressedBitsUsed + nNumBits;
    while (used >= 32) {
        const quint32 word = quint32(acc >> (used - 16));
        m_bCompressedData[m_nCompressedStreamPos++] = quint8(word >> 8);
        m_bCompressedData[m_nCompressedStreamPos++] = quint8(word);
        m_nCompressedSize += 2;
        used -= 16;
    }
    m_nCompressedLong = quint32(acc & ((1ull << used) - 1));
    m_nCompressedBitsUsed = used;
}

void HS_LZSS_Compress::PutMatch(quint32 nDistance, quint32 nLength) {
    PutItem(1u << (m_nWindowBits + m_nMatchLenBits) | nDistance << m_nMatchLenBits | nLength,
            1 + m_nWindowBits + m_nMatchLenBits);
}

void HS_LZSS_Compress::Flush() {
    // 16 to 31 bits are pending here (the header alone gives 80 bits).
    const quint32 acc = m_nCompressedLong << (32 - m_nCompressedBitsUsed);
    for (int shift = 24; shift >= 0; shift -= 8)
        m_bCompressedData[m_nCompressedStreamPos++] = quint8(acc >> shift);
    m_nCompressedSize += 4;
    m_nCompressedLong = 0;
    m_nCompressedBitsUsed = 0;
}

void HS_LZSS_Compress::WriteHeader() {
    PutBits('L', 8);
    PutBits('Z', 8);
    PutBits('S', 8);
    PutBits('S', 8);
    PutBits(m_nDataSize >> 16, 16);
    PutBits(m_nDataSize & 0xFFFFu, 16);
    PutBits(m_nWindowBits, 8);
    PutBits(m_nMatchLenBits, 8);
}

// Each chain keeps its positions in chain order in one array, so that a walk
// is a plain scan. Positions only ever grow, so the order in which nodes got
// their current positions is also the order of those positions: a ring of
// array indexes in that order (the FIFO) gives the smallest position at once,
// both for the in-place replacement of a full chain and for pruning, which
// only ever removes the smallest positions. A pruned node stays in the array
// as a dead entry that keeps the others in place: it lies below every node
// left (they are all at the window's start or later, and only ever grow), so
// the smallest node tells the dead from the living, and a walk, which runs
// right after pruning to its window, passes over whatever lies before the
// window. The dead are dropped, keeping the chain order, only when a new node
// finds the array full.
struct HS_LZSS_Compress::ChainTable {
    // At most 129 nodes (level 4); the array has room for half as many
    // entries again, so that dropping the dead is seldom needed.
    static constexpr quint32 kMaxNodes = 129;
    static constexpr quint32 kSlots = 200;
    // One chain in one block, so that its walk and updates touch few lines.
    // The ring has 256 cells, so that its indexes wrap as bytes do; it holds
    // at most kMaxNodes of them.
    struct Chain {
        // In this order: on a little-endian machine an add updates the
        // four as one word, with the ring's start in its top byte.
        quint8 used;     // array entries in use, the dead included
        quint8 count;    // nodes in the chain
        quint8 first;    // entries before it are dead
        quint8 fifoHead; // ring start of the node indexes by position
        // No node lies below it: the smallest node's position as pruning
        // last found it (nodes only grow, and a node added to an empty
        // chain lies above every earlier one). While it is inside the
        // window, pruning does not look for the smallest node, which takes
        // three loads one after the other.
        quint32 floor;
        quint8 fifo[256];
        quint32 pos[kSlots + 3]; // chain order, the dead included; 3 more for 16-byte reads
    };
    ChainTable() : chains(new Chain[kHashSize]) { Clear(); }
    // Every chain empty, as a new table's.
    void Clear() {
        for (quint32 h = 0; h < kHashSize; ++h) {
            chains[h].used = chains[h].count = chains[h].fifoHead = chains[h].first = 0;
            chains[h].floor = 0;
        }
        zeroRuns = ZeroRuns{};
    }
    // The smallest node's position; every entry below it is dead.
    static quint32 Oldest(const Chain& c) { return c.pos[c.fifo[c.fifoHead]]; }
    // Of each entry of chain 0: its zeros (up to 32) and the byte after them
    // (0 where they reach 32). Read 64 entries at a time, hence the margin.
    struct ZeroRuns {
        alignas(16) quint8 runs[kSlots + 64] = {};
        alignas(16) quint8 next[kSlots + 64] = {};
        void Set(quint32 s, quint32 run, quint8 after) {
            runs[s] = quint8(run);
            next[s] = run < 32 ? after : 0;
        }
        void Note(quint32 s, const quint8* data, quint32 n, quint32 q) {
#if defined(__SSE2__)
            if (n - q > 32) {
                // The run and the byte after it without a branch on the
                // run's length, which the bytes decide (the byte read after
                // a run of 32 is not kept).
                const quint32 run = ZeroRun(data + q, n - q);
                Set(s, run, data[q + std::min<quint32>(run, 31)]);
                return;
            }
#endif
            if (Q_BYTE_ORDER == Q_LITTLE_ENDIAN && n - q >= 8) {
                // Most runs end within 8 bytes: the run and the byte after
                // it come out of one word.
                quint64 w;
                std::memcpy(&w, data + q, 8);
                if (w != 0) {
                    const quint32 run = quint32(__builtin_ctzll(w)) / 8;
                    Set(s, run, quint8(w >> (8 * run)));
                    return;
                }
            }
            const quint32 run = ZeroRun(data + q, n - q);
            Set(s, run, q + run < n ? data[q + run] : 0);
        }
    };
    // Drops the dead entries of a chain; the nodes keep their order (and
    // their zero-run notes, for chain 0).
    static void Compact(Chain& c, ZeroRuns* zeros) {
        const quint32 f = c.first;
        if (c.used - f == c.count) {
            // The dead all lie before the first node, as in a chain that
            // was never full (its array is in position order and pruning
            // takes its front): the nodes move down as one block.
            const quint32 kept = c.count;
            std::memmove(c.pos, c.pos + f, kept * sizeof(c.pos[0]));
            if (zeros) {
                std::memmove(zeros->runs, zeros->runs + f, kept);
                std::memmove(zeros->next, zeros->next + f, kept);
            }
            // Cells outside the ring's nodes are written before they are
            // read again, so all of them may move.
            for (quint8& cell : c.fifo)
                cell = quint8(cell - f);
            c.first = 0;
            c.used = quint8(kept);
            return;
        }
        quint8 renumber[kSlots];
        const quint32 oldest = c.count > 0 ? Oldest(c) : 0xFFFFFFFFu;
        quint32 kept = 0;
        for (quint32 i = 0; i < c.used; ++i) {
            renumber[i] = quint8(kept);
            const quint32 q = c.pos[i];
            c.pos[kept] = q;
            if (zeros) {
                zeros->runs[kept] = zeros->runs[i];
                zeros->next[kept] = zeros->next[i];
            }
            kept += q >= oldest;
        }
        quint8 ring[kMaxNodes];
        for (quint32 i = 0; i < c.count; ++i)
            ring[i] = renumber[c.fifo[quint8(c.fifoHead + i)]];
        std::memcpy(c.fifo, ring, c.count);
        c.fifoHead = 0;
        c.first = 0;
        c.used = quint8(kept);
    }
    // Adds the position to a chain of at most limit + 1 nodes; returns its
    // array index.
    [[gnu::always_inline]] static inline quint8 Add(Chain& c, quint32 limit, quint32 nPos, ZeroRuns* zeros);
    // The same without a branch on whether the chain is full. Chain 0, which
    // takes the runs of zero bytes, gets many positions in a row and stays
    // full: it keeps the branch, which the processor then predicts, where
    // the select would make each add wait for the one before. The other
    // chains take positions one at a time, full ones and short ones mixed,
    // and there the branch would be a guess.
    // Chain 0 also notes the position's zero run.
    [[gnu::always_inline]] inline void AddTo(quint32 h, quint32 limit, quint32 nPos, const quint8* data, quint32 n);
    // AddTo for a chain other than 0.
    [[gnu::always_inline]] static inline void AddToOther(Chain& c, quint32 limit, quint32 nPos);
    std::unique_ptr<Chain[]> chains;
    ZeroRuns zeroRuns;
};

// A table is some 4.4 MB, which the system hands out afresh page by page each
// time it is allocated: that costs more than the compression of a small
// image, and a save packs several images one after the other, some at once
// on workers. So a few tables are kept between compressions and only cleared.
std::unique_ptr<HS_LZSS_Compress::ChainTable> HS_LZSS_Compress::KeptTable(std::unique_ptr<ChainTable> giveBack) {
    static std::mutex mutex;
    static std::vector<std::unique_ptr<ChainTable>> kept;
    constexpr size_t kKept = 3;
    std::lock_guard<std::mutex> lock(mutex);
    if (giveBack) {
        if (kept.size() < kKept)
            kept.push_back(std::move(giveBack));
        return nullptr;
    }
    if (kept.empty())
        return nullptr;
    std::unique_ptr<ChainTable> table = std::move(kept.back());
    kept.pop_back();
    return table;
}

// The kept tables are blank and change no output: nothing a reset would
// put back (the codec stands below the program's state register).

void HS_LZSS_Compress::ClearHashTable() {
    m_HashTable = KeptTable(nullptr);
    if (m_HashTable)
        m_HashTable->Clear();
    else
        m_HashTable = std::make_unique<ChainTable>();
}

void HS_LZSS_Compress::FreeHashTable() {
    if (m_HashTable)
        KeptTable(std::move(m_HashTable));
}

quint32 HS_LZSS_Compress::Hash(quint32 nPos) const {
    const quint8* b = m_bData + nPos;
    return Hash3(b[0], b[1], b[2]);
}

quint8 HS_LZSS_Compress::ChainTable::Add(Chain& c, quint32 limit, quint32 nPos, ZeroRuns* zeros) {
    if (c.count <= limit) {
        // Room left: a new node at the tail.
        if (c.used == ChainTable::kSlots)
            ChainTable::Compact(c, zeros);
        const quint8 s = c.used++;
        c.pos[s] = nPos;
        c.fifo[quint8(c.fifoHead + c.count)] = s;
        ++c.count;
        return s;
    }
    // Full: the node of the smallest position takes the new one in its place
    // and, now holding the largest, moves to the back of the ring (the cell
    // the ring's start leaves).
    const quint8 s = c.fifo[c.fifoHead];
    c.pos[s] = nPos;
    c.fifo[quint8(c.fifoHead + c.count)] = s;
    ++c.fifoHead;
    return s;
}

void HS_LZSS_Compress::ChainTable::AddTo(quint32 h, quint32 limit, quint32 nPos, const quint8* data, quint32 n) {
    if (h == 0) {
        const quint8 s = Add(chains[0], limit, nPos, &zeroRuns);
        if constexpr (kZeroRunWalk)
            zeroRuns.Note(s, data, n, nPos);
        return;
    }
    AddToOther(chains[h], limit, nPos);
}

void HS_LZSS_Compress::ChainTable::AddToOther(Chain& c, quint32 limit, quint32 nPos) {
    // On a little-endian machine the four counters are one word: a node
    // added at the tail raises the entries and the nodes by one, a full
    // chain's replacement moves the ring's start, whose wrap leaves the word.
    static_assert(offsetof(Chain, count) == 1 && offsetof(Chain, first) == 2 && offsetof(Chain, fifoHead) == 3);
    constexpr bool kWord = Q_BYTE_ORDER == Q_LITTLE_ENDIAN;
    quint32 word = 0, used, count, head;
    if constexpr (kWord) {
        std::memcpy(&word, &c.used, 4);
        used = word & 0xFF;
        count = (word >> 8) & 0xFF;
        head = word >> 24;
    } else {
        used = c.used;
        count = c.count;
        head = c.fifoHead;
    }
    const quint32 room = count <= limit;
    if (used + room > kSlots) [[unlikely]] { // full array, room for a node
        Add(c, limit, nPos, nullptr);        // drops the dead first
        return;
    }
    const quint32 oldest = c.fifo[head];
    const quint32 full = room - 1; // all ones when full
    const quint32 s = used ^ ((used ^ oldest) & full);
    c.pos[s] = nPos;
    c.fifo[quint8(head + count)] = quint8(s);
    if constexpr (kWord) {
        word += 0x0101u ^ ((0x0101u ^ 0x01000000u) & full);
        std::memcpy(&c.used, &word, 4);
    } else {
        c.fifoHead = quint8(head + (full & 1));
        c.count = quint8(count + room);
        c.used = quint8(used + room);
    }
}

void HS_LZSS_Compress::PruneHashChain(quint32 nHash, quint32 nWindowStart) {
    ChainTable::Chain& c = m_HashTable->chains[nHash];
    if (c.count == 0 || c.floor >= nWindowStart)
        return;
    if (const quint32 oldest = ChainTable::Oldest(c); oldest >= nWindowStart) {
        c.floor = oldest;
        return;
    }
    do {
        ++c.fifoHead;
        --c.count;
    } while (c.count > 0 && ChainTable::Oldest(c) < nWindowStart);
    if (c.count == 0) {
        c.used = c.fifoHead = c.first = 0;
        return;
    }
    // The dead at either end of the array are left out of the walks: the
    // order of the others stays.
    const quint32 oldest = ChainTable::Oldest(c);
    c.floor = oldest;
#if defined(__SSE2__)
    {
        // Four entries at a time (positions stay below 2^31, so the signed
        // compare holds); the oldest node itself ends the scan.
        const __m128i o = _mm_set1_epi32(int(oldest));
        quint32 f = c.first;
        for (;;) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c.pos + f));
            const quint32 dead = quint32(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmplt_epi32(v, o))));
            if (dead != 0xF) {
                f += quint32(__builtin_ctz(~dead));
                break;
            }
            f += 4;
        }
        c.first = quint8(f);
    }
#else
    while (c.pos[c.first] < oldest)
        ++c.first;
#endif
    while (c.pos[c.used - 1] < oldest)
        --c.used;
}

void HS_LZSS_Compress::FindMatch(quint32 nPos, quint32 nHash, quint32& nDistance, quint32& nLength, quint32 nFloor) {
    nDistance = 0;
    nLength = std::max(m_nMinMatchLen - 1, nFloor);
    if (nPos + 2 >= m_nDataSize)
        return; // fewer than three bytes left: nothing to find, nothing hashed
    const quint32 windowStart = nPos < m_nWindowLen ? 0 : nPos - m_nWindowLen;
    PruneHashChain(nHash, windowStart);

    const ChainTable::Chain& c = m_HashTable->chains[nHash];
    const quint32* it = c.pos + c.first;
    const quint32* const end = c.pos + c.used;
    const quint8* const data = m_bData;
    const quint8* const cur = data + nPos;
    // Reaching what is left of the input ends the walk as the maximum does:
    // no later node could be longer. The best stays below it in the walk.
    const quint32 avail = std::min(m_nMatchLen, m_nDataSize - nPos);
    quint32 best = nLength;
    const bool wide = quint64(nPos) + 32 <= m_nDataSize;
    // Measures the entry at q against the best; true when the walk ends.
    // Every entry lies before nPos; one before the window is dead.
    const auto measure = [&](quint32 q) {
        const quint32 dist = nPos - q;
        if (dist <= best || q < windowStart)
            return false;
        const quint8* src = data + q;
        if (src[best] != cur[best])
            return false;                            // cannot beat the best
        const quint32 limit = std::min(avail, dist); // the source ends before nPos
        quint32 len = 0;
        if (wide) {
            len = SharedPrefix(src, cur, limit);
        } else {
            while (len < limit && src[len] == cur[len])
                ++len;
        }
        if (len <= best)
            return false;
        best = len;
        nDistance = dist;
        return best >= avail;
    };
#if defined(__SSE2__)
    if (wide && nHash == 0) {
        // While the best is shorter than the current run of zeros, only a
        // node with more zeros than the best can beat it; after that, only
        // one with exactly the run's zeros and the same byte after them.
        const ChainTable::ZeroRuns& zeros = m_HashTable->zeroRuns;
        const quint32 zc = ZeroRun(cur, m_nDataSize - nPos);
        const quint32 first = c.first, used = c.used;
        // A node passes when its zeros less lo (wrapping) are at most span,
        // and its next byte masked equals key.
        __m128i lo, span, mask, key;
        const auto setBar = [&] {
            const bool longer = best < zc;
            lo = _mm_set1_epi8(char(longer ? best + 1 : zc));
            span = _mm_set1_epi8(char(longer ? 254 - best : 0));
            mask = _mm_set1_epi8(char(longer ? 0 : 0xFF));
            key = _mm_set1_epi8(char(longer ? 0 : cur[zc]));
        };
        setBar();
        for (quint32 b = first & ~63u; b < used; b += 64) {
            const auto pass = [&] {
                quint64 bits = 0;
#pragma GCC unroll 4
                for (quint32 k = 0; k < 64; k += 16) {
                    const __m128i r = _mm_load_si128(reinterpret_cast<const __m128i*>(zeros.runs + b + k));
                    const __m128i x = _mm_load_si128(reinterpret_cast<const __m128i*>(zeros.next + b + k));
                    const __m128i d = _mm_sub_epi8(r, lo);
                    const __m128i ok = _mm_and_si128(_mm_cmpeq_epi8(_mm_max_epu8(d, span), span),
                                                     _mm_cmpeq_epi8(_mm_and_si128(x, mask), key));
                    bits |= quint64(quint32(_mm_movemask_epi8(ok))) << k;
                }
                return bits;
            };
            quint64 candidates = pass();
            if (b < first)
                candidates &= ~0ull << (first - b);
            if (used - b < 64)
                candidates &= (1ull << (used - b)) - 1;
            while (candidates != 0) {
                const quint32 i = quint32(__builtin_ctzll(candidates));
                candidates &= candidates - 1;
                const quint32 before = best;
                if (measure(c.pos[b + i])) {
                    nLength = best;
                    return;
                }
                if (best != before) {
                    setBar();
                    candidates &= pass();
                }
            }
        }
        nLength = best;
        return;
    }
#endif
    if (wide) {
        // The last bytes up to the best's end are tested first, four at once.
        BeatTest t = MakeBeatTest(cur, best);
        while (it != end) {
            const quint32 q = *it++;
            quint32 w;
            std::memcpy(&w, data + t.offset + q, 4);
            if ((w & t.mask) != t.key)
                continue;
            const quint32 before = best;
            if (measure(q))
                break;
            if (best != before)
                t = MakeBeatTest(cur, best);
        }
        nLength = best;
        return;
    }
    while (it != end)
        if (measure(*it++))
            break;
    nLength = best;
}

bool HS_LZSS_Compress::CompressLoop() {
    const quint32 n = m_nDataSize;
    const quint32 m = m_nMinMatchLen;
    const quint32 hashEnd = n >= 2 ? n - 2 : 0; // positions that can be hashed
    quint32 p = m_nDataStreamPos;
    constexpr quint32 kNoPos = 0xFFFFFFFFu;
    quint32 cachedPos = kNoPos, cachedDist = 0, cachedLen = 0;
    // Each position is hashed once: the hash of p comes from the step before.
    const auto hashAt = [&](quint32 q) { return q < hashEnd ? Hash(q) : 0u; };
    quint32 h1 = hashAt(p);
    alignas(16) quint16 chainOf[kMaxStep];
    while (p < n) {
        if (m_nCompressedSize >= n - kMinGain)
            return false;
        // The chains of the positions that this step may add, a fixed
        // count, asked for before the searches, so that their blocks come in
        // while those run. Near the input's end they are worked out and
        // asked for with the adds.
        const bool spanned = quint64(p) + kMaxStep + 2 <= n && HashSpan(m_bData, n, p, p + kMaxStep, chainOf);
        if (spanned) {
#pragma GCC unroll 24
            for (quint32 k = 1; k <= kMaxStepAdds; ++k)
                __builtin_prefetch(&m_HashTable->chains[chainOf[k]], 1);
        }
        const quint32 h2 = spanned ? chainOf[1] : hashAt(p + 1);
        // The second search's chain comes in while the first one runs.
        __builtin_prefetch(&m_HashTable->chains[h2]);
        quint32 d1, l1, d2 = 0, l2 = 0;
        if (cachedPos == p) {
            // The search at this position ran one step ago, and the only
            // position added since went to another chain: same result.
            d1 = cachedDist;
            l1 = cachedLen;
        } else {
            FindMatch(p, h1, d1, l1, 0);
        }
        if (p + 1 < n) {
            // A match at p as long as any match at p + 1 could be wins
            // whatever p + 1 holds: only the search's pruning of that chain
            // is done, since it decides how the chain grows.
            if (d1 != 0 && l1 >= std::min(m_nMatchLen, n - p - 1)) {
                if (p + 3 < n)
                    PruneHashChain(h2, p + 1 < m_nWindowLen ? 0 : p + 1 - m_nWindowLen);
            } else {
                // Only a match longer than the one at p changes the step, so
                // the search at p + 1 passes over every node that does not
                // beat it; when none does, the step is the same as if the
                // search had found its own best.
                FindMatch(p + 1, h2, d2, l2, d1 != 0 ? l1 : 0);
            }
        }
        quint32 next;
        if (d1 == 0 && d2 == 0) {
            PutItem(m_bData[p], 9); // bit 0, then the byte
            next = p + 1;
        } else if (l1 < l2) {
            PutItem(m_bData[p], 9);
            PutMatch(d2 - m, l2 - m);
            next = p + 1 + l2;
        } else {
            PutMatch(d1 - m, l1 - m);
            next = p + l1;
        }
        const quint32 addEnd = std::min(next, hashEnd);
        // And the next step's first chain while this step's positions go in.
        const quint32 hNext = next == p + 1 ? h2 : spanned ? chainOf[next - p] : hashAt(next);
        __builtin_prefetch(&m_HashTable->chains[hNext]);
        cachedPos = kNoPos;
        if (next == p + 1 && p + 1 < hashEnd && (p >= addEnd || h1 != h2)) {
            cachedPos = p + 1;
            cachedDist = d2;
            cachedLen = l2;
        }
        if (p < addEnd) {
            // Locals, which the stores into the chains cannot change.
            ChainTable& table = *m_HashTable;
            ChainTable::Chain* const chains = table.chains.get();
            const quint32 limit = m_nHashChainLimit;
            const quint8* const data = m_bData;
            ChainTable::Chain& run = chains[h1];
            const bool oneRun = run.count > limit && quint64(p) + 32 <= n && OneByteRepeated(data + p, addEnd + 2 - p);
            if (oneRun) {
                // A run of one byte (mostly of zeros, in padding): every
                // position goes to the same full chain, each in the place of
                // the oldest, with the ring's start kept in a register.
                quint32 head = run.fifoHead;
                const quint32 count = run.count;
                const quint32 first = head;
                for (quint32 q = p; q < addEnd; ++q, ++head) {
                    const quint8 s = run.fifo[quint8(head)];
                    run.pos[s] = q;
                    run.fifo[quint8(head + count)] = s;
                }
                run.fifoHead = quint8(head);
                if (kZeroRunWalk && h1 == 0) {
                    // The zeros run on past the last position by the same count
                    // for each: one more for each position before it.
                    const quint32 last = addEnd - 1;
                    const quint32 atLast = data[p] == 0 ? ZeroRun(data + last, n - last) : 0;
                    const quint8 after = last + atLast < n ? data[last + atLast] : 0;
                    for (quint32 q = p, at = first; q < addEnd; ++q, ++at) {
                        const quint32 zeros = atLast == 0 ? 0 : std::min<quint32>(32, atLast + (last - q));
                        table.zeroRuns.Set(run.fifo[quint8(at)], zeros, atLast == 0 ? data[q] : after);
                    }
                }
            } else {
                // Position by position, their chains worked out beforehand
                // and all asked for at once.
                if (!spanned) {
                    HashSpan(data, n, p, addEnd, chainOf);
                    for (quint32 q = p + 1; q < addEnd; ++q)
                        __builtin_prefetch(&chains[chainOf[q - p]], 1);
                }
                ChainTable::Chain& zero = chains[0];
                if (zero.count > limit) {
                    // Chain 0 is full (and stays so: each of its positions
                    // takes the oldest's place), the ring's start kept in a
                    // register through the step, so that an add to it does
                    // not wait for the one before; the other chains'
                    // adds do not touch it.
                    quint32 head = zero.fifoHead;
                    const quint32 count = zero.count;
                    // The zero bytes from p on (up to the input's end) as
                    // one mask, which gives each position's run and, for
                    // zeros up to the end, an after byte of 0.
                    quint64 nonZero = 0;
                    const quint8* window = data + p;
#if defined(__SSE2__)
                    alignas(16) quint8 tail[64];
                    if (quint64(p) + 64 > n) {
                        std::memset(tail, 0, sizeof tail);
                        std::memcpy(tail, data + p, n - p);
                        window = tail;
                        nonZero = ~0ull << (n - p);
                    }
                    const __m128i z = _mm_setzero_si128();
                    quint64 zeroBytes = 0;
                    for (quint32 k = 0; k < 64; k += 16) {
                        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window + k));
                        zeroBytes |= quint64(quint32(_mm_movemask_epi8(_mm_cmpeq_epi8(v, z)))) << k;
                    }
                    nonZero |= ~zeroBytes;
#endif
                    for (quint32 q = p; q < addEnd; ++q) {
                        const quint32 h = chainOf[q - p];
                        if (h != 0) {
                            ChainTable::AddToOther(chains[h], limit, q);
                            continue;
                        }
                        const quint8 s = zero.fifo[quint8(head)];
                        zero.pos[s] = q;
                        zero.fifo[quint8(head + count)] = s;
                        ++head;
                        if constexpr (kZeroRunWalk) {
                            // Bit 32 stops the count at 32 zeros.
                            const quint32 run = quint32(__builtin_ctzll(nonZero >> (q - p) | 1ull << 32));
                            table.zeroRuns.Set(s, run, window[q - p + std::min<quint32>(run, 31)]);
                        }
                    }
                    zero.fifoHead = quint8(head);
                } else {
                    for (quint32 q = p; q < addEnd; ++q)
                        table.AddTo(chainOf[q - p], limit, q, data, n);
                }
            }
        }
        h1 = hNext;
        p = next;
    }
    m_nDataStreamPos = p;
    return true;
}

void HS_LZSS_Compress::BeginStream(const quint8* bData, quint8* bCompressedData, quint32 nDataSize,
                                   quint32 nCompressionLevel) {
    SetCompressionLevel(nCompressionLevel);
    m_bData = bData;
    m_bCompressedData = bCompressedData;
    m_nDataSize = nDataSize;
    m_nDataStreamPos = 0;
    m_nCompressedStreamPos = 0;
    m_nCompressedSize = 0;
    m_nCompressedLong = 0;
    m_nCompressedBitsUsed = 0;
    WriteHeader();
}

void HS_LZSS_Compress::EndStream() {
    PutBits(0, 16); // end marker
    PutBits(0, 0);  // flush
}

quint32 HS_LZSS_Compress::Compress(const quint8* bData, quint8* bCompressedData, quint32 nDataSize,
                                   quint32& nCompressedSize, quint32 nCompressionLevel) {
    if (nDataSize < kMinInput || nDataSize > lzss::kMaxUncompressedSize)
        return 1; // no reader takes a larger container
    BeginStream(bData, bCompressedData, nDataSize, nCompressionLevel);
    ClearHashTable();
    const bool ok = CompressLoop();
    if (ok)
        EndStream();
    FreeHashTable();
    if (!ok)
        return 1;
    nCompressedSize = m_nCompressedSize;
    return 0;
}

quint32 HS_LZSS_Compress::LiteralContainerSize(quint32 nDataSize) {
    // 80 header bits, 9 per byte, 16 end-marker bits; words go out while more
    // than 31 bits are pending, then the last 4 bytes.
    const quint64 bits = 96 + 9ull * nDataSize;
    return quint32(2 * ((bits - 16) / 16) + 4);
}

quint32 HS_LZSS_Compress::StoreLiterals(const quint8* bData, quint8* bCompressedData, quint32 nDataSize) {
    BeginStream(bData, bCompressedData, nDataSize, lzss::kDefaultLevel);
    for (quint32 i = 0; i < nDataSize; ++i)
        PutBits(bData[i], 9);
    EndStream();
    return m_nCompressedSize;
}

// ---------------------------------------------------------------------------
// Buffer helpers

namespace lzss {

bool Compress(const QByteArray& data, QByteArray& container, int level) {
    container.clear();
    if (quint64(data.size()) > kMaxUncompressedSize)
        return false;
    const quint32 n = quint32(data.size());
    QByteArray out(qsizetype(n) + 8, Qt::Uninitialized);
    quint32 size = 0;
    HS_LZSS_Compress c;
    if (c.Compress(reinterpret_cast<const quint8*>(data.constData()), reinterpret_cast<quint8*>(out.data()), n, size,
                   quint32(level)) != 0)
        return false;
    out.truncate(size);
    container = std::move(out);
    return true;
}

QByteArray StoreLiterals(const QByteArray& data) {
    const quint32 n = quint32(data.size());
    QByteArray out(HS_LZSS_Compress::LiteralContainerSize(n), Qt::Uninitialized);
    HS_LZSS_Compress c;
    const quint32 size =
        c.StoreLiterals(reinterpret_cast<const quint8*>(data.constData()), reinterpret_cast<quint8*>(out.data()), n);
    out.truncate(size);
    return out;
}

} // namespace lzss
