// The kitchen pass against the test server: a hall workstation changes its
// orders, a kitchen workstation follows them on its panels.
#include "workstations.h"
#include "support/refresh_pass.h"

#include "core/db/kitchen_db.h"
#include "core/sync/kitchen_sync.h"
#include "core/base/program_state.h"

#include <QThread>

#include <map>
#include <tuple>

using namespace synctest;

namespace {

using Place = std::tuple<qint32, qint32, qint32>;
Place PlaceOf(const AListKuhn& o) { return {o.ID_ZAV, o.Stol, o.Zakaz}; }

// Panels as the kitchen pass asks for them, on a page 650 wide (two panels
// of 300 a row) and 700 high.
class RecordingKitchenView : public KitchenView {
public:
    // Only panels made by createPanel and not yet freed count as shown, so the pass learns what is
    // on screen from the placed map alone.
    bool panelShown(const AListKuhn& o) override { return placed.count(PlaceOf(o)) > 0; }
    void setCaptionImage(const AListKuhn& o, int image) override { images[PlaceOf(o)] = image; }
    void fillPanelList(AListKuhn& o, bool) override { ++fills[PlaceOf(o)]; }
    void fillPanelHeader(AListKuhn& o) override { ++headers[PlaceOf(o)]; }
    // Drops the place from placed and images and sets NPanel to -1, which is what freeSlot reads
    // to hand the slot out again; the fills and headers counts are kept, so a later pass can still
    // be compared with them.
    void freePanel(AListKuhn& o) override {
        placed.erase(PlaceOf(o));
        images.erase(PlaceOf(o));
        o.NPanel = -1;
    }
    void layoutPanels() override { ++layouts; }
    int pageWidth() override { return 650; }
    int pageHeight() override { return 700; }
    // Corners come back in the key order of placed, not in the order the panels were made.
    std::vector<QPoint> shownPanelCorners() override {
        std::vector<QPoint> corners;
        for (const auto& [place, at] : placed)
            corners.push_back(at);
        return corners;
    }
    // Gives the lowest slot below KitchenPanelCount that no order in TheModel().ListKuhn holds in
    // its NPanel, or -1 when all are held; it reads the model, not placed.
    int freeSlot() override {
        for (int i = 0; i < KitchenPanelCount; ++i) {
            bool used = false;
            for (const auto& k : TheModel().ListKuhn)
                used = used || k->NPanel == i;
            if (!used)
                return i;
        }
        return -1;
    }
    // A panel's corner is column × 302 and row × 350. On the 650 × 700 page that gives two columns
    // (x 0 and 302) and two rows (y 0 and 350), the four corners the full-screen test expects.
    // Every new panel starts with KitchenImageNew as its caption image.
    void createPanel(AListKuhn& o, int row, int column) override {
        placed[PlaceOf(o)] = QPoint(column * 302, row * 350);
        images[PlaceOf(o)] = KitchenImageNew;
    }
    void playSound(int n) override { sounds << n; }

    // Shown panels by place, each with its top-left corner.
    std::map<Place, QPoint> placed;
    // images holds the last caption image set for each place; fills and headers count the list and
    // header refills per place.
    std::map<Place, int> images, fills, headers;
    QList<int> sounds;
    int layouts = 0;
};

// The kitchen pass's texts for the numbers listed here come from this table; any other number
// falls back to SyncUiLine. The notes checked below, such as "Уменьшено 2" and "Отменён", are
// built from these lines.
QString KitchenSyncUiLine(int n) {
    static const std::map<int, QString> lines = {
        {306, "Режим Кухня"}, {340, "Добавлено"}, {341, "Уменьшено"}, {342, "Отменён"}, {656, "Готово"}};
    const auto it = lines.find(n);
    return it == lines.end() ? SyncUiLine(n) : it->second;
}

// hallChanges sleeps 3 ms before each write, so that write carries a later change time than the
// one before it.
void Later() { QThread::msleep(3); }

class KitchenSync : public Workstations {
protected:
    // The base set-up runs first, then the kitchen's lines, the pass and this recording view are
    // put in place for every station's ticks.
    void SetUpDatabase() override {
        Workstations::SetUpDatabase();
        SetUiLineProvider(KitchenSyncUiLine);
        InstallKitchenPass();
        SetKitchenView(&view);
    }
    void TearDown() override {
        // The view is unset before the base tear-down, so nothing done after it can reach the
        // member that is about to go.
        SetKitchenView(nullptr);
        Workstations::TearDown();
    }

