// Two hall workstations change one stored order between two refreshes: each
// keeps its own changes and takes the other's, whichever writes first.
#include "workstations.h"
#include "support/refresh_pass.h"

#include <QThread>

#include <functional>

using namespace synctest;

namespace {

void Later() { QThread::msleep(3); }

// The stored lines of the order as "dish:quantity:printed", in order.
QStringList StoredLines(qint32 key) {
    QStringList out;
    DbQuery q(QStringLiteral("select ID_BL, KOLR, KOLBR from STOLB where ID_STOL=") + SqlInt(key) +
              QStringLiteral(" order by POZ"));
    q.exec();
    while (q.next())
        out << QStringLiteral("%1:%2:%3")
                   .arg(q.intField(QStringLiteral("ID_BL")))
                   .arg(q.realField(QStringLiteral("KOLR")))
                   .arg(q.realField(QStringLiteral("KOLBR")));
    return out;
}

QStringList Lines(const AListStol& o) {
    QStringList out;
    for (const auto& l : o.PLStol)
        out << QStringLiteral("%1:%2:%3").arg(l->ID).arg(l->Kol).arg(l->BilPet);
    return out;
}

class ConcurrentEdits : public Workstations {
protected:
    void SetUpDatabase() override {
        Workstations::SetUpDatabase();
        Sql("insert into BLUDO (ID, NAZVA, PORC) values (102, 'Компот', 200)");
    }

