// The hall's network refresh between workstations, on the test server: two
// or three workstations of one restaurant share their orders through it.
#include "core/base/program_state.h"
#include "workstations.h"
#include "support/refresh_pass.h"

#include "core/db/line_clash.h"

#include <QThread>

#include <functional>

using namespace synctest;
using dbtest::DbTest;

namespace {

// Two writes of one order within the same millisecond would carry the same
// change time; real edits are farther apart.
void Later() { QThread::msleep(3); }

class HallSync : public Workstations {};

TEST_F(HallSync, AnOrderTakenOnOneWorkstationAppearsOnTheOther) {
    Workstation& a = station(1);
    Workstation& b = station(2);
    const qint32 key = on(a, [] {
        AListStol& o = take(3, 1, {{100, 2}, {101, 1}}, "Анна", 3);
        testsupport::RunRefreshPass();
        EXPECT_TRUE(o.ZapBD);
        return o.IDZAK;
    });
    ASSERT_GT(key, 0);
    EXPECT_EQ(Count("select count(*) from STOL where COMP=1"), 1);

    tick(b);
    on(b, [&] {
        const AListStol& o = at(3, 1);
        EXPECT_EQ(o.IDZAK, key);
        ASSERT_EQ(o.PLStol.size(), 2u);
        EXPECT_EQ(o.PLStol[0]->ID, 100);
        EXPECT_DOUBLE_EQ(o.PLStol[0]->Kol, 2);
        EXPECT_EQ(o.PLStol[0]->Naim, QStringLiteral("Борщ"));
        EXPECT_EQ(o.PLStol[1]->ID, 101);
        EXPECT_EQ(o.Klient, 3);
        EXPECT_EQ(o.ID_OB, 7);
        EXPECT_EQ(o.Naim_OB, QStringLiteral("Анна"));
        EXPECT_TRUE(o.ZapBD);
        EXPECT_GT(o.NChek, 0);
    });
    EXPECT_TRUE(b.view.buttons.contains(3));
    // The copy is not written back by the workstation that took it over.
    tick(b);
    EXPECT_EQ(Count("select count(*) from STOL"), 1);
    EXPECT_TRUE(a.view.errors.isEmpty() && b.view.errors.isEmpty()) << b.view.errors.join('\n').toStdString();
}

TEST_F(HallSync, EachChangeMadeOnOneWorkstationReachesTheOthers) {
    Workstation& a = station(1);
    Workstation& b = station(2);
    Workstation& c = station(3);
    on(a, [] {
        take(2, 0, {{100, 1}});
        testsupport::RunRefreshPass();
    });
    tick(b);
    tick(c);

    struct Change {
        const char* what;
        std::function<void(AListStol&)> change;
        std::function<void(const AListStol&)> check;
    };
    const std::vector<Change> changes = {
        {"a line added", [](AListStol& o) { addLine(o, 101, 3); },
         [](const AListStol& o) {
             ASSERT_EQ(o.PLStol.size(), 2u);
             EXPECT_EQ(o.PLStol[1]->ID, 101);
             EXPECT_DOUBLE_EQ(o.PLStol[1]->Kol, 3);
         }},
        {"a quantity changed", [](AListStol& o) { o.PLStol[0]->Kol = 4; },
         [](const AListStol& o) { EXPECT_DOUBLE_EQ(o.PLStol[0]->Kol, 4); }},
        {"the check number", [](AListStol& o) { o.NChek = 777; }, [](const AListStol& o) { EXPECT_EQ(o.NChek, 777); }},
        {"the guests", [](AListStol& o) { o.Klient = 6; }, [](const AListStol& o) { EXPECT_EQ(o.Klient, 6); }},
        {"the worker", [](AListStol& o) { o.Naim_OB = QStringLiteral("Борис"); },
         [](const AListStol& o) {
             EXPECT_EQ(o.ID_OB, 8);
             EXPECT_EQ(o.Naim_OB, QStringLiteral("Борис"));
         }},
        {"a line removed", [](AListStol& o) { o.PLStol.pop_back(); },
         [](const AListStol& o) { EXPECT_EQ(o.PLStol.size(), 1u); }},
    };
    // The changes are made in turn on B and on C; the two others follow.
    for (size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(changes[i].what);
        Workstation& editor = i % 2 == 0 ? b : c;
        Later();
        on(editor, [&] {
            AListStol& o = at(2, 0);
            changes[i].change(o);
            touch(o);
            testsupport::RunRefreshPass();
            EXPECT_TRUE(o.ZapBD);
        });
        for (Workstation* other : {&a, &b, &c}) {
            if (other == &editor)
                continue;
            tick(*other);
            on(*other, [&] { changes[i].check(at(2, 0)); });
        }
    }
    EXPECT_EQ(Count("select count(*) from STOL"), 1);
    for (Workstation* ws : {&a, &b, &c})
        EXPECT_TRUE(ws->view.errors.isEmpty()) << ws->view.errors.join('\n').toStdString();
}

TEST_F(HallSync, AnOrderPaidOrDeletedElsewhereLeavesTheHall) {
    for (const char* column : {"DAT_OPL", "UDAL_DT"}) {
        SCOPED_TRACE(column);
        stations.clear();
        Sql("delete from STOLB");
        Sql("delete from STOL");
        Workstation& a = station(1);
        Workstation& b = station(2);
        const qint32 key = on(a, [] {
            take(4, 2, {{100, 1}});
            testsupport::RunRefreshPass();
            return at(4, 2).IDZAK;
        });
        tick(b);
        on(b, [] { TheModel().CurStol = 4; });
        Later();
        // The cash desk of A takes the payment (or the order is deleted there).
        Sql(QStringLiteral("update STOL set %1=%2, DAT_IZM=%2 where ID=%3")
                .arg(QString::fromLatin1(column), SqlReal(ServerNow()), SqlInt(key)));
        tick(b);
        on(b, [] {
            const AListStol& o = at(4, 2);
            EXPECT_TRUE(o.PLStol.empty());
            EXPECT_EQ(o.IDZAK, 0);
            EXPECT_EQ(o.NChek, 0);
        });
        EXPECT_TRUE(b.view.resets.contains(4));
        EXPECT_GE(b.view.currentShown, 1);
    }
}

TEST_F(HallSync, ANewLocalOrderInTheSamePlaceIsNeverOverwrittenNorReset) {
    Workstation& a = station(1);
    Workstation& b = station(2);
    // A keeps its new order to itself for now (automatic writing off).
    a.settings.AvtoDobav = false;
    on(a, [] { take(5, 0, {{101, 7}}, "Борис", 4); });
    const qint32 key = on(b, [] {
        take(5, 0, {{100, 1}});
        testsupport::RunRefreshPass();
        return at(5, 0).IDZAK;
    });
    auto aKeepsItsOrder = [&] {
        on(a, [] {
            const AListStol& o = at(5, 0);
            ASSERT_EQ(o.PLStol.size(), 1u);
            EXPECT_EQ(o.PLStol[0]->ID, 101);
            EXPECT_DOUBLE_EQ(o.PLStol[0]->Kol, 7);
            EXPECT_EQ(o.IDZAK, 0);
            EXPECT_FALSE(o.ZapBD);
            EXPECT_EQ(o.Klient, 4);
        });
    };
    tick(a);
    aKeepsItsOrder();
    Later();
    Sql("update STOL set DAT_OPL=" + SqlReal(ServerNow()) + ", DAT_IZM=" + SqlReal(ServerNow()) +
        " where ID=" + SqlInt(key));
    tick(a);
    aKeepsItsOrder();
    EXPECT_TRUE(a.view.resets.isEmpty());
}

TEST_F(HallSync, AnOrderReadBackFromTheStateFileIsLinkedToItsRow) {
    Workstation& a = station(1);
    Workstation& b = station(2);
    const qint32 key = on(a, [] {
        take(5, 1, {{100, 3}});
        testsupport::RunRefreshPass();
        return at(5, 1).IDZAK;
    });
    // B restarted: its state file gave it the order without its key.
    on(b, [] {
        take(5, 1, {{100, 3}});
        at(5, 1).ZapBD = true;
        at(5, 1).IDZAK = 0;
    });
    tick(b);
    on(b, [&] { EXPECT_EQ(at(5, 1).IDZAK, key); });
    Later();
    Sql("update STOL set DAT_OPL=" + SqlReal(ServerNow()) + ", DAT_IZM=" + SqlReal(ServerNow()) +
        " where ID=" + SqlInt(key));
    tick(b);
    on(b, [] { EXPECT_TRUE(at(5, 1).PLStol.empty()); });
}

TEST_F(HallSync, APlaceFreedAndTakenAgainElsewhereShowsTheNewOrder) {
    Workstation& a = station(1);
    Workstation& b = station(2);
    const qint32 first = on(a, [] {
        take(6, 0, {{100, 1}});
        testsupport::RunRefreshPass();
        return at(6, 0).IDZAK;
    });
    tick(b);
    Later();
    // B: the order is paid, and the next guests sit down at the same table.
    const qint32 second = on(b, [&] {
        Sql("update STOL set DAT_OPL=" + SqlReal(ServerNow()) + ", DAT_IZM=" + SqlReal(ServerNow()) +
            " where ID=" + SqlInt(first));
        AListStol& o = at(6, 0);
        FreeRecordList(o.PLStol);
        InitOrder(o, true, false);
        take(6, 0, {{101, 2}});
        testsupport::RunRefreshPass();
        return at(6, 0).IDZAK;
    });
    ASSERT_GT(second, first);
    tick(a);
    on(a, [&] {
        const AListStol& o = at(6, 0);
        EXPECT_EQ(o.IDZAK, second);
        ASSERT_EQ(o.PLStol.size(), 1u);
        EXPECT_EQ(o.PLStol[0]->ID, 101);
    });
}

TEST_F(HallSync, LocalEditsAreNeverReplacedByAnOlderCopy) {
    Workstation& a = station(1);
    Workstation& b = station(2);
    on(a, [] {
        take(7, 0, {{100, 1}});
        testsupport::RunRefreshPass();
    });
    tick(b);
    Later();
    // B changes the order and writes it; A corrects the quantity later but
    // has not written it yet (automatic writing off).
    on(b, [] {
        at(7, 0).PLStol[0]->Kol = 2;
        touch(at(7, 0));
        testsupport::RunRefreshPass();
    });
    Later();
    a.settings.AvtoDobav = false;
    on(a, [] {
        at(7, 0).PLStol[0]->Kol = 5;
        NoteQuantityTyped(*at(7, 0).PLStol[0]);
        touch(at(7, 0));
    });
    tick(a);
    on(a, [] {
        EXPECT_DOUBLE_EQ(at(7, 0).PLStol[0]->Kol, 5);
        EXPECT_FALSE(at(7, 0).ZapBD);
    });
    // Written later, A's change is the newer one everywhere.
    a.settings.AvtoDobav = true;
    tick(a);
    tick(b);
    on(b, [] { EXPECT_DOUBLE_EQ(at(7, 0).PLStol[0]->Kol, 5); });
}

TEST_F(HallSync, OrdersWrittenInAPassAreNotCopiedBackInIt) {
    Workstation& a = station(1);
    on(a, [] {
        take(8, 0, {{100, 1}});
        take(8, 1, {{101, 1}});
        const AListStolB* first = at(8, 0).PLStol[0].get();
        const AListStolB* second = at(8, 1).PLStol[0].get();
        testsupport::RunRefreshPass();
        // The same line records: nothing was reloaded over them.
        EXPECT_EQ(at(8, 0).PLStol[0].get(), first);
        EXPECT_EQ(at(8, 1).PLStol[0].get(), second);
    });
    EXPECT_TRUE(a.view.buttons.isEmpty());
}

TEST_F(HallSync, TheKitchensReadyMarksComeIntoTheHall) {
    Workstation& a = station(1);
    const qint32 key = on(a, [] {
        take(3, 0, {{100, 2}, {101, 1}});
        testsupport::RunRefreshPass();
        return at(3, 0).IDZAK;
    });
    Later();
    // The kitchen reports the soup ready.
    const TDateTime ready = ServerNow();
    Sql("update STOLB set GOTBL=2, DAT_OTM=" + SqlReal(ready) + " where ID_STOL=" + SqlInt(key) + " and POZ=0");
    Sql("update STOL set DAT_IZM=" + SqlReal(ready) + " where ID=" + SqlInt(key));
    tick(a);
    on(a, [&] {
        const AListStol& o = at(3, 0);
        EXPECT_DOUBLE_EQ(o.PLStol[0]->DAT_OTM, ready);
        EXPECT_DOUBLE_EQ(o.PLStol[0]->GotBl, 2);
        EXPECT_DOUBLE_EQ(o.PLStol[1]->DAT_OTM, 0);
    });
    ASSERT_EQ(a.view.alerts.size(), 1u);
    EXPECT_EQ(a.view.alerts[0].title, QStringLiteral("Готово на кухне  ") + SyncTimeText(ready));
    EXPECT_GT(a.sync.LastPollTime, 0);
    EXPECT_EQ(a.view.alerts[0].body, (QStringList{QStringLiteral("Столик № 4"), QStringLiteral("Борщ = 2")}));
    // Told once.
    tick(a);
    EXPECT_EQ(a.view.alerts.size(), 1u);

    // A line changed here but not written yet, that the kitchen then marks
    // ready: its change mark goes, and the marks are read again next pass.
    a.settings.AvtoDobav = false;
    on(a, [] {
        AListStolB& tea = *at(3, 0).PLStol[1];
        tea.DAT_OTM = kLineChangedMark;
        tea.DAT_IZM = ServerNow();
        touch(at(3, 0));
    });
    Later();
    const TDateTime teaReady = ServerNow();
    Sql("update STOLB set GOTBL=1, DAT_OTM=" + SqlReal(teaReady) + " where ID_STOL=" + SqlInt(key) + " and POZ=1");
    Sql("update STOL set DAT_IZM=" + SqlReal(teaReady) + " where ID=" + SqlInt(key));
    const TDateTime pollBefore = a.sync.LastPollTime;
    tick(a);
    EXPECT_DOUBLE_EQ(a.sync.LastPollTime, pollBefore);
    on(a, [&] { EXPECT_DOUBLE_EQ(at(3, 0).PLStol[1]->DAT_OTM, teaReady); });
    ASSERT_EQ(a.view.alerts.size(), 2u);
    EXPECT_EQ(a.view.alerts[1].body[1], QStringLiteral("Чай = 1"));
}

TEST_F(HallSync, TheCashDeskExchangesNothingAndTheKitchenRunsItsPass) {
    Workstation& a = station(1);
    Workstation& b = station(2);
    on(a, [] {
        take(1, 0, {{100, 1}});
        testsupport::RunRefreshPass();
    });
    b.settings.WorkMode = 3;
    on(b, [] { take(9, 0, {{101, 1}}); });
    tick(b);
    on(b, [] { EXPECT_TRUE(at(1, 0).PLStol.empty()); });
    EXPECT_EQ(Count("select count(*) from STOL"), 1);

    TDateTime passTime = 0;
    SetKitchenPassHook([&](TDateTime p) { passTime = p; });
    b.settings.WorkMode = 2;
    tick(b);
    EXPECT_GT(passTime, 40000);
    on(b, [] { EXPECT_TRUE(at(1, 0).PLStol.empty()); });
}

TEST_F(HallSync, AFailedPassIsReportedOnceAndTheRefreshGoesOn) {
    Workstation& a = station(1);
    on(a, [] { take(2, 0, {{100, 1}}); });
    // The server goes away.
    const QString file = a.settings.DbFile;
    a.settings.DbFile = file + QStringLiteral(".gone");
    CloseDatabase();
    tick(a);
    tick(a);
    ASSERT_EQ(a.view.errors.size(), 1);
    EXPECT_EQ(a.sync.FailedPasses, 2);
    on(a, [] { EXPECT_FALSE(at(2, 0).ZapBD); });
    EXPECT_DOUBLE_EQ(a.sync.LastPollTime, 0);

    // The timer of the refresh runs again once the failed pass ended.
    QTimer timer;
    timer.setInterval(60000);
    SetRefreshTimer(&timer);
    on(a, [] {
        RefreshTimerTick();
        EXPECT_TRUE(testsupport::WaitUntil([] { return !SyncPassPending(); }, testsupport::kRefreshPassMs));
    });
    EXPECT_TRUE(timer.isActive());
    SetRefreshTimer(nullptr);

    // Back again: the order is written on the next pass.
    a.settings.DbFile = file;
    on(a, [] { ASSERT_TRUE(ReconnectDatabaseFromSettings()); });
    tick(a);
    on(a, [] { EXPECT_TRUE(at(2, 0).ZapBD); });
    EXPECT_EQ(Count("select count(*) from STOL"), 1);
    EXPECT_GT(a.sync.LastPollTime, 0);
    // A new failure after a good pass is reported again.
    a.settings.DbFile = file + QStringLiteral(".gone");
    CloseDatabase();
    tick(a);
    EXPECT_EQ(a.view.errors.size(), 2);
}

TEST(SyncPeriods, FollowTheSettings) {
    ResetProgramState();
    Settings& s = TheSettings();
    s.MVremZaderzh = 10;
    s.KolStolik = 25;
    s.AvtoObovKI = 15;
    EXPECT_EQ(HallSyncPeriodMs(), 11000);
    EXPECT_EQ(KitchenEntrySyncPeriodMs(), 16250);
    EXPECT_EQ(OfficeSyncPeriodMs(), 50000);
    EXPECT_EQ(DataFileSyncPeriodMs(), 15000);
    EXPECT_EQ(SettingsSavedSyncPeriodMs(), 16000);
    // 30 kitchen orders over 25 tables: n = trunc(30 / 25 x 15) = 18.
    EXPECT_EQ(KitchenPassSyncPeriodMs(30), 33000);
    EXPECT_EQ(KitchenPassSyncPeriodMs(0), 15000);
    s.KolStolik = 0;
    EXPECT_EQ(KitchenPassSyncPeriodMs(30), 15000);
    ResetProgramState();
}

TEST(SyncOutsideNetworkMode, DoesNothing) {
    ResetProgramState();
    TheSettings().DbMode = 0;
    RecordingView view;
    SetSyncView(&view);
    testsupport::RunRefreshPass();
    SetSyncView(nullptr);
    EXPECT_EQ(TheSyncGlobals().Passes, 0);
    EXPECT_TRUE(view.errors.isEmpty());
}

} // namespace

