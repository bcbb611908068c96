// The payload behind the setup program: a whole file reads back with its
// names, sizes, modes and SHA-256; a cut or changed file is refused and says
// what is wrong.
#include "setup/payload/payload.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds one setup file in a temporary folder before each test and keeps its bytes, so every case
// starts from the same layout: a 3000-byte program followed by packed entries of 5000, 0 and 5
// bytes.
class PayloadFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Only "program" and "main" get the owner's execute bit. ReadsBackEveryEntryInOrder then
        // expects mode 0755 for the packed "main" and 0644 for the other two entries.
        write(QStringLiteral("program"), QByteArray(3000, 'P'), true);
        write(QStringLiteral("main"), QByteArray(5000, 'M'), true);
        write(QStringLiteral("empty"), QByteArray(), false);
        write(QStringLiteral("text"), QByteArray("yazik"), false);
        setup = dir.filePath(QStringLiteral("Setup"));
        // An empty returned string means success. The entries are passed in the order the tests
        // later expect to read them back, with the packed names differing from the source file
        // names.
        ASSERT_EQ(WriteSetupFile(dir.filePath(QStringLiteral("program")),
                                 {{QStringLiteral("Kavio209"), dir.filePath(QStringLiteral("main"))},
                                  {QStringLiteral("empty.txt"), dir.filePath(QStringLiteral("empty"))},
                                  {QStringLiteral("Kavio2_rus.lng"), dir.filePath(QStringLiteral("text"))}},
                                 setup),
                  QString());
        // The whole setup file is kept in memory, so CutOrChangedFileIsRefused can cut or flip
        // copies of it without touching the file that was written.
        QFile f(setup);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        bytes = f.readAll();
    }
    void write(const QString& name, const QByteArray& data, bool executable) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        f.close();
        // The execute bit is added after the file is written and closed. Only the owner's bit is
        // asked for here.
        if (executable)
            f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    // Each call writes over the same "changed" file, truncating it, so a shorter case never keeps
    // the tail of a longer one. The parsed Payload is dropped and only the check result is
    // returned.
    PayloadCheck verify(const QByteArray& data) {
        const QString path = dir.filePath(QStringLiteral("changed"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(data);
        f.close();
        Payload p;
        return VerifyPayload(path, p);
    }

    QTemporaryDir dir;
    QString setup;
    QByteArray bytes;
};

TEST_F(PayloadFile, ReadsBackEveryEntryInOrder) {
    Payload p;
    ASSERT_TRUE(VerifyPayload(setup, p).ok());
    EXPECT_EQ(p.programSize, 3000);
    ASSERT_EQ(p.entries.size(), 3);
    const struct {
        const char* name;
        qint64 size, offset;
        int mode;
    } want[] = {{"Kavio209", 5000, 3000, 0755}, {"empty.txt", 0, 8000, 0644}, {"Kavio2_rus.lng", 5, 8000, 0644}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p.entries[i].name, QLatin1String(want[i].name));
        EXPECT_EQ(p.entries[i].size, want[i].size);
        EXPECT_EQ(p.entries[i].offset, want[i].offset);
        EXPECT_EQ(p.entries[i].mode, want[i].mode);
    }
    // The total counts entry bytes only, not the program: 5000 + 0 + 5 = 5005.
    EXPECT_EQ(p.totalSize(), 5005);
    bool ok = false;
    // Reads the third entry back from the setup file at its offset and size, so the packed five
    // bytes come out unchanged.
    EXPECT_EQ(ReadPayloadEntry(setup, p.entries[2], &ok), QByteArray("yazik"));
    EXPECT_TRUE(ok);
}

TEST_F(PayloadFile, CutOrChangedFileIsRefused) {
    // n is the size of the intact file. The trailer cases below count back from it.
    const qint64 n = bytes.size();
    const struct {
        const char* what;
        qint64 cutTo;  // -1: not cut
        qint64 flipAt; // -1: no byte changed
        PayloadError error;
        const char* entry;
    } cases[] = {
        {"cut by one byte", n - 1, -1, PayloadError::NoTrailer, ""},
        {"cut in half", n / 2, -1, PayloadError::NoTrailer, ""},
        {"only the program", 3000, -1, PayloadError::NoTrailer, ""},
        {"empty", 0, -1, PayloadError::NoTrailer, ""},
        {"program byte", -1, 10, PayloadError::ProgramChanged, ""},
        {"first file", -1, 3000, PayloadError::FileChanged, "Kavio209"},
        {"last file", -1, 8004, PayloadError::FileChanged, "Kavio2_rus.lng"},
        {"trailer", -1, 8010, PayloadError::BadTrailer, ""},
        {"trailer hash", -1, n - 48, PayloadError::BadTrailer, ""},
        {"trailer length", -1, n - 16, PayloadError::BadTrailer, ""},
        {"tag", -1, n - 1, PayloadError::NoTrailer, ""},
    };
    // Byte 8004 is the last of the final entry's five bytes (8000 to 8004). Byte 8010 lies past
    // all entry data, where the test expects the trailer. A flip in the very last byte makes the
    // trailer unrecognised (NoTrailer) rather than bad.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cut cases keep the first cutTo bytes; every other case copies the file whole.
        QByteArray data = c.cutTo >= 0 ? bytes.left(c.cutTo) : bytes;
        if (c.flipAt >= 0)
            data[c.flipAt] = char(data[c.flipAt] ^ 0x01);
        const PayloadCheck check = verify(data);
        EXPECT_EQ(check.error, c.error);
        // entryName stays empty except for FileChanged, where it names the entry whose bytes no
        // longer match.
        EXPECT_EQ(check.entryName, QLatin1String(c.entry));
    }
    // Bytes added behind the footer leave no trailer at the end.
    EXPECT_EQ(verify(bytes + "x").error, PayloadError::NoTrailer);
}

TEST(PayloadNames, OnlyPlainFileNamesArePacked) {
    const struct {
        const char* name;
        bool ok;
    } cases[] = {{"Kavio209", true}, {"sound1.wav", true}, {"", false},     {".", false},    {"..", false},
                 {"../x", false},    {"a/b", false},       {"a\\b", false}, {"a\tb", false}, {"/etc", false}};
    // IsPlainFileName refuses the empty name, "." and "..", both kinds of slash, and a control
    // character such as a tab.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsPlainFileName(QString::fromUtf8(c.name)), c.ok);
    }
    // A file of the payload may lie in folders of the installation folder,
    // never outside it.
    const struct {
        const char* name;
        bool ok;
    } paths[] = {{"Kavio209", true},      {"help/ru/index.html", true},
                 {"help/help.css", true}, {"a/b/c/d", false},
                 {"help/../x", false},    {"help//x", false},
                 {"help/", false},        {"/etc/x", false},
                 {"./x", false},          {"help\\x", false}};
    for (const auto& c : paths) {
        SCOPED_TRACE(c.name);
        // By these cases, IsPayloadName allows subfolders up to three components and refuses four.
        // It also refuses "..", empty components, a trailing or leading slash, a leading "./" and
        // backslashes.
        EXPECT_EQ(IsPayloadName(QString::fromUtf8(c.name)), c.ok);
    }
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("p")));
    f.open(QIODevice::WriteOnly);
    f.write("p");
    f.close();
    // A name that climbs out of the installation folder makes WriteSetupFile return a message
    // instead of an empty string.
    EXPECT_FALSE(
        WriteSetupFile(f.fileName(), {{QStringLiteral("../evil"), f.fileName()}}, dir.filePath(QStringLiteral("S")))
            .isEmpty());
}

} // namespace
