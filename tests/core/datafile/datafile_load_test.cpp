// Saving and loading the whole data file: the fresh file of defaults, damaged
// files, the start fixes, the network branch and the photo-log clean-up.
#include "support/model_changes.h"
#include "core/datafile/datafile_test_env.h"
#include "support/fake_refresh_timer.h"
#include "core/model/records_ops.h"
#include "core/storage/background_save.h"
#include "core/storage/eventlog.h"
#include "core/storage/storage_hooks.h"
#include "core/storage/unpack_ahead.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFileInfo>
#include <QCoreApplication>
#include <QThread>
#include <cmath>
#include <functional>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Each entry records one writeLog call: event code, table code, object ID, text and extra text.
struct LogEntry {
    qint32 code, tableCode, objectId;
    QString text, extra;
};

// Every hook the data file code calls is recorded by the fixture. Message texts go to infos, log
// calls go to log, and the names of hook and timer actions go to calls in call order.
class DataFile : public DataFileTest {
protected:
    void SetUp() override {
        DataFileTest::SetUp();
        // The recorders must be installed after the base SetUp, so that the environment it
        // prepares is the one they attach to.
        InstallRecorders();
    }

    // The program started again in the same folder: only the files stay.
    void Restart() {
        // Only the files on disk survive. After the reset, the hooks are installed again so the
        // next load still reports into this fixture's vectors.
        ResetAll();
        InstallRecorders();
    }

    void InstallRecorders() {
        DataFileHooks& h = DataFileEnv();
        // The lambdas capture this, and the fixture outlives every load and save in a test, so the
        // captures stay valid.
        h.showInfo = [this](const QString& t) { infos.push_back(t); };
        h.writeLog = [this](qint32 c, qint32 t, qint32 id, const QString& text, const QString& extra) {
            log.push_back({c, t, id, text, extra});
        };
        // The refresh timer runs, as it does on a network screen.
        timer.reset();
        // The fake timer records its actions into calls as entries such as "stop", "start" and
        // "interval N". The tests check these against the hook names.
        timer = std::make_unique<FakeRefreshTimer>(&calls);
        timer->active = true;
        h.freshDefaults = [this] { calls << u"fresh"_s; };
        h.applyToolPanelMode = [this] { calls << u"toolpanel"_s; };
        h.trimEventLog = [this] { calls << u"trim"_s; };
    }

    // Data files set aside in the program folder.
    static QStringList SetAside() { return QDir(ThePaths().ExeDir).entryList({u"Posl.kv9.corrupt-*"_s}, QDir::Files); }

