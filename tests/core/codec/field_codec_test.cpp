// The field encoding of the program's files: exact bytes of each field type,
// the text limits, the tag and the counts, and a reader that never runs past
// the end of the image.
#include "core/storage/codec/field_codec.h"
#include "core/storage/codec/image_container.h"
#include "core/storage/codec/lzss.h"

#include <gtest/gtest.h>

namespace {
QByteArray Hex(const char* h) { return QByteArray::fromHex(h); }
} // namespace

TEST(FieldCodec, NumbersAreLittleEndian) {
    FieldWriter w;
    w.PutByte(0xAB);
    w.PutFlag(true);
    w.PutFlag(false);
    w.PutWord(0x1234);
    w.PutInteger(-2);
    w.PutReal(1.5);
    w.PutTime(45000.25);
    EXPECT_EQ(w.Image().toHex(), QByteArray("ab01003412feffffff000000000000f83f0000000008f9e540"));

    FieldReader r(w.Image());
    EXPECT_EQ(r.GetByte(), 0xAB);
    EXPECT_TRUE(r.GetFlag());
    EXPECT_FALSE(r.GetFlag());
    EXPECT_EQ(r.GetWord(), 0x1234);
    EXPECT_EQ(r.GetInteger(), -2);
    EXPECT_EQ(r.GetReal(), 1.5);
    EXPECT_EQ(r.GetTime(), 45000.25);
    EXPECT_TRUE(r.AtEnd());
}

TEST(FieldCodec, TextBytes) {
    struct Case {
        QString text;
        int limit;
        const char* hex;
    } cases[] = {
        {"", 150, "0000"},
        {"A", 150,
         "0400"
         "4100"
         "0000"},
        {"Abcd", 150,
         "1000"
         "4100620063006400"
         "0000"
         "000000000000"},
        {QString::fromUtf8("Щи"), 30,
         "0800"
         "2904"
         "3804"
         "0000"
         "0000"},
        {"abcdef", 4,
         "0c00"
         "610062006300"
         "0000"
         "00000000"}, // limit 4 keeps 3
        {QString("ab") + QChar(0) + "cd", 150,
         "0800"
         "61006200"
         "0000"
         "0000"},
        {QString(QChar(0)) + "x", 150, "0000"},
    };
    for (const Case& k : cases) {
        FieldWriter w;
        QString value = k.text;
        w.PutTextCopy(value, k.limit);
        EXPECT_EQ(w.Image().toHex(), QByteArray(k.hex)) << k.text.toStdString();
        EXPECT_EQ(w.Size(), Hex(k.hex).size());
    }
    EXPECT_EQ(fieldcodec::TextFieldSize(0), 2);
    EXPECT_EQ(fieldcodec::TextFieldSize(1), 6);
    EXPECT_EQ(fieldcodec::TextFieldSize(4), 18);
}

TEST(FieldCodec, TextLimitsCutTheValueInMemory) {
    for (int limit : {4, 20, 30, 50, 60, 70, 100, 150, 200, 300}) {
        QString value(400, QChar('n'));
        FieldWriter w;
        w.PutText(value, limit);
        EXPECT_EQ(value.size(), limit - 1);
        EXPECT_EQ(w.Size(), fieldcodec::TextFieldSize(limit - 1));
        FieldReader r(w.Image());
        EXPECT_EQ(r.GetText(), value);
        EXPECT_TRUE(r.AtEnd());
    }
    // The copy form leaves the value alone.
    const QString name(200, QChar('d'));
    FieldWriter w;
    w.PutTextCopy(name, 150);
    EXPECT_EQ(name.size(), 200);
    EXPECT_EQ(FieldReader(w.Image()).GetText().size(), 149);
}

TEST(FieldCodec, ReaderKeepsTextsInsideTheirField) {
    // A field whose text has a NUL early and garbage after it: the next field
    // still starts 2 + n bytes on.
    const QByteArray image = Hex("0c00"
                                 "4100"
                                 "0000"
                                 "4200"
                                 "4300"
                                 "4400"
                                 "4500"
                                 "2a000000");
    FieldReader r(image);
    EXPECT_EQ(r.GetText(), "A");
    EXPECT_EQ(r.GetInteger(), 42);
    // A text without NUL stops at its n bytes.
    FieldReader r2(Hex("0400"
                       "41004200"
                       "07"));
    EXPECT_EQ(r2.GetText(), "AB");
    EXPECT_EQ(r2.GetByte(), 7);
}

TEST(FieldCodec, RepeatedTextsAreReadAsTheyStandAndKeptOnce) {
    // Units of a menu as the file stores them: a text that repeats the one
    // before, one that starts like it, one it starts like, an empty one, one
    // with garbage after its NUL and one that fills its field without a NUL.
    const QByteArray image = Hex("0800"
                                 "3a04 4200 0000 0000" // "кB"
                                 "0800"
                                 "3a04 4200 0000 0000" // "кB" again
                                 "0c00"
                                 "3a04 4200 4300 0000 0000 0000" // "кBC"
                                 "0400"
                                 "3a04 0000" // "к"
                                 "0000"      // ""
                                 "0c00"
                                 "3a04 0000 5800 5800 5800 5800" // "к", garbage after its NUL
                                 "0400"
                                 "3a04 4200" // "кB" filling its field
                                 "0800"
                                 "3a04 4200 0000 0000" // "кB"
                                 "2a000000");
    const QString kB = QString::fromUtf8("кB");
    const QString expected[] = {
        kB, kB, QString::fromUtf8("кBC"), QString::fromUtf8("к"), QString(), QString::fromUtf8("к"), kB, kB};
    FieldReader r(image);
    QString last;
    std::vector<QString> read;
    for (const QString& want : expected) {
        read.push_back(r.GetRepeatedText(last));
        EXPECT_EQ(read.back(), want);
    }
    EXPECT_EQ(r.GetInteger(), 42);
    // A repeat is the text before it, not a copy.
    EXPECT_EQ(read[1].constData(), read[0].constData());
    EXPECT_EQ(read[7].constData(), read[6].constData());
    EXPECT_NE(read[2].constData(), read[1].constData());

    // A field that would run past the end is refused however it starts.
    FieldReader cut(Hex("0800 3a04 4200 0000 0000"
                        "0800 3a04 4200"));
    QString before;
    EXPECT_EQ(cut.GetRepeatedText(before), kB);
    EXPECT_THROW(cut.GetRepeatedText(before), CorruptImage);
}

