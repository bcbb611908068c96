#pragma once
// The field encoding shared by the data, state and history files: flat images
// of untagged fields, little-endian, framed by the version tag at the start and
// one closing byte at the end. One writer and one reader serve every file.
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <memory>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

namespace fieldcodec {

// The version string of the tag; the tag is the byte 7, the byte 6 and these
// six characters.
inline constexpr char kVersionString[] = "2.09zs";
inline constexpr qsizetype kVersionTagSize = 8;
// The byte that closes every image.
inline constexpr quint8 kCloseByte = 7;

// The encoded size of a text of `units` UTF-16 code units (0 gives 2).
constexpr qsizetype TextFieldSize(qsizetype units) { return units == 0 ? 2 : 2 + 4 * units; }

// The smallest encoded text field (an empty text), for bounding record counts.
inline constexpr qsizetype kMinText = 2;

} // namespace fieldcodec

// Thrown by FieldReader when a field, a count or a text would run past the end
// of the image: the image is corrupt and nothing of it may be loaded.
class CorruptImage : public std::runtime_error {
public:
    explicit CorruptImage(const char* what) : std::runtime_error(what) {}
};

// Builds an image field by field.
class FieldWriter {
public:
    explicit FieldWriter(qsizetype reserve = 0);

    void PutByte(quint8 v);
    void PutFlag(bool v);
    void PutWord(quint16 v);
    void PutInteger(qint32 v);
    void PutReal(double v);
    void PutTime(double v);

    // A text field of limit `limit`: the value is first cut to limit - 1 code
    // units, in memory too (so after a save the record holds what the file
    // holds), then stored up to its first NUL unit.
    void PutText(QString& value, int limit);
    // The same, cutting a copy only (the value in memory keeps its length).
    void PutTextCopy(QStringView value, int limit);
    // PutText with `extra` bytes inside the field after the text's NUL and
    // filler (an empty text then holds the NUL alone before them). A reader of
    // the text skips them, as it skips the filler; none: exactly PutText.
    void PutTextWithExtra(QString& value, int limit, const QByteArray& extra);

    // A list count of the state and history files: the number of records.
    void PutCount(qint32 count);
    // A list count of the data file: the number of records less one (an empty
    // list stores -1).
    void PutCountLessOne(qint32 count);

    // Bytes already encoded (the start of an image written by another
    // writer), as they stand.
    void PutBytes(const QByteArray& bytes) { PutRaw(bytes.constData(), bytes.size()); }

    // The 8-byte version tag that opens every image.
    void PutVersionTag();
    // The closing byte 7; nothing may follow it.
    void PutClose();

    qsizetype Size() const { return m_size; }
    // The image written so far (a copy).
    QByteArray Image() const { return m_image.left(m_size); }
    QByteArray TakeImage() {
        m_image.truncate(m_size);
        m_size = 0;
        return std::move(m_image);
    }

private:
    // Room for n more bytes at m_size; the buffer grows by doubling.
    char* Room(qsizetype n) {
        if (m_image.size() - m_size < n) [[unlikely]]
            Grow(n);
        char* at = m_image.data() + m_size;
        m_size += n;
        return at;
    }
    void Grow(qsizetype n);
    void PutRaw(const void* data, qsizetype n);
    void PutEncodedText(QStringView value, qsizetype units, const QByteArray& extra = {});

    // Written bytes are the first m_size; the rest is room to write into.
    QByteArray m_image;
    qsizetype m_size = 0;
};

// The values the program ever writes. A stored value outside its domain
// (a flipped sign, a NaN, a number of absurd size, a date no workstation
// writes) marks the image as damaged: the checks throw CorruptImage.
namespace fielddomain {
// Money, quantities, percents: finite, 0 or between 1e-100 and 1e12 in size,
// not negative unless `mayBeNegative`.
double Real(double v, bool mayBeNegative);
// A moment: 0 (not set), or a day number from a millionth of a day up to
// 31 December 9999 (times of day and work-day times of up to two days too).
double Time(double v);
// A flag is 0 or 1.
bool Flag(quint8 v);
// A byte of at most `max` (percents at most 100).
quint8 Byte(quint8 v, quint8 max);
} // namespace fielddomain

// Reads an image field by field. Every read is checked against the end of the
// image: a field that would run past it throws CorruptImage.
class FieldReader {
public:
    explicit FieldReader(const QByteArray& image);

    // True when the length-prefixed string at offset 1 is "2.09zs" (the byte
    // at offset 0 is not tested). Positions the reader at offset 8 either way.
    bool CheckVersionTag();

    quint8 GetByte();
    bool GetFlag(); // any non-zero byte is yes
    quint16 GetWord();
    qint32 GetInteger();
    double GetReal();
    double GetTime();
    // A text field: the units up to the first NUL, never past its own n bytes;
    // the next field starts 2 + n bytes after the start of the word.
    QString GetText();
    // GetText that also gives the bytes its field holds after the text's NUL
    // and filler (empty when there are none).
    QString GetText(QByteArray& extra);
    // Steps over a text field without making its text.
    void SkipText();
    // GetText for a field that mostly repeats the one before it (a dish's
    // unit): the same text as `last` gives `last` itself, shared, and any
    // other becomes `last`.
    QString GetRepeatedText(QString& last);

    // A list count of the state and history files. Throws when it is negative,
    // above `maxCount` (the limit of that kind of record), or when that many
    // records of at least `minRecordSize` bytes each cannot fit in what is
    // left of the image.
    qint32 GetCount(qsizetype minRecordSize, qint32 maxCount);
    // A data-file count (records less one); returns the number of records
    // (0 for the stored -1). The same checks.
    qint32 GetCountLessOne(qsizetype minRecordSize, qint32 maxCount);

    // Skips the closing byte when present; it is never tested.
    void SkipClose();

    // From here on a text read again is the same shared string as the first
    // time it was read: a history holds the same dish, unit and waiter names
    // tens of thousands of times, and keeps one copy of each.
    void ShareRepeatedTexts();

    qsizetype Pos() const { return m_pos; }
    // A reader of the same image at `pos` (at most its end), for another
    // thread: its texts are not shared with this one's.
    FieldReader At(qsizetype pos) const;
    qsizetype Remaining() const { return m_image.size() - m_pos; }
    bool AtEnd() const { return m_pos >= m_image.size(); }

private:
    QString ReadText(QByteArray* extra);
    const char* Take(qsizetype n);
    qint32 CheckCount(qint64 count, qsizetype minRecordSize, qint32 maxCount);

    QByteArray m_image; // shared copy: the reader may outlive its argument
    qsizetype m_pos = 0;
    // The texts read so far by their stored bytes (each key points into its
    // own string); none while texts are not shared.
    std::shared_ptr<std::unordered_map<std::string_view, QString>> m_texts;
};
