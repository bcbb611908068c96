// The container codec: the bytes it writes, round trips, and what a reader
// refuses.
#include "core/storage/codec/lzss.h"
#include "lzss_reference.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QString>

#include <cstdio>
#include <string>
#include <vector>

namespace {

QByteArray Repeat(char c, int n) { return QByteArray(n, c); }

QByteArray RandomBytes(int n, quint32 seed) {
    QRandomGenerator g(seed);
    QByteArray out(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        out[i] = char(g.bounded(256));
    return out;
}

// Words of a small alphabet: repeats at every distance, many hash collisions.
QByteArray Wordy(int n, quint32 seed, int alphabet = 4) {
    QRandomGenerator g(seed);
    QByteArray out;
    while (out.size() < n) {
        const int len = 1 + int(g.bounded(7));
        for (int i = 0; i < len; ++i)
            out.append(char('a' + g.bounded(alphabet)));
        out.append(' ');
    }
    out.truncate(n);
    return out;
}

// Record-like data as the state file holds: mostly zeros, small numbers,
// repeated names, with a long gap so matches reach past the window.
QByteArray Records(int tables) {
    QByteArray out;
    for (int t = 0; t < tables; ++t) {
        out.append(QByteArray::fromHex("1000"
                                       "57006100"
                                       "69007400"
                                       "0000"
                                       "000000000000"));
        for (int o = 0; o < 10; ++o) {
            out.append(char(o));
            out.append(QByteArray(40, '\0'));
            if (t % 7 == 0 && o < 3) {
                out.append(QByteArray::number(t * 31 + o));
                out.append(Wordy(90, quint32(t * 10 + o), 20));
            }
        }
    }
    return out;
}

// Zeros amid the bytes of other three-byte strings that share the zeros'
// chain ("\0\x01\x10", "\x01\x10\0", ...), so that the positions a match
// covers go to that chain in rows that are not all zeros.
QByteArray ZerosAmidTheirChainMates() {
    QRandomGenerator g(12);
    QByteArray out;
    while (out.size() < 40000) {
        out.append(QByteArray(int(g.bounded(12)), '\0'));
        const int k = 1 + int(g.bounded(3));
        out.append(char(k)).append(char(16 * k));
        if (g.bounded(3) == 0)
            out.append(char(g.bounded(256)));
    }
    return out;
}

struct Named {
    const char* name;
    QByteArray data;
};

std::vector<Named> Inputs() {
    QByteArray mixed = Wordy(3000, 7) + RandomBytes(500, 8) + Wordy(3000, 7);
    QByteArray farRepeat = Wordy(700, 1) + RandomBytes(20000, 2) + Wordy(700, 1);
    return {
        {"run", Repeat('a', 1000)},
        {"run_of_zeros", Repeat('\0', 70000)},
        {"two_symbols", Wordy(5000, 3, 2)},
        {"words", Wordy(20000, 4)},
        {"mixed", mixed},
        {"far_repeat", farRepeat},
        {"records", Records(300)},
        {"short_compressible", Repeat('x', 48)},
        {"zeros_amid_chain_mates", ZerosAmidTheirChainMates()},
    };
}

QByteArray Decode(const QByteArray& container) {
    QByteArray out;
    EXPECT_EQ(lzss::Uncompress(container, out), lzss::DecodeResult::Ok);
    return out;
}

// Reads the items of a container as a list of (literal byte) or (distance,
// length), independently of the decoder.
struct Item {
    bool match;
    unsigned a, b; // literal: a = byte; match: a = distance, b = length
};

std::vector<Item> Items(const QByteArray& c, size_t maxItems) {
    const unsigned w = quint8(c[8]), m = quint8(c[9]);
    const unsigned M = std::max(3u, (w + m) / 9 + 1);
    qsizetype pos = 10;
    unsigned word = 0;
    int left = 0;
    auto bits = [&](int n) {
        unsigned v = 0;
        while (n-- > 0) {
            if (left == 0) {
                word = (quint8(c[pos]) << 8) | quint8(c[pos + 1]);
                pos += 2;
                left = 16;
            }
            v = (v << 1) | ((word >> --left) & 1);
        }
        return v;
    };
    std::vector<Item> items;
    while (items.size() < maxItems) {
        if (bits(1) == 0) {
            items.push_back({false, bits(8), 0});
        } else {
            const unsigned d = bits(int(w)) + M;
            items.push_back({true, d, bits(int(m)) + M});
        }
    }
    return items;
}

} // namespace

TEST(Lzss, SameBytesAsTheReferenceAtEveryLevel) {
    for (const Named& in : Inputs()) {
        for (int level : {0, 1, 2, 3, 4, 5, 9}) {
            SCOPED_TRACE(std::string(in.name) + " level " + std::to_string(level));
            QByteArray expected, actual;
            const bool refOk = lzssref::Compress(in.data, level, expected);
            const bool ok = lzss::Compress(in.data, actual, level);
            ASSERT_EQ(ok, refOk);
            if (!ok)
                continue;
            ASSERT_EQ(actual.toHex(), expected.toHex());
            // The gain is tested before each item, not on the final length:
            // a success is shorter than its input, not always by 16 bytes.
            EXPECT_LT(actual.size(), in.data.size());
            EXPECT_EQ(Decode(actual), in.data);
        }
    }
}

namespace {
// Inputs built to drive the match search's corners: a hot trigram that
// leaves the window and comes back (holes at both ends of its chain, the
// array closed up), repeats from just inside and just past the window,
// matches cut by the end of the input, short best matches beside long ones.
QByteArray Varied(quint32 seed) {
    QRandomGenerator g(seed);
    QByteArray out;
    const int target = 20000 + int(g.bounded(30000));
    while (out.size() < target) {
        switch (g.bounded(6)) {
        case 0: // a run of one byte
            out.append(QByteArray(1 + int(g.bounded(300)), char(g.bounded(3))));
            break;
        case 1: // noise
            out.append(RandomBytes(1 + int(g.bounded(200)), g.generate()));
            break;
        case 2: // a repeat from anywhere behind, the window's edge included
            if (!out.isEmpty()) {
                const int back = int(g.bounded(std::min<qsizetype>(out.size(), 16400))) + 1;
                const int len = 1 + int(g.bounded(40));
                for (int i = 0; i < len; ++i)
                    out.append(out[out.size() - back]);
            }
            break;
        case 3: // words of a small alphabet
            out.append(Wordy(1 + int(g.bounded(400)), g.generate(), 2 + int(g.bounded(5))));
            break;
        case 4: // one trigram many times, then a long gap without it
            for (int i = 0, k = 50 + int(g.bounded(300)); i < k; ++i)
                out.append("\x01\x02\x03" + QByteArray(int(g.bounded(3)), 'q'));
            out.append(RandomBytes(int(g.bounded(18000)), g.generate()));
            break;
        default: // UTF-16 text with zeros between its letters
            out.append(QStringLiteral("Пельмени %1 шт").arg(g.bounded(99)).toUtf8());
            out.append(QByteArray(int(g.bounded(40)), '\0'));
            break;
        }
    }
    return out;
}
} // namespace

TEST(Lzss, SameBytesAsTheReferenceOnVariedInputs) {
    for (quint32 seed = 1; seed <= 12; ++seed) {
        const QByteArray in = Varied(seed);
        for (int level : {0, 1, 4}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " level " + std::to_string(level));
            QByteArray expected, actual;
            const bool refOk = lzssref::Compress(in, level, expected);
            ASSERT_EQ(lzss::Compress(in, actual, level), refOk);
            if (refOk) {
                ASSERT_EQ(actual, expected);
            }
        }
        // The end of the input cuts the last matches: every short tail.
        for (int cut = 1; cut < 30; cut += 7) {
            QByteArray expected, actual;
            const QByteArray part = in.left(in.size() - cut);
            ASSERT_EQ(lzss::Compress(part, actual), lzssref::Compress(part, 4, expected)) << seed << " " << cut;
            EXPECT_EQ(actual, expected) << seed << " " << cut;
        }
    }
}

