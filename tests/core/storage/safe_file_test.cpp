// Atomic replacement of a file and setting an unreadable file aside.
#include "core/storage/safe_file.h"
#include "storage_fixture.h"

#include <QDateTime>

class SafeFileTest : public StorageTest {};

TEST_F(SafeFileTest, ReplacesOrKeepsTheOldFile) {
    WriteFileAtomic(Path("a.kv9"), "first", kOwnerOnly);
    WriteFileAtomic(Path("a.kv9"), "second", kOwnerOnly);
    EXPECT_EQ(FileBytes("a.kv9"), "second");

    SetWriteFailureHook([](const QString&) { return false; });
    QString error;
    EXPECT_FALSE(TryWriteFileAtomic(Path("a.kv9"), "third", kOwnerOnly, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_THROW(WriteFileAtomic(Path("a.kv9"), "third", kOwnerOnly), FileWriteError);
    EXPECT_EQ(FileBytes("a.kv9"), "second");
    EXPECT_EQ(Entries(), QStringList{"a.kv9"});
    SetWriteFailureHook({});

    // A folder that does not exist: an error, nothing written.
    EXPECT_THROW(WriteFileAtomic(Path("missing/a.kv9"), "x", kOwnerOnly), FileWriteError);
    EXPECT_FALSE(ReadWholeFile(Path("missing/a.kv9")).has_value());
    EXPECT_EQ(ReadWholeFile(Path("a.kv9")).value(), "second");
}

TEST_F(SafeFileTest, SetsAsideUnderANameThatSaysWhen) {
    WriteBytes("Stol.kv9", "bad");
    const QDateTime when(QDate(2026, 12, 15), QTime(8, 15, 0));
    EXPECT_EQ(SetAsideUnreadable(Path("Stol.kv9"), when), Path("Stol.kv9.corrupt-20261215-081500"));
    EXPECT_EQ(FileBytes("Stol.kv9"), "bad"); // copied, not moved
    // Met again unchanged: the first copy stands.
    EXPECT_EQ(SetAsideUnreadable(Path("Stol.kv9"), when), Path("Stol.kv9.corrupt-20261215-081500"));
    // Another bad file in the same second gets its own name.
    WriteBytes("Stol.kv9", "worse");
    EXPECT_EQ(SetAsideUnreadable(Path("Stol.kv9"), when), Path("Stol.kv9.corrupt-20261215-081500-2"));
    EXPECT_EQ(FileBytes("Stol.kv9.corrupt-20261215-081500-2"), "worse");
    EXPECT_TRUE(SetAsideUnreadable(Path("none.kv9"), when).isEmpty());
}
