// The Database page without a server: the controls the storage-mode radios
// enable, the clearing-date rule, the database-file chooser and what taking
// the page back stores.
#include "admin/settings/settings_fixture.h"

#include "admin/settings/page_database.h"
#include "core/settings/connection_choice.h"
#include "core/storage/codec/field_codec.h"
#include "core/storage/codec/image_container.h"
#include "core/storage/datafile.h"

#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QTabWidget>

namespace {

// Each test starts from the shared settings fixture with the settings shown and the Database tab
// selected, so every control looked up by name is on the page whose rules are being tested.
class DatabasePageRules : public SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        show();
        w<QTabWidget>("PageControl_Nastr")->setCurrentWidget(w("TabSheet_BD"));
    }
    bool enabled(const char* name) { return w(name)->isEnabled(); }
    void setClearingDate(const QDate& date) { w<QDateEdit>("DateEdit_ClearBD")->setDate(date); }
};

// Each row gives a control's expected enabled state in local and in server mode. The stop-list
// radio is off in both because the stop list itself is not ticked yet, and the order-history spin
// is on only in local mode.
TEST_F(DatabasePageRules, TheRadiosEnableTheServerControlsHereAndOnTheOtherPages) {
    struct Row {
        const char* control;
        bool local;
        bool server;
    };
    const Row rows[] = {
        {"Edit_IPServer", false, true},      {"SpinEdit_Portt", false, true},
        {"Edit_FileBD", false, true},        {"Button_FileBD", false, true},
        {"Edit_DbUser", false, true},        {"Edit_DbPassword", false, true},
        {"Button_ProvSoed", false, true},    {"ListView_BD", false, true},
        {"Button_DB_Udal", false, true},     {"CheckBox_ZaprRabProg", false, true},
        {"CheckBox_AvtoDobav", false, true}, {"SpinEdit_MVremZaderzh", false, true},
        {"RadioBox_PoluSoob2", false, true}, {"DateEdit_ClearBD", false, true},
        {"Button_ClearBD", false, true},     {"CheckBox_SoobKyh", false, true},
        {"CheckBox_OtmKuh", false, true},    {"Check_IspParolKuhPril", false, true},
        {"CheckBox_LogSvoi", false, true},   {"RadioBox_StopListProd", false, false},
        {"SpinEdit_IstorZakz", true, false},
    };
    // The history box, automatic writing and a clearing date 30 days back are set first. This way
    // the spin, the delay and the clearing button depend on the radios alone and not on their own
    // extra conditions.
    tick("CheckBox_IstorZakz");
    tick("CheckBox_AvtoDobav");
    setClearingDate(QDate::currentDate().addDays(-30));
    // Server, local, server: the page is checked in both directions, so a control that is only
    // ever disabled and never re-enabled fails on the third pass.
    for (bool server : {true, false, true}) {
        click(server ? "RadioBox_Seti" : "RadioBox_Local");
        for (const Row& r : rows)
            EXPECT_EQ(enabled(r.control), server ? r.server : r.local) << r.control << " server " << server;
    }
    // The product stop list needs the stop list on and the server.
    tick("CheckBox_IspStopList");
    // The radio is selected while it is enabled. Then local mode must disable it and server mode
    // must enable it again, with the stop list ticked.
    click("RadioBox_StopListProd");
    click("RadioBox_Local");
    EXPECT_FALSE(enabled("RadioBox_StopListProd"));
    click("RadioBox_Seti");
    EXPECT_TRUE(enabled("RadioBox_StopListProd"));
    // The refresh delay needs automatic writing as well.
    tick("CheckBox_AvtoDobav", false);
    EXPECT_FALSE(enabled("SpinEdit_MVremZaderzh"));
}

// Clearing and restoring are decided only by the date while in server mode.
TEST_F(DatabasePageRules, ClearingDateDecidesTheTwoButtons) {
    click("RadioBox_Seti");
    const QDate today = QDate::currentDate();
    struct Row {
        QDate date;
        bool clear;
        bool restore;
    };
    // The rows sit on both sides of each threshold. Clearing turns on from three days back but not
    // at two days back or today. Restoring is off at day number 40000 but on one day later. At day
    // number 6 both buttons are off.
    const Row rows[] = {
        {today.addDays(-2), false, true}, {today.addDays(-3), true, true},   {today, false, true},
        {QDate(2009, 7, 6), true, false},                                    // day number 40000
        {QDate(2009, 7, 7), true, true},  {QDate(1900, 1, 5), false, false}, // day number 6
    };
    for (const Row& r : rows) {
        setClearingDate(r.date);
        EXPECT_EQ(enabled("Button_ClearBD"), r.clear) << r.date.toString().toStdString();
        EXPECT_EQ(enabled("Button_Vostanov"), r.restore) << r.date.toString().toStdString();
    }
}

