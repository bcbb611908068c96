// One stored order changed on two hall workstations at the same moment, in
// the real window started as the program starts it: this hall adds a dish
// while the other pays the order, both move it to another table, or the
// kitchen ticks a dish while this hall moves it. The other workstations
// write what their programs write, on a connection of their own to the same
// server; at the same instant means inside their open transaction.
#include "two_halls_fixture.h"

#include "hall/menu/menu_browse.h"
#include "hall/tables/table_buttons.h"
#include "shell/connection_notice.h"
#include "shell/lang/program_texts.h"
#include "shell/modes.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

class OneOrderOnTwoHalls : public TwoHallsSession {
protected:
    // A few passes on a loaded machine; reached only when a pass lost what
    // it was to bring.
    static constexpr int kRefreshUntilMs = 15000;

    void SetUp() override {
        TwoHallsSession::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The moment the other workstation commits what it began.
        ASSERT_TRUE(testsupport::OpenWorkstationConnection(QStringLiteral("at_once"), dbFile));
    }
    void ConfigureRestaurant(Settings& s) override { s.OtmKuh = true; }
    void TearDown() override {
        QSqlDatabase::database(QStringLiteral("at_once"), false).close();
        QSqlDatabase::removeDatabase(QStringLiteral("at_once"));
        TwoHallsSession::TearDown();
    }

    // Table 3 in the hall with two soups on its order, stored.
    qint32 storedSoups() {
        EXPECT_EQ(TheSettings().WorkMode, ModeHall);
        SelectTableByIndex(2);
        TheMenuWidgets()->ListBox1->setCurrentRow(0);
        SelectDishType();
        EXPECT_TRUE(Order(0));
        EXPECT_TRUE(Order(0));
        EXPECT_TRUE(refreshUntil([] { return order(2).IDZAK > 0 && order(2).ZapBD; }));
        EXPECT_EQ(open(2), QStringList{"100:2"});
        return order(2).IDZAK;
    }
    static AListStol& order(int table) { return *TheModel().ListStolK[size_t(table)]->PLStol[0]; }
    // The hall's refresh timer fires, as often as needed (a few passes at
    // most) until `done`, asked after a pass started here has ended and
    // while none is on its way, so that nothing a pass brings lands after it.
    bool refreshUntil(const std::function<bool()>& done) {
        QTimer* timer = form->TimerAnalizDB;
        const int interval = timer->interval();
        const qint64 before = TheSyncGlobals().Passes;
        timer->start(1);
        const bool reached = testsupport::WaitUntil(
            [&] { return TheSyncGlobals().Passes > before && !SyncPassPending() && done(); }, kRefreshUntilMs);
        timer->stop();
        timer->setInterval(interval);
        return reached;
    }
    // The stored lines of the open orders of a table, as "dish:quantity".
    QStringList open(int table) {
        return lines(QStringLiteral("STOL.NOM=%1 and (STOL.DAT_OPL is null) and "
                                    "(STOL.UDAL_DT is null)")
                         .arg(table));
    }
    QStringList linesOf(qint32 key) { return lines(QStringLiteral("STOL.ID=%1").arg(key)); }
    QStringList lines(const QString& where) {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("second_ws"), false));
        q.exec(QStringLiteral("select STOLB.ID_BL, STOLB.KOLR from STOLB join STOL on STOLB.ID_STOL=STOL.ID where ") +
               where + QStringLiteral(" order by STOL.ID, STOLB.POZ"));
        QStringList out;
        while (q.next())
            out << QStringLiteral("%1:%2").arg(q.value(0).toInt()).arg(q.value(1).toDouble());
        return out;
    }
    static QStringList here(int table) {
        QStringList out;
        for (const auto& l : order(table).PLStol)
            out << QStringLiteral("%1:%2").arg(l->ID).arg(l->Kol);
        return out;
    }
    // The other workstation begins `statements` in a transaction of its own
    // and commits them with `then` half a second later, while this hall
    // waits for the rows they hold.
    void atOnce(const QStringList& statements, const QStringList& then) {
        QSqlDatabase db = QSqlDatabase::database(QStringLiteral("at_once"), false);
        ASSERT_TRUE(db.transaction());
        for (const QString& sql : statements) {
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
            while (q.isSelect() && q.next()) {} // a row is locked as it is fetched
        }
        QTimer::singleShot(500, [then] {
            QSqlDatabase db = QSqlDatabase::database(QStringLiteral("at_once"), false);
            for (const QString& sql : then) {
                QSqlQuery q(db);
                EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
            }
            EXPECT_TRUE(db.commit()) << db.lastError().text().toStdString();
        });
    }
    // "Перенести заказ на другой столик" from the order menu, to table
    // `number` typed in.
    void moveOrderTo(int number) {
        QAction* move = nullptr;
        for (QAction* a : PopupMenu3()->actions())
            if (a->objectName() == QLatin1String("PerenesZakaz"))
                move = a;
        ASSERT_NE(move, nullptr);
        dialogs->inputs = {QString::number(number)};
        move->trigger();
    }
    // What the other hall's move writes: the order's row leaves the open
    // ones with its lines, and a new order with them opens on table 4.
    static QStringList movedToTable4(qint32 key, qint32 newKey) {
        const QString t = SqlReal(NowDateTime());
        return {"delete from STOLB where ID_STOL=" + SqlInt(key),
                "insert into STOL (ID, ID_ZAV, COMP, NOM, ZAK, DAT_SOZD, DAT_IZM, SUMMA, SUM_ITOGO) values (" +
                    SqlInt(newKey) + ", 1, 2, 3, 0, " + t + ", " + t + ", 500, 500)",
                "insert into STOLB (ID_STOL, POZ, ID_BL, KOLR, CENA, DAT_IZM) values (" + SqlInt(newKey) +
                    ", 0, 100, 2, 250, " + t + ")"};
    }
    static QString closed(qint32 key) {
        const QString t = SqlReal(NowDateTime());
        return "update STOL set UDAL_DT=" + t + ", DAT_IZM=" + t + " where ID=" + SqlInt(key);
    }
    // The next round starts on an empty hall and server.
    void clearAll() {
        ASSERT_TRUE(other->write({"delete from STOLB", "update STOL set UDAL_DT=1 where UDAL_DT is null"}));
        for (int t : {2, 3, 4}) {
            FreeRecordList(order(t).PLStol);
            order(t).IDZAK = 0;
            order(t).ZapBD = true;
        }
        ASSERT_TRUE(refreshUntil([] { return true; }));
    }
};

