/*
 * Encodes and decodes flat little-endian field images. FieldWriter appends fields into a buffer
 * that grows ahead of the written size. FieldReader walks an image with a single position that
 * every read advances only after a bounds check in Take. A text field holds a word with its byte
 * length, then the UTF-16 units, then as many zero bytes as there are units (a NUL and filler),
 * and optionally extra bytes that the reader returns apart from the text. The fielddomain checks
 * and the count checks turn values no writer produces into CorruptImage.
 */
#include "core/storage/codec/field_codec.h"

#include "core/base/storable_number.h"

#include <algorithm>
#include <cmath>

#include <QtEndian>

#include <cstring>

// The whole reserve is room, because m_size stays 0.
FieldWriter::FieldWriter(qsizetype reserve) {
    if (reserve > 0)
        m_image.resize(reserve);
}

// For example, an empty buffer asked for 4 bytes gets max(0, 260) = 260; a buffer of 1000 with 990
// used, asked for 20, gets max(2000, 1266) = 2000.
void FieldWriter::Grow(qsizetype n) { m_image.resize(std::max<qsizetype>(2 * m_image.size(), m_size + n + 256)); }

void FieldWriter::PutRaw(const void* data, qsizetype n) { std::memcpy(Room(n), data, size_t(n)); }

void FieldWriter::PutByte(quint8 v) { *Room(1) = char(v); }

void FieldWriter::PutFlag(bool v) { PutByte(v ? 1 : 0); }

void FieldWriter::PutWord(quint16 v) { qToLittleEndian<quint16>(v, Room(2)); }

void FieldWriter::PutInteger(qint32 v) { qToLittleEndian<qint32>(v, Room(4)); }

// The double's bit pattern is stored as an 8-byte little-endian integer whatever the host order;
// GetReal reverses this.
void FieldWriter::PutReal(double v) {
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    qToLittleEndian<quint64>(bits, Room(8));
}

void FieldWriter::PutTime(double v) { PutReal(v); }

void FieldWriter::PutEncodedText(QStringView value, qsizetype units, const QByteArray& extra) {
    // Only the part before the first NUL counts.
    const char16_t* src = value.utf16();
    qsizetype len = 0;
    while (len < units && src[len] != 0)
        ++len;
    if (!extra.isEmpty()) {
        // The text (or the NUL alone), then the extra bytes, in one field.
        const qsizetype body = len > 0 ? 4 * len : 2;
        PutWord(quint16(body + extra.size()));
        char* out = Room(body);
        std::memset(out, 0, size_t(body));
        for (qsizetype i = 0; i < len; ++i)
            qToLittleEndian<quint16>(quint16(src[i]), out + 2 * i);
        PutRaw(extra.constData(), extra.size());
        return;
    }
    // A word holds 4 x len; the limits keep len far below 16384.
    PutWord(quint16(4 * len));
    // An empty text is the bare word 0, two bytes, as TextFieldSize(0) gives.
    if (len == 0)
        return;
    // "AB" gives word 8, then 'A' 0 'B' 0, then four zero bytes.
    char* out = Room(4 * len); // text, NUL and zero filler
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        std::memcpy(out, src, size_t(2 * len));
    } else {
        for (qsizetype i = 0; i < len; ++i)
            qToLittleEndian<quint16>(quint16(src[i]), out + 2 * i);
    }
    std::memset(out + 2 * len, 0, size_t(2 * len));
}

void FieldWriter::PutText(QString& value, int limit) {
    // With limit 31, 30 units are kept; with a limit of 0 or 1 none are, and an empty text is
    // stored.
    const qsizetype keep = limit > 1 ? limit - 1 : 0;
    if (value.size() > keep)
        value.truncate(keep);
    PutEncodedText(value, value.size());
}

void FieldWriter::PutTextWithExtra(QString& value, int limit, const QByteArray& extra) {
    const qsizetype keep = limit > 1 ? limit - 1 : 0;
    if (value.size() > keep)
        value.truncate(keep);
    PutEncodedText(value, value.size(), extra);
}

void FieldWriter::PutTextCopy(QStringView value, int limit) {
    const qsizetype keep = limit > 1 ? limit - 1 : 0;
    PutEncodedText(value, qMin(value.size(), keep));
}

