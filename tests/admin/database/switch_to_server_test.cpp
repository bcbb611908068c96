// A fresh workstation in local mode is switched to a running server from the
// Database page of the real window, saved and started again; its next order
// reaches a second workstation of the server; then it is switched back to
// local mode the same way. Skipped without the test server.
#include "core/db/db_fixture.h"

#include "core/db/db_connection.h"
#include "core/model/model.h"
#include "core/settings/local_config.h"
#include "hall/menu/menu_browse.h"
#include "hall/tables/table_buttons.h"
#include "shell/modes.h"
#include "support/program_session.h"
#include "support/refresh_pass.h"

#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTabWidget>

namespace {

class SwitchToServer : public ProgramSession {
protected:
    void SetUp() override {
        KAVIO_REQUIRE_DB_SERVER();
        ProgramSession::SetUp();
        dbFile = dbtest::FreshDatabaseFile();
        ASSERT_FALSE(dbFile.isEmpty());
        // The server's restaurant: its establishment and menu.
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QIBASE", "setup");
            db.setHostName(dbtest::Env("KAVIO_FB_HOST"));
            db.setPort(dbtest::Env("KAVIO_FB_PORT").toInt());
            db.setDatabaseName(dbFile);
            db.setUserName(dbtest::Env("KAVIO_FB_USER"));
            db.setPassword(dbtest::Env("KAVIO_FB_PASSWORD"));
            db.setConnectOptions("ISC_DPB_LC_CTYPE=UTF8");
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            for (const char* sql : {"insert into ZAVED (ID, ZAVED, ADR) values (1, 'Кафе Ромашка', 'ул. Садовая, 12')",
                                    "insert into TIP (ID, ID_ZAV, POZ, NAZVA, VKL) values (1, 1, 1, 'Супы', 1)",
                                    "insert into BLUDO (ID, ID_TIP, POZ, NAZVA, PORC, CENA, VKL, BESKON) values "
                                    "(100, 1, 0, 'Борщ', 300, 250, 1, 1)"})
                ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << sql;
            db.close();
        }
        QSqlDatabase::removeDatabase("setup");
        // The workstation as a new restaurant leaves it: local mode, its own
        // name and address, the welcome page off.
        TheSettings().Name_Zavd = QStringLiteral("Кафе Ромашка");
        TheSettings().Adr_Zavd = QStringLiteral("ул. Садовая, 12");
        TheSettings().PokPriv = false;
        TheSettings().WorkMode = ModeHall;
        TheSettings().IspCvOfPar = false;
        TheSettings().IspolZvuk = false;
        SaveRestaurant();
    }
    void TearDown() override {
        ProgramSession::TearDown();
        if (!dbFile.isEmpty())
            QFile::remove(dbFile);
    }