// The other hall pays (or deletes) the order of table 3 while this waiter
// adds to it, before this hall's refresh has read the payment: what was
// paid is never stored again as an open order; what was added after it
// goes on a new order of its own, and the waiter is told.
TEST_F(OneOrderOnTwoHalls, WhatIsAddedToAnOrderPaidElsewhereGoesOnANewOrderAlone) {
    const auto paid = [](qint32 key) {
        const QString t = SqlReal(NowDateTime());
        return QStringList{"update STOL set DAT_OPL=" + t + ", DAT_IZM=" + t + ", OPL_COMP=2 where ID=" + SqlInt(key)};
    };
    const auto deleted = [](qint32 key) { return QStringList{closed(key)}; };
    const char* paidText = "Заказ 1 стола 3 оплачен на другом рабочем месте.";
    struct Case {
        const char* what;
        bool addFirst;                             // this waiter adds before the other closes the order
        int row;                                   // the dish added (-1: the soups lowered to one instead)
        std::function<QStringList(qint32)> closes; // what the other workstation writes
        QStringList kept;                          // the open order of table 3 afterwards, here and stored
        QString told;
    };
    const std::vector<Case> cases = {
        {"paid, then a tea added",
         false,
         1,
         paid,
         {"101:1"},
         QString::fromUtf8(paidText) + " Добавленное после оплаты записано новым заказом 1: Чай 1."},
        {"a tea added, then paid",
         true,
         1,
         paid,
         {"101:1"},
         QString::fromUtf8(paidText) + " Добавленное после оплаты записано новым заказом 1: Чай 1."},
        {"a third soup added, then paid",
         true,
         0,
         paid,
         {"100:1"},
         QString::fromUtf8(paidText) + " Добавленное после оплаты записано новым заказом 1: Борщ 1."},
        {"the soups lowered to one, then paid", true, -1, paid, {}, QString::fromUtf8(paidText)},
        {"deleted, then a tea added",
         false,
         1,
         deleted,
         {"101:1"},
         "Заказ 1 стола 3 удалён или перенесён на другом рабочем месте. Добавленное после этого записано новым "
         "заказом 1: Чай 1."},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qint32 key = storedSoups();
        ASSERT_GT(key, 0);
        ShowPassingNotice(QString(), 1);
        const auto change = [&] {
            if (c.row >= 0) {
                ASSERT_TRUE(Order(c.row));
                return;
            }
            order(2).PLStol[0]->Kol = 1;
            order(2).DAT_IZM = NowDateTime();
            order(2).ZapBD = false;
        };
        if (c.addFirst)
            change();
        ASSERT_TRUE(other->write(c.closes(key)));
        if (!c.addFirst)
            change();
        EXPECT_TRUE(refreshUntil([&] { return order(2).IDZAK != key && order(2).ZapBD; }));
        EXPECT_EQ(open(2), c.kept);
        EXPECT_EQ(here(2), c.kept);
        EXPECT_EQ(linesOf(key), QStringList{"100:2"}); // what was paid stays as it was paid
        EXPECT_EQ(notice().toStdString(), c.told.toStdString());
        clearAll();
    }
}