// Each click takes the next queued answer from the scripted dialogs. An empty answer is a
// cancelled dialog.
TEST_F(DatabasePageRules, TheChosenFileInTheProgramFolderIsStoredAsABareName) {
    click("RadioBox_Seti");
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    const QString here = QDir(dir.path()).filePath("KAVIO.FDB");
    const QString there = QDir(other.path()).filePath("shared.fdb");
    // Both chosen files must exist, because a name that does not exist, like the last row, is
    // expected to leave the box unchanged.
    for (const QString& f : {here, there}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    struct Row {
        QString chosen;
        QString box;
    };
    // A file in the program folder is kept as its bare name, and one elsewhere as its full path. A
    // cancel or a missing file leaves the previous value, which is why the last two rows still
    // expect `there`.
    const Row rows[] = {{here, "KAVIO.FDB"},
                        {there, there},
                        {QString(), there}, // cancelled
                        {QDir(other.path()).filePath("missing.fdb"), there}};
    for (const Row& r : rows) {
        dialogs->files.push_back(r.chosen);
        click("Button_FileBD");
        EXPECT_EQ(edit("Edit_FileBD")->text(), r.box) << r.chosen.toStdString();
    }
}

// The page starts in local mode with the password hidden and empty.
TEST_F(DatabasePageRules, TakingThePageBackStoresTheChoiceForTheNextStart) {
    ASSERT_TRUE(ticked("RadioBox_Local"));
    EXPECT_EQ(edit("Edit_DbPassword")->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(edit("Edit_DbPassword")->text().isEmpty()); // no password is built in
    click("RadioBox_Seti");
    // The padding around the host and the file name is there to show that both are stored trimmed.
    edit("Edit_IPServer")->setText(" 10.0.0.5 ");
    spin("SpinEdit_Portt")->setValue(3051);
    edit("Edit_FileBD")->setText("kavio.fdb ");
    edit("Edit_DbUser")->setText("KASSA");
    edit("Edit_DbPassword")->setText("s3cret word");
    tick("CheckBox_FotoBD");
    click("RadioBox_PoluSoob1");
    ASSERT_EQ(SaveSettingsFromPage(), TakeBackResult::Done);
    // The running program keeps its mode; the choice waits for the next start.
    EXPECT_EQ(TheSettings().DbMode, 0);
    EXPECT_EQ(TheSettings().ServerHost, "127.0.0.1");
    // Server mode is stored as 2 in the pending choice, while the running settings keep mode 0 and
    // the old host.
    EXPECT_EQ(StoredConnection(), (ConnectionChoice{2, "10.0.0.5", 3051, "kavio.fdb"}));
    EXPECT_TRUE(TheSettings().FotoBD);
    EXPECT_EQ(TheSettings().PoluSoob, 1);
    EXPECT_EQ(DbUser(), "KASSA");
    EXPECT_EQ(DbPassword(), "s3cret word");
    // The local config, which holds the stored user and password, must not be readable by group or
    // others, nor writable by others.
    EXPECT_EQ(QFile::permissions(LocalConfigPath()) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions{});
    EXPECT_TRUE(dialogs->messages.isEmpty());

    // The page shows the choice again.
    show();
    EXPECT_TRUE(ticked("RadioBox_Seti"));
    EXPECT_EQ(edit("Edit_IPServer")->text(), "10.0.0.5");
    EXPECT_EQ(edit("Edit_DbPassword")->text(), "s3cret word");
    // Back to the values in force: nothing waits any more.
    click("RadioBox_Local");
    edit("Edit_IPServer")->setText("127.0.0.1");
    spin("SpinEdit_Portt")->setValue(3050);
    edit("Edit_FileBD")->clear();
    ASSERT_EQ(SaveSettingsFromPage(), TakeBackResult::Done);
    EXPECT_FALSE(ConnectionChoicePending());
}

// The boxes cut the input while it is typed: the host to 29 characters and the path to 299.
TEST_F(DatabasePageRules, TheServerBoxesTakeNoMoreThanTheDataFileKeeps) {
    click("RadioBox_Seti");
    const QString host = QStringLiteral("kassa-db.filial-na-nevskom.restoran.example");
    const QString path = QStringLiteral("/var/lib/firebird/") + QString(320, u'd') + QStringLiteral(".fdb");
    edit("Edit_IPServer")->setText(host);
    edit("Edit_FileBD")->setText(path);
    EXPECT_EQ(edit("Edit_IPServer")->text(), host.left(29));
    EXPECT_EQ(edit("Edit_FileBD")->text(), path.left(299));
    ASSERT_EQ(SaveSettingsFromPage(), TakeBackResult::Done);
    // What the next start connects to, as the data file holds it, is what the
    // boxes show.
    ASSERT_TRUE(SaveDataFile(false).ok());
    QFile file(DataFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray image;
    ASSERT_EQ(imagefile::Unpack(file.readAll(), image), imagefile::Unpacked::Ok);
    // The data file's record is read in order: version tag, mode byte, host, port, file.
    FieldReader r(image);
    ASSERT_TRUE(r.CheckVersionTag());
    EXPECT_EQ(r.GetByte(), 2);
    EXPECT_EQ(r.GetText(), edit("Edit_IPServer")->text());
    r.GetInteger(); // the port
    EXPECT_EQ(r.GetText(), edit("Edit_FileBD")->text());
}

} // namespace