namespace {
// Runs of one byte in every shape the state image holds: short runs of
// zeros between fields, long ones, runs of other bytes beside them (one of
// them hashed to the same chain as the zeros), the
// same run again exactly one window back (for each window size), and an
// input that ends inside a run.
QByteArray Runs(quint32 seed) {
    QRandomGenerator g(seed);
    const int windows[] = {1026, 8194, 16386}; // window length per level group
    QByteArray out;
    const int target = 24000 + int(g.bounded(12000));
    while (out.size() < target) {
        // Zeros mostly; '#' runs share the chain of the zero runs.
        const char byte = "\0\0\0\0\x01#"[g.bounded(6)];
        switch (g.bounded(5)) {
        case 0: // short runs cut by one byte
            for (int i = 0, k = 1 + int(g.bounded(30)); i < k; ++i)
                out.append(QByteArray(1 + int(g.bounded(19)), byte)).append(char(3 + g.bounded(3)));
            break;
        case 1: // a long run
            out.append(QByteArray(19 + int(g.bounded(600)), byte));
            break;
        case 2: { // a run whose copy lies at the window's edge, one either side
            const int back = windows[g.bounded(3)] - 1 + int(g.bounded(3));
            if (out.size() > back) {
                for (int i = 0, len = 2 + int(g.bounded(30)); i < len; ++i)
                    out.append(out[out.size() - back]);
            }
            break;
        }
        case 3: // runs of equal length after different bytes
            for (int i = 0, len = 3 + int(g.bounded(16)); i < 8; ++i)
                out.append(char('a' + g.bounded(3))).append(QByteArray(len, byte));
            break;
        default: // noise
            out.append(RandomBytes(1 + int(g.bounded(120)), g.generate()));
            break;
        }
    }
    return out + QByteArray(int(g.bounded(40)), '\0');
}
} // namespace