// Both halls move the order of table 3 at once: the other one to table 4,
// this one to table 5. One move wins; this waiter is told, and his hall
// shows the order on table 4, where it went, open there alone.
TEST_F(OneOrderOnTwoHalls, TheSameOrderMovedOnBothHallsAtOnceEndsOnOneTable) {
    struct Case {
        const char* what;
        bool sameInstant; // the other hall's move holds the order while this one moves it
    };
    Start();
    qint32 newKey = 5000;
    for (const Case& c : {Case{"the other hall moved it a moment before", false},
                          Case{"the other hall moves it at the same instant", true}}) {
        SCOPED_TRACE(c.what);
        const qint32 key = storedSoups();
        ASSERT_GT(key, 0);
        ++newKey;
        if (c.sameInstant)
            atOnce({closed(key)}, movedToTable4(key, newKey));
        else
            ASSERT_TRUE(other->write(QStringList{closed(key)} + movedToTable4(key, newKey)));
        dialogs->messages.clear();
        moveOrderTo(5);
        QStringList told;
        for (const MessageRequest& m : dialogs->messages)
            told << m.text.trimmed(); // a warning's text is set off
        EXPECT_EQ(told, QStringList{ProgramText(ProgramTextId::OrderMovedElsewhere)});
        EXPECT_TRUE(refreshUntil([] { return here(3) == QStringList{"100:2"}; }));
        EXPECT_EQ(here(2), QStringList{});
        EXPECT_EQ(here(3), QStringList{"100:2"});
        EXPECT_EQ(here(4), QStringList{});
        EXPECT_EQ(open(2), QStringList{});
        EXPECT_EQ(open(3), QStringList{"100:2"});
        EXPECT_EQ(open(4), QStringList{});
        clearAll();
    }
}

// The cook ticks the soups ready while this hall moves the order to table
// 5: the mark follows the soups to the moved order.
TEST_F(OneOrderOnTwoHalls, TheKitchensMarkFollowsTheLineToTheMovedOrder) {
    const auto tick = [](qint32 key) {
        const QString t = SqlReal(NowDateTime());
        return QStringList{"update STOLB set DAT_OTM=" + t + ", GOTBL=KOLR where ID_STOL=" + SqlInt(key) + " and POZ=0",
                           "update STOL set DAT_IZM=" + t + " where ID=" + SqlInt(key)};
    };
    struct Case {
        const char* what;
        bool sameInstant; // the kitchen's mark holds the order while this hall moves it
    };
    Start();
    for (const Case& c : {Case{"ticked a moment before the move", false}, Case{"ticked at the same instant", true}}) {
        SCOPED_TRACE(c.what);
        const qint32 key = storedSoups();
        ASSERT_GT(key, 0);
        if (c.sameInstant)
            atOnce({"select ID from STOL where ID=" + SqlInt(key) + " with lock", tick(key)[0]}, {tick(key)[1]});
        else
            ASSERT_TRUE(other->write(tick(key)));
        moveOrderTo(5);
        EXPECT_TRUE(refreshUntil([] { return order(4).IDZAK > 0 && order(4).ZapBD; }));
        EXPECT_EQ(open(4), QStringList{"100:2"});
        EXPECT_EQ(open(2), QStringList{});
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("second_ws"), false));
        q.exec(QStringLiteral("select STOLB.GOTBL, STOLB.DAT_OTM from STOLB join STOL on STOLB.ID_STOL=STOL.ID "
                              "where STOL.NOM=4 and (STOL.UDAL_DT is null)"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toDouble(), 2.0);
        EXPECT_FALSE(q.value(1).isNull());
        ASSERT_EQ(order(4).PLStol.size(), 1u);
        EXPECT_EQ(order(4).PLStol[0]->GotBl, 2.0);
        clearAll();
    }
}

