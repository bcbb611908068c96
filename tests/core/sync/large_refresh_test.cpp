// A refresh that brings many orders at once (a busy evening: every table
// changed elsewhere, or the kitchen marking dishes ready all over the hall):
// the UI thread waits for the database a few times per pass, however many
// orders come, and the orders and marks all arrive.
#include "workstations.h"

#include "core/db/db_thread.h"

#include <QThread>

#include <vector>

using namespace synctest;

namespace {

class LargeRefresh : public Workstations {
protected:
    // Orders of another workstation on tables `firstTable`.., five a table,
    // two lines each, changed now.
    std::vector<qint32> storeOrders(int n, int firstTable) {
        std::vector<qint32> keys;
        const TDateTime now = ServerNow();
        for (int i = 0; i < n; ++i) {
            DbQuery q(
                QStringLiteral("insert into STOL (ID_ZAV, COMP, NOM, ZAK, NCHET, KLIENT, DAT_SOZD, DAT_IZM, "
                               "SUMMA, SUM_ITOGO) values (1, 2, :f0, :f1, :f2, 2, :f3, :f3, 300, 300) returning ID"));
            q.setInt(0, firstTable + i / 5);
            q.setInt(1, i % 5);
            q.setInt(2, 100 + i);
            q.setReal(3, now);
            q.exec();
            keys.push_back(q.intField(QStringLiteral("ID")));
            q.finish();
            for (int l = 0; l < 2; ++l)
                Sql("insert into STOLB (ID_STOL, POZ, ID_BL, KOLR, PORC, CENA, DAT_IZM) values (" +
                    SqlInt(keys.back()) + ", " + SqlInt(l) + ", " + SqlInt(100 + l) + ", 1, 250, 150, " + SqlReal(now) +
                    ")");
        }
        return keys;
    }

    // The kitchen marks the first line of each order ready.
    static TDateTime markReady(const std::vector<qint32>& keys) {
        QThread::msleep(3);
        const TDateTime t = ServerNow();
        for (qint32 key : keys) {
            Sql("update STOLB set GOTBL=KOLR, DAT_OTM=" + SqlReal(t) + " where ID_STOL=" + SqlInt(key) + " and POZ=0");
            Sql("update STOL set DAT_IZM=" + SqlReal(t) + " where ID=" + SqlInt(key));
        }
        return t;
    }

    // The database calls the UI thread waited for during one pass.
    static qint64 callsOfPass(Workstation& ws) {
        const qint64 before = DbCallsHandedOver();
        tick(ws);
        return DbCallsHandedOver() - before;
    }
};

TEST_F(LargeRefresh, ThePassWaitsAFewTimesHoweverManyOrdersCome) {
    Workstation& a = station(1);
    a.settings.KolStolik = 30;
    tick(a); // the first pass: nothing stored yet
    ASSERT_EQ(a.sync.FailedPasses, 0);

    struct Case {
        int orders, firstTable;
    };
    std::vector<qint64> copies, marks;
    for (const Case c : {Case{5, 0}, Case{100, 2}}) {
        SCOPED_TRACE(c.orders);
        const std::vector<qint32> keys = storeOrders(c.orders, c.firstTable);
        copies.push_back(callsOfPass(a));
        on(a, [&] {
            for (int i = 0; i < c.orders; ++i) {
                const AListStol& o = at(c.firstTable + i / 5, i % 5);
                ASSERT_EQ(o.IDZAK, keys[size_t(i)]);
                ASSERT_EQ(o.PLStol.size(), 2u);
                EXPECT_EQ(o.PLStol[1]->Naim, QStringLiteral("Чай"));
            }
        });

        const size_t alertsBefore = a.view.alerts.size();
        const TDateTime ready = markReady(keys);
        marks.push_back(callsOfPass(a));
        on(a, [&] {
            for (int i = 0; i < c.orders; ++i) {
                const AListStol& o = at(c.firstTable + i / 5, i % 5);
                EXPECT_DOUBLE_EQ(o.PLStol[0]->DAT_OTM, ready);
                EXPECT_DOUBLE_EQ(o.PLStol[0]->GotBl, 1);
                EXPECT_DOUBLE_EQ(o.PLStol[1]->DAT_OTM, 0);
            }
        });
        EXPECT_EQ(a.view.alerts.size() - alertsBefore, size_t(c.orders));
        // The marks are taken once.
        const size_t told = a.view.alerts.size();
        tick(a);
        EXPECT_EQ(a.view.alerts.size(), told);
    }
    EXPECT_EQ(a.sync.FailedPasses, 0);
    // Twenty times the orders, the same waits; and few of them.
    EXPECT_EQ(copies[1], copies[0]);
    EXPECT_EQ(marks[1], marks[0]);
    EXPECT_LE(copies[1], 8);
    EXPECT_LE(marks[1], 8);
}

} // namespace
