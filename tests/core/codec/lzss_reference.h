/*
 * A slow reference LZSS compressor that the tests compare the fast one against, byte for byte.
 * Writer packs bits most-significant first into a 32-bit accumulator and emits the upper 16 bits
 * each time 32 are pending. Compress writes the header, then parses greedily with a one-position
 * lookahead over 4096 hash chains of three-byte prefixes. It then writes a 16-bit zero end marker
 * and flushes with a zero count.
 */
#pragma once
// A plain, slow transcription of the container compressor (linked chain nodes,
// bit-by-bit writer), kept in the tests to pin the bytes of the fast one.
#include <QByteArray>

#include <algorithm>
#include <list>
#include <vector>

namespace lzssref {

struct Writer {
    std::vector<unsigned char> out;
    unsigned acc = 0;
    int used = 0;
    void Put(unsigned value, int count) {
        if (count == 0) {
            // A zero count flushes: the pending bits are aligned to the top and all four bytes are
            // written, so the end marker's zeros fill the tail.
            unsigned a = acc << (32 - used);
            for (int s = 24; s >= 0; s -= 8)
                out.push_back((unsigned char)(a >> s));
            acc = 0;
            used = 0;
            return;
        }
        for (int i = count - 1; i >= 0; --i) {
            acc = (acc << 1) | ((value >> i) & 1u);
            if (++used == 32) {
                out.push_back((unsigned char)(acc >> 24));
                out.push_back((unsigned char)(acc >> 16));
                // The top 16 bits are out; the next shifts push them off the 32-bit accumulator.
                used = 16;
            }
        }
    }
    // The container header: magic, declared size, window and length bits.
    void PutHeader(unsigned declared, unsigned w, unsigned m) {
        for (char c : {'L', 'Z', 'S', 'S'})
            Put(unsigned(c), 8);
        Put(declared >> 16, 16);
        Put(declared & 0xFFFF, 16);
        Put(w, 8);
        Put(m, 8);
    }
};

// Returns false for the compressor's result 1.
inline bool Compress(const QByteArray& in, int level, QByteArray& result) {
    const unsigned n = unsigned(in.size());
    if (n < 32)
        return false;
    unsigned w, limit;
    switch (level) {
    case 1:
        w = 13;
        limit = 8;
        break;
    case 2:
        w = 13;
        limit = 16;
        break;
    case 3:
        w = 14;
        limit = 32;
        break;
    case 4:
        w = 14;
        limit = 128;
        break;
    default:
        w = 10;
        limit = 2;
        break;
    }
    const unsigned m = 4;
    // For every level here M is 3, e.g. w=14, m=4: (14+4)/9+1 = 3.
    const unsigned M = std::max(3u, (w + m) / 9 + 1);
    // With w=14 the window spans 16386 bytes and a match at most 18.
    const unsigned windowLen = (1u << w) - 1 + M;
    const unsigned maxLen = (1u << m) - 1 + M;
    auto b = [&](unsigned i) { return (unsigned char)in[qsizetype(i)]; };
    auto hash = [&](unsigned p) {
        unsigned h = ((unsigned(b(p)) << 4) ^ b(p + 1)) << 4 ^ b(p + 2);
        h *= 40543u;
        return (h >> 4) & 4095u;
    };
    std::vector<std::list<unsigned>> chains(4096);
    Writer wr;
    wr.PutHeader(n, w, m);
    auto find = [&](unsigned p, unsigned& dist, unsigned& len) {
        dist = 0;
        // Starting at M-1 means only matches of at least M bytes are taken; a distance of 0 means
        // none was found.
        len = M - 1;
        if (p + 2 >= n)
            return;
        const unsigned start = p < windowLen ? 0 : p - windowLen;
        auto& ch = chains[hash(p)];
        // Positions older than the window are dropped before the chain is searched.
        ch.remove_if([&](unsigned q) { return q < start; });
        for (unsigned q : ch) {
            unsigned L = 0;
            // Matches never overlap the current position, since q+L stays below p.
            while (q + L < p && p + L < n && b(p + L) == b(q + L))
                ++L;
            // Strictly greater, so on equal lengths the earliest chain entry wins.
            if (L > len) {
                len = std::min(L, maxLen);
                dist = p - q;
                if (len == maxLen)
                    break;
            }
        }
    };
    auto add = [&](unsigned p) {
        auto& ch = chains[hash(p)];
        // A chain holds up to limit+1 positions; after that, the smallest position in the chain is
        // overwritten.
        if (ch.size() <= limit) {
            ch.push_back(p);
            return;
        }
        *std::min_element(ch.begin(), ch.end()) = p;
    };
    unsigned p = 0;
    while (p < n) {
        // Checked before each item: output reaching n-16 bytes means no gain, reported as false.
        if (wr.out.size() >= n - 16)
            return false;
        unsigned d1, l1, d2 = 0, l2 = 0;
        find(p, d1, l1);
        if (p + 1 < n)
            find(p + 1, d2, l2);
        unsigned next;
        if (d1 == 0 && d2 == 0) {
            wr.Put(0, 1);
            wr.Put(b(p), 8);
            next = p + 1;
        } else if (l1 < l2) {
            wr.Put(0, 1);
            wr.Put(b(p), 8);
            wr.Put(1, 1);
            wr.Put(d2 - M, int(w));
            wr.Put(l2 - M, int(m));
            next = p + 1 + l2;
        } else {
            wr.Put(1, 1);
            wr.Put(d1 - M, int(w));
            wr.Put(l1 - M, int(m));
            next = p + l1;
        }
        for (unsigned q = p; q < next; ++q)
            if (q + 2 < n)
                add(q);
        p = next;
    }
    wr.Put(0, 16);
    wr.Put(0, 0);
    result = QByteArray(reinterpret_cast<const char*>(wr.out.data()), qsizetype(wr.out.size()));
    return true;
}

} // namespace lzssref
