#pragma once
// The LZSS container of the data, state and history files: "LZSS", the
// uncompressed size (big-endian 32-bit), window bits, match-length bits, then
// a bit stream packed most significant bit first into 16-bit words stored high
// byte first. The compressor must give the same bytes for the same input and
// level as every earlier writer of these files, so its hash, chain rules and
// lazy matching are fixed.
#include <QByteArray>
#include <QtGlobal>

#include <memory>

namespace lzss {

inline constexpr qsizetype kHeaderSize = 10;
// Level used by every writer of the program.
inline constexpr int kDefaultLevel = 4;
// The largest uncompressed size a reader accepts before it allocates.
inline constexpr quint32 kMaxUncompressedSize = 512u * 1024u * 1024u;

// Container compression of `data` at `level`. Returns false (and leaves
// `container` empty) when the input is shorter than 32 bytes or does not
// shrink by about 16 bytes (see HS_LZSS_Compress::Compress).
bool Compress(const QByteArray& data, QByteArray& container, int level = kDefaultLevel);

// A container of the same format holding every byte as a literal item; it
// never fails and is read by the same decoder. For images too small to shrink.
QByteArray StoreLiterals(const QByteArray& data);

// Whether a container header's window and length bits are ones this
// program's compressor writes at some level; the reader refuses any other.
bool AcceptedParameters(quint32 windowBits, quint32 matchLenBits);

enum class DecodeResult { Ok, Corrupt };
// Decodes a container after checking its header (size, window and length bits
// and the size the stream can produce at most). On failure `data` is empty.
DecodeResult Uncompress(const QByteArray& container, QByteArray& data);

} // namespace lzss

// The compressor. One object per save; its chains live only during Compress.
class HS_LZSS_Compress {
public:
    HS_LZSS_Compress();
    ~HS_LZSS_Compress();
    HS_LZSS_Compress(const HS_LZSS_Compress&) = delete;
    HS_LZSS_Compress& operator=(const HS_LZSS_Compress&) = delete;

    // Compresses nDataSize bytes of bData into bCompressedData (which holds at
    // least nDataSize bytes) and stores the container length in nCompressedSize.
    // Result 0: success; 1: input shorter than 32 bytes or longer than
    // lzss::kMaxUncompressedSize, or the output written
    // reached input size - 16 bytes before the input was consumed
    // (nCompressedSize is then not set). A success is always shorter than its
    // input, though the final flush may leave it less than 16 bytes shorter.
    quint32 Compress(const quint8* bData, quint8* bCompressedData, quint32 nDataSize, quint32& nCompressedSize,
                     quint32 nCompressionLevel);

    // Writes a literal-only container into bCompressedData, which must hold
    // LiteralContainerSize(nDataSize) bytes; returns its length.
    quint32 StoreLiterals(const quint8* bData, quint8* bCompressedData, quint32 nDataSize);
    static quint32 LiteralContainerSize(quint32 nDataSize);

    void SetCompressionLevel(quint32 nCompressionLevel);

private:
    void PutBits(quint32 nValue, quint32 nNumBits);
    // The item writer and the search run inside the compressor's loop, with
    // its values in registers rather than behind a call.
    [[gnu::always_inline]] inline void PutItem(quint32 nValue, quint32 nNumBits);
    // A match item: bit 1, the distance and the length, both less the minimum.
    [[gnu::always_inline]] inline void PutMatch(quint32 nDistance, quint32 nLength);
    void Flush();
    void WriteHeader();
    // The state of a new container, its header written; the end marker and
    // the last bits.
    void BeginStream(const quint8* bData, quint8* bCompressedData, quint32 nDataSize, quint32 nCompressionLevel);
    void EndStream();
    // A chain table cleared for a new container, and given back after it:
    // the tables are kept for the next compression (see lzss_compress.cpp).
    void ClearHashTable();
    void FreeHashTable();
    [[gnu::always_inline]] inline quint32 Hash(quint32 nPos) const;
    [[gnu::always_inline]] inline void PruneHashChain(quint32 nHash, quint32 nWindowStart);
    // The longest match at nPos in its chain, the first of equal ones in
    // chain order; only matches longer than nFloor count (nLength stays at
    // least nFloor, nDistance 0 when none is found).
    [[gnu::always_inline]] inline void FindMatch(quint32 nPos, quint32 nHash, quint32& nDistance, quint32& nLength,
                                                 quint32 nFloor);
    bool CompressLoop();

    quint32 m_nDataStreamPos = 0;
    quint32 m_nCompressedStreamPos = 0;
    const quint8* m_bData = nullptr;
    quint8* m_bCompressedData = nullptr;
    quint32 m_nDataSize = 0;
    quint32 m_nCompressedSize = 0;
    quint32 m_nCompressedLong = 0;
    quint32 m_nCompressedBitsUsed = 0;
    quint32 m_nWindowBits = 14;
    quint32 m_nWindowLen = 0;
    quint32 m_nMatchLenBits = 4;
    quint32 m_nMatchLen = 0;
    quint32 m_nMinMatchLen = 3;
    quint32 m_nHashChainLimit = 128;
    // The 4096 chains (chain order as a linked list of stable node slots).
    struct ChainTable;
    std::unique_ptr<ChainTable> m_HashTable;
    // With a table: keeps it for a later compression (nothing returned).
    // Without: a kept table, or nothing when none is kept. Thread-safe.
    static std::unique_ptr<ChainTable> KeptTable(std::unique_ptr<ChainTable> giveBack);
};

// The decompressor. One object per load.
class HS_LZSS_Uncompress {
public:
    // Reads the magic and the declared size from the first 8 bytes. Result 0
    // and nUncompressedSize set; 1 when fewer than 8 bytes are given.
    quint32 GetUncompressedSize(const quint8* bCompressedData, quint32 nCompressedSize, quint32& nUncompressedSize);
    // Decodes the container into bData, which holds nDataSize bytes (the
    // declared size). Returns false for a corrupt container: a bad header, a
    // distance before the start of the output, a length past the declared size,
    // or a stream that ends too early. Nothing is written past nDataSize.
    bool Uncompress(const quint8* bCompressedData, quint32 nCompressedSize, quint8* bData, quint32 nDataSize);

private:
    bool SetupWindow();
    bool GetBits(quint32 nNumBits, quint32& nValue);
    // Decodes what it can with wide loads and copies; false when corrupt.
    bool FastLoop();

    quint32 m_nDataStreamPos = 0;
    quint32 m_nCompressedStreamPos = 0;
    quint8* m_bData = nullptr;
    const quint8* m_bCompressedData = nullptr;
    quint32 m_nDataSize = 0;
    quint32 m_nCompressedSize = 0;
    quint32 m_nCompressedLong = 0;
    quint32 m_nCompressedBitsUsed = 0;
    quint32 m_nWindowBits = 0;
    quint32 m_nWindowLen = 0;
    quint32 m_nMatchLenBits = 0;
    quint32 m_nMatchLen = 0;
    quint32 m_nMinMatchLen = 0;
};