    // The bytes are written straight to the data file, truncating the old one, without going
    // through the saver. This lets a test plant any file it likes.
    static void WriteRaw(const QByteArray& bytes) {
        QFile f(DataFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    // Unlike the catalogue fixture's helper, this one puts every dish into the first type,
    // creating an empty type only when there is none.
    static AListBl& AddDish(qint32 id, const QString& name) {
        if (TheModel().ListTip.empty())
            TheModel().ListTip.push_back(std::make_unique<AListTip>());
        auto d = std::make_unique<AListBl>();
        d->ID = id;
        d->Blud_Isp = true;
        d->Naim_Bl = name;
        d->Naim_nBl = name;
        d->Cena = 10;
        TheModel().ListTip[0]->Bludi.push_back(std::move(d));
        return *TheModel().ListTip[0]->Bludi.back();
    }

    std::vector<QString> infos;
    std::vector<LogEntry> log;
    QStringList calls;
    std::unique_ptr<FakeRefreshTimer> timer;
};

// With no file present, the load creates one from defaults and moves the window to 50, 50 with
// size 800 × 670, overriding the 300 set beforehand. Nothing is set aside because there was no
// file to keep.
TEST_F(DataFile, StartWithoutFileChangeSaveAndLoadAgain) {
    TheSettings().MainLeft = 300; // as the window was placed before the file was read
    ASSERT_EQ(LoadDataFile(), DataFileLoad::FreshDefaults);
    EXPECT_TRUE(QFileInfo::exists(DataFilePath()));
    EXPECT_EQ(TheSettings().MainLeft, 50);
    EXPECT_EQ(TheSettings().MainTop, 50);
    EXPECT_EQ(TheSettings().MainHeight, 670);
    EXPECT_EQ(TheSettings().MainWidth, 800);
    EXPECT_TRUE(calls.contains(u"fresh"_s));
    EXPECT_TRUE(SetAside().isEmpty());

    TheSettings().KolStolik = 42;
    TheSettings().PNParol = u"mail-secret"_s;
    TheSettings().Name_Zavd = u"Кафе"_s;
    // The save clears SettingsChanged, as the next check shows.
    TheModel().SettingsChanged = true;
    SaveDataFile(false);
    EXPECT_FALSE(TheModel().SettingsChanged);

    Restart();
    ASSERT_EQ(LoadDataFile(), DataFileLoad::Loaded);
    EXPECT_EQ(TheSettings().KolStolik, 42);
    EXPECT_EQ(TheSettings().PNParol, u"mail-secret"_s);
    EXPECT_EQ(TheSettings().Name_Zavd, u"Кафе"_s);
    // A normal load shows no message.
    EXPECT_TRUE(infos.empty());
}

// The start reads the file ahead while the window is built; the load takes
// that image only while the file is still the one read.
TEST_F(DataFile, TheStartTakesTheFileReadAheadUnlessItChangedSince) {
    ASSERT_EQ(LoadDataFile(), DataFileLoad::FreshDefaults);
    // Each call stores a different table count, so the loads below can tell which saved file they
    // read.
    auto saveWithTables = [](qint32 tables) {
        TheSettings().KolStolik = tables;
        TheModel().SettingsChanged = true;
        ASSERT_TRUE(SaveDataFile(false).ok());
    };
    saveWithTables(7);
    // This keeps the bytes of the file saved with 7 tables, to be put back later in place of the
    // one saved with 42.
    const QByteArray other = FileBytes(DataFilePath());
    saveWithTables(42);

    Restart();
    // Without waiting, the load may use the read-ahead image or read the file itself. Either way
    // the file is unchanged since, so 42 comes back.
    UnpackAhead({DataFilePath()});
    ASSERT_EQ(LoadDataFile(), DataFileLoad::Loaded);
    EXPECT_EQ(TheSettings().KolStolik, 42);

    // Another file put in its place once it was read ahead (a copy brought
    // back by the administrator): the load reads the file that stands there.
    Restart();
    UnpackAhead({DataFilePath()});
    // Waiting makes sure the read-ahead is done before the file is replaced. Otherwise the
    // read-ahead could itself pick up the new file.
    WaitUnpackedAhead();
    ASSERT_TRUE(TryWriteFileAtomic(DataFilePath(), other, kOwnerOnly));
    ASSERT_EQ(LoadDataFile(), DataFileLoad::Loaded);
    EXPECT_EQ(TheSettings().KolStolik, 7);
    EXPECT_TRUE(infos.empty());
    EXPECT_TRUE(SetAside().isEmpty());

    // And written over in place with the same size, a moment later.
    Restart();
    saveWithTables(42);
    const QByteArray same = FileBytes(DataFilePath());
    // Both saves differ only in the table count, so the two files are the same size. This case
    // therefore leaves only the content and modification time to tell them apart.
    ASSERT_EQ(same.size(), other.size());
    Restart();
    UnpackAhead({DataFilePath()});
    WaitUnpackedAhead();
    QThread::msleep(20); // past the file system's clock step
    {
        // Opening ReadWrite does not truncate the file, and other is the same size, so the write
        // replaces every byte in place.
        QFile f(DataFilePath());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_EQ(f.write(other), other.size());
    }
    ASSERT_EQ(LoadDataFile(), DataFileLoad::Loaded);
    EXPECT_EQ(TheSettings().KolStolik, 7);
}

// Group and other users get no permissions at all, and the owner keeps read and write.
TEST_F(DataFile, FileIsReadableByItsOwnerOnly) {
    SaveDataFile(false);
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    auto perms = QFileInfo(DataFilePath()).permissions();
    EXPECT_TRUE(perms.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_FALSE(perms & others);
    SaveDataFile(false); // and stays so when it is replaced
    perms = QFileInfo(DataFilePath()).permissions();
    EXPECT_TRUE(perms.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_FALSE(perms & others);
}

TEST_F(DataFile, ShortFileIsReplacedByDefaultsAndKeptAside) {
    // 99 bytes counts as a short file. It is replaced by a fresh file of defaults, and the
    // original is kept aside byte for byte. The next test's 100 bytes is read instead and found
    // Unreadable.
    WriteRaw(QByteArray(99, 'x'));
    TheSettings().MainLeft = 300;
    ASSERT_EQ(LoadDataFile(), DataFileLoad::FreshDefaults);
    EXPECT_EQ(TheSettings().MainLeft, 50);
    EXPECT_GT(QFileInfo(DataFilePath()).size(), 100);
    const QStringList aside = SetAside();
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(FileBytes(ThePaths().ExeDirBS + aside[0]), QByteArray(99, 'x'));
}

TEST_F(DataFile, GarbageFileKeepsDefaultsAndStillRunsTheStartFixes) {
    // On an Unreadable file the defaults stay in force, and the start fixes still run. NomCheta -5
    // becomes 1, VestiLogD becomes 15, and the timer gets interval 15.
    WriteRaw(QByteArray(100, 'x')); // decoded, and found wrong
    TheModel().NomCheta = -5;
    ASSERT_EQ(LoadDataFile(), DataFileLoad::Unreadable);
    EXPECT_EQ(SetAside().size(), 1);
    EXPECT_EQ(TheSettings().KolStolik, 25);
    EXPECT_EQ(TheModel().NomCheta, 1);
    EXPECT_EQ(TheSettings().VestiLogD, 15);
    EXPECT_TRUE(calls.contains(u"interval 15"_s));
    EXPECT_EQ(FileBytes(DataFilePath()), QByteArray(100, 'x')); // not overwritten at load
}

TEST_F(DataFile, WrongTagLoadsNothing) {
    TheSettings().KolStolik = 12;
    SaveDataFile(false);
    // The image is changed and then packed again to at least kDataFileMinSize. The load therefore
    // gets past unpacking and judges only the changed content.
    QByteArray image = DataFileImage();
    image[7] = 't'; // "2.09zt"
    WriteRaw(imagefile::Pack(image, kDataFileMinSize));
    Restart();
    ASSERT_EQ(LoadDataFile(), DataFileLoad::Unreadable);
    EXPECT_EQ(TheSettings().KolStolik, 25);
    EXPECT_EQ(SetAside().size(), 1);
}

TEST_F(DataFile, ClosingByteIsNotTested) {
    TheSettings().KolStolik = 12;
    SaveDataFile(false);
    QByteArray image = DataFileImage();
    // The last byte of the image is changed, and the load still returns Loaded with the stored
    // table count.
    image[image.size() - 1] = 9;
    WriteRaw(imagefile::Pack(image, kDataFileMinSize));
    Restart();
    ASSERT_EQ(LoadDataFile(), DataFileLoad::Loaded);
    EXPECT_EQ(TheSettings().KolStolik, 12);
}

TEST_F(DataFile, ImageCutInsideTheBlockKeepsEveryDefault) {
    TheSettings().KolStolik = 12;
    TheSettings().PoslNadp = u"До встречи"_s;
    SaveDataFile(false);
    const QByteArray image = DataFileImage();
    // Only the first 2000 bytes of the image are packed. Not one setting read before the cut
    // stays: even PoslNadp returns to its default.
    WriteRaw(imagefile::Pack(image.left(2000), kDataFileMinSize));
    Restart();
    ASSERT_EQ(LoadDataFile(), DataFileLoad::Unreadable);
    EXPECT_EQ(TheSettings().KolStolik, 25);
    EXPECT_EQ(TheSettings().PoslNadp, u"Приятного аппетита"_s);
    EXPECT_EQ(SetAside().size(), 1);
}

TEST_F(DataFile, FailedWriteShowsLine66AndKeepsTheOldFile) {
    TheSettings().KolStolik = 12;
    SaveDataFile(false);
    const QByteArray before = FileBytes(DataFilePath());
    // The hook returns false for every path, so the save's write fails. The file on disk must keep
    // the bytes from the first save.
    SetWriteFailureHook([](const QString&) { return false; });
    TheSettings().KolStolik = 13;
    TheModel().SettingsChanged = true;
    SaveDataFile(true);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0], UiLine(UiLineId::DataNotSaved));
    EXPECT_EQ(FileBytes(DataFilePath()), before);
    // SettingsChanged is cleared even though the write failed.
    EXPECT_FALSE(TheModel().SettingsChanged);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().code, 19); // logged also after a failed write
}

TEST_F(DataFile, SaveEventsAndTimer) {
    TheSettings().IspStopList = true;
    // This dish has no change mark, but its ID is 0, so it is logged as added. Its KolSL of 7.9 is
    // written as "7", the whole part.
    AListBl& fresh = AddDish(0, u"Новое"_s);
    fresh.KolSL = 7.9;
    // The existing dish 5 carries a change mark and is logged as changed. Its -2.5 is written as
    // "-2", cut toward zero.
    AListBl& changed = AddDish(5, u"Старое"_s);
    changed.KolSL = -2.5;
    changed.Blud_Izm = true;
    AddDish(6, u"Без изменений"_s);
    // Beskon keeps this dish out of the log, even though it has ID 0 and a change mark. Dish 6,
    // with no mark, is not logged either.
    AListBl& unlimited = AddDish(0, u"Вода"_s);
    unlimited.Beskon = true;
    unlimited.Blud_Izm = true;
    calls.clear();
    SaveDataFile(false);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].code, 14);     // LogEvent::StopListDishAdded
    EXPECT_EQ(log[0].tableCode, 1); // LogTable::BLUDO
    EXPECT_EQ(log[0].text, u"Новое"_s);
    EXPECT_EQ(log[0].extra, u"7"_s);
    EXPECT_EQ(log[1].code, 15); // LogEvent::StopListDishChanged
    EXPECT_EQ(log[1].objectId, 5);
    EXPECT_EQ(log[1].extra, u"-2"_s);
    // Paused for the save; then the rule keeps it off (local mode).
    EXPECT_EQ(calls, (QStringList{u"stop"_s, u"stop"_s}));
    EXPECT_FALSE(RefreshPaused());

    log.clear();
    // Only the saved event is logged. The first save gave the new dishes IDs and cleared the
    // marks, so they are not reported again.
    SaveDataFile(true);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].code, 19); // LogEvent::DataSaved
    EXPECT_EQ(log[0].tableCode, 0);

    log.clear();
    // With VestiLog off, even a new dish leaves the log empty.
    TheSettings().VestiLog = false;
    AddDish(0, u"Ещё"_s);
    SaveDataFile(false);
    EXPECT_TRUE(log.empty());
}

