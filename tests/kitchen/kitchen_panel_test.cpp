// What a cook does to one panel by hand: the message menu, moving it by its
// caption, resizing it by its grip (real mouse events), and the list
// scrolled to the newest lines when the refresh brings them.
#include "kitchen_fixture.h"

#include "shell/services.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

using namespace kitchentest;

namespace {

// Stands in for the message service in the menu test: each menu click is recorded as "ready " or
// "come " followed by the panel name it was given, so one list shows both which action ran and for
// which panel.
class RecordingMessages : public KitchenMessages {
public:
    // Answers false and records nothing, so only the two menu clicks reach the list this file
    // compares.
    bool sendReadyOnPanelClose(const AListKuhn&) override { return false; }
    void orderReadyClick(const QString& panel) override { clicks << QStringLiteral("ready ") + panel; }
    void comeToKitchenClick(const QString& panel) override { clicks << QStringLiteral("come ") + panel; }
    QStringList clicks;
};

class KitchenPanelTest : public KitchenTest {
protected:
    // Keeps whatever message service was installed, so it can be restored afterwards, then shows
    // the page and waits until it is exposed; mapToGlobal and the simulated mouse events need a
    // window that is really on screen.
    void SetUp() override {
        KitchenTest::SetUp();
        before = KitchenMessagesService();
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }
    // Reinstalls the earlier service before the fixture tears down, so a recorder that lived on a
    // test's stack is not left installed once it is gone.
    void TearDown() override {
        InstallKitchenMessages(before);
        KitchenTest::TearDown();
    }

    // One order on the screen; its panel.
    KitchenPanel* onePanel(int lines = 1) {
        // Builds table 3, order 0 with one kitchen line, and copies that first line until there
        // are `lines` of them; e.g. 30 gives 30 identical rows, enough to overflow the list.
        AListStol& o = order(3, 0, {RoleKitchen});
        for (int i = 1; i < lines; ++i)
            o.PLStol.push_back(std::make_unique<AListStolB>(*o.PLStol[0]));
        enter();
        KitchenPanel* p = panelOf(3, 0);
        // EXPECT rather than ASSERT because gtest's fatal assertions only work in functions
        // returning void; each caller asserts the pointer again.
        EXPECT_TRUE(p);
        return p;
    }

    // A right click on the panel's list, as the window system sends it.
    static QMenu* rightClick(KitchenPanel* p) {
        // The event is delivered synchronously to the list's viewport at (20, 10), with the
        // matching global point. The menu is looked up by its object name and returned only if it
        // is visible, so a menu that exists but was not popped up counts as no menu.
        QWidget* viewport = p->List->viewport();
        const QPoint at(20, 10);
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &e);
        auto* menu = p->findChild<QMenu*>(QStringLiteral("PopupMenuKuh"));
        return menu && menu->isVisible() ? menu : nullptr;
    }

    // A left-button drag on `w` from `from` (its own coordinates) by `by`, in
    // steps, each move sent where the mouse then is over the moving widget.
    static void drag(QWidget* w, QPoint from, QPoint by) {
        // The start is fixed in global coordinates at the press. Each step maps back into the
        // widget because a dragged caption moves with the mouse, so its own coordinates shift
        // under the pointer; e.g. with `by` (150, 120) the second of four steps lands at global
        // start + (75, 60).
        const QPoint start = w->mapToGlobal(from);
        QTest::mousePress(w, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(w, w->mapFromGlobal(start + by * step / 4));
        QTest::mouseRelease(w, Qt::LeftButton, {}, w->mapFromGlobal(start + by));
    }

    // The service installed before the test, as saved by SetUp.
    KitchenMessages* before = nullptr;
};

// One panel serves every case. The menu appears only with messages on (SoobZal), network mode
// (DbMode 2) and a message service installed; turning off any one of the three suppresses it.
TEST_F(KitchenPanelTest, TheMessageMenuSendsReadyOrComeToTheKitchenForItsPanel) {
    RecordingMessages messages;
    struct Case {
        const char* name;
        bool soobZal, network, service;
        bool menu;
    };
    const Case cases[] = {
        {"network, messages on", true, true, true, true},
        {"messages off", false, true, true, false},
        {"local mode", true, false, true, false},
        {"no message service", true, true, false, false},
    };
    KitchenPanel* p = onePanel();
    ASSERT_TRUE(p);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TheSettings().SoobZal = c.soobZal;
        TheSettings().DbMode = c.network ? 2 : 0;
        InstallKitchenMessages(c.service ? &messages : nullptr);
        // The same recorder serves every case, so its list is cleared before each case's two
        // clicks.
        messages.clicks.clear();
        QMenu* menu = rightClick(p);
        ASSERT_EQ(menu != nullptr, c.menu);
        if (!menu)
            continue;
        const QList<QAction*> items = menu->actions();
        // Exactly two items, in this order: ready first, then come to the kitchen.
        ASSERT_EQ(items.size(), 2);
        EXPECT_EQ(items[0]->objectName(), QStringLiteral("Menu366"));
        EXPECT_EQ(items[0]->text(), QStringLiteral("Готов"));
        EXPECT_EQ(items[1]->objectName(), QStringLiteral("Menu367"));
        EXPECT_EQ(items[1]->text(), QStringLiteral("Подойдите на кухню"));
        items[0]->trigger();
        // The menu is hidden after each choice so that the next right click's visibility test
        // reflects a fresh popup rather than the earlier one.
        menu->hide();
        ASSERT_TRUE(rightClick(p));
        items[1]->trigger();
        menu->hide();
        // Both entries carry this panel's object name, so each action is shown to act on the panel
        // it was opened on.
        EXPECT_EQ(messages.clicks, (QStringList{"ready " + p->objectName(), "come " + p->objectName()}));
    }
    // Returns to local mode (0) for the tests that follow.
    TheSettings().DbMode = 0;
}

