// The staff's actions on the program's main link after the database server
// restarted (every link dropped), on a server of the test's own: the cook's
// tick on the kitchen screen and the Database page's "Очистить" and
// "Восстановить" each open the link again and do their work, whether the
// refresh found the server back first or the action is the first step.
#include "../../core/db/db_fixture.h"

#include "admin/settings/settings_page.h"
#include "core/db/kitchen_db.h"
#include "core/db/order_archive.h"
#include "core/db/order_db.h"
#include "core/db/network_start.h"
#include "core/db/reference_db.h"
#include "core/model/records_ops.h"
#include "core/storage/storage_hooks.h"
#include "core/sync/kitchen_sync.h"
#include "core/sync/sync_tick.h"
#include "core/text/ui_text.h"
#include "kitchen/kitchen_area.h"
#include "kitchen/kitchen_panel.h"
#include "kitchen/kitchen_screen.h"
#include "platform/camera/fake_camera_source.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "shell/lang/program_texts.h"
#include "shell/main_window.h"
#include "support/private_server.h"
#include "support/wait_until.h"

#include <QAbstractButton>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include <functional>

using namespace dbtest;

namespace {

// Each test runs on a server of its own, started in SetUp and stopped last in TearDown, with the
// program connected to it, reference data holding establishment 1 and dish 100 (Борщ), a main
// form, and a kitchen page with the kitchen screen installed on it.
class RestartPaths : public ::testing::Test {
protected:
    // Order matters: globals are reset before the exe dir and server are set up, the database
    // layer is installed only after the program's link is open, and reference data is loaded after
    // the two inserts so it contains them. Every UI line n reads as "line n", so texts do not
    // depend on a language file.
    void SetUp() override {
        KAVIO_REQUIRE_DB_SERVER();
        ASSERT_TRUE(dir.isValid());
        ResetAll();
        SetExeDir(dir.path());
        ASSERT_TRUE(server.start());
        ASSERT_TRUE(server.connectProgram()) << LastDatabaseError().toStdString();
        InstallDatabaseLayer();
        InstallSyncTick(nullptr);
        SetUiLineProvider([](int n) { return QStringLiteral("line %1").arg(n); });
        Settings& s = TheSettings();
        s.IspolZvuk = false;
        s.ZvukKuh = false;
        s.OtmKuh = true;
        TheDbGlobals().CompId = 1;
        DbExec(QStringLiteral("insert into ZAVED (ID, ZAVED) values (1, 'Кафе')"));
        DbExec(QStringLiteral("insert into BLUDO (ID, NAZVA, PORC) values (100, 'Борщ', 300)"));
        ASSERT_TRUE(LoadReferenceData(true, true));
        dialogs = std::make_unique<ScriptedDialogService>();
        form = std::make_unique<TAForm1>();
        form->resize(1280, 800);
        camera = std::make_unique<FakeCameraSource>();
        kitchenPage = std::make_unique<QWidget>();
        kitchenPage->resize(650, 700);
        InstallKitchenScreen(kitchenPage.get());
    }
    // The kitchen list and widgets go before ResetAll, and the server is stopped only after
    // everything that works through the program's link has been torn down.
    void TearDown() override {
        FreeKitchenList();
        form.reset();
        kitchenPage.reset();
        camera.reset();
        dialogs.reset();
        ResetAll();
        server.stop();
    }