    // Station 9 is set to WorkMode 2 inside on(k), so the setting lands on that station's state;
    // its ticks then run the kitchen pass.
    Workstation& kitchenStation() {
        Workstation& k = station(9);
        on(k, [] { TheSettings().WorkMode = 2; });
        return k;
    }
    // One pass of the kitchen; the view's sounds of that pass.
    QList<int> kitchenTick(Workstation& k) {
        // The sounds are cleared first, so the list returned holds only the sounds of this one
        // pass.
        view.sounds.clear();
        tick(k);
        EXPECT_TRUE(k.view.errors.isEmpty()) << k.view.errors.join('\n').toStdString();
        return view.sounds;
    }
    // Runs `change` on the hall's order and writes it.
    template <class F>
    void hallChanges(Workstation& hall, qint32 table, F&& change) {
        Later();
        // The change, touch and a refresh pass all run on the hall station, so the order row on
        // the server is rewritten with a newer change time.
        on(hall, [&] {
            AListStol& o = at(table, 0);
            change(o);
            touch(o);
            testsupport::RunRefreshPass();
        });
    }
    static AListStolB kitchenLine(Workstation& k, qint32 table, size_t i) {
        // Copies the line out by value from the kitchen station's model. FindKitchenOrder gives
        // nullptr once the order has left, so this is only called while the order is on the
        // kitchen.
        return on(k, [&] { return *FindKitchenOrder(table, 0, 1)->PLBlud[i]; });
    }