namespace {

TEST_F(HallSync, ANewOrderWhoseCommitAnswerIsLostIsStoredOnce) {
    // The link goes between the commit of a new order and its answer: the
    // row is stored, the workstation does not know it. The save tried again
    // (at once on a fresh link, and at the next pass) finds its own row and
    // never stores the order a second time, nor in another place.
    Workstation& a = station(1);
    on(a, [] {
        take(5, 0, {{100, 1}, {101, 2}});
        LoseNextCommitAnswer();
        testsupport::RunRefreshPass();
        testsupport::RunRefreshPass();
    });
    EXPECT_EQ(Count("select count(*) from STOL where NOM=5"), 1);
    EXPECT_EQ(Count("select count(*) from STOLB"), 2);
    on(a, [] {
        EXPECT_GT(at(5, 0).IDZAK, 0);
        EXPECT_TRUE(at(5, 0).ZapBD);
        EXPECT_TRUE(at(5, 1).PLStol.empty());
        // A change made afterwards reaches the same row.
        addLine(at(5, 0), 100, 1);
        touch(at(5, 0));
        testsupport::RunRefreshPass();
    });
    EXPECT_EQ(Count("select count(*) from STOL where NOM=5"), 1);
    EXPECT_EQ(Count("select count(*) from STOLB"), 3);
    EXPECT_TRUE(a.view.notices.isEmpty()) << a.view.notices.join(" | ").toStdString();
}

} // namespace