    // An open order of table `nom` with two soups, shown on the kitchen
    // screen by a kitchen pass.
    qint32 kitchenOrder(qint32 nom) {
        TheSettings().WorkMode = 2;
        const TDateTime now = ServerNow();
        // :f1 is bound once and fills both DAT_SOZD and DAT_IZM, so the order and its line carry
        // the same server time.
        DbQuery q(QStringLiteral("insert into STOL (ID_ZAV, NOM, ZAK, KLIENT, DAT_SOZD, DAT_IZM) values "
                                 "(1, :f0, 0, 2, :f1, :f1) returning ID"));
        q.setInt(0, nom);
        q.setReal(1, now);
        q.exec();
        const qint32 key = q.intField(QStringLiteral("ID"));
        q.finish();
        DbExec(QStringLiteral("insert into STOLB (ID_STOL, POZ, ID_BL, KOLR, PORC, DAT_IZM) values (%1, 0, 100, 2, "
                              "300, %2)")
                   .arg(key)
                   .arg(SqlReal(now)));
        // Without this pass the kitchen screen has no panel for the order, and kitchenList would
        // return null.
        tick();
        return key;
    }
    // One refresh pass, as the timer starts it, run to its end (its probe
    // first, then the pass).
    static void tick() {
        // SyncTick starts the pass; waiting up to 15 s for SyncPassPending to clear means the next
        // step never overlaps a pass still running.
        SyncTick();
        EXPECT_TRUE(testsupport::WaitUntil([] { return !SyncPassPending(); }, 15000)) << "the pass never ended";
    }
    static QTableWidget* kitchenList(qint32 nom) {
        // Either step can come back empty, so the result is null when the order or its panel is
        // missing; callers assert on it.
        AListKuhn* k = FindKitchenOrder(nom, 0, 1);
        KitchenPanel* p = k ? PanelOfOrder(*k) : nullptr;
        return p ? p->List : nullptr;
    }
    // The Database page of the settings, its clearing date `day`.
    QWidget* databasePage(qint32 day) {
        TheSettings().WorkMode = 4;
        // The page is shown only once per test; later calls only change the clearing date.
        if (!settingsShown) {
            settingsShown = true;
            EXPECT_TRUE(ShowSettingsPage(false));
            if (auto* pages = TheSettingsPageState().root->findChild<QTabWidget*>(QStringLiteral("PageControl_Nastr")))
                pages->setCurrentWidget(
                    TheSettingsPageState().root->findChild<QWidget*>(QStringLiteral("TabSheet_BD")));
        }
        QWidget* root = TheSettingsPageState().root;
        auto* date = root->findChild<QDateEdit*>(QStringLiteral("DateEdit_ClearBD"));
        EXPECT_NE(date, nullptr);
        if (date)
            date->setDate(QDate(1899, 12, 30).addDays(day));
        return root;
    }
    static void click(QWidget* root, const char* name) {
        auto* b = root->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        // QAbstractButton::click does nothing on a disabled button, so this check makes a disabled
        // button fail the test instead of passing it by.
        ASSERT_TRUE(b->isEnabled()) << name;
        b->click();
    }
    // A paid order of long ago with one line in the archive table or not.
    static qint32 oldPaidOrder(qint32 day, bool archived) {
        // The time is midday of `day`, e.g. day 100 gives "100.5", and it is used as the creation
        // time, the payment time and the line's change time.
        const QString t = SqlInt(day) + QStringLiteral(".5");
        DbQuery q(
            QStringLiteral("insert into STOL (ID_ZAV, NOM, ZAK, SUMMA, DAT_SOZD, DAT_OPL) values (1, 1, 0, 10, ") + t +
            QStringLiteral(", ") + t + QStringLiteral(") returning ID"));
        q.exec();
        const qint32 key = q.intField(QStringLiteral("ID"));
        q.finish();
        // With `archived` the single line is written to STOLBARH instead of STOLB.
        DbExec(QStringLiteral("insert into ") + (archived ? QStringLiteral("STOLBARH") : QStringLiteral("STOLB")) +
               QStringLiteral(" (ID_STOL, POZ, ID_BL, KOLR, CENA, DAT_IZM) values (") + SqlInt(key) +
               QStringLiteral(", 0, 100, 1, 10, ") + t + u')');
        return key;
    }