TEST_F(DataFile, RemainderOfADamagedDishIsLoggedSafely) {
    // A remainder read from a damaged file or row may be any double.
    TheSettings().IspStopList = true;
    // NaN and infinity are written as "0". Large finite values are written whole, with no
    // exponent. -0.4 is written as "0", not "-0". Fractions are cut toward zero.
    const struct {
        double kolSL;
        QString text;
    } cases[] = {
        {std::nan(""), u"0"_s},
        {std::numeric_limits<double>::infinity(), u"0"_s},
        {1e20, u"100000000000000000000"_s},
        {-3e19, u"-30000000000000000000"_s},
        {-0.4, u"0"_s},
        {123456789012.9, u"123456789012"_s},
    };
    // Each dish has ID 0, so each is logged once as added, in list order, and log[i] matches
    // cases[i].
    for (const auto& c : cases)
        AddDish(0, u"x"_s).KolSL = c.kolSL;
    SaveDataFile(false);
    ASSERT_EQ(log.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(log[i].extra, cases[i].text) << i;
}

// Each case has a name for SCOPED_TRACE, a step run before the save and a check run after the
// load.
struct StartCase {
    const char* name;
    std::function<void()> before; // before the save
    std::function<void()> check;  // after the load
};

TEST_F(DataFile, StartFixes) {
    const std::vector<StartCase> cases = {
        {"a check number of -5 becomes 1", [] { TheModel().NomCheta = -5; }, [] { EXPECT_EQ(TheModel().NomCheta, 1); }},
        {"a check number of 1000000 becomes 0", [] { TheModel().NomCheta = 1000000; },
         [] { EXPECT_EQ(TheModel().NomCheta, 0); }},
        {"a check number of 999999 stays", [] { TheModel().NomCheta = 999999; },
         [] { EXPECT_EQ(TheModel().NomCheta, 999999); }},
        {"the start number is taken less 1",
         [] {
             TheModel().NomCheta = 77;
             TheSettings().NNomChetaB = true;
             // With NNomChetaB set, the stored 77 gives way to the start number 50 less one, which
             // is 49.
             TheSettings().NNomCheta = 50;
         },
         [] { EXPECT_EQ(TheModel().NomCheta, 49); }},
        {"accumulative discounts need steps", [] { TheSettings().SkidDK = true; },
         [] { EXPECT_FALSE(TheSettings().SkidDK); }},
        {"accumulative discounts kept with a step",
         [] {
             TheSettings().SkidDK = true;
             TheModel().ListNarSkid.push_back(std::make_unique<NarSkidStep>(NarSkidStep{0, 100, 5, false}));
         },
         [] { EXPECT_TRUE(TheSettings().SkidDK); }},
        {"pictures only from the database need the network", [] { TheSettings().FotoBD = true; },
         [] { EXPECT_FALSE(TheSettings().FotoBD); }},
        {"card holder data on the check needs discount cards", [] { TheSettings().IspDK = false; },
         [] { EXPECT_FALSE(TheSettings().PetDanDK); }},
        {"a menu language past the list falls back to the base language",
         [] {
             MakeFoto(u"en.png"_s);
             auto y = std::make_unique<AListMYzik>();
             y->ID = 5;
             y->Name = u"English"_s;
             y->Flag = u"en.png"_s;
             TheModel().ListMYzik.push_back(std::move(y));
             // One language is in the list, and MultiYzikTek 2 points past it, so it falls back to
             // 0. Index 1 names the first language, as the next case shows.
             TheSettings().MultiYzikTek = 2;
         },
         [] { EXPECT_EQ(TheSettings().MultiYzikTek, 0); }},
        {"a menu language within the list stays",
         [] {
             MakeFoto(u"en.png"_s);
             auto y = std::make_unique<AListMYzik>();
             y->Name = u"English"_s;
             y->Flag = u"en.png"_s;
             TheModel().ListMYzik.push_back(std::move(y));
             TheSettings().MultiYzikTek = 1;
         },
         [] { EXPECT_EQ(TheSettings().MultiYzikTek, 1); }},
        {"a menu language whose flag went is dropped and no longer chosen",
         [] {
             auto y = std::make_unique<AListMYzik>();
             y->Name = u"English"_s;
             y->Flag = u"deleted.png"_s;
             TheModel().ListMYzik.push_back(std::move(y));
             TheSettings().MultiYzikTek = 1;
         },
         [] {
             EXPECT_TRUE(TheModel().ListMYzik.empty());
             EXPECT_EQ(TheSettings().MultiYzikTek, 0);
         }},
        {"function keys are filled from their dishes, a deleted dish empties its key",
         [] {
             AddDish(21, u"Чай"_s).Cena = 55;
             // Key 0 points at dish 21 and takes its name and price of 55. Key 1 points at 22,
             // which has no dish, so its ID and name are cleared. Key 2 starts with ID 0 and stays
             // so.
             TheModel().ListBlF[0]->ID = 21;
             TheModel().ListBlF[1]->ID = 22;
             TheModel().ListBlF[1]->Naim = u"Удалённое"_s;
         },
         [] {
             EXPECT_EQ(TheModel().ListBlF[0]->ID, 21);
             EXPECT_EQ(TheModel().ListBlF[0]->Naim, u"Чай"_s);
             EXPECT_EQ(TheModel().ListBlF[0]->Cena, 55);
             EXPECT_EQ(TheModel().ListBlF[1]->ID, 0);
             EXPECT_TRUE(TheModel().ListBlF[1]->Naim.isEmpty());
             EXPECT_EQ(TheModel().ListBlF[2]->ID, 0);
         }},
        {"the log retention is 15 days at every start", [] { TheSettings().VestiLogD = 90; },
         [] { EXPECT_EQ(TheSettings().VestiLogD, 15); }},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // The file is removed so that each case's save starts from its own settings alone. Nothing
        // can carry over from the previous case's file.
        QFile::remove(DataFilePath());
        c.before();
        SaveDataFile(false);
        Restart();
        ASSERT_EQ(LoadDataFile(), DataFileLoad::Loaded);
        c.check();
    }
}

TEST_F(DataFile, LoadOrderOfTheStartWork) {
    SaveDataFile(false);
    calls.clear();
    ASSERT_EQ(LoadDataFile(), DataFileLoad::Loaded);
    // Paused, the period set, ..., and at the end the rule (local mode: off).
    EXPECT_EQ(calls, (QStringList{u"stop"_s, u"interval 15"_s, u"toolpanel"_s, u"trim"_s, u"stop"_s}));
    EXPECT_FALSE(RefreshPaused());
}

TEST_F(DataFile, StartTrimsTheEventLogToFifteenDays) {
    // The retention is saved as 60 days, but the start resets it to 15. The 20-day-old record goes
    // and the 3-day-old one stays.
    TheSettings().VestiLogD = 60;
    SaveDataFile(false);
    const TDateTime now = NowDateTime();
    ASSERT_TRUE(AppendEventLogRecord(EventLogPath(), now - 20, 1, "old"));
    ASSERT_TRUE(AppendEventLogRecord(EventLogPath(), now - 3, 2, "recent"));
    Restart();
    DataFileEnv().trimEventLog = nullptr; // the real trim
    ASSERT_EQ(LoadDataFile(), DataFileLoad::Loaded);
    const auto kept = ReadEventLog(EventLogPath());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].Code, 2); // LogEvent::ProgramEnd
}