TEST(Lzss, SameBytesAsTheReferenceOnRunsOfOneByte) {
    for (quint32 seed = 1; seed <= 6; ++seed) {
        const QByteArray in = Runs(seed);
        for (int level : {0, 1, 2, 3, 4}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " level " + std::to_string(level));
            // The whole input and cuts of it that end inside its last run.
            for (int cut : {0, 1, 2, 5, 17, 18, 19}) {
                const QByteArray part = in.left(in.size() - cut);
                QByteArray expected, actual;
                const bool refOk = lzssref::Compress(part, level, expected);
                ASSERT_EQ(lzss::Compress(part, actual, level), refOk) << cut;
                if (refOk) {
                    ASSERT_EQ(actual, expected) << cut;
                }
            }
        }
    }
}

namespace {
// A hall's state as the state file lays it out, long enough that positions
// pass 65536 many times and the busiest chains fill, thin out and fill
// again: fixed-size order lines (a UTF-16 dish name padded with zeros,
// quantities and prices as doubles, small counters), tables of a few lines
// each, now and then a stretch without zeros.
QByteArray HallImage(quint32 seed, int size) {
    static const char* const kNames[] = {"Борщ",         "Пельмени",     "Сырники", "Чай чёрный", "Морс клюквенный",
                                         "Салат Оливье", "Блины с мёдом"};
    QRandomGenerator g(seed);
    QByteArray out;
    const auto number = [&](double v) { out.append(reinterpret_cast<const char*>(&v), 8); };
    while (out.size() < size) {
        const quint32 table = g.bounded(300);
        out.append(reinterpret_cast<const char*>(&table), 4).append(QByteArray(12, '\0'));
        for (int line = 0, lines = 1 + int(g.bounded(10)); line < lines; ++line) {
            const QString name = QString::fromUtf8(kNames[g.bounded(7)]);
            QByteArray field(reinterpret_cast<const char*>(name.utf16()), name.size() * 2);
            field.resize(64, '\0');
            out.append(field);
            number(1 + g.bounded(4));
            number(double(g.bounded(100000)) / 100);
            out.append(char(g.bounded(3))).append(QByteArray(int(g.bounded(24)), '\0'));
        }
        if (g.bounded(40) == 0)
            out.append(Wordy(int(g.bounded(20000)), g.generate(), 8));
    }
    out.truncate(size);
    return out;
}
} // namespace

TEST(Lzss, SameBytesAsTheReferenceOnALongHallImage) {
    const QByteArray in = HallImage(5, 300000);
    for (int level : {0, 4}) {
        SCOPED_TRACE("level " + std::to_string(level));
        QByteArray expected, actual;
        ASSERT_TRUE(lzssref::Compress(in, level, expected));
        ASSERT_TRUE(lzss::Compress(in, actual, level));
        EXPECT_EQ(actual, expected);
    }
}

