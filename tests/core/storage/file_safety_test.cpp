// What every writer of the program's files shares: owner-only files from the
// first byte, no write without the program folder, and failures that say why.
#include "core/storage/datafile.h"
#include "core/storage/eventlog.h"
#include "core/storage/historyfile.h"
#include "core/storage/statefile.h"
#include "storage_fixture.h"

#include <QFileInfo>

#include <functional>
#include <sys/stat.h>

namespace {

// The permission bits of a file as the system holds them.
int Mode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Sets the umask for the life of the object.
struct Umask {
    explicit Umask(mode_t m) : old(::umask(m)) {}
    ~Umask() { ::umask(old); }
    mode_t old;
};

struct Writer {
    const char* file;
    std::function<void()> write;
};

// Each of the program's own files, written the way the program writes it.
std::vector<Writer> Writers() {
    return {
        {"Posl.kv9", [] { (void)SaveDataFile(false); }},
        {"Stol.kv9",
         [] {
             TheModel().StolChanged = true;
             (void)SaveStateFile();
         }},
        {"Istr.kv9", [] { (void)SaveHistoryFile(); }},
        {"log.kv9",
         [] {
             TheSettings().VestiLog = true;
             WriteLog(LogEvent::DiscountCardApplied);
         }},
    };
}

} // namespace

class FileSafetyTest : public StorageTest {
protected:
    void TearDown() override {
        ResetDataFileHooks();
        StorageTest::TearDown();
    }
};

TEST_F(FileSafetyTest, NewAndReplacedFilesAreTheOwnersOnlyUnderUmask022) {
    Umask umask(022);
    for (const Writer& w : Writers()) {
        SCOPED_TRACE(w.file);
        w.write();
        EXPECT_EQ(Mode(Path(w.file)), 0600);
        // A file that others could read becomes the owner's when it is
        // replaced (the event log is only appended to, so it keeps its mode).
        if (QString(w.file) != "log.kv9") {
            ASSERT_TRUE(QFile::setPermissions(Path(w.file), kWorldReadable));
            w.write();
            EXPECT_EQ(Mode(Path(w.file)), 0600);
        }
    }
    // The trimmed log and a copy set aside are the owner's too.
    EXPECT_EQ(TrimEventLog(), TrimResult::Trimmed);
    EXPECT_EQ(Mode(Path("log.kv9")), 0600);
    WriteBytes("Stol.kv9", QByteArray(200, 'x'));
    ASSERT_TRUE(QFile::setPermissions(Path("Stol.kv9"), kWorldReadable));
    const QString copy = SetAsideUnreadable(Path("Stol.kv9"));
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_EQ(Mode(copy), 0600);
}

TEST_F(FileSafetyTest, TemporaryIsTheOwnersBeforeItsFirstByte) {
    Umask umask(0); // nothing taken away: only the requested mode protects it
    // Asked just before the rename: the temporary is complete then, and its
    // mode is the one it was created with.
    QList<int> modes;
    SetWriteFailureHook([&](const QString& path) {
        const QFileInfo target(path);
        for (const QFileInfo& f : target.dir().entryInfoList({TemporaryNamePattern(target.fileName())}, QDir::Files))
            modes << Mode(f.filePath());
        return true;
    });
    for (const Writer& w : Writers())
        if (QString(w.file) != "log.kv9")
            w.write();
    EXPECT_EQ(modes, (QList<int>{0600, 0600, 0600}));
    EXPECT_EQ(Entries(), (QStringList{"Istr.kv9", "Posl.kv9", "Stol.kv9"}));
}

TEST_F(FileSafetyTest, NothingIsWrittenWhileTheProgramFolderIsUnset) {
    // The current folder is where a relative name would land.
    QTemporaryDir current;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(current.path()));
    SetExeDir(QString());
    ThePaths() = Paths{};
    struct Save {
        const char* name;
        std::function<SaveResult()> save;
    } saves[] = {
        {"data", [] { return SaveDataFile(false); }},
        {"state",
         [] {
             TheModel().StolChanged = true;
             return SaveStateFile();
         }},
        {"history", [] { return SaveHistoryFile(); }},
    };
    for (const Save& s : saves) {
        const SaveResult r = s.save();
        EXPECT_EQ(r.status, SaveStatus::Failed) << s.name;
        EXPECT_EQ(r.reason, ProgramFolderUnsetReason()) << s.name;
    }
    EXPECT_TRUE(TheModel().StolChanged); // still to be saved once there is a folder
    TheSettings().VestiLog = true;
    WriteLog(LogEvent::DiscountCardApplied);
    EXPECT_EQ(TrimEventLog(), TrimResult::Untouched);
    EXPECT_TRUE(QDir(current.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(QDir("/").entryList({"*.kv9"}, QDir::Files).isEmpty());
    QDir::setCurrent(before);
}

TEST_F(FileSafetyTest, FailuresSayWhy) {
    SetWriteFailureHook([](const QString&) { return false; });
    for (const Writer& w : Writers()) {
        if (QString(w.file) == "log.kv9")
            continue;
        SCOPED_TRACE(w.file);
        SaveResult r;
        if (QString(w.file) == "Posl.kv9")
            r = SaveDataFile(false);
        else if (QString(w.file) == "Stol.kv9") {
            TheModel().StolChanged = true;
            r = SaveStateFile();
        } else
            r = SaveHistoryFile();
        EXPECT_EQ(r.status, SaveStatus::Failed);
        EXPECT_EQ(r.reason, QString(w.file) + ": No space left on device");
    }
    SetWriteFailureHook({});
    // In a folder that cannot be written the reason is the system's.
    const QString ro = Path("ro");
    ASSERT_TRUE(QDir().mkpath(ro));
    ASSERT_TRUE(QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QString error;
    if (::geteuid() != 0) {
        EXPECT_FALSE(TryWriteFileAtomic(ro + "/a.kv9", "x", kOwnerOnly, &error));
        EXPECT_TRUE(error.startsWith("cannot create the file: ")) << error.toStdString();
    }
    QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Nothing to save is no failure.
    TheModel().StolChanged = false;
    EXPECT_EQ(SaveStateFile().status, SaveStatus::NothingToSave);
    EXPECT_TRUE(SaveStateFile().ok());
    TheSettings().DbMode = 2;
    EXPECT_EQ(SaveHistoryFile().status, SaveStatus::NothingToSave);
}

TEST_F(FileSafetyTest, UnreadableStateAndHistoryAreNamedOnceWithTheirCopies) {
    QStringList shown;
    GetStorageHooks().ShowProblem = [&](const QString& t) { shown << t; };
    struct Case {
        const char* file;
        std::function<FileLoadResult()> load;
    } cases[] = {
        {"Stol.kv9", [] { return LoadStateFile(); }},
        {"Istr.kv9", [] { return LoadHistoryFile(); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        shown.clear();
        WriteBytes(k.file, QByteArray(400, '\x33'));
        EXPECT_EQ(k.load(), FileLoadResult::Corrupt);
        const QStringList aside = SetAside(k.file);
        ASSERT_EQ(aside.size(), 1);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0], UnreadableFileText(Path(k.file), Path(aside[0])));
        k.load(); // read again in this run: said once
        EXPECT_EQ(shown.size(), 1);
    }
}