// A database that answers as the test says.
class FakeNetwork : public NetworkLoad {
public:
    // The fields decide the answers of the fake database and count the calls, so tests can see
    // which steps of the network branch ran.
    bool open = true;
    bool known = true;
    int connects = 0, lookups = 0, loads = 0;
    qint32 lookedUp = 0;
    bool Connect() override {
        ++connects;
        return open;
    }
    bool EstablishmentExists(qint32 id) override {
        ++lookups;
        lookedUp = id;
        return known;
    }
    // A modifier with a marked text is added, so tests can tell a list built from the database
    // from the file's own.
    void LoadReferenceData() override {
        ++loads;
        auto m = std::make_unique<AListModif>();
        m->Modif = u"from the database"_s;
        TheModel().ListModif.push_back(std::move(m));
    }
};

// Prepare saves a network-mode file for establishment 7 with one modifier, restarts and installs a
// fake database. Settings set before Prepare are saved in that file and read back by the load.
class NetworkStart : public DataFile {
protected:
    // A network-mode file with one modifier of its own.
    FakeNetwork& Prepare(bool open, bool known) {
        TheSettings().DbMode = 2;
        TheSettings().CurZavedId = 7;
        TheModel().ListModif.push_back(std::make_unique<AListModif>(AListModif{1, u"from the file"_s}));
        SaveDataFile(false);
        Restart();
        auto net = std::make_unique<FakeNetwork>();
        net->open = open;
        net->known = known;
        // The fixture keeps a reference to the fake after handing ownership to SetNetworkLoad.
        // Tests read its counters through it until another load object replaces it.
        FakeNetwork& ref = *net;
        SetNetworkLoad(std::move(net));
        return ref;
    }