TEST(Lzss, HeaderAndEndOfStream) {
    const QByteArray data = Wordy(4000, 11);
    for (int level : {1, 4, 0}) {
        QByteArray c;
        ASSERT_TRUE(lzss::Compress(data, c, level));
        EXPECT_EQ(c.left(4), QByteArray("LZSS"));
        EXPECT_EQ(c.mid(4, 4), QByteArray::fromHex("00000fa0"));
        EXPECT_EQ(quint8(c[8]), level == 4 ? 14 : level == 1 ? 13 : 10);
        EXPECT_EQ(quint8(c[9]), 4);
        EXPECT_EQ(c.size() % 2, 0);
        // The last 4 bytes hold the 16-bit end marker and zero filler: at
        // least the last 16 bits are zero... and at least 16 zero bits end
        // the stream, so the final word is zero.
        EXPECT_EQ(c.right(2), QByteArray(2, '\0'));
    }
}

TEST(Lzss, FailureResults) {
    QByteArray c;
    EXPECT_FALSE(lzss::Compress(Repeat('a', 31), c)); // too short
    EXPECT_TRUE(c.isEmpty());
    QByteArray distinct;
    for (int i = 0; i < 32; ++i)
        distinct.append(char(i * 7));
    EXPECT_FALSE(lzss::Compress(distinct, c)); // cannot shrink by 16
    EXPECT_FALSE(lzss::Compress(RandomBytes(5000, 5), c));
    EXPECT_FALSE(lzss::Compress(Repeat('a', 32), c)); // 32 bytes never gain 16
    EXPECT_TRUE(lzss::Compress(Repeat('a', 48), c));

    // The class interface: result 1 leaves the size untouched.
    HS_LZSS_Compress comp;
    std::vector<quint8> out(32);
    quint32 size = 12345;
    EXPECT_EQ(comp.Compress(reinterpret_cast<const quint8*>(distinct.constData()), out.data(), 32, size, 4), 1u);
    EXPECT_EQ(size, 12345u);
    // Longer than any reader accepts: refused before a byte is read.
    EXPECT_EQ(comp.Compress(reinterpret_cast<const quint8*>(distinct.constData()), out.data(),
                            lzss::kMaxUncompressedSize + 1, size, 4),
              1u);
    EXPECT_EQ(size, 12345u);
}

TEST(Lzss, RunOfOneByteStartsMatchingAtPositionThree) {
    QByteArray c;
    ASSERT_TRUE(lzss::Compress(Repeat('a', 200), c));
    const std::vector<Item> items = Items(c, 4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(items[size_t(i)].match) << i;
        EXPECT_EQ(items[size_t(i)].a, unsigned('a'));
    }
    ASSERT_TRUE(items[3].match);
    EXPECT_EQ(items[3].a, 3u);
    EXPECT_EQ(items[3].b, 3u);
}

TEST(Lzss, EqualMatchesKeepTheFirstInTheChain) {
    // "abcd" at 0 and 10, then at 20: both earlier copies give 4 bytes; the
    // older one (first in its chain) wins.
    QByteArray data = "abcdXXXXXXabcdYYYYYYabcdZ" + RandomBytes(40, 3);
    QByteArray ref, c;
    lzssref::Compress(data + data, 4, ref);
    ASSERT_TRUE(lzss::Compress(data + data, c));
    EXPECT_EQ(c, ref);
    const std::vector<Item> items = Items(c, 20);
    size_t pos = 0;
    for (const Item& it : items) {
        if (pos == 20) {
            ASSERT_TRUE(it.match);
            EXPECT_EQ(it.a, 20u);
            break;
        }
        pos += it.match ? it.b : 1;
    }
}

TEST(Lzss, StoredLiteralsDecodeUnchanged) {
    for (const QByteArray& in : {QByteArray(),
                                 QByteArray("\x07\x06"
                                            "2.09zs\x00\x07",
                                            10),
                                 RandomBytes(999, 4), Repeat('q', 33)}) {
        const QByteArray c = lzss::StoreLiterals(in);
        EXPECT_EQ(c.left(4), QByteArray("LZSS"));
        EXPECT_EQ(quint8(c[8]), 14);
        EXPECT_EQ(quint32(c.size()), HS_LZSS_Compress::LiteralContainerSize(quint32(in.size())));
        EXPECT_EQ(Decode(c), in);
        for (const Item& it : Items(c, size_t(in.size())))
            EXPECT_FALSE(it.match);
    }
}

