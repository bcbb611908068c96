// The start of a network-mode workstation: the data file names the server,
// the connection opens on the test server, the establishment is checked and
// the catalogues come from the database; with the server unreachable the
// question of UI line 333 decides between local mode and the end.
#include "../../core/db/db_fixture.h"

#include "core/db/network_start.h"
#include "core/storage/datafile.h"
#include "core/storage/storage_hooks.h"
#include "core/text/ui_text.h"
#include "platform/dialogs/scripted_dialogs.h"

using namespace dbtest;

namespace {

const QString kLine333 = QStringLiteral("Сервер данных не верный. Перевести режим работы с файлом данных?");

class DbStart : public DbTest {
protected:
    // As the program wires it: the database layer, the UI line of the
    // language and a Yes/No box.
    static void WireAsTheProgram() {
        InstallDatabaseLayer();
        SetUiLineProvider([](int n) { return n == 333 ? kLine333 : QString(); });
        DataFileEnv().askYesNo = [](const QString& text) {
            MessageRequest r;
            r.text = text;
            r.buttons = MsgButtons::YesNo;
            r.icon = MsgIcon::Question;
            return Dialogs().message(r) == MsgAnswer::Yes;
        };
    }
    // The program started again in the same folder: only the files stay.
    void Restart() {
        CloseDatabase();
        ResetProgramState();
        SetExeDir(dir.path());
        WireAsTheProgram();
    }
    void SetUpDatabase() override {
        WireAsTheProgram();
        Sql("insert into ZAVED (ID, ZAVED) values (1, 'Кафе из базы')");
        Sql("insert into OB (ID, ID_ZAV, NAME, POZ) values (10, 1, 'Анна из базы', 1)");

        // The workstation's data file: network mode on this server, and a
        // staff catalogue of its own.
        auto ob = std::make_unique<AListOB>();
        ob->ID = 1;
        ob->Naim_OB = QStringLiteral("Из файла");
        TheModel().ListOB.push_back(std::move(ob));
        TheSettings().Name_Zavd = QStringLiteral("Кафе из файла");
        SaveDataFile(false);
        ASSERT_TRUE(QFile::exists(DataFilePath()));
        Restart();
    }
    void TearDown() override {
        SetNetworkLoad(nullptr);
        DbTest::TearDown();
    }

    // The data file again, now pointing at a port where nothing listens.
    void PointFileAtNoServer(bool endWhenNoServer = true) {
        ASSERT_EQ(LoadDataFile(), DataFileLoad::Loaded);
        TheSettings().ServerPort = 1;
        TheSettings().ZaprRabProg = endWhenNoServer;
        SaveDataFile(false);
        Restart();
    }

    // A statement on the test database while the program is not connected.
    void SqlOffline(const QString& sql) {
        Settings& st = TheSettings();
        st.DbMode = 2;
        st.ServerHost = Env("KAVIO_FB_HOST");
        st.ServerPort = Env("KAVIO_FB_PORT").toInt();
        st.DbFile = dbFile;
        ASSERT_TRUE(ReconnectDatabaseFromSettings());
        Sql(sql);
        Restart();
    }
};

TEST_F(DbStart, ANetworkStartLoadsTheCataloguesFromTheDatabase) {
    ScriptedDialogService dialogs;
    EXPECT_EQ(LoadDataFile(), DataFileLoad::Loaded);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(TheSettings().DbMode, 2);
    EXPECT_TRUE(IsDatabaseOpen());
    ASSERT_EQ(TheModel().ListOB.size(), 1u);
    EXPECT_EQ(TheModel().ListOB[0]->Naim_OB, "Анна из базы");
    EXPECT_EQ(TheSettings().Name_Zavd, "Кафе из базы");
    EXPECT_EQ(TheDbGlobals().ZavedFilterSql, "ID_ZAV=1");
    EXPECT_GT(TheDbGlobals().RefStamp, 40000);
}

TEST_F(DbStart, AnEstablishmentTheDatabaseDoesNotHoldKeepsTheFilesCatalogues) {
    SqlOffline("delete from ZAVED");
    ScriptedDialogService dialogs;
    EXPECT_EQ(LoadDataFile(), DataFileLoad::Loaded);
    EXPECT_EQ(TheSettings().DbMode, 2);
    ASSERT_EQ(TheModel().ListOB.size(), 1u);
    EXPECT_EQ(TheModel().ListOB[0]->Naim_OB, "Из файла");
}

TEST_F(DbStart, AnUnreachableServerAsksAndYesGoesOnInLocalMode) {
    PointFileAtNoServer(false);
    ScriptedDialogService dialogs;
    dialogs.answers = {MsgAnswer::Yes};
    EXPECT_EQ(LoadDataFile(), DataFileLoad::Loaded);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, kLine333);
    EXPECT_EQ(dialogs.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(TheSettings().DbMode, 0);
    EXPECT_FALSE(IsDatabaseOpen());
    // The file's catalogues are the copy last loaded from the database.
    ASSERT_EQ(TheModel().ListOB.size(), 1u);
    EXPECT_EQ(TheModel().ListOB[0]->Naim_OB, "Анна из базы");
}

TEST_F(DbStart, AnUnreachableServerAndNoEndsTheProgram) {
    PointFileAtNoServer();
    ScriptedDialogService dialogs;
    dialogs.answers = {MsgAnswer::No};
    EXPECT_EQ(LoadDataFile(), DataFileLoad::EndProgram);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, kLine333);
}

TEST_F(DbStart, WithTheEndOptionOnYesEndsTooUnlessCtrlIsHeld) {
    PointFileAtNoServer();
    ScriptedDialogService dialogs;
    dialogs.answers = {MsgAnswer::Yes};
    EXPECT_EQ(LoadDataFile(), DataFileLoad::EndProgram); // ZaprRabProg is on by default
    Restart();
    DataFileEnv().ctrlHeld = [] { return true; };
    dialogs.answers = {MsgAnswer::Yes};
    EXPECT_EQ(LoadDataFile(), DataFileLoad::Loaded);
    EXPECT_EQ(TheSettings().DbMode, 0);
    EXPECT_EQ(dialogs.messages.size(), 2);
}

} // namespace