    // The yes/no hook records each question asked, so a test can check how many were asked and
    // which.
    void Answer(bool yes, bool ctrl) {
        DataFileEnv().askYesNo = [this, yes](const QString& q) {
            questions.push_back(q);
            return yes;
        };
        DataFileEnv().ctrlHeld = [ctrl] { return ctrl; };
    }

    std::vector<QString> questions;
};

TEST_F(NetworkStart, KnownEstablishmentLoadsFromTheDatabase) {
    FakeNetwork& net = Prepare(true, true);
    ASSERT_EQ(LoadDataFile(), DataFileLoad::Loaded);
    EXPECT_EQ(net.lookedUp, 7);
    EXPECT_EQ(net.loads, 1);
    // In network mode, the database's modifiers replace the file's: only one record remains, and
    // it carries the database text.
    ASSERT_EQ(TheModel().ListModif.size(), 1u);
    EXPECT_EQ(TheModel().ListModif[0]->Modif, u"from the database"_s);
    EXPECT_EQ(TheSettings().DbMode, 2);
    EXPECT_FALSE(calls.contains(u"trim"_s)); // the log is trimmed in local mode only
}

TEST_F(NetworkStart, UnknownEstablishmentReadsTheFileCatalogues) {
    FakeNetwork& net = Prepare(true, false);
    // The server answers but does not know establishment 7, so the reference data comes from the
    // file's catalogues instead.
    ASSERT_EQ(LoadDataFile(), DataFileLoad::Loaded);
    EXPECT_EQ(net.loads, 0);
    ASSERT_EQ(TheModel().ListModif.size(), 1u);
    EXPECT_EQ(TheModel().ListModif[0]->Modif, u"from the file"_s);
}

TEST_F(NetworkStart, NoServerEndsTheProgramWhenForbidden) {
    Prepare(false, false);
    // The server is closed, the answer is yes and Ctrl is not held. With ZaprRabProg at its
    // default, the program still ends after one question.
    Answer(true, false);
    EXPECT_EQ(LoadDataFile(), DataFileLoad::EndProgram);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], UiLine(UiLineId::ServerWrongUseFile));
}

TEST_F(NetworkStart, CtrlHeldLetsYesContinueLocally) {
    FakeNetwork& net = Prepare(false, false);
    // Ctrl plus yes switches to local mode. DbMode becomes 0, no lookup is made, the file's
    // catalogues are read and the event log is trimmed as in local mode.
    Answer(true, true);
    ASSERT_EQ(LoadDataFile(), DataFileLoad::Loaded);
    EXPECT_EQ(net.lookups, 0);
    EXPECT_EQ(TheSettings().DbMode, 0);
    ASSERT_EQ(TheModel().ListModif.size(), 1u);
    EXPECT_EQ(TheModel().ListModif[0]->Modif, u"from the file"_s);
    EXPECT_TRUE(calls.contains(u"trim"_s));
}

TEST_F(NetworkStart, NoEndsTheProgram) {
    Prepare(false, false);
    // A no ends the program even when Ctrl is held.
    Answer(false, true);
    EXPECT_EQ(LoadDataFile(), DataFileLoad::EndProgram);
}

TEST_F(NetworkStart, YesContinuesWhenNotForbidden) {
    // This is set before Prepare so that it goes into the saved file. ZaprRabProg off then lets a
    // plain yes continue locally.
    TheSettings().ZaprRabProg = false;
    Prepare(false, false); // saves the setting off; the load reads it back
    Answer(true, false);
    EXPECT_EQ(LoadDataFile(), DataFileLoad::Loaded);
    EXPECT_EQ(TheSettings().DbMode, 0);
}

class PhotoLog : public DataFile {
protected:
    // The file is written with size bytes and its modification time set ageDays back, so each
    // photo looks as old as the test needs.
    static void MakePhoto(const QString& folder, const QString& name, int ageDays, int size = 100) {
        QDir().mkpath(folder);
        QFile f(folder + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, 'j'));
        f.flush(); // before the time is set, or closing would stamp it again
        // The time is set on the open file, and the file is closed when f goes out of scope.
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-ageDays), QFileDevice::FileModificationTime));
    }

    static QStringList Left(const QString& folder) {
        QStringList names = QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }
};

TEST_F(PhotoLog, OnlyOldOrEmptyPhotoLogPicturesGo) {
    const QString folder = ThePaths().ExeDirBS + u"cam"_s;
    // Only files whose names have exactly the form of these first three are candidates. Of those,
    // the ones older than the 15-day retention or smaller than 10 bytes are removed. A folder with
    // such a name, a name with a suffix and a .jpeg file all stay.
    MakePhoto(folder, u"2026_01_02__10_11_12.jpg"_s, 20);      // old: goes
    MakePhoto(folder, u"2026_12_01__10_11_12.jpg"_s, 3);       // recent: stays
    MakePhoto(folder, u"2026_12_02__10_11_12.jpg"_s, 0, 9);    // below 10 bytes: goes
    MakePhoto(folder, u"holiday.jpg"_s, 400);                  // the user's own: stays
    MakePhoto(folder, u"2026_01_02__10_11_12 (2).jpg"_s, 400); // not our name: stays
    MakePhoto(folder, u"2026_01_02__10_11_12.jpeg"_s, 400);    // stays
    QDir().mkpath(folder + u"/2020_01_01__00_00_00.jpg"_s);    // a folder: stays
    TheSettings().VestiFotoLog = true;
    TheSettings().FotoLogMesto = folder;
    SaveDataFile(false);
    Restart();
    ASSERT_EQ(LoadDataFile(), DataFileLoad::Loaded);
    EXPECT_EQ(Left(folder),
              (QStringList{u"2020_01_01__00_00_00.jpg"_s, u"2026_01_02__10_11_12 (2).jpg"_s,
                           u"2026_01_02__10_11_12.jpeg"_s, u"2026_12_01__10_11_12.jpg"_s, u"holiday.jpg"_s}));
}