TEST(Lzss, DecodesAnOverlappingMatch) {
    lzssref::Writer w;
    const unsigned size = 12;
    w.PutHeader(size, 14, 4);
    for (char ch : {'a', 'b', 'c'}) {
        w.Put(0, 1);
        w.Put(unsigned(ch), 8);
    }
    w.Put(1, 1);
    w.Put(3 - 3, 14);
    w.Put(9 - 3, 4); // distance 3, length 9
    w.Put(0, 16);
    w.Put(0, 0);
    const QByteArray c(reinterpret_cast<const char*>(w.out.data()), qsizetype(w.out.size()));
    EXPECT_EQ(Decode(c), QByteArray("abcabcabcabc"));
}

TEST(Lzss, ReadsEveryLevelsContainer) {
    const QByteArray data = Records(40);
    for (int level : {0, 1, 2, 3, 4}) {
        QByteArray c;
        ASSERT_TRUE(lzss::Compress(data, c, level));
        EXPECT_EQ(Decode(c), data) << level;
    }
}

namespace {
QByteArray Container(unsigned declared, unsigned w, unsigned m, const std::function<void(lzssref::Writer&)>& body) {
    lzssref::Writer wr;
    wr.PutHeader(declared, w, m);
    body(wr);
    wr.Put(0, 16);
    wr.Put(0, 0);
    return QByteArray(reinterpret_cast<const char*>(wr.out.data()), qsizetype(wr.out.size()));
}
// The container with one byte replaced.
QByteArray WithByte(QByteArray c, qsizetype at, quint8 value) {
    c[at] = char(value);
    return c;
}
void Literals(lzssref::Writer& w, const char* s) {
    for (; *s; ++s) {
        w.Put(0, 1);
        w.Put(unsigned(quint8(*s)), 8);
    }
}
} // namespace

TEST(Lzss, CorruptContainers) {
    QByteArray good;
    ASSERT_TRUE(lzss::Compress(Wordy(3000, 9), good));
    // Declares 256 bytes more than it holds.
    const QByteArray longer = WithByte(good, 6, quint8(quint8(good[6]) + 1));

    struct Case {
        const char* name;
        QByteArray container;
    } cases[] = {
        {"empty", QByteArray()},
        {"header_only_part", good.left(9)},
        {"stream_ends_early", good.left(good.size() / 2)},
        {"declares_more_than_stream", longer},
        {"declares_huge", WithByte(good, 4, 0x7F)},
        {"window_bits_0", WithByte(good, 8, 0)},
        {"window_bits_17", WithByte(good, 8, 17)},
        {"length_bits_0", WithByte(good, 9, 0)},
        // Parameters no level of this program writes, however well formed.
        {"window_1_length_16", Container(1u << 20, 1, 16,
                                         [](lzssref::Writer& w) {
                                             Literals(w, "abc");
                                             for (int i = 0; i < 20; ++i) {
                                                 w.Put(1, 1);
                                                 w.Put(0, 1);
                                                 w.Put(0xFFFF, 16);
                                             }
                                         })},
        {"window_12", WithByte(good, 8, 12)},
        {"length_bits_5", WithByte(good, 9, 5)},
        {"match_before_start", Container(10, 14, 4,
                                         [](lzssref::Writer& w) {
                                             Literals(w, "ab");
                                             w.Put(1, 1);
                                             w.Put(0, 14);
                                             w.Put(0, 4); // distance 3 with 2 bytes out
                                         })},
        {"match_past_declared_size", Container(6, 14, 4,
                                               [](lzssref::Writer& w) {
                                                   Literals(w, "abc");
                                                   w.Put(1, 1);
                                                   w.Put(0, 14);
                                                   w.Put(1, 4); // 4 bytes, 3 allowed
                                               })},
    };
    for (const Case& k : cases) {
        QByteArray out("stale");
        EXPECT_EQ(lzss::Uncompress(k.container, out), lzss::DecodeResult::Corrupt) << k.name;
        EXPECT_TRUE(out.isEmpty()) << k.name;
    }
    // The magic is not tested: another four letters decode the same.
    QByteArray renamed = good;
    renamed.replace(0, 4, "ABCD");
    EXPECT_EQ(Decode(renamed), Wordy(3000, 9));
    // Bytes after the stream are never read.
    EXPECT_EQ(Decode(good + QByteArray(50, '\0')), Wordy(3000, 9));
}