    // Table 4, order 1: one soup, stored by A and copied by B.
    qint32 shared(Workstation& a, Workstation& b) {
        const qint32 key = on(a, [] {
            take(4, 0, {{100, 1}});
            testsupport::RunRefreshPass();
            return at(4, 0).IDZAK;
        });
        tick(b);
        return key;
    }
    // Nothing stored, and two new workstations with the order of shared().
    struct Shared {
        Workstation& a;
        Workstation& b;
        qint32 key;
    };
    Shared freshShared() {
        stations.clear();
        Sql("delete from STOLB");
        Sql("delete from STOL");
        Workstation& a = station(1);
        Workstation& b = station(2);
        return {a, b, shared(a, b)};
    }
    // B, which writes nothing by itself, adds `kol` of `dish` to the order.
    static void addUnsent(Workstation& b, qint32 dish, double kol) {
        b.settings.AvtoDobav = false;
        Later();
        on(b, [&] {
            addLine(at(4, 0), dish, kol);
            touch(at(4, 0));
        });
    }
};

TEST_F(ConcurrentEdits, ChangesMadeOnBothSidesBetweenTwoRefreshesAreAllKept) {
    struct Case {
        const char* what;
        std::function<void(AListStol&)> onA, onB;
        QStringList stored; // both sides end with these lines
    };
    const std::vector<Case> cases = {
        {"each adds a dish",
         [](AListStol& o) { addLine(o, 101, 1); },
         [](AListStol& o) { addLine(o, 102, 2); },
         {"100:1:0", "101:1:0", "102:2:0"}},
        {"A raises the soup, B adds tea",
         [](AListStol& o) { o.PLStol[0]->Kol = 3; },
         [](AListStol& o) { addLine(o, 101, 1); },
         {"100:3:0", "101:1:0"}},
        {"A removes the soup, B adds tea",
         [](AListStol& o) {
             o.PLStol.clear();
             addLine(o, 102, 1);
         },
         [](AListStol& o) { addLine(o, 101, 1); },
         {"102:1:0", "101:1:0"}},
        {"A sends the soup to the kitchen, B adds another soup line",
         [](AListStol& o) { o.PLStol[0]->BilPet = 1; },
         [](AListStol& o) { addLine(o, 100, 2); },
         {"100:1:1", "100:2:0"}},
        {"both add a soup",
         [](AListStol& o) { o.PLStol[0]->Kol = 2; },
         [](AListStol& o) { o.PLStol[0]->Kol = 2; },
         {"100:3:0"}},
        {"A adds two soups, B one",
         [](AListStol& o) { o.PLStol[0]->Kol = 3; },
         [](AListStol& o) { o.PLStol[0]->Kol = 2; },
         {"100:4:0"}},
        {"A adds a soup, B sends the soup to the kitchen",
         [](AListStol& o) { o.PLStol[0]->Kol = 2; },
         [](AListStol& o) { o.PLStol[0]->BilPet = 1; },
         {"100:2:1"}},
        {"B raises the soup that A removed",
         [](AListStol& o) {
             o.PLStol.clear();
             addLine(o, 101, 1);
         },
         [](AListStol& o) { o.PLStol[0]->Kol = 3; },
         {"101:1:0", "100:2:0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto [a, b, key] = freshShared();
        ASSERT_GT(key, 0);
        // Both change the order within the same second; A writes first.
        Later();
        on(a, [&] {
            c.onA(at(4, 0));
            touch(at(4, 0));
        });
        on(b, [&] {
            c.onB(at(4, 0));
            touch(at(4, 0));
        });
        tick(a);
        tick(b);
        tick(a);
        EXPECT_EQ(StoredLines(key), c.stored);
        for (Workstation* ws : {&a, &b})
            on(*ws, [&] {
                EXPECT_EQ(Lines(at(4, 0)), c.stored);
                EXPECT_TRUE(at(4, 0).ZapBD);
                EXPECT_TRUE(ws->view.errors.isEmpty()) << ws->view.errors.join('\n').toStdString();
            });
        // B, which wrote the merged order, shows it at once.
        EXPECT_TRUE(b.view.buttons.contains(4));
        EXPECT_EQ(Count("select count(*) from STOL"), 1);
    }
}

// The order's own values (guests, discount) changed here while its stored
// row moved on elsewhere: they are written, and the stored lines come in.
TEST_F(ConcurrentEdits, AChangeOfTheOrderAloneIsWrittenAfterTheStoredOrderMovedOn) {
    struct Case {
        const char* what;
        std::function<void(Workstation& b, qint32 key)> moveOn;
        QStringList stored;
        qint64 readyLines; // lines the kitchen marked, still marked
    };
    const std::vector<Case> cases = {
        {"the kitchen marked the soup ready",
         [](Workstation&, qint32 key) {
             const TDateTime ready = ServerNow();
             Sql("update STOLB set GOTBL=1, DAT_OTM=" + SqlReal(ready) + " where ID_STOL=" + SqlInt(key));
             Sql("update STOL set DAT_IZM=" + SqlReal(ready) + " where ID=" + SqlInt(key));
         },
         {"100:1:0"},
         1},
        {"another workstation added tea",
         [](Workstation& b, qint32) {
             on(b, [] {
                 addLine(at(4, 0), 101, 1);
                 touch(at(4, 0));
                 testsupport::RunRefreshPass();
             });
         },
         {"100:1:0", "101:1:0"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto [a, b, key] = freshShared();
        ASSERT_GT(key, 0);
        Later();
        c.moveOn(b, key);
        Later();
        on(a, [] {
            at(4, 0).Klient = 5;
            at(4, 0).Skidka = 10;
            touch(at(4, 0));
            testsupport::RunRefreshPass();
        });
        EXPECT_EQ(Count("select count(*) from STOL where KLIENT=5 and SKIDKA=10 and ID=" + SqlInt(key)), 1);
        EXPECT_EQ(StoredLines(key), c.stored);
        EXPECT_EQ(Count("select count(*) from STOLB where GOTBL=1 and DAT_OTM is not null"), c.readyLines);
        on(a, [&] {
            EXPECT_EQ(Lines(at(4, 0)), c.stored);
            EXPECT_TRUE(at(4, 0).ZapBD);
        });
        tick(b);
        on(b, [] {
            EXPECT_EQ(at(4, 0).Klient, 5);
            EXPECT_EQ(at(4, 0).Skidka, 10);
        });
    }
}

// The link goes between the commit of a rewrite and its answer: the lines
// are stored, the workstation does not know it. The save tried again (at once
// on a fresh link, and at the next pass) finds its own write there and never
// applies its changes a second time.
TEST_F(ConcurrentEdits, ARewriteWhoseCommitAnswerIsLostIsAppliedOnce) {
    struct Case {
        const char* what;
        bool otherAddsTea; // B writes tea before A's rewrite
        std::function<void(AListStol&)> onA;
        QStringList stored;
    };
    const std::vector<Case> cases = {
        {"A adds tea", false, [](AListStol& o) { addLine(o, 101, 1); }, {"100:1:0", "101:1:0"}},
        {"A raises the soup after B added tea",
         true,
         [](AListStol& o) { o.PLStol[0]->Kol = 3; },
         {"100:3:0", "101:1:0"}},
        {"A adds compote after B added tea",
         true,
         [](AListStol& o) { addLine(o, 102, 2); },
         {"100:1:0", "101:1:0", "102:2:0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto [a, b, key] = freshShared();
        ASSERT_GT(key, 0);
        Later();
        if (c.otherAddsTea)
            on(b, [] {
                addLine(at(4, 0), 101, 1);
                touch(at(4, 0));
                testsupport::RunRefreshPass();
            });
        Later();
        on(a, [&] {
            c.onA(at(4, 0));
            touch(at(4, 0));
            LoseNextCommitAnswer();
            testsupport::RunRefreshPass();
            testsupport::RunRefreshPass();
        });
        tick(a);
        EXPECT_EQ(StoredLines(key), c.stored);
        on(a, [&] { EXPECT_EQ(Lines(at(4, 0)), c.stored); });
        tick(b);
        on(b, [&] { EXPECT_EQ(Lines(at(4, 0)), c.stored); });
    }
}

TEST_F(ConcurrentEdits, AWorkstationThatDoesNotWriteYetShowsTheOtherSidesLinesWithItsOwn) {
    Workstation& a = station(1);
    Workstation& b = station(2);
    const qint32 key = shared(a, b);
    addUnsent(b, 101, 1);
    on(a, [] {
        addLine(at(4, 0), 102, 1);
        touch(at(4, 0));
        testsupport::RunRefreshPass();
    });
    tick(b);
    on(b, [] {
        EXPECT_EQ(Lines(at(4, 0)), QStringList({"100:1:0", "102:1:0", "101:1:0"}));
        EXPECT_FALSE(at(4, 0).ZapBD);
    });
    b.settings.AvtoDobav = true;
    tick(b);
    tick(a);
    EXPECT_EQ(StoredLines(key), QStringList({"100:1:0", "102:1:0", "101:1:0"}));
    on(a, [] { EXPECT_EQ(Lines(at(4, 0)), QStringList({"100:1:0", "102:1:0", "101:1:0"})); });
}

TEST_F(ConcurrentEdits, AnOrderClosedElsewhereNamesTheDishesThatWereNotSent) {
    Workstation& a = station(1);
    Workstation& b = station(2);
    const qint32 key = shared(a, b);
    addUnsent(b, 101, 2);
    Sql("update STOL set DAT_OPL=" + SqlReal(ServerNow()) + ", DAT_IZM=" + SqlReal(ServerNow()) +
        " where ID=" + SqlInt(key));
    tick(b);
    on(b, [] { EXPECT_TRUE(at(4, 0).PLStol.empty()); });
    ASSERT_EQ(b.view.notices.size(), 1);
    EXPECT_TRUE(b.view.notices[0].contains(QStringLiteral("Чай 2"))) << b.view.notices[0].toStdString();
    EXPECT_FALSE(b.view.notices[0].contains(QStringLiteral("Борщ")));
}

} // namespace