TEST_F(PhotoLog, DefaultFolderWhenTheSettingIsShortAndNothingWithoutPhotoLogging) {
    MakePhoto(ThePaths().FotoLogDirDefault, u"2026_01_02__10_11_12.jpg"_s, 20);
    // A FotoLogMesto of "ab" is too short to use, so the clean-up falls back to FotoLogDirDefault,
    // but only while VestiFotoLog is on.
    TheSettings().FotoLogMesto = u"ab"_s;
    SaveDataFile(false);
    Restart();
    ASSERT_EQ(LoadDataFile(), DataFileLoad::Loaded); // photo logging off
    EXPECT_EQ(Left(ThePaths().FotoLogDirDefault).size(), 1);

    TheSettings().VestiFotoLog = true;
    TheSettings().FotoLogMesto = u"ab"_s;
    SaveDataFile(false);
    Restart();
    ASSERT_EQ(LoadDataFile(), DataFileLoad::Loaded);
    EXPECT_TRUE(Left(ThePaths().FotoLogDirDefault).isEmpty());
}

TEST_F(PhotoLog, CleanUpCountsByRetention) {
    const QString folder = ThePaths().ExeDirBS + u"cam"_s;
    // There are two photos, 16 and 14 days old. Retention 15 removes the 16-day one, and retention
    // 10 then removes the remaining 14-day one. Each call returns how many files it removed, and
    // an empty folder gives 0.
    MakePhoto(folder, u"2026_01_01__00_00_00.jpg"_s, 16);
    MakePhoto(folder, u"2026_01_01__00_00_01.jpg"_s, 14);
    EXPECT_EQ(CleanPhotoLog(folder, 15, NowDateTime()), 1);
    EXPECT_EQ(CleanPhotoLog(folder, 10, NowDateTime()), 1);
    EXPECT_EQ(CleanPhotoLog(QString(), 10, NowDateTime()), 0);
}

} // namespace

// The database layer fails while it loads the reference data.
class ThrowingNetwork : public FakeNetwork {
public:
    // The load is counted before throwing, so the test can see that the reference load was
    // attempted exactly once.
    void LoadReferenceData() override {
        ++loads;
        throw std::runtime_error("connection lost");
    }
};

TEST_F(NetworkStart, FailedReferenceLoadStillRunsTheLaterSteps) {
    // Stored, and then bounded or fixed by the later steps.
    TheModel().NomCheta = -5;
    // These are set before Prepare so they are stored in the file. The load must then bound
    // NomCheta, use AvtoObovKI 20 as the refresh interval and switch SkidDK off, even though the
    // database step threw first.
    TheSettings().AvtoObovKI = 20;
    TheSettings().SkidDK = true; // no discount steps: switched off by the start fixes
    Prepare(true, true);
    // This replaces the fake that Prepare installed, so the load reaches a database that connects
    // and knows the establishment but fails inside LoadReferenceData.
    auto net = std::make_unique<ThrowingNetwork>();
    ThrowingNetwork& ref = *net;
    SetNetworkLoad(std::move(net));
    ASSERT_EQ(LoadDataFile(), DataFileLoad::Loaded);
    EXPECT_EQ(ref.loads, 1);
    EXPECT_EQ(TheModel().NomCheta, 1);
    EXPECT_TRUE(calls.contains(u"interval 20"_s));
    EXPECT_TRUE(calls.contains(u"toolpanel"_s));
    EXPECT_FALSE(TheSettings().SkidDK);
    // In network mode the closing rule starts the refresh again, so the last recorded action is
    // "start" rather than "stop".
    EXPECT_EQ(calls.last(), u"start"_s); // the hall's refresh on again by the rule
    EXPECT_FALSE(RefreshPaused());
    // The file's catalogues are not read over what the database layer left.
    for (const auto& m : TheModel().ListModif)
        EXPECT_NE(m->Modif, u"from the file"_s);
}

TEST_F(DataFile, FreshFileStartsFromCheckNumberOne) {
    ASSERT_EQ(LoadDataFile(), DataFileLoad::FreshDefaults);
    // A fresh file starts at check number 1, and storing and reloading it keeps 1.
    EXPECT_EQ(TheModel().NomCheta, 1);
    Restart();
    ASSERT_EQ(LoadDataFile(), DataFileLoad::Loaded);
    EXPECT_EQ(TheModel().NomCheta, 1);
}

TEST_F(DataFile, StartRemovesOnlyOurOwnStaleTemporaries) {
    // Only temporaries ending in ".kvsave-" followed by three numbers, and named after one of the
    // program's own files, are removed. "menu.kvsave-1", the corrupt copy, the backup and the
    // plain files all stay.
    const QStringList stale = {u"Posl.kv9.kvsave-4242-17-99"_s,     u"Stol.kv9.kvsave-1-2-3"_s,
                               u"Istr.kv9.kvsave-9-9-9"_s,          u"log.kv9.kvsave-5-5-5"_s,
                               u"paid_pending.json.kvsave-7-7-7"_s, u"pay_journal.kv9.kvsave-3-1-4"_s,
                               u"yazik.txt.kvsave-12-4-1"_s,        u"returns_pending.json.kvsave-2-2-2"_s,
                               u"unsent_orders.json.kvsave-8-1-1"_s};
    const QStringList others = {u"Posl.kv9.backup"_s,   u"menu.kvsave-1"_s,   u"Stol.kv9.corrupt-20261215-081500"_s,
                                u"paid_pending.json"_s, u"pay_journal.kv9"_s, u"yazik.txt"_s};
    for (const QString& name : stale + others) {
        QFile f(ThePaths().ExeDirBS + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(5000, 'x'));
    }
    LoadDataFile();
    for (const QString& name : stale)
        EXPECT_FALSE(QFile::exists(ThePaths().ExeDirBS + name)) << name.toStdString();
    for (const QString& name : others)
        EXPECT_TRUE(QFile::exists(ThePaths().ExeDirBS + name)) << name.toStdString();
}