    RecordingKitchenView view;
};

TEST_F(KitchenSync, HallChangesReachThePanelWithNotesImagesAndSounds) {
    Workstation& hall = station(1);
    Workstation& k = kitchenStation();
    on(hall, [] {
        take(3, 0, {{100, 3}, {101, 1}}, "Анна", 2);
        testsupport::RunRefreshPass();
    });
    // The current table and order are set to values that have nothing to do with the order, so the
    // checks below can show the pass leaves them alone.
    on(k, [] {
        TheModel().CurStol = 7;
        TheModel().CurZak = 4;
    });
    EXPECT_EQ(kitchenTick(k), (QList<int>{SoundNewPanel}));
    const Place p{1, 3, 0};
    ASSERT_TRUE(view.placed.count(p));
    on(k, [] {
        ASSERT_EQ(TheModel().ListKuhn.size(), 1u);
        const AListKuhn& o = *TheModel().ListKuhn[0];
        EXPECT_EQ(o.Naim_OB, QStringLiteral("Анна"));
        EXPECT_EQ(o.Klient, 2);
        ASSERT_EQ(o.PLBlud.size(), 2u);
        EXPECT_EQ(o.PLBlud[0]->Naim, QStringLiteral("Борщ"));
        EXPECT_DOUBLE_EQ(o.PLBlud[0]->Kol, 3);
        // The hall's current table and order stay as they were.
        EXPECT_EQ(TheModel().CurStol, 7);
        EXPECT_EQ(TheModel().CurZak, 4);
    });

    struct Step {
        const char* what;
        std::function<void(AListStol&)> change;
        int image;
        QList<int> sounds;
        std::function<void()> check;
    };
    // Each note carries the difference between quantities: 3 down to 1 gives "Уменьшено 2", 1 up
    // to 4 gives "Добавлено 3", and a new line of 2 gives "Добавлено 2".
    const std::vector<Step> steps = {
        {"reduced from 3 to 1",
         [](AListStol& o) { o.PLStol[0]->Kol = 1; },
         KitchenImageQuantity,
         {SoundReduced},
         [&] {
             EXPECT_EQ(kitchenLine(k, 3, 0).PrimK, QStringLiteral("Уменьшено 2"));
             EXPECT_DOUBLE_EQ(kitchenLine(k, 3, 0).Kol, 1);
         }},
        {"raised to 4",
         [](AListStol& o) { o.PLStol[0]->Kol = 4; },
         KitchenImageQuantity,
         {SoundChanges},
         [&] { EXPECT_EQ(kitchenLine(k, 3, 0).PrimK, QStringLiteral("Добавлено 3")); }},
        {"a dish added",
         [](AListStol& o) { addLine(o, 100, 2).Prim = 1; },
         KitchenImageAdded,
         {SoundChanges},
         [&] {
             const AListStolB added = kitchenLine(k, 3, 2);
             EXPECT_EQ(added.PrimK, QStringLiteral("Добавлено 2"));
             EXPECT_EQ(added.Naim, QStringLiteral("Борщ"));
             EXPECT_EQ(added.Prim, 1);
         }},
        {"the first dish cancelled",
         [](AListStol& o) { o.PLStol.erase(o.PLStol.begin()); },
         KitchenImageReduced,
         {SoundReduced},
         [&] {
             // The hall erases its first line, but the kitchen keeps it with Kol 0 and the note
             // "Отменён". That leaves two old lines plus the added one, so the count stays 3; on
             // the next step's pass it drops to 2.
             const AListStolB gone = kitchenLine(k, 3, 0);
             EXPECT_DOUBLE_EQ(gone.Kol, 0);
             EXPECT_EQ(gone.PrimK, QStringLiteral("Отменён"));
             // The lines after it are the same lines, not new ones.
             EXPECT_EQ(on(k, [] { return FindKitchenOrder(3, 0, 1)->PLBlud.size(); }), 3u);
         }},
        {"guests changed",
         [](AListStol& o) { o.Klient = 5; },
         KitchenImageHeader,
         {SoundChanges},
         [&] {
             EXPECT_EQ(on(k, [] { return int(FindKitchenOrder(3, 0, 1)->Klient); }), 5);
             EXPECT_GE(view.headers[p], 1);
             // The cancelled line is gone on the pass after it showed.
             EXPECT_EQ(on(k, [] { return FindKitchenOrder(3, 0, 1)->PLBlud.size(); }), 2u);
         }},
    };
    // Each step is written by the hall and then followed by one kitchen pass, which must refill
    // the panel list, set the step's image and play exactly its sounds.
    for (const Step& s : steps) {
        hallChanges(hall, 3, s.change);
        const int fillsBefore = view.fills[p];
        EXPECT_EQ(kitchenTick(k), s.sounds) << s.what;
        EXPECT_EQ(view.images[p], s.image) << s.what;
        EXPECT_GT(view.fills[p], fillsBefore) << s.what;
        s.check();
    }
    on(k, [] {
        EXPECT_EQ(TheModel().CurStol, 7);
        EXPECT_EQ(TheModel().CurZak, 4);
    });
}

// An order leaves the kitchen when it is paid, or billed while ZakRZakK is 1;
// with 2 only the kitchen closes it.
TEST_F(KitchenSync, OrdersLeaveByTheRuleOfTheSetting) {
    struct Case {
        quint8 rule;
        const char* column;
        bool leaves;
    };
    // With rule 0 only DAT_OPL takes the order away, with 1 either DAT_CHEK or DAT_OPL does, and
    // with 2 neither does. Each case takes a new table, so orders left from earlier cases do not
    // mix with it.
    const Case cases[] = {
        {0, "DAT_OPL", true}, {0, "DAT_CHEK", false}, {1, "DAT_CHEK", true},
        {1, "DAT_OPL", true}, {2, "DAT_OPL", false},
    };
    Workstation& hall = station(1);
    Workstation& k = kitchenStation();
    int table = 0;
    for (const Case& c : cases) {
        ++table;
        on(k, [&] { TheSettings().ZakRZakK = c.rule; });
        const qint32 key = on(hall, [&] {
            take(table, 0, {{100, 1}});
            testsupport::RunRefreshPass();
            return at(table, 0).IDZAK;
        });
        kitchenTick(k);
        const Place p{1, table, 0};
        ASSERT_TRUE(view.placed.count(p)) << c.rule << c.column;
        // Only the column is set here, and DAT_IZM stays as it was.
        Sql(QStringLiteral("update STOL set %1=%2 where ID=%3")
                .arg(QLatin1String(c.column))
                .arg(SqlReal(ServerNow()))
                .arg(key));
        const QList<int> sounds = kitchenTick(k);
        EXPECT_EQ(view.placed.count(p) == 0, c.leaves) << int(c.rule) << c.column;
        EXPECT_EQ(sounds.contains(SoundOrderLeft), c.leaves) << int(c.rule) << c.column;
        EXPECT_EQ(on(k, [&] { return FindKitchenOrder(table, 0, 1) == nullptr; }), c.leaves);
    }
}

TEST_F(KitchenSync, ReadyMarksReachTheHallAndStayThroughItsNextWrite) {
    Workstation& hall = station(1);
    Workstation& k = kitchenStation();
    const qint32 key = on(hall, [] {
        take(2, 0, {{100, 2}, {101, 1}});
        testsupport::RunRefreshPass();
        return at(2, 0).IDZAK;
    });
    kitchenTick(k);
    // StoreDishReady writes the mark to the server, and the kitchen's own copy of the line is then
    // given the same DAT_OTM and GotBl = Kol by hand.
    const TDateTime readyAt = on(k, [&] {
        AListStolB& line = *FindKitchenOrder(2, 0, 1)->PLBlud[1];
        const TDateTime t = ServerNow();
        EXPECT_TRUE(StoreDishReady(key, line, 1, t));
        line.DAT_OTM = t;
        line.GotBl = line.Kol;
        return t;
    });
    // The server row must have the mark, with GOTBL equal to KOLR, and the order's DAT_IZM raised
    // to the ready time.
    EXPECT_EQ(
        Count(QStringLiteral("select count(*) from STOLB where ID_STOL=%1 and DAT_OTM>9999 and GOTBL=KOLR").arg(key)),
        1);
    EXPECT_EQ(
        Count(QStringLiteral("select count(*) from STOL where ID=%1 and DAT_IZM=%2").arg(key).arg(SqlReal(readyAt))),
        1);

    // The kitchen's next pass keeps the mark and writes no note for it.
    kitchenTick(k);
    EXPECT_DOUBLE_EQ(kitchenLine(k, 2, 1).DAT_OTM, readyAt);
    EXPECT_TRUE(kitchenLine(k, 2, 1).PrimK.isEmpty());

    // The hall takes it, and its next write of the order keeps it.
    tick(hall);
    EXPECT_DOUBLE_EQ(on(hall, [] { return at(2, 0).PLStol[1]->DAT_OTM; }), readyAt);
    hallChanges(hall, 2, [](AListStol& o) { o.PLStol[0]->Kol = 3; });
    kitchenTick(k);
    EXPECT_DOUBLE_EQ(kitchenLine(k, 2, 1).DAT_OTM, readyAt);
    // Readiness is judged from DAT_OTM alone: the marked line counts as ready and the unmarked one
    // does not.
    EXPECT_TRUE(KitchenLineReady(kitchenLine(k, 2, 1).DAT_OTM));
    EXPECT_FALSE(KitchenLineReady(kitchenLine(k, 2, 0).DAT_OTM));
}

TEST_F(KitchenSync, AClosedPanelComesBackOnlyWhenItsOrderChanges) {
    Workstation& hall = station(1);
    Workstation& k = kitchenStation();
    on(hall, [] {
        take(4, 0, {{100, 1}});
        testsupport::RunRefreshPass();
    });
    kitchenTick(k);
    const Place p{1, 4, 0};
    ASSERT_TRUE(view.placed.count(p));
    Later();
    // The kitchen closes it.
    on(k, [&] {
        // The close is stored with a time after the order's last write, and the panel and model
        // entry are removed by hand. The two passes that follow must not bring the panel back;
        // only the later hall write does, with SoundNewPanel.
        RememberClosedKitchenOrder(1, 4, 0, ServerNow());
        view.placed.erase(p);
        TheModel().ListKuhn.clear();
    });
    Later();
    kitchenTick(k);
    kitchenTick(k);
    EXPECT_FALSE(view.placed.count(p));
    hallChanges(hall, 4, [](AListStol& o) { addLine(o, 101, 1); });
    EXPECT_TRUE(kitchenTick(k).contains(SoundNewPanel));
    EXPECT_TRUE(view.placed.count(p));
}

// Two columns and two rows: the fifth order waits until a place frees.
TEST_F(KitchenSync, AFullScreenQueuesNewOrders) {
    Workstation& hall = station(1);
    Workstation& k = kitchenStation();
    std::vector<qint32> keys;
    for (qint32 t = 1; t <= 5; ++t)
        keys.push_back(on(hall, [t] {
            take(t, 0, {{100, 1}});
            testsupport::RunRefreshPass();
            return at(t, 0).IDZAK;
        }));
    // Four orders fill the four slots, and the fifth stays off screen on this pass and on the
    // next.
    kitchenTick(k);
    EXPECT_EQ(view.placed.size(), 4u);
    EXPECT_FALSE(view.placed.count(Place{1, 5, 0}));
    std::set<std::pair<int, int>> corners;
    for (const auto& [place, at] : view.placed)
        corners.insert({at.x(), at.y()});
    EXPECT_EQ(corners, (std::set<std::pair<int, int>>{{0, 0}, {302, 0}, {0, 350}, {302, 350}}));
    kitchenTick(k);
    EXPECT_FALSE(view.placed.count(Place{1, 5, 0}));

    // Paying for the first order frees the slot at (0, 0), and the fifth order takes that slot in
    // the same pass that removes the paid one.
    Sql(QStringLiteral("update STOL set DAT_OPL=%1 where ID=%2").arg(SqlReal(ServerNow())).arg(keys[0]));
    const QList<int> sounds = kitchenTick(k);
    EXPECT_TRUE(sounds.contains(SoundOrderLeft));
    EXPECT_TRUE(sounds.contains(SoundNewPanel));
    const Place fifth{1, 5, 0};
    EXPECT_TRUE(view.placed.count(fifth));
    EXPECT_EQ(view.placed[fifth], QPoint(0, 0));
}

// A failed read ends the pass: the screen keeps its orders.
TEST_F(KitchenSync, ADatabaseErrorLeavesTheScreenAsItWas) {
    Workstation& hall = station(1);
    Workstation& k = kitchenStation();
    on(hall, [] {
        take(6, 0, {{100, 1}});
        testsupport::RunRefreshPass();
    });
    kitchenTick(k);
    ASSERT_EQ(view.placed.size(), 1u);
    // The kitchen asks for a column the server no longer has.
    on(k, [] { TheSettings().ZakRZakK = 1; });
    // With ZakRZakK at 1 the kitchen reads DAT_CHEK, so dropping that column makes its read fail.
    // The pass then reports an error and leaves both the panels and ListKuhn as they were.
    Sql("alter table STOL drop DAT_CHEK");
    tick(k);
    EXPECT_FALSE(k.view.errors.isEmpty());
    EXPECT_EQ(view.placed.size(), 1u);
    EXPECT_EQ(on(k, [] { return TheModel().ListKuhn.size(); }), 1u);
}

TEST(KitchenPeriod, GrowsWithTheOrdersAndNeverDividesByZeroTables) {
    ResetSettings();
    struct Case {
        int tables, orders, ms;
    };
    // The expected figures fit 15000 plus 1000 × trunc(orders / tables × 15). For 24 orders over
    // 25 tables that is trunc(14.4) = 14, giving 29000. Zero orders or zero tables give the plain
    // 15000.
    for (const Case c : {Case{25, 30, 33000}, Case{25, 0, 15000}, Case{25, 24, 29000}, Case{0, 30, 15000}}) {
        TheSettings().KolStolik = c.tables;
        EXPECT_EQ(KitchenPassSyncPeriodMs(c.orders), c.ms) << c.tables << " " << c.orders;
    }
    ResetSettings();
}

} // namespace
