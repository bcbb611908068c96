// The hall of a workstation of a shared server, in the real window started
// and closed as the program does, with a second workstation of the same
// server writing what its program writes: the same line changed on both at
// once, an older program's database taken over, and dishes entered while the
// server was down, kept over a restart of the program.
#include "core/db/db_fixture.h"

#include "core/db/db_connection.h"
#include "core/model/model.h"
#include "core/sync/sync_tick.h"
#include "core/settings/local_config.h"
#include "hall/editing/order_popup_menu.h"
#include "hall/hall_widgets.h"
#include "hall/menu/menu_browse.h"
#include "hall/tables/table_buttons.h"
#include "shell/connection_notice.h"
#include "shell/lang/program_texts.h"
#include "shell/modes.h"
#include "support/program_session.h"
#include "support/refresh_pass.h"
#include "two_halls_fixture.h"
#include "support/second_workstation.h"
#include "support/tcp_proxy.h"
#include "support/wait_until.h"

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

class TwoHalls : public TwoHallsSession {
protected:
    // Table 3 in the hall, its dishes shown.
    void atTable() {
        testsupport::WaitForRefreshPass(); // the hall entry's
        ASSERT_EQ(TheSettings().WorkMode, ModeHall);
        SelectTableByIndex(2);
        TheMenuWidgets()->ListBox1->setCurrentRow(0);
        SelectDishType();
    }
    static AListStol& order() { return *TheModel().ListStolK[2]->PLStol[0]; }
    // The waiter adds the dish of `row` and the hall's refresh timer fires,
    // which writes the changed order (with `serverUp`; else the pass fails).
    void add(int row, bool serverUp = true) {
        ASSERT_TRUE(Order(row));
        refresh(serverUp);
    }
    void refresh(bool serverUp = true) {
        QTimer* timer = form->TimerAnalizDB;
        const int interval = timer->interval();
        const qint64 before = TheSyncGlobals().Passes;
        timer->start(1);
        // A pass started after the change and ended, with the change written
        // when the server is up: however long this machine takes for it,
        // within the refresh's own bounds.
        KAVIO_ASSERT_SOON(TheSyncGlobals().Passes > before && !SyncPassPending() && (order().ZapBD || !serverUp),
                          15000);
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
    // order's soup, a moment after this one stored it: typed in (a
    // correction, with its mark) or not (added, or lowered by an older
    // program, which writes no mark).
    enum class Stored { Added, Typed };
    void otherStoresSoup(double kol, Stored how = Stored::Added) {
        const TDateTime t = NowDateTime() + 1.0 / 86400;
        const qint32 key = order().IDZAK;
        ASSERT_GT(key, 0);
        const QString mark = how == Stored::Typed ? ", DAT_ISPR=" + SqlReal(t) : QString();
        ASSERT_TRUE(other->write({"update STOLB set KOLR=" + SqlReal(kol) + ", DAT_IZM=" + SqlReal(t) + mark +
                                      " where ID_BL=100 and ID_STOL=" + SqlInt(key),
                                  "update STOL set DAT_IZM=" + SqlReal(t) + " where ID=" + SqlInt(key)}));
    }
    // Whether the stored soup of table 3 carries the mark of a correction.
    bool storedSoupCorrected() {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("second_ws"), false));
        q.exec(QStringLiteral("select STOLB.DAT_ISPR from STOLB join STOL on STOLB.ID_STOL=STOL.ID where "
                              "STOL.NOM=2 and STOL.ZAK=0 and (STOL.DAT_OPL is null) and STOLB.ID_BL=100"));
        return q.next() && !q.value(0).isNull();
    }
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
    const auto addOne = [this] { add(0); };
    const auto typeIn = [this](const char* typed) { return [this, typed] { typeQuantity(typed); }; };
    struct Case {
        const char* what;
        double otherKol;            // what the other hall stored of the two soups
        Stored how;                 // and how
        std::function<void()> here; // what this waiter does
        double kept;                // the soups of the order after both
        QString told;               // the notice this waiter gets
        bool corrected;             // the stored soup is marked corrected
    };
    const std::vector<Case> cases = {
        {"both add a soup", 3, Stored::Added, addOne, 4, {}, false},
        {"the other adds two, this one adds one", 4, Stored::Added, addOne, 5, {}, false},
        {"the other corrects to one unmarked, this one adds one", 1, Stored::Added, addOne, 2,
         addedToCorrection("1", "1", "2"), false},
        {"the other adds one, this one corrects to 5", 3, Stored::Added, typeIn("5"), 5, typedKept("3", "5"), true},
        {"the other corrects to one unmarked, this one corrects to 3", 1, Stored::Added, typeIn("3"), 3,
         typedKept("1", "3"), true},
        {"the other corrects to 5, this one adds one", 5, Stored::Typed, addOne, 6, addedToCorrection("5", "1", "6"),
         true},
        {"the other corrects to one, this one adds one", 1, Stored::Typed, addOne, 2, addedToCorrection("1", "1", "2"),
         true},
        {"the other corrects to 4, this one corrects to 5", 4, Stored::Typed, typeIn("5"), 5, typedKept("4", "5"),
         true},
        {"an older program raises to 5 unmarked, this one adds one", 5, Stored::Added, addOne, 6, {}, false},
    };
    Start();
    atTable();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The order as both halls have it: two soups, stored.
        ASSERT_TRUE(Order(0));
        add(0);
        ASSERT_EQ(stored(), QStringList{"100:2"});
        otherStoresSoup(c.otherKol, c.how);
        ShowPassingNotice(QString(), 1);
        c.here();
        const QString kept = QStringLiteral("100:%1").arg(c.kept);
        EXPECT_EQ(stored(), QStringList{kept});
        EXPECT_EQ(here(), QStringList{kept});
        EXPECT_EQ(notice().toStdString(), c.told.toStdString());
        EXPECT_EQ(storedSoupCorrected(), c.corrected);
        // The next round starts on a cleared table.
        ASSERT_TRUE(other->write({"delete from STOLB", "update STOL set UDAL_DT=1 where UDAL_DT is null"}));
        FreeRecordList(order().PLStol);
        order().IDZAK = 0;
        order().ZapBD = true;
    }
}