TEST_F(DataFile, UnreadableFileIsNamedOnceWithItsCopy) {
    QStringList shown;
    // The message goes through the storage hooks, not showInfo, so it is recorded separately in
    // shown.
    GetStorageHooks().ShowProblem = [&](const QString& t) { shown << t; };
    WriteRaw(QByteArray(300, '\x5a'));
    ASSERT_EQ(LoadDataFile(), DataFileLoad::Unreadable);
    const QStringList aside = SetAside();
    ASSERT_EQ(aside.size(), 1);
    ASSERT_EQ(shown.size(), 1);
    // The message names both the unreadable file and the full path of the copy set aside.
    EXPECT_EQ(shown[0], UnreadableFileText(DataFilePath(), ThePaths().ExeDirBS + aside[0]));
    EXPECT_TRUE(shown[0].contains(u"Posl.kv9"_s));
    EXPECT_TRUE(shown[0].contains(aside[0]));
    // Read again in the same run: not said a second time.
    ResetModel();
    // A second load in the same run may find the file unreadable again, but it does not add a
    // second message.
    LoadDataFile();
    EXPECT_EQ(shown.size(), 1);
}

class DataFileInBackground : public DataFile {
protected:
    void SetUp() override {
        DataFile::SetUp();
        // Background saving is switched on for the whole test and off again in TearDown, so later
        // tests go back to writing at once.
        SetBackgroundSaving(true);
    }
    void TearDown() override {
        SetBackgroundSaving(false);
        DataFile::TearDown();
    }
};

TEST_F(DataFileInBackground, WritesTheSameBytesAndReportsAFailureOnTheUiThread) {
    for (int i = 0; i < 50; ++i)
        AddDish(0, u"Блюдо %1"_s.arg(i));
    TheSettings().KolStolik = 12;
    // The save returns Writing while the file is still being written. The model-side steps, such
    // as clearing SettingsChanged, have already run.
    EXPECT_EQ(SaveDataFile(false).status, SaveStatus::Writing);
    EXPECT_FALSE(TheModel().SettingsChanged); // the rest of the save ran at once
    EXPECT_EQ(DataFileSaver().Wait().status, SaveStatus::Saved);
    const QByteArray background = FileBytes(DataFilePath());
    SetBackgroundSaving(false);
    // A save made with background saving off writes the same bytes as the background one.
    EXPECT_EQ(SaveDataFile(false).status, SaveStatus::Saved);
    EXPECT_EQ(FileBytes(DataFilePath()), background);

    // A failure comes back through the event loop as UI line 66; the hook in
    // force when the save started decides, not the one at writing time.
    SetBackgroundSaving(true);
    SetWriteFailureHook([](const QString&) { return false; });
    EXPECT_EQ(SaveDataFile(false).status, SaveStatus::Writing);
    // The hook is removed right after the save starts. The write still fails, because the hook in
    // force at the start is the one used.
    SetWriteFailureHook({});
    // The failure is reported through the event loop, so the loop is pumped for up to 200 × 5 ms,
    // about one second, until the message arrives.
    for (int i = 0; i < 200 && infos.empty(); ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0], UiLine(UiLineId::DataNotSaved));
    EXPECT_EQ(FileBytes(DataFilePath()), background);
    // Waiting afterwards gives the outcome again but does not show it twice.
    EXPECT_EQ(DataFileSaver().Wait().status, SaveStatus::Failed);
    EXPECT_EQ(infos.size(), 1u);
}

TEST_F(DataFileInBackground, LoadWaitsForTheSaveStillBeingWritten) {
    TheSettings().KolStolik = 17;
    SaveDataFile(false);
    // Read while the save is still being written: the reset would wait for it.
    ResetSettings();
    ResetModel();
    // The load must see the 17 from the save still being written, not the file as it stood before.
    ASSERT_EQ(LoadDataFile(), DataFileLoad::Loaded);
    EXPECT_EQ(TheSettings().KolStolik, 17);
}

namespace {

// A menu of 20 types of 10 dishes with every stored field set, 100 card
// holders, staff and a few records of the other catalogues.
void FillMenu() {
    // There are 20 types of 10 dishes. Dish IDs are 3·(t·10 + d + 1), up to 3 · 200 = 600, so the
    // next new dish gets 603.
    Model& m = TheModel();
    for (int t = 0; t < 20; ++t) {
        auto tip = std::make_unique<AListTip>();
        tip->ID = t + 1;
        tip->DAT_IZM = 46100.25;
        tip->Tip_Isp = t % 2 == 0;
        tip->Naim_Tip = u"Раздел %1"_s.arg(t);
        tip->N_Yarl = quint8(t);
        for (int d = 0; d < 10; ++d) {
            auto dish = std::make_unique<AListBl>();
            dish->ID = 3 * (t * 10 + d + 1);
            dish->DAT_IZM = 46200.5;
            dish->Blud_Isp = true;
            dish->Naim_Bl = u"Блюдо %1.%2"_s.arg(t).arg(d);
            dish->Naim_nBl = dish->Naim_Bl;
            dish->Strih = u"460%1"_s.arg(t * 10 + d);
            dish->Porciy = 250;
            dish->Naim_ED = u"порц"_s;
            dish->Cena = 100 + d;
            dish->CenaKalk = 40.5;
            dish->KolSL = d;
            dish->Otvets = quint8(d % 3);
            dish->OtvKuh = 5;
            dish->Foto = d == 0 ? u"dish.jpg"_s : QString();
            dish->NotSkid = d == 1;
            dish->PostSkid = quint8(d);
            dish->ObzModif = d == 2;
            dish->Beskon = d == 3;
            tip->Bludi.push_back(std::move(dish));
        }
        m.ListTip.push_back(std::move(tip));
    }
    for (int k = 0; k < 100; ++k) {
        auto h = std::make_unique<AListKlSkid>();
        h->ID = k + 1;
        h->FIO = u"Гость %1"_s.arg(k);
        h->Tel = u"+7 900 %1"_s.arg(1000000 + k);
        h->Kod = QString::number(100000 + k);
        h->Skidka = quint8(k % 15);
        h->Summa = 10.5 * k;
        m.ListKlSkid.push_back(std::move(h));
    }
    for (int k = 0; k < 5; ++k) {
        auto ob = std::make_unique<AListOB>();
        ob->ID = k + 1;
        ob->Naim_OB = u"Официант %1"_s.arg(k);
        ob->Parol = QString::number(1000 + k);
        m.ListOB.push_back(std::move(ob));
    }
    m.ListEdIzm.push_back(std::make_unique<AListEdIzm>(AListEdIzm{3, u"порц"_s}));
    m.ListModif.push_back(std::make_unique<AListModif>(AListModif{1, u"без лука"_s}));
    m.ListBron.push_back(std::make_unique<AListBron>(AListBron{1, 4, 46300.75, 2, 6, u"юбилей"_s}));
}

// The catalogues encoded straight from the model, and the closing byte.
QByteArray CataloguesAndClose() {
    // These are the catalogues as the model now stands, followed by the closing byte. A saved
    // image must end with exactly these bytes.
    FieldWriter w;
    WriteCatalogues(w);
    w.PutClose();
    return w.Image();
}

// Dishes are addressed by their position in type and list, not by ID. After a type is erased, the
// positions shift.
AListBl& Dish(int type, int dish) { return *TheModel().ListTip[size_t(type)]->Bludi[size_t(dish)]; }

} // namespace

