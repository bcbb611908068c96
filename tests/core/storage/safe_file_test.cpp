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

// Two files written beside their targets at once: each target keeps its old
// bytes until its own Commit, and one left uncommitted leaves no temporary.
TEST_F(SafeFileTest, APreparedFileReplacesItsTargetOnlyWhenCommitted) {
    WriteFileAtomic(Path("a.kv9"), "old a", kOwnerOnly);
    WriteFileAtomic(Path("b.kv9"), "old b", kOwnerOnly);
    {
        PreparedFile a, b;
        ASSERT_TRUE(PrepareFileAtomic(Path("a.kv9"), "new a", kOwnerOnly, {}, a, nullptr));
        ASSERT_TRUE(PrepareFileAtomic(Path("b.kv9"), "new b", kOwnerOnly, {}, b, nullptr));
        EXPECT_EQ(FileBytes("a.kv9"), "old a");
        EXPECT_EQ(FileBytes("b.kv9"), "old b");
        EXPECT_TRUE(a.Commit(nullptr, false));
        EXPECT_FALSE(a.Ready());
        SyncFolderOf(Path("a.kv9"));
        EXPECT_EQ(FileBytes("a.kv9"), "new a");
        EXPECT_EQ(FileBytes("b.kv9"), "old b");
        EXPECT_EQ(Entries().size(), 3); // b's temporary until it goes
    }
    EXPECT_EQ(FileBytes("b.kv9"), "old b");
    EXPECT_EQ(Entries(), (QStringList{"a.kv9", "b.kv9"}));

    // The failure hook is asked while preparing: nothing is left behind.
    SetWriteFailureHook([](const QString&) { return false; });
    PreparedFile c;
    QString error;
    EXPECT_FALSE(PrepareFileAtomic(Path("a.kv9"), "third", kOwnerOnly, CurrentWriteFailureHook(), c, &error));
    EXPECT_FALSE(c.Ready());
    EXPECT_FALSE(c.Commit(&error));
    EXPECT_EQ(FileBytes("a.kv9"), "new a");
    EXPECT_EQ(Entries(), (QStringList{"a.kv9", "b.kv9"}));
    SetWriteFailureHook({});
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
