// The hall of a workstation of a shared server, in the real window started
// and closed as the program does, with a second workstation of the same
// server writing what its program writes: the same line changed on both at
// once, and dishes entered while the server was down, kept over a restart
// of the program.
#include "core/db/db_fixture.h"

#include "core/db/db_connection.h"
#include "core/model/model.h"
#include "core/settings/local_config.h"
#include "hall/editing/order_popup_menu.h"
#include "hall/hall_widgets.h"
#include "hall/menu/menu_browse.h"
#include "hall/tables/table_buttons.h"
#include "shell/connection_notice.h"
#include "shell/lang/program_texts.h"
#include "shell/modes.h"
#include "support/program_session.h"
#include "support/second_workstation.h"
#include "support/tcp_proxy.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>

namespace {

class TwoHalls : public ProgramSession {
protected:
    void SetUp() override {
        KAVIO_REQUIRE_DB_SERVER();
        ProgramSession::SetUp();
        dbFile = dbtest::FreshDatabaseFile();
        ASSERT_FALSE(dbFile.isEmpty());
        other = std::make_unique<testsupport::SecondWorkstation>(dbFile);
        ASSERT_TRUE(other->write({"insert into ZAVED (ID, ZAVED) values (1, 'Кафе')",
                                  "insert into TIP (ID, ID_ZAV, POZ, NAZVA, VKL) values (1, 1, 1, 'Меню', 1)",
                                  "insert into BLUDO (ID, ID_TIP, POZ, NAZVA, PORC, CENA, VKL, BESKON) values "
                                  "(100, 1, 0, 'Борщ', 300, 250, 1, 1)",
                                  "insert into BLUDO (ID, ID_TIP, POZ, NAZVA, PORC, CENA, VKL, BESKON) values "
                                  "(101, 1, 1, 'Чай', 200, 40, 1, 1)"}));
        proxy = std::make_unique<testsupport::TcpProxy>(dbtest::Env("KAVIO_FB_PORT").toInt());
        ASSERT_TRUE(SetDbCredentials(dbtest::Env("KAVIO_FB_USER"), dbtest::Env("KAVIO_FB_PASSWORD")));
        Settings& s = StartsInTheHall();
        s.DbMode = 2;
        s.ServerHost = dbtest::Env("KAVIO_FB_HOST");
        s.ServerPort = proxy->port();
        s.DbFile = dbFile;
        s.IspolZvuk = false;
        s.IspCvOfPar = false;
        s.ObnovDanBO = true;
        s.AvtoDobav = true;
        s.Pok_Predupr = false;
        SaveRestaurant();
    }
    void TearDown() override {
        ProgramSession::TearDown();
        other.reset();
        proxy.reset();
        if (!dbFile.isEmpty())
            QFile::remove(dbFile);
    }

    // Table 3 in the hall, its dishes shown.
    void atTable() {
        ASSERT_EQ(TheSettings().WorkMode, ModeHall);
        SelectTableByIndex(2);
        TheMenuWidgets()->ListBox1->setCurrentRow(0);
        SelectDishType();
    }
    static AListStol& order() { return *TheModel().ListStolK[2]->PLStol[0]; }
    // The waiter adds the dish of `row` and the hall's refresh timer fires,
    // which writes the changed order.
    void add(int row) {
        ASSERT_TRUE(Order(row));
        refresh();
    }
    void refresh() {
        QTimer* timer = form->TimerAnalizDB;
        const int interval = timer->interval();
        timer->start(1);
        QTest::qWait(150);
        timer->stop();
        timer->setInterval(interval);
    }
    // The stored lines of the order of table 3 as "dish:quantity", read by
    // the second workstation.
    QStringList stored() {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("second_ws"), false));
        q.exec(QStringLiteral("select STOLB.ID_BL, STOLB.KOLR from STOLB join STOL on STOLB.ID_STOL=STOL.ID where "
                              "STOL.NOM=2 and STOL.ZAK=0 and (STOL.DAT_OPL is null) order by STOLB.POZ"));
        QStringList out;
        while (q.next())
            out << QStringLiteral("%1:%2").arg(q.value(0).toInt()).arg(q.value(1).toDouble());
        return out;
    }
    static QStringList here() {
        QStringList out;
        for (const auto& l : order().PLStol)
            out << QStringLiteral("%1:%2").arg(l->ID).arg(l->Kol);
        return out;
    }
    // The other workstation's program stores the quantity `kol` of the
    // order's soup, a moment after this one stored it.
    void otherStoresSoup(double kol) {
        const TDateTime t = NowDateTime() + 1.0 / 86400;
        const qint32 key = order().IDZAK;
        ASSERT_GT(key, 0);
        ASSERT_TRUE(other->write({"update STOLB set KOLR=" + SqlReal(kol) + ", DAT_IZM=" + SqlReal(t) +
                                      " where ID_BL=100 and ID_STOL=" + SqlInt(key),
                                  "update STOL set DAT_IZM=" + SqlReal(t) + " where ID=" + SqlInt(key)}));
    }
    // The quantity of the order view's first line typed in through the order
    // menu's "Коррекция количества".
    void typeQuantity(const char* typed) {
        QTreeView* view = TheHallWidgets()->ListView3;
        view->setCurrentIndex(view->model()->index(0, 0));
        emit view->customContextMenuRequested(QPoint(1, 1));
        QAction* correct = nullptr;
        for (QAction* a : PopupMenu3()->actions())
            if (a->objectName() == QLatin1String("Vvod_Kol"))
                correct = a;
        ASSERT_NE(correct, nullptr);
        dialogs->inputs = {QString::fromUtf8(typed)};
        correct->trigger();
    }
    static QString notice() {
        auto* label = AForm1() ? AForm1()->findChild<QLabel*>(QStringLiteral("PassingNotice")) : nullptr;
        return label && !label->isHidden() ? label->text() : QString();
    }

    QString dbFile;
    std::unique_ptr<testsupport::SecondWorkstation> other;
    std::unique_ptr<testsupport::TcpProxy> proxy;
};