void FieldWriter::PutCount(qint32 count) { PutInteger(count); }

void FieldWriter::PutCountLessOne(qint32 count) { PutInteger(count - 1); }

// The byte 6 is the length of the six-character string; 1 + 1 + 6 makes kVersionTagSize.
void FieldWriter::PutVersionTag() {
    PutByte(7);
    PutByte(6);
    PutRaw(fieldcodec::kVersionString, 6);
}

void FieldWriter::PutClose() { PutByte(fieldcodec::kCloseByte); }

// ---------------------------------------------------------------------------

FieldReader::FieldReader(const QByteArray& image) : m_image(image) {}

// A negative n is rejected too; the position moves only on success.
const char* FieldReader::Take(qsizetype n) {
    if (n < 0 || n > Remaining())
        throw CorruptImage("field past the end of the image");
    const char* p = m_image.constData() + m_pos;
    m_pos += n;
    return p;
}

bool FieldReader::CheckVersionTag() {
    // Read through the constant data: the image is shared with the caller,
    // and a write access would copy the whole of it.
    const bool ok = m_image.size() >= fieldcodec::kVersionTagSize && quint8(m_image.constData()[1]) == 6 &&
                    std::memcmp(m_image.constData() + 2, fieldcodec::kVersionString, 6) == 0;
    // A short image leaves the position at its end, so every later read throws.
    m_pos = qMin<qsizetype>(fieldcodec::kVersionTagSize, m_image.size());
    return ok;
}

quint8 FieldReader::GetByte() { return quint8(*Take(1)); }

bool FieldReader::GetFlag() { return GetByte() != 0; }

namespace fielddomain {

namespace {
// 31 December 9999, the last day a moment may name.
constexpr double kLastDay = 2958465;
} // namespace

double Real(double v, bool mayBeNegative) {
    if (!StorableNumber(v) || (v < 0 && !mayBeNegative))
        throw CorruptImage("number out of its domain");
    return v;
}

double Time(double v) {
    // Using kLastDay + 1 as the bound admits any time of day on the last day, e.g. 2958465.5;
    // negatives and values between 0 and a millionth are rejected.
    if (v == 0 || (v >= 1e-6 && v < kLastDay + 1))
        return v;
    throw CorruptImage("time out of its domain");
}

// This is stricter than GetFlag, which reads any non-zero byte as yes.
bool Flag(quint8 v) {
    if (v > 1)
        throw CorruptImage("flag out of its domain");
    return v != 0;
}

quint8 Byte(quint8 v, quint8 max) {
    if (v > max)
        throw CorruptImage("byte out of its domain");
    return v;
}

} // namespace fielddomain

quint16 FieldReader::GetWord() { return qFromLittleEndian<quint16>(Take(2)); }

qint32 FieldReader::GetInteger() { return qFromLittleEndian<qint32>(Take(4)); }

double FieldReader::GetReal() {
    const quint64 bits = qFromLittleEndian<quint64>(Take(8));
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

double FieldReader::GetTime() { return GetReal(); }

QString FieldReader::GetText() { return ReadText(nullptr); }

QString FieldReader::GetText(QByteArray& extra) { return ReadText(&extra); }

// Take checks that all n bytes fit, so skipping a field that runs past the end throws as well.
void FieldReader::SkipText() { Take(GetWord()); }

namespace {

// The bytes a text field of `n` bytes at `p` holds after the text `s`, its
// NUL and filler.
void TakeExtra(const QString& s, const char* p, quint16 n, QByteArray* extra) {
    if (!extra)
        return;
    // Example: a field of n = 11 holding "AB" has a body of 8 bytes and 3 extra bytes; when n
    // equals the body, extra stays cleared.
    const qsizetype body = s.isEmpty() ? 2 : 4 * s.size();
    if (n > body)
        *extra = QByteArray(p + body, n - body);
}

} // namespace

QString FieldReader::ReadText(QByteArray* extra) {
    if (extra)
        extra->clear();
    const quint16 n = GetWord();
    if (n == 0)
        return {};
    const char* p = Take(n);
    // Example: n = 8 holding "AB" gives 4 units to scan, stopping at len 2 on the NUL.
    const qsizetype units = n / 2;
    // The text ends at its first NUL; it is made at its own length, since the
    // field holds twice the room the text needs.
    qsizetype len = 0;
    while (len < units && qFromLittleEndian<quint16>(p + 2 * len) != 0)
        ++len;
    // The map's key is the stored bytes, which equal a QString's own units only on little-endian
    // hosts; empty texts bypass the map.
    const bool share = Q_BYTE_ORDER == Q_LITTLE_ENDIAN && m_texts && len > 0;
    if (share) {
        const auto seen = m_texts->find(std::string_view(p, size_t(2 * len)));
        if (seen != m_texts->end()) {
            // A hit returns the stored string, so every repeat shares one buffer instead of
            // allocating.
            QString s = seen->second;
            TakeExtra(s, p, n, extra);
            return s;
        }
    }
    QString s(len, Qt::Uninitialized);
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        std::memcpy(s.data(), p, size_t(2 * len));
    } else {
        for (qsizetype i = 0; i < len; ++i)
            s[i] = QChar(qFromLittleEndian<quint16>(p + 2 * i));
    }
    if (share)
        m_texts->emplace(std::string_view(reinterpret_cast<const char*>(s.constData()), size_t(2 * len)), s);
    TakeExtra(s, p, n, extra);
    return s;
}

