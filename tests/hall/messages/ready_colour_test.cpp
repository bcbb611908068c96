// The kitchen's ready marks reach the order view of a hall on the test
// server: the rows of a dish marked ready are painted in the ready colour at
// the next refresh, in the hall that took the order and in a hall that copied
// it from another workstation.
#include "../network_hall_fixture.h"

#include "support/wait_until.h"
#include "core/db/kitchen_db.h"
#include "hall/hall_widgets.h"
#include "hall/orderview/order_view.h"
#include "platform/desktop/colors.h"

#include <QEvent>
#include <QTest>
#include <QTimer>
#include <QTreeView>

namespace {

constexpr TColor kReady = 0x0033CC33;

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

class ReadyColour : public NetworkHallTest {
protected:
    void ConfigureHall() override {
        TheSettings().IPrim = true;
        TheSettings().IPrimGotov = kReady;
    }
    // One pass driven by hand: the test looks at what that very pass
    // painted.
    void refresh() {
        testsupport::RunRefreshPass();
        QTest::qWait(30);
    }
    static bool paintedReady(int row) { return OrderRowBackground(row) == ToQColor(kReady); }
    // The kitchen marks the dish of `position` of the stored order ready.
    static void markReady(qint32 key, const AListStolB& line, int position) {
        ASSERT_TRUE(StoreDishReady(key, line, position, ServerNow() + 1.0 / 86400));
    }
    QWidget* viewport() { return TheHallWidgets()->ListView3->viewport(); }
};

TEST_F(ReadyColour, AHallThatCopiedTheOrderPaintsTheRowsTheKitchenMarkedReady) {
    form->show();
    const qint32 key = StoreOtherOrder(1, 2, 0, {{100, 1}, {101, 2}});
    pickTable(2);
    refresh();
    ASSERT_EQ(order(2, 0).IDZAK, key);
    ASSERT_EQ(order(2, 0).PLStol.size(), 2u);
    EXPECT_FALSE(paintedReady(0));

    PaintCounter counter(viewport());
    markReady(key, *order(2, 0).PLStol[0], 0);
    refresh();
    EXPECT_GT(counter.paints, 0) << "the order view is painted again";
    EXPECT_TRUE(paintedReady(0));
    EXPECT_FALSE(paintedReady(1));
    ASSERT_GT(TheModel().ListZakazView.size(), 1u);
    EXPECT_GT(TheModel().ListZakazView[0]->DAT_OTM, 9999) << "the row shown carries the ready time";

    // The second dish too, on a later pass.
    counter.paints = 0;
    markReady(key, *order(2, 0).PLStol[1], 1);
    refresh();
    EXPECT_GT(counter.paints, 0);
    EXPECT_TRUE(paintedReady(0));
    EXPECT_TRUE(paintedReady(1));
}

TEST_F(ReadyColour, TheHallThatTookTheOrderPaintsItsReadyRows) {
    form->show();
    pickTable(5);
    addDish(0);
    refresh();
    const qint32 key = order(5, 0).IDZAK;
    ASSERT_GT(key, 0);
    ASSERT_TRUE(order(5, 0).ZapBD);

    PaintCounter counter(viewport());
    markReady(key, *order(5, 0).PLStol[0], 0);
    refresh();
    EXPECT_GT(counter.paints, 0);
    EXPECT_TRUE(paintedReady(0));
}

} // namespace