// The soup is on the order on both halls; within the same second the other
// hall stores its change of the soup, and this waiter changes it too before
// his hall has read the other's.
TEST_F(TwoHalls, TheSameLineChangedOnBothHallsAtOnceKeepsBothChanges) {
    const auto typedKept = [](const char* stored, const char* kept) {
        return ProgramText(ProgramTextId::LineTypedQtyKept).arg("1", "3", "Борщ", stored, kept);
    };
    const auto addedToCorrection = [](const char* stored, const char* added, const char* kept) {
        return ProgramText(ProgramTextId::LineAddedToCorrection).arg("1", "3", "Борщ", stored, added, kept);
    };
    struct Case {
        const char* what;
        double otherKol;            // what the other hall stored of the two soups
        std::function<void()> here; // what this waiter does
        double kept;                // the soups of the order after both
        QString told;               // the notice this waiter gets
    };
    const std::vector<Case> cases = {
        {"both add a soup", 3, [this] { add(0); }, 4, {}},
        {"the other adds two, this one adds one", 4, [this] { add(0); }, 5, {}},
        {"the other corrects to one, this one adds one", 1, [this] { add(0); }, 2, addedToCorrection("1", "1", "2")},
        {"the other adds one, this one corrects to 5", 3, [this] { typeQuantity("5"); }, 5, typedKept("3", "5")},
        {"the other corrects to one, this one corrects to 3", 1, [this] { typeQuantity("3"); }, 3, typedKept("1", "3")},
    };
    Start();
    atTable();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The order as both halls have it: two soups, stored.
        ASSERT_TRUE(Order(0));
        add(0);
        ASSERT_EQ(stored(), QStringList{"100:2"});
        otherStoresSoup(c.otherKol);
        ShowPassingNotice(QString(), 1);
        c.here();
        const QString kept = QStringLiteral("100:%1").arg(c.kept);
        EXPECT_EQ(stored(), QStringList{kept});
        EXPECT_EQ(here(), QStringList{kept});
        EXPECT_EQ(notice().toStdString(), c.told.toStdString());
        // The next round starts on a cleared table.
        ASSERT_TRUE(other->write({"delete from STOLB", "update STOL set UDAL_DT=1 where UDAL_DT is null"}));
        FreeRecordList(order().PLStol);
        order().IDZAK = 0;
        order().ZapBD = true;
    }
}

// A tea added while the server was down, the program closed before it came
// back; meanwhile the other hall added compote to the order. The next start
// sends the tea into the stored order, which keeps the other hall's compote.
TEST_F(TwoHalls, ADishEnteredWhileTheServerWasDownReachesTheStoredOrderAtTheNextStart) {
    ASSERT_TRUE(other->write({"insert into BLUDO (ID, ID_TIP, POZ, NAZVA, PORC, CENA, VKL, BESKON) values "
                              "(102, 1, 2, 'Компот', 200, 60, 1, 1)"}));
    Start();
    atTable();
    add(0);
    ASSERT_EQ(stored(), QStringList{"100:1"});
    const qint32 key = order().IDZAK;
    ASSERT_GT(key, 0);
    proxy->drop(true);
    add(1);
    EXPECT_FALSE(order().ZapBD);
    Close();

    const TDateTime t = NowDateTime();
    ASSERT_TRUE(other->write({"insert into STOLB (ID_STOL, POZ, ID_BL, KOLR, CENA, DAT_IZM) values (" + SqlInt(key) +
                                  ", 1, 102, 1, 60, " + SqlReal(t) + ")",
                              "update STOL set DAT_IZM=" + SqlReal(t) + " where ID=" + SqlInt(key)}));
    proxy->drop(false);
    Start();
    const QStringList all{"100:1", "102:1", "101:1"};
    EXPECT_EQ(stored(), all);
    EXPECT_EQ(here(), all);
    EXPECT_TRUE(order().ZapBD);
    Close();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("unsent_orders.json"))));
}

} // namespace