TEST_F(DataFileInBackground, EverySaveWritesTheCataloguesAsTheyStandThen) {
    FillMenu();
    // Each change is made to the menu in turn, followed by a background save and a wait. The saved
    // image must then end with the catalogues encoded from the model at that moment, so every save
    // reflects the changes made before it.
    testsupport::ForEachChange(
        {
            {"nothing yet", [] {}, [] {}},
            {"a dish renamed",
             [] {
                 Dish(3, 4).Naim_Bl = u"Солянка"_s;
                 Dish(3, 4).Naim_nBl = Dish(3, 4).Naim_Bl;
             },
             [] {}},
            {"a price and a remainder changed",
             [] {
                 Dish(0, 0).Cena = 155.5;
                 Dish(0, 0).KolSL = 2;
             },
             [] {}},
            {"a card holder added",
             [] {
                 auto h = std::make_unique<AListKlSkid>();
                 h->ID = 500;
                 h->FIO = u"Новый гость"_s;
                 h->Kod = u"777"_s;
                 TheModel().ListKlSkid.push_back(std::move(h));
             },
             [] {}},
            {"a dish type deleted", [] { TheModel().ListTip.erase(TheModel().ListTip.begin() + 2); }, [] {}},
            {"a new dish added", [] { AddDish(0, u"Морс"_s).Blud_Izm = true; },
             [] {
                 const AListBl& d = *TheModel().ListTip[0]->Bludi.back();
                 // This dish goes into the first type. The highest ID is still 600 after type 2
                 // was erased, so the new ID is 603 and its mark is cleared.
                 EXPECT_EQ(d.ID, 3 * 200 + 3);
                 EXPECT_FALSE(d.Blud_Izm);
             }},
            {"a barcode past its limit", [] { Dish(5, 1).Strih = QString(70, u'4'); },
             [] { EXPECT_EQ(Dish(5, 1).Strih.size(), 59); }},
            {"a dish name past its limit, a unit and a picture changed",
             [] {
                 // The 170-character name stays whole in memory, and only the stored copy is cut.
                 Dish(7, 2).Naim_Bl = Dish(7, 2).Naim_nBl = QString(170, u'Щ');
                 Dish(7, 3).Naim_ED = u"кг"_s;
                 Dish(7, 3).Foto = u"kartinka.jpg"_s;
                 Dish(7, 4).Naim_ED.clear();
             },
             [] { EXPECT_EQ(Dish(7, 2).Naim_Bl.size(), 170); }},
            {"a menu language chosen",
             [] {
                 TheSettings().MultiYzikTek = 1;
                 Dish(6, 6).Naim_Bl = u"Soup"_s;
             },
             [] { EXPECT_EQ(Dish(6, 6).Naim_Bl, u"Soup"_s); }},
            {"a worker removed", [] { TheModel().ListOB.erase(TheModel().ListOB.begin()); }, [] {}},
        },
        [] {
            ASSERT_EQ(SaveDataFile(false).status, SaveStatus::Writing);
            ASSERT_EQ(DataFileSaver().Wait().status, SaveStatus::Saved);
        },
        [] { EXPECT_TRUE(DataFileImage().endsWith(CataloguesAndClose())); });
}

TEST_F(DataFileInBackground, TheMenuMayChangeInEveryWayWhileItsCopyIsWritten) {
    FillMenu();
    // The image from a first completed save is what the second save must write, whatever happens
    // to the model meanwhile.
    ASSERT_EQ(SaveDataFile(false).status, SaveStatus::Writing);
    ASSERT_EQ(DataFileSaver().Wait().status, SaveStatus::Saved);
    const QByteArray asked = DataFileImage();
    ASSERT_EQ(SaveDataFile(false).status, SaveStatus::Writing);
    Dish(1, 1).Naim_Bl[0] = u'Ж'; // a text changed where it lies
    Dish(1, 1).Cena = 1;
    // A type is erased and the holders cleared while the second save is still writing. Its image
    // must still equal the one taken before the changes, so the save writes from its own copy.
    TheModel().ListTip.erase(TheModel().ListTip.begin()); // dishes freed
    TheModel().ListKlSkid.clear();
    ASSERT_EQ(DataFileSaver().Wait().status, SaveStatus::Saved);
    EXPECT_EQ(DataFileImage(), asked);
}