TEST(FieldCodec, TagCloseAndCounts) {
    FieldWriter w;
    w.PutVersionTag();
    w.PutCount(0);
    w.PutCountLessOne(0);
    w.PutCountLessOne(3);
    w.PutClose();
    EXPECT_EQ(w.Image().toHex(), QByteArray("0706322e30397a73"
                                            "00000000"
                                            "ffffffff"
                                            "02000000"
                                            "07"));

    FieldReader r(w.Image());
    EXPECT_TRUE(r.CheckVersionTag());
    EXPECT_EQ(r.Pos(), 8);
    EXPECT_EQ(r.GetCount(4, 100), 0);
    EXPECT_EQ(r.GetCountLessOne(4, 100), 0);
    EXPECT_THROW(r.GetCountLessOne(4, 100), CorruptImage); // 3 records of 4 bytes do not fit in 1 byte
}

TEST(FieldCodec, VersionTagTest) {
    QByteArray good = Hex("0706322e30397a73");
    EXPECT_TRUE(FieldReader(good).CheckVersionTag());
    QByteArray firstByte = good;
    firstByte[0] = 9; // not tested
    EXPECT_TRUE(FieldReader(firstByte).CheckVersionTag());
    QByteArray oneChar = good;
    oneChar[7] = 'x';
    EXPECT_FALSE(FieldReader(oneChar).CheckVersionTag());
    QByteArray length = good;
    length[1] = 5;
    EXPECT_FALSE(FieldReader(length).CheckVersionTag());
    EXPECT_FALSE(FieldReader(good.left(7)).CheckVersionTag());
}

TEST(FieldCodec, ReaderRefusesToRunPastTheEnd) {
    EXPECT_THROW(FieldReader(Hex("010203")).GetInteger(), CorruptImage);
    EXPECT_THROW(FieldReader(Hex("00")).GetWord(), CorruptImage);
    EXPECT_THROW(FieldReader(Hex("00000000000000")).GetReal(), CorruptImage);
    EXPECT_THROW(FieldReader(Hex("1000"
                                 "41004200"))
                     .GetText(),
                 CorruptImage);                                                // n past the end
    EXPECT_THROW(FieldReader(Hex("ffffffff")).GetCount(1, 100), CorruptImage); // negative
    EXPECT_THROW(FieldReader(Hex("feffffff")).GetCountLessOne(1, 100), CorruptImage);
    EXPECT_THROW(FieldReader(Hex("ffffff7f")).GetCount(1, 100), CorruptImage); // huge
    FieldReader r(Hex("02000000"
                      "aabbccddeeff0011"));
    EXPECT_EQ(r.GetCount(4, 2), 2); // exactly fits, at the limit
    // A count above the limit of its records is refused although the image
    // could hold that many.
    EXPECT_THROW(FieldReader(Hex("03000000"
                                 "000000"))
                     .GetCount(1, 2),
                 CorruptImage);
    EXPECT_THROW(FieldReader(Hex("02000000"
                                 "000000"))
                     .GetCountLessOne(1, 2),
                 CorruptImage);
    FieldReader end(QByteArray{});
    EXPECT_NO_THROW(end.SkipClose());
}

TEST(ImageContainer, PackAndUnpack) {
    auto image = [](int records) {
        FieldWriter w;
        w.PutVersionTag();
        w.PutCount(records);
        for (int i = 0; i < records; ++i) {
            QString s = QString("Борщ %1").arg(i);
            w.PutText(s, 150);
            w.PutReal(i * 1.25);
        }
        w.PutClose();
        return w.TakeImage();
    };
    // Large image: compressed. Tiny image: literal items, padded to the
    // minimum size the reader wants.
    for (int records : {0, 1, 500}) {
        const QByteArray img = image(records);
        imagefile::Packing how;
        const QByteArray file = imagefile::Pack(img, 100, &how);
        EXPECT_EQ(how, records == 500 ? imagefile::Packing::Compressed : imagefile::Packing::Literals);
        EXPECT_GE(file.size(), 100);
        QByteArray back;
        ASSERT_EQ(imagefile::Unpack(file, back), imagefile::Unpacked::Ok);
        EXPECT_EQ(back, img);
    }
    // Wrongly tagged and corrupt.
    QByteArray wrong = image(3);
    wrong[4] = '8';
    QByteArray back;
    EXPECT_EQ(imagefile::Unpack(imagefile::Pack(wrong, 0), back), imagefile::Unpacked::WrongTag);
    EXPECT_EQ(back, wrong);
    EXPECT_EQ(imagefile::Unpack(QByteArray("LZSS\x00\x00\x10\x00\x0e\x04", 10), back), imagefile::Unpacked::Corrupt);
    EXPECT_TRUE(back.isEmpty());
}