// This waiter typed the soups of table 3 in as 5 and his hall stored it;
// then the other hall stores its change of the soups on top of that
// correction. Reading it back, this waiter is told what became of his
// number.
TEST_F(OneOrderOnTwoHalls, AWaiterWhoseStoredCorrectionAnotherHallChangedIsTold) {
    struct Case {
        const char* what;
        const char* otherKol;
        bool otherTyped; // the other hall typed its quantity in too (its own correction mark)
        double kept;
        QString told;
    };
    const std::vector<Case> cases = {
        {"the other hall adds one", "6", false, 6,
         ProgramText(ProgramTextId::LineCorrectionAddedElsewhere).arg("1", "3", "Борщ", "5", "1", "6")},
        {"the other hall corrects to 4", "4", true, 4,
         ProgramText(ProgramTextId::LineCorrectionReplacedElsewhere).arg("1", "3", "Борщ", "5", "4")},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qint32 key = storedSoups();
        ASSERT_GT(key, 0);
        typeQuantity("5");
        ASSERT_TRUE(refreshUntil([&] { return open(2) == QStringList{"100:5"} && order(2).ZapBD; }));
        ShowPassingNotice(QString(), 1);
        const QString t = SqlReal(NowDateTime() + 1.0 / 86400);
        ASSERT_TRUE(other->write({"update STOLB set KOLR=" + QString::fromLatin1(c.otherKol) + ", DAT_IZM=" + t +
                                      (c.otherTyped ? ", DAT_ISPR=" + t : QString()) + " where ID_STOL=" + SqlInt(key),
                                  "update STOL set DAT_IZM=" + t + " where ID=" + SqlInt(key)}));
        const QString kept = QStringLiteral("100:%1").arg(c.kept);
        EXPECT_TRUE(refreshUntil([&] { return here(2) == QStringList{kept}; }));
        EXPECT_EQ(notice().toStdString(), c.told.toStdString());
        clearAll();
    }
}

// The waiter is told in the language the program speaks: the other hall pays
// the order of table 3, this waiter adds a tea, and the refresh writes it.
struct UiLanguageCase {
    const char* name;
    int langIndex;
    const char* told;
};

class OrderPaidElsewhereInTheUiLanguage : public OneOrderOnTwoHalls,
                                          public ::testing::WithParamInterface<UiLanguageCase> {
protected:
    void ConfigureRestaurant(Settings& s) override {
        OneOrderOnTwoHalls::ConfigureRestaurant(s);
        s.LangIndex = GetParam().langIndex;
    }
};

TEST_P(OrderPaidElsewhereInTheUiLanguage, TheWaiterIsToldWhereTheAddedDishWent) {
    Start();
    const qint32 key = storedSoups();
    ASSERT_GT(key, 0);
    ShowPassingNotice(QString(), 1);
    const QString t = SqlReal(NowDateTime());
    ASSERT_TRUE(
        other->write({"update STOL set DAT_OPL=" + t + ", DAT_IZM=" + t + ", OPL_COMP=2 where ID=" + SqlInt(key)}));
    ASSERT_TRUE(Order(1));
    EXPECT_TRUE(refreshUntil([&] { return order(2).IDZAK != key && order(2).ZapBD; }));
    EXPECT_EQ(open(2), QStringList{"101:1"});
    EXPECT_EQ(notice().toStdString(), GetParam().told);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, OrderPaidElsewhereInTheUiLanguage,
    ::testing::Values(
        UiLanguageCase{"Russian", 0,
                       "Заказ 1 стола 3 оплачен на другом рабочем месте. Добавленное после оплаты записано новым "
                       "заказом 1: Чай 1."},
        UiLanguageCase{"English", 1,
                       "Order 1 of table 3 was paid at another workstation. What was added after the payment was "
                       "saved as new order 1: Чай 1."}),
    [](const ::testing::TestParamInfo<UiLanguageCase>& info) { return std::string(info.param.name); });

} // namespace