    template <typename T = QWidget>
    T* w(const char* name) {
        T* found = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void click(const char* name) { w<QAbstractButton>(name)->click(); }

    // The settings button of the mode bar, then the Database page.
    void openDatabasePage() {
        form->ToolBarEx1Items[4]->trigger();
        ASSERT_EQ(form->PageControl1->currentIndex(), TAForm1::PageSettings);
        w<QTabWidget>("PageControl_Nastr")->setCurrentWidget(w("TabSheet_BD"));
    }
    void save() { form->ToolBarEx2Items[0]->trigger(); }

    // The message boxes shown so far, none of them with the password.
    QStringList shown() {
        QStringList texts;
        for (const MessageRequest& r : dialogs->messages) {
            EXPECT_FALSE(r.text.contains(dbtest::Env("KAVIO_FB_PASSWORD")));
            texts << r.text.trimmed();
        }
        return texts;
    }

    QString dbFile;
};

TEST_F(SwitchToServer, FromLocalToTheServerAndBack) {
    Start();
    ASSERT_FALSE(IsDatabaseOpen());
    openDatabasePage();
    click("RadioBox_Seti");
    w<QLineEdit>("Edit_IPServer")->setText(dbtest::Env("KAVIO_FB_HOST"));
    w<QSpinBox>("SpinEdit_Portt")->setValue(dbtest::Env("KAVIO_FB_PORT").toInt());
    w<QLineEdit>("Edit_FileBD")->setText(dbFile);
    w<QLineEdit>("Edit_DbUser")->setText(dbtest::Env("KAVIO_FB_USER"));
    w<QLineEdit>("Edit_DbPassword")->setText(dbtest::Env("KAVIO_FB_PASSWORD"));
    w<QAbstractButton>("CheckBox_ObnovDanBO")->setChecked(true);
    dialogs->messages.clear();
    click("Button_ProvSoed");
    ASSERT_EQ(shown().size(), 1);
    EXPECT_TRUE(shown()[0].contains("успешно")) << shown()[0].toStdString();
    save();
    // The running program stays in local mode until the next start.
    EXPECT_EQ(TheSettings().DbMode, 0);
    EXPECT_FALSE(IsDatabaseOpen());
    Close();

    // The next start works on the server.
    Start();
    ASSERT_EQ(TheSettings().DbMode, 2) << shown().join('|').toStdString();
    ASSERT_TRUE(IsDatabaseOpen());
    // It starts where it was left, in the settings; the waiter goes to the hall.
    EXPECT_EQ(TheSettings().WorkMode, ModeSettings);
    form->ToolBarEx1Items[1]->trigger();
    ASSERT_EQ(TheSettings().WorkMode, ModeHall);
    ASSERT_EQ(TheMenuWidgets()->ListBox1->count(), 1);
    SelectTableByIndex(2);
    TheMenuWidgets()->ListBox1->setCurrentRow(0);
    SelectDishType();
    ASSERT_TRUE(Order(0));
    ASSERT_TRUE(Order(0));
    click("ButtonLabel_DobZak");
    testsupport::WaitForRefreshPass();
    Close();

    // A second workstation of the server sees the order on its next refresh.
    {
        QTemporaryDir second;
        ASSERT_TRUE(second.isValid());
        SetExeDir(second.path());
        ASSERT_TRUE(SetDbCredentials(dbtest::Env("KAVIO_FB_USER"), dbtest::Env("KAVIO_FB_PASSWORD")));
        {
            // A workstation number of its own on this computer.
            QFile conf(LocalConfigPath());
            ASSERT_TRUE(conf.open(QIODevice::Append));
            conf.write("WorkstationName=Касса 2\n");
        }
        ResetLocalConfig();
        Settings& s = TheSettings();
        s.DbMode = 2;
        s.ServerHost = dbtest::Env("KAVIO_FB_HOST");
        s.ServerPort = dbtest::Env("KAVIO_FB_PORT").toInt();
        s.DbFile = dbFile;
        s.PokPriv = false;
        s.WorkMode = ModeHall;
        s.IspCvOfPar = false;
        s.IspolZvuk = false;
        s.ObnovDanBO = true; // the hall follows the other workstations
        s.Name_Zavd = QStringLiteral("Кафе Ромашка");
        SaveDataFile(false);
        ResetProgramState();
        SetExeDir(second.path());
        Start();
        ASSERT_TRUE(IsDatabaseOpen());
        click("ButtonLabel_DobZak");
        testsupport::WaitForRefreshPass();
        const AListStol& order = *TheModel().ListStolK[2]->PLStol[0];
        ASSERT_EQ(order.PLStol.size(), 1u);
        EXPECT_EQ(order.PLStol[0]->Naim, "Борщ");
        EXPECT_DOUBLE_EQ(order.PLStol[0]->Kol, 2);
        form.reset();
        ResetProgramState();
        SetExeDir(dir.path());
    }

    // Back to local mode the same way; the local files keep the order.
    Start();
    ASSERT_TRUE(IsDatabaseOpen());
    openDatabasePage();
    EXPECT_TRUE(w<QAbstractButton>("RadioBox_Seti")->isChecked());
    click("RadioBox_Local");
    save();
    EXPECT_EQ(TheSettings().DbMode, 2);
    Close();
    Start();
    EXPECT_EQ(TheSettings().DbMode, 0);
    EXPECT_FALSE(IsDatabaseOpen());
    const AListStol& kept = *TheModel().ListStolK[2]->PLStol[0];
    ASSERT_EQ(kept.PLStol.size(), 1u);
    EXPECT_EQ(kept.PLStol[0]->Naim, "Борщ");
    shown();
    Close();
}

} // namespace