    QTemporaryDir dir;
    testsupport::PrivateServer server;
    std::unique_ptr<ScriptedDialogService> dialogs;
    std::unique_ptr<FakeCameraSource> camera; // no camera attached
    std::unique_ptr<TAForm1> form;
    std::unique_ptr<QWidget> kitchenPage;
    // Keeps ShowSettingsPage to one call per test, however many paths use the page.
    bool settingsShown = false;
};

// Four paths under two timings give eight runs in a row on one server; `table` grows once per run,
// so each run has its own table, order day or establishment name and cannot match a row left by an
// earlier run.
TEST_F(RestartPaths, EachActionAfterTheServerRestartedDoesItsWork) {
    // The whole-day part of the server's date-time, in the same day count that databasePage and
    // oldPaidOrder use.
    const qint32 today = qint32(ServerNow());
    struct Path {
        const char* what;
        // Before the restart: what the action needs, shown. After it: the
        // action, and whether its work reached the server.
        std::function<void()> prepare, act;
        std::function<bool()> done;
    };
    qint32 table = 0;
    qint32 key = 0;
    const std::vector<Path> paths = {
        {"the cook's tick", [&] { key = kitchenOrder(++table); },
         [&] {
             QTableWidget* list = kitchenList(table);
             ASSERT_NE(list, nullptr);
             list->item(0, 0)->setCheckState(Qt::Checked);
         },
         [&] {
             return CountRows(QStringLiteral("select count(*) from STOLB where ID_STOL=%1 and GOTBL=2 and "
                                             "DAT_OTM>9999")
                                  .arg(key)) == 1;
         }},
        {"\"Очистить\"", [&] { key = oldPaidOrder(today - 400 - table++, false); },
         [&] {
             QWidget* root = databasePage(today - 100);
             dialogs->answers.push_back(MsgAnswer::Yes);
             click(root, "Button_ClearBD");
         },
         [&] { return CountRows(QStringLiteral("select count(*) from ARH_STOL where ID=%1").arg(key)) == 1; }},
        {"\"Восстановить\"",
         [&] {
             // The order is archived before the restart; the restore date, 800 days back, lies
             // before its day, which is at least 400 days back, and done checks that the order is
             // back in STOL.
             key = oldPaidOrder(today - 400 - table++, true);
             ArchiveOrdersBefore(today - 100, 1);
         },
         [&] {
             QWidget* root = databasePage(today - 800);
             dialogs->answers.push_back(MsgAnswer::Yes);
             click(root, "Button_Vostanov");
         },
         [&] { return CountRows(QStringLiteral("select count(*) from STOL where ID=%1").arg(key)) == 1; }},
        {"\"Изменить\" an establishment", [&] { ++table; },
         [&] {
             QWidget* root = databasePage(today);
             auto* list = root->findChild<QTreeWidget*>(QStringLiteral("ListView_BD"));
             ASSERT_TRUE(list && list->topLevelItemCount() > 0);
             list->setCurrentItem(list->topLevelItem(0));
             for (const auto& [name, text] : {std::pair{"Edit_PREDPR", QStringLiteral("ООО Кафе")},
                                              std::pair{"Edit_ZAVED", QStringLiteral("Зал %1").arg(table)}})
                 if (auto* edit = root->findChild<QLineEdit*>(QString::fromLatin1(name)))
                     edit->setText(text);
             click(root, "Button_DB_Korrk");
         },
         [&] {
             // Passes only if the row of establishment 1 now holds this run's name.
             return CountRows(QStringLiteral("select count(*) from ZAVED where ID=1 and ZAVED='Зал %1'").arg(table)) ==
                    1;
         }},
    };
    struct When {
        const char* what;
        bool refreshFirst; // the refresh found the server gone and back before the action
    };
    // The outer loop is the timing, so all four paths run once with the refresh first and then
    // again as the first step.
    for (const When when : {When{"the refresh found the server back first", true},
                            When{"the action is the first step after the restart", false}})
        for (const Path& path : paths) {
            SCOPED_TRACE(std::string(path.what) + ", " + when.what);
            path.prepare();
            ASSERT_TRUE(server.restart());
            // The first pass finds the link gone and the second finds the server back, so the
            // action starts on a link the refresh has reopened.
            if (when.refreshFirst) {
                tick(); // the link is gone
                tick(); // and back
            }
            // Clearing here leaves only the messages the action itself raised.
            dialogs->messages.clear();
            path.act();
            QStringList told;
            for (const MessageRequest& m : dialogs->messages)
                told << m.text;
            // Each message is checked for the staff's connection-error text, and the joined
            // messages are printed on failure.
            EXPECT_FALSE(told.join(u'\n').contains(DbErrorStaffText(DbErrorKind::Connection)))
                << told.join(u'\n').toStdString();
            EXPECT_TRUE(path.done()) << told.join(u'\n').toStdString();
        }
}

} // namespace