// The database of an older program: STOLB without the correction mark, an
// open order on table 3. The program's start adds the column, and the order
// with its line is there as it was; a quantity typed in then is stored
// marked.
TEST_F(TwoHalls, AnOlderProgramsDatabaseGetsTheCorrectionMarkAndKeepsItsOrders) {
    ASSERT_TRUE(other->write({"alter table STOLB drop DAT_ISPR"}));
    const QString t = SqlReal(NowDateTime());
    ASSERT_TRUE(other->write({QStringLiteral("insert into STOL (ID, ID_ZAV, NOM, ZAK, NCHET, DAT_SOZD, DAT_IZM, SUMMA, "
                                             "SUM_ITOGO) values (50, 1, 2, 0, 1, %1, %1, 500, 500)")
                                  .arg(t),
                              QStringLiteral("insert into STOLB (ID_STOL, POZ, ID_BL, KOLR, CENA, DAT_IZM) values "
                                             "(50, 0, 100, 2, 250, %1)")
                                  .arg(t)}));
    const auto hasColumn = [] {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("second_ws"), false));
        q.exec(QStringLiteral("select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME='STOLB' and "
                              "RDB$FIELD_NAME='DAT_ISPR'"));
        return q.next() && q.value(0).toInt() == 1;
    };
    ASSERT_FALSE(hasColumn());
    Start();
    EXPECT_TRUE(hasColumn());
    atTable();
    EXPECT_EQ(stored(), QStringList{"100:2"});
    EXPECT_EQ(here(), QStringList{"100:2"});
    EXPECT_FALSE(storedSoupCorrected());
    typeQuantity("5");
    EXPECT_EQ(stored(), QStringList{"100:5"});
    EXPECT_TRUE(storedSoupCorrected());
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
    add(1, false);
    EXPECT_FALSE(order().ZapBD);
    Close();

    const TDateTime t = NowDateTime();
    ASSERT_TRUE(other->write({"insert into STOLB (ID_STOL, POZ, ID_BL, KOLR, CENA, DAT_IZM) values (" + SqlInt(key) +
                                  ", 1, 102, 1, 60, " + SqlReal(t) + ")",
                              "update STOL set DAT_IZM=" + SqlReal(t) + " where ID=" + SqlInt(key)}));
    proxy->drop(false);
    Start();
    testsupport::WaitForRefreshPass(); // the hall entry's
    const QStringList all{"100:1", "102:1", "101:1"};
    EXPECT_EQ(stored(), all);
    EXPECT_EQ(here(), all);
    EXPECT_TRUE(order().ZapBD);
    Close();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("unsent_orders.json"))));
}

} // namespace