// The bytes the compressor wrote for fixed inputs when its speed work began,
// pinned by their SHA-256 and length: any change of the container's bytes,
// also one the reference transcription would share, fails here.
TEST(Lzss, SameBytesAsTheWriterOfTheFilesInUse) {
    struct Pinned {
        const char* name;
        int level;
        int size;
        const char* sha256;
    };
    const std::vector<Pinned> pinned = {
#include "lzss_pinned.inc"
    };
    std::vector<Named> inputs = Inputs();
    inputs.push_back({"hall_image", HallImage(5, 300000)});
    inputs.push_back({"hall_image_2", HallImage(9, 120000)});
    int checked = 0;
    for (const Named& in : inputs) {
        for (int level : {0, 1, 2, 3, 4}) {
            QByteArray c;
            const bool ok = lzss::Compress(in.data, c, level);
            const QByteArray digest = QCryptographicHash::hash(c, QCryptographicHash::Sha256).toHex();
            if (qEnvironmentVariableIsSet("KAVIO_PRINT_LZSS_PINS"))
                std::printf("    {\"%s\", %d, %d, \"%s\"},\n", in.name, level, ok ? int(c.size()) : -1,
                            digest.constData());
            for (const Pinned& p : pinned) {
                if (in.name != std::string(p.name) || p.level != level)
                    continue;
                SCOPED_TRACE(std::string(in.name) + " level " + std::to_string(level));
                EXPECT_EQ(ok ? int(c.size()) : -1, p.size);
                EXPECT_EQ(digest, QByteArray(p.sha256));
                ++checked;
            }
        }
    }
    EXPECT_EQ(checked, int(pinned.size()));
}

// Long containers, decoded by the wide path: overlapping matches at every
// short distance and every length, far from the end of the output; and the
// same stream cut short, or with a match before the start, at many places.
TEST(Lzss, LongStreamsDecodeAndFailLikeShortOnes) {
    QByteArray expected;
    const QByteArray c = Container(0, 14, 4, [&](lzssref::Writer& w) {
        Literals(w, "0123456789abcdefghijklmnopqrstuvwxyz");
        expected = "0123456789abcdefghijklmnopqrstuvwxyz";
        for (unsigned dist = 3; dist <= 40; ++dist)
            for (unsigned len = 3; len <= 18; ++len) {
                w.Put(1, 1);
                w.Put(dist - 3, 14);
                w.Put(len - 3, 4);
                for (unsigned i = 0; i < len; ++i)
                    expected.append(expected[expected.size() - qsizetype(dist)]);
                Literals(w, "#");
                expected.append('#');
            }
    });
    // The declared size goes into the header now that it is known.
    QByteArray full = c;
    const quint32 n = quint32(expected.size());
    full[4] = char(n >> 24);
    full[5] = char(n >> 16);
    full[6] = char(n >> 8);
    full[7] = char(n);
    EXPECT_EQ(Decode(full), expected);
    QByteArray out;
    for (qsizetype cut = 12; cut < full.size() - 6; cut += 7)
        EXPECT_EQ(lzss::Uncompress(full.left(cut), out), lzss::DecodeResult::Corrupt) << cut;
    // A match reaching before the start right after the first literals.
    const QByteArray before = Container(64, 14, 4, [](lzssref::Writer& w) {
        Literals(w, "abcdefghijklmnopqrstuvwxyz");
        w.Put(1, 1);
        w.Put(27 - 3, 14);
        w.Put(18 - 3, 4);
        Literals(w, "abcdefghijklmnopqrstuvwxyz");
    });
    EXPECT_EQ(lzss::Uncompress(before, out), lzss::DecodeResult::Corrupt);
    EXPECT_TRUE(out.isEmpty());
}