// Page 1250x700 and panel 300x348 give an allowed position range of (0, 0) to (950, 352); e.g. a
// drag by (2000, 2000) stops at (950, 352). With DvigZak off the panel does not move at all.
TEST_F(KitchenPanelTest, TheCaptionMovesThePanelAndKeepsItOnThePage) {
    struct Case {
        const char* name;
        bool movable;
        QPoint by;
        QPoint to; // from the first place, the top left corner
    };
    const Case cases[] = {
        {"moved down right", true, {150, 120}, {150, 120}},
        {"not past the top left corner", true, {-600, -300}, {0, 0}},
        {"not past the right and bottom edges", true, {2000, 2000}, {1250 - 300, 700 - 348}},
        {"fixed panels stay", false, {150, 120}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TheSettings().DvigZak = c.movable;
        // A new panel is built after the setting is changed, and each one starts at the top left
        // corner.
        KitchenPanel* p = onePanel();
        ASSERT_TRUE(p);
        ASSERT_EQ(p->pos(), QPoint(0, 0));
        const QSize size = p->size();
        drag(p->CaptionText, QPoint(10, 5), c.by);
        EXPECT_EQ(p->pos(), c.to);
        // Neither the panel's size nor the page's size changes when the panel is moved.
        EXPECT_EQ(p->size(), size);
        EXPECT_EQ(page->size(), QSize(1250, 700));
    }
}

// The panel stays at (0, 0) and only its size changes: 300x348 plus (120, 100) gives 420x448, a
// large shrink stops at kMinWidth x kMinHeight, and a large growth stops at the page's 1250x700.
TEST_F(KitchenPanelTest, TheGripResizesThePanelNotTheWindow) {
    struct Case {
        const char* name;
        bool resizable;
        QPoint by;
        QSize to;
    };
    const QSize start(300, 348);
    const Case cases[] = {
        {"larger", true, {120, 100}, {420, 448}},
        {"smaller down to the least size", true, {-1000, -1000}, {KitchenPanel::kMinWidth, KitchenPanel::kMinHeight}},
        {"not past the page", true, {2000, 2000}, {1250, 700}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TheSettings().IzmRazmZak = c.resizable;
        KitchenPanel* p = onePanel();
        ASSERT_TRUE(p);
        ASSERT_EQ(p->size(), start);
        ASSERT_FALSE(p->Grip->isHidden());
        drag(p->Grip, QPoint(5, 5), c.by);
        EXPECT_EQ(p->size(), c.to);
        EXPECT_EQ(p->pos(), QPoint(0, 0));
        EXPECT_EQ(page->size(), QSize(1250, 700));
        // The list fills the panel's new size.
        EXPECT_EQ(p->List->geometry().bottom(), p->height() - 1 - p->frameWidth());
        EXPECT_EQ(p->Grip->geometry().bottomRight(),
                  QPoint(p->width() - 1, p->height() - 1) - QPoint(p->frameWidth(), p->frameWidth()));
    }
    // With resizing off, a newly built panel has a hidden grip.
    TheSettings().IzmRazmZak = false;
    EXPECT_TRUE(onePanel()->Grip->isHidden());
}

// Thirty rows overflow the list, so the scroll bar has room to move. Each pass adds one dish and
// refills the rows: without scrollDown the view stays at the top, while with it the bar reaches
// its maximum and the last row is wholly inside the viewport.
TEST_F(KitchenPanelTest, TheRefreshScrollsToTheNewestLinesWhenAsked) {
    KitchenPanel* p = onePanel(30);
    ASSERT_TRUE(p);
    QScrollBar* bar = p->List->verticalScrollBar();
    // The kitchen-side record of order 3.0; its PLBlud lines are the rows FillKitchenPanelList
    // shows, one row per line.
    AListKuhn& k = *kitchenOrder(3, 0);
    for (bool scrollDown : {false, true}) {
        SCOPED_TRACE(scrollDown);
        // Starting at the top means that, in the false case, a bar still at 0 shows the refill did
        // not scroll.
        bar->setValue(0);
        k.PLBlud.push_back(std::make_unique<AListStolB>(*k.PLBlud[0]));
        k.PLBlud.back()->Naim = QStringLiteral("Новое блюдо");
        FillKitchenPanelList(k, scrollDown);
        QTableWidget* list = p->List;
        ASSERT_EQ(list->rowCount(), int(k.PLBlud.size()));
        ASSERT_GT(bar->maximum(), 0);
        const QRect last = list->visualItemRect(list->item(list->rowCount() - 1, 0));
        const bool lastInSight = list->viewport()->rect().contains(last);
        EXPECT_EQ(lastInSight, scrollDown);
        EXPECT_EQ(bar->value() == bar->maximum(), scrollDown);
    }
}

} // namespace

namespace {

// A panel's caption stays whole at the panel width of the settings, drawn in
// its bold font: the table, the order, the guests, the waiter and the time of
// the change.
TEST_F(KitchenPanelTest, TheCaptionIsWholeInThePanel) {
    // Each case sets a long establishment name, twelve guests, a long waiter name and the change
    // time. The caption must fit the panel in its own font: one line within the width, or, when
    // wrapped, within the height.
    struct Case {
        const char* what;
        bool stolHV, pokZaved, closable;
        quint16 width;
    } cases[] = {{"in the caption", false, false, false, 300},
                 {"the time in the caption, the rest in the header", true, false, false, 300},
                 {"the establishment in the caption", true, true, true, 300},
                 {"the establishment in a narrow panel, six a row", true, true, false, 212}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings& s = TheSettings();
        s.StolHV = c.stolHV;
        s.PokZaved = c.pokZaved;
        s.ZakrZak = c.closable;
        s.ShirPanK = c.width;
        s.Klient = true;
        s.IspDanBO = true;
        s.PokTimSozd = true;
        s.Name_Zavd = QStringLiteral("Ресторан «Старый город»");
        // Empties the kitchen list and the lines of every hall order, so the screen built in each
        // case holds only order 11.2.
        FreeRecordList(TheModel().ListKuhn);
        for (auto& t : TheModel().ListStolK)
            for (auto& z : t->PLStol)
                z->PLStol.clear();
        AListStol& o = order(11, 2, {RoleKitchen});
        o.Klient = 12;
        o.Naim_OB = QStringLiteral("Александра Константинова");
        // 0.87378 of a day is 75494.592 seconds, i.e. 20:58:14.592. The check accepts 20:58:15 or
        // 20:58.
        o.DAT_IZM = 46000.87378;
        enter();
        KitchenPanel* p = panelOf(11, 2);
        ASSERT_TRUE(p);
        // Lets pending layout run before the label is measured, so contentsRect reflects its final
        // size.
        QApplication::processEvents();
        const QString text = p->CaptionText->text();
        EXPECT_TRUE(text.contains(QStringLiteral("20:58:15")) || text.contains(QStringLiteral("20:58")))
            << text.toStdString();
        const QFontMetrics fm(p->CaptionText->font());
        if (!p->CaptionText->wordWrap())
            EXPECT_LE(fm.horizontalAdvance(text), p->CaptionText->contentsRect().width()) << text.toStdString();
        else
            EXPECT_LE(fm.boundingRect(p->CaptionText->contentsRect(), Qt::TextWordWrap, text).height(),
                      p->CaptionText->contentsRect().height())
                << text.toStdString();
    }
}

} // namespace