FieldReader FieldReader::At(qsizetype pos) const {
    FieldReader r(m_image);
    // Example: pos -5 gives 0, and a pos past the end gives the size, so the new reader starts
    // AtEnd.
    r.m_pos = std::clamp<qsizetype>(pos, 0, m_image.size());
    return r;
}

QString FieldReader::GetRepeatedText(QString& last) {
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        // The stored field: its word, the units of the text, a NUL (or the
        // field's end).
        const qsizetype len = last.size();
        // The word is only peeked: when the fast path fails, ReadText reads the same field, and
        // its Take throws for a field past the end.
        if (Remaining() >= 2) {
            const quint16 n = qFromLittleEndian<quint16>(m_image.constData() + m_pos);
            const qsizetype units = n / 2;
            // Example: last "kg" and a word of 8: 4 units ≥ 2, 'k' 'g' match and unit 2 is NUL, so
            // the position skips 10 bytes. An empty last always takes the normal read.
            if (len > 0 && units >= len && Remaining() - 2 >= n) {
                const char* p = m_image.constData() + m_pos + 2;
                if (std::memcmp(p, last.constData(), size_t(2 * len)) == 0 &&
                    (units == len || qFromLittleEndian<quint16>(p + 2 * len) == 0)) {
                    m_pos += 2 + n;
                    return last;
                }
            }
        }
    }
    last = ReadText(nullptr);
    return last;
}

void FieldReader::ShareRepeatedTexts() {
    // Calling this again keeps the map and every text already gathered.
    if (!m_texts)
        m_texts = std::make_shared<std::unordered_map<std::string_view, QString>>();
}

// The count is 64-bit, so GetCountLessOne's +1 on a stored maximum qint32 cannot overflow; such a
// count then fails the maxCount test.
qint32 FieldReader::CheckCount(qint64 count, qsizetype minRecordSize, qint32 maxCount) {
    if (count < 0)
        throw CorruptImage("negative count");
    if (count > maxCount)
        throw CorruptImage("count above the limit of its records");
    // Dividing avoids overflow in count × minRecordSize. Example: 100 bytes left with a minimum of
    // 12 allows at most 8 records; a minimum of 0 skips this test.
    if (minRecordSize > 0 && count > Remaining() / minRecordSize)
        throw CorruptImage("count larger than the image can hold");
    return qint32(count);
}

qint32 FieldReader::GetCount(qsizetype minRecordSize, qint32 maxCount) {
    return CheckCount(GetInteger(), minRecordSize, maxCount);
}

qint32 FieldReader::GetCountLessOne(qsizetype minRecordSize, qint32 maxCount) {
    // A stored -1 gives 0 records; a stored -2 gives -1 and throws as a negative count.
    return CheckCount(qint64(GetInteger()) + 1, minRecordSize, maxCount);
}

void FieldReader::SkipClose() {
    // A missing closing byte at the end is accepted without error.
    if (Remaining() > 0)
        ++m_pos;
}
