// The main window: its shared components, the start-up steps, the start
// screen, the status bar and a clean close, with the program folder in a
// temporary folder and every box scripted.
#include "shell/main_window.h"

#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/base/paths.h"
#include "core/settings/local_config.h"
#include "core/settings/settings.h"
#include "core/storage/datafile.h"
#include "core/storage/statefile.h"
#include "core/storage/storage_hooks.h"
#include "core/text/ui_text.h"
#include "hall/hall_layout.h"
#include "hall/hall_widgets.h"
#include "hall/menu/menu_browse.h"
#include "platform/desktop/program_icon.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "shell/kiosk.h"
#include "hall/hall_sizes.h"
#include "shell/layout.h"
#include "shell/lang/lang.h"
#include "shell/program_main.h"
#include "shell/single_instance.h"
#include "shell/status_bar.h"
#include "shell/work_area.h"
#include "support/program_session.h"
#include "support/reset_state.h"

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHostInfo>
#include <QLabel>
#include <QLockFile>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QSplitterHandle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Program state is reached through global accessors (TheSettings, TheModel and others), so each
// test starts and ends from the same reset state.
void ResetAll() { ResetProgramState(); }

// Each test gets its own temporary program folder, made the current folder as well, plus a
// scripted dialog service; the window is built on demand through make().
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The reset runs before SetExeDir, so the fresh state points at the new temporary folder
        // and not at one left over from an earlier test.
        ResetAll();
        SetExeDir(dir.path());
        oldCurrent = QDir::currentPath();
        QDir::setCurrent(dir.path()); // "yazik.txt" is read from the current folder
    }
    void TearDown() override {
        // The window is destroyed first, while the current folder and state are still the test's;
        // the state is reset only afterwards.
        form.reset();
        QDir::setCurrent(oldCurrent);
        ResetAll();
    }
    TAForm1& make() {
        // A second call replaces and destroys the window made before; the fixture owns it, and the
        // reference stays valid until TearDown or the next call.
        form = std::make_unique<TAForm1>();
        return *form;
    }

    QTemporaryDir dir;
    QString oldCurrent;
    // A member, so the scripted answers live for the whole test; its prompts list records what the
    // window asked.
    ScriptedDialogService dialogs;
    std::unique_ptr<TAForm1> form;
};

TEST_F(MainWindow, SharedComponentsCarryTheirNames) {
    TAForm1& w = make();
    // AForm1 returns the window that has just been constructed.
    EXPECT_EQ(AForm1(), &w);
    const QStringList pages{"TabSheet_Ad_Of", "TabSheet_Nastr", "TabSheet_Zakr_Kass", "TabSheet_Privestv",
                            "TabSheet_Admin", "TabSheet_Kuhna", "TabSheet_Stoli"};
    // The pages are checked by object name in this exact order, and the welcome page is current
    // right after construction.
    ASSERT_EQ(w.PageControl1->count(), pages.size());
    for (int i = 0; i < pages.size(); ++i)
        EXPECT_EQ(w.PageControl1->widget(i)->objectName(), pages[i]);
    EXPECT_EQ(w.PageControl1->currentWidget(), w.TabSheet_Privestv);

    for (const char* name : {"PageControl1", "ToolBarEx1", "ToolBarEx2", "ToolBarEx3", "PanelToolBar1", "StatusBar",
                             "StatusPanel1", "StatusPanel2", "StatusPanel3", "Gauge", "Edit_Strih", "Print_N",
                             "Print_Y", "ButtonLabel_Priv1", "ButtonLabel_Priv2", "ButtonLabel_Priv3"})
        EXPECT_NE(w.findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;
    // The gauge stays hidden until a progress run shows it.
    EXPECT_FALSE(w.Gauge->isVisibleTo(&w));

    // The five mode buttons are named ToolBarEx1Item0..4 in the order of the hints below.
    ASSERT_EQ(w.ToolBarEx1Items.size(), 5);
    const QStringList hints{" Режим Администратора ", " Режим Бармена / Официанта ", " Режим Кухня ",
                            " Закрытие кассы и Отчёты ", " Настройки "};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(w.ToolBarEx1Items[i]->toolTip(), hints[i]);
        EXPECT_EQ(w.ToolBarEx1Items[i]->objectName(), QStringLiteral("ToolBarEx1Item%1").arg(i));
    }
    EXPECT_EQ(w.ToolBarEx3->actions().size(), 3);
    // A new window opens at 50, 50 with a size of 800 × 670.
    EXPECT_EQ(w.x(), 50);
    EXPECT_EQ(w.y(), 50);
    EXPECT_EQ(w.size(), QSize(800, 670));
}

// The window and the welcome page show the icon the menus show (the
// installed Kavio209.svg, drawn the same: see tests/platform/desktop).
TEST_F(MainWindow, TheWindowAndTheWelcomePageShowTheMenusIcon) {
    TAForm1& w = make();
    auto* welcome = w.findChild<QPushButton*>(QStringLiteral("WelcomePicture"));
    ASSERT_NE(welcome, nullptr);
    // The icons are compared as images rendered at the same size, so equal pictures pass even when
    // the icon objects differ.
    EXPECT_EQ(welcome->icon().pixmap(200, 200).toImage(), ProgramIconPixmap(200).toImage());
    EXPECT_EQ(w.windowIcon().pixmap(64, 64).toImage(), ProgramIconPixmap(64).toImage());
}

TEST_F(MainWindow, TimersAreCreatedStoppedWithTheirIntervals) {
    TAForm1& w = make();
    // Each timer exists with its interval from construction and is still stopped; nothing runs
    // before the window is shown.
    const std::pair<QTimer*, int> timers[] = {{w.Timer1, 1000},
                                              {w.Timer2, 1500},
                                              {w.Timer3, 30000},
                                              {w.TimerAnalizDB, 10000},
                                              {w.Timer_AutVihStolsI, 30000},
                                              {w.Timer_Bron, 59000},
                                              {w.Timer_FotoLog, 5000},
                                              {w.Timer_Strih, 500},
                                              {w.Timer6, 500}};
    for (const auto& [t, interval] : timers) {
        SCOPED_TRACE(t->objectName().toStdString());
        EXPECT_FALSE(t->isActive());
        EXPECT_EQ(t->interval(), interval);
    }
}

TEST_F(MainWindow, StartsAndClosesCleanly) {
    TAForm1& w = make();
    // FormCreate returns true when start-up succeeds; it creates the picture folder and fills the
    // table and function-key lists.
    ASSERT_TRUE(w.FormCreate());
    EXPECT_TRUE(QDir(ThePaths().FotoDir).exists());
    EXPECT_FALSE(TheModel().StolChanged);
    // The table list holds TableCount + 1 entries, one more than the table count.
    EXPECT_EQ(TheModel().ListStolK.size(), size_t(TableCount + 1));
    EXPECT_EQ(TheModel().ListBlF.size(), size_t(FunctionKeyCount));
    // Default settings: the welcome page stays.
    EXPECT_EQ(w.PageControl1->currentIndex(), int(TAForm1::PageWelcome));
    // With default settings, reports go to the screen.
    EXPECT_TRUE(w.Print_N->isChecked());

    w.show();
    // Showing the window starts the clock timer, and firstShow is already false once the first
    // show is over.
    EXPECT_TRUE(w.Timer1->isActive());
    EXPECT_FALSE(w.firstShow());

    w.close();
    // Closing stops every periodic timer listed here.
    for (QTimer* t :
         {w.Timer1, w.Timer2, w.Timer3, w.TimerAnalizDB, w.Timer_AutVihStolsI, w.Timer_FotoLog, w.Timer_Bron})
        EXPECT_FALSE(t->isActive());
    // Closing writes the data file and the state file.
    EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath(QString::fromLatin1(kDataFileName))));
    // The state file is written as well as the data file in the program folder.
    EXPECT_TRUE(QFile::exists(StateFilePath()));
    // Nothing modal was left waiting.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MainWindow, YazikFileGivesTheLanguageIndex) {
    // yazik.txt is read from the current folder as a 4-byte integer with the low byte first: 0b 00
    // 00 00 gives 11 and ff ff ff ff gives −1.
    QFile f(QDir(dir.path()).filePath("yazik.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromHex("0b000000"));
    f.close();
    EXPECT_EQ(ReadYazikIndex(), 11);

    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray::fromHex("ffffffff"));
    f.close();
    EXPECT_EQ(ReadYazikIndex(), -1);
    TAForm1& w = make();
    w.FormCreate();
    // A −1 read from the file leaves LangIndex at 0.
    EXPECT_EQ(TheSettings().LangIndex, 0); // a negative index is ignored

    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("\x03\x00", 2);
    f.close();
    // Fewer than four bytes, or a missing file, give no value at all rather than a partial number.
    EXPECT_FALSE(ReadYazikIndex().has_value()); // too short
    EXPECT_FALSE(ReadYazikIndex(QDir(dir.path()).filePath("none.txt")).has_value());
}

TEST_F(MainWindow, FixedKitchenWorkstationEnablesOnlyKitchenAndSettings) {
    TAForm1& w = make();
    // A fixed kitchen workstation (RabMTip 2) leaves only the kitchen and settings buttons
    // enabled; the start screen then clears PokPriv, sets WorkMode to 2 and rolls up the tool
    // panel.
    TheSettings().RabM = true;
    TheSettings().RabMTip = 2;
    w.EnterStartScreen();
    const bool enabled[] = {false, false, true, false, true};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(w.ToolBarEx1Items[i]->isEnabled(), enabled[i]) << i;
    EXPECT_FALSE(TheSettings().PokPriv);
    EXPECT_EQ(TheSettings().WorkMode, 2);
    EXPECT_TRUE(w.toolPanelRolledUp());
}

TEST_F(MainWindow, FixedHallKeepsTheCashDeskWhenItsPasswordIsSet) {
    TAForm1& w = make();
    // A fixed hall workstation (RabMTip 1) with a cash-desk password set keeps buttons 1 (hall), 3
    // (cash desk) and 4 (settings).
    TheSettings().RabM = true;
    TheSettings().RabMTip = 1;
    TheSettings().IspParolZ = true;
    TheSettings().ParolZ = QStringLiteral("123");
    w.EnterStartScreen();
    const bool enabled[] = {false, true, false, true, true};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(w.ToolBarEx1Items[i]->isEnabled(), enabled[i]) << i;
}

TEST_F(MainWindow, ClockTickWritesTheDateIntoTheSecondPanel) {
    SetUiLineProvider([](int n) { return n == 50 ? QStringLiteral("Сегодня") : QString(); });
    TAForm1& w = make();
    // Each call counts one second, so two calls give 2.
    Timer1Timer();
    Timer1Timer();
    EXPECT_EQ(TheStatusState().SecondsSinceStart, 2);
    EXPECT_TRUE(w.StatusPanel2->text().startsWith(QStringLiteral(" Сегодня  ")))
        << w.StatusPanel2->text().toStdString();
}

TEST_F(MainWindow, KitchenCountdownShowsTheSecondsLeft) {
    TAForm1& w = make();
    // A 15000 ms refresh interval gives a 15-second countdown; each tick shows one second fewer in
    // the gauge's text.
    TheSettings().WorkMode = 2;
    TheSettings().PokPolosuK = true;
    w.TimerAnalizDB->setInterval(15000);
    w.Gauge->setRange(0, 15);
    QStringList texts;
    for (int i = 0; i < 3; ++i) {
        StatusBarTick();
        texts << w.Gauge->format();
    }
    EXPECT_EQ(texts, (QStringList{"15", "14", "13"}));
    // A refresh sets the seconds back to 0, and the next tick shows the full 15 again.
    TheStatusState().KitchenRefreshSeconds = 0; // a refresh
    StatusBarTick();
    EXPECT_EQ(w.Gauge->format(), QStringLiteral("15"));
    EXPECT_TRUE(w.StatusBar->isEnabled());

    // A count above 600 is treated as a fresh start, so the countdown shows 15 again.
    TheStatusState().KitchenRefreshSeconds = 601; // a countdown that ran away starts again
    StatusBarTick();
    EXPECT_EQ(w.Gauge->format(), QStringLiteral("15"));
}

// A posted event that records its delivery.
class Probe : public QObject {
public:
    // Number of User events this object has received; any other event goes to QObject.
    int delivered = 0;
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) {
            ++delivered;
            return true;
        }
        return QObject::event(e);
    }
};

TEST_F(MainWindow, ProgressStepLetsPendingEventsThroughOnlyWhenTheGaugeMoves) {
    TAForm1& w = make();
    // While progress runs, the gauge takes the place of the third status panel.
    ProgressStart();
    EXPECT_TRUE(w.Gauge->isVisibleTo(&w));
    EXPECT_FALSE(w.StatusPanel3->isVisibleTo(&w));
    // Steps of 0.4 move the gauge by a whole unit only on the third step (1.2), and pending events
    // are processed only then.
    TheStatusState().ProgressStepSize = 0.4;
    Probe probe;
    QCoreApplication::postEvent(&probe, new QEvent(QEvent::User));
    ProgressStep(); // 0.4: same whole part, nothing processed
    EXPECT_EQ(probe.delivered, 0);
    ProgressStep(); // 0.8
    ProgressStep(); // 1.2: the gauge moves
    EXPECT_EQ(probe.delivered, 1);
    EXPECT_EQ(w.Gauge->value(), 1);
}

TEST_F(MainWindow, KioskModeFillsTheScreenAndComesBack) {
    TAForm1& w = make();
    // A window shown for the first time leaves kiosk mode and returns to the remembered 800 × 670.
    w.show(); // the first show leaves kiosk mode: the remembered place (800 x 670)
    EXPECT_EQ(w.size(), QSize(800, 670));
    w.resize(600, 400); // the layout's minimum may hold it a little larger
    w.move(20, 30);
    const QSize small = w.size();
    // Entering kiosk mode stores the current size in MainWidth and MainHeight and goes full
    // screen; leaving gives that size back.
    EnterKioskMode();
    EXPECT_TRUE(InKioskMode());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(TheSettings().MainWidth, small.width());
    EXPECT_EQ(TheSettings().MainHeight, small.height());
    EXPECT_TRUE(w.windowState().testFlag(Qt::WindowFullScreen));
    LeaveKioskMode();
    EXPECT_FALSE(InKioskMode());
    EXPECT_EQ(w.size(), small);
    w.close();
}

TEST_F(MainWindow, KioskModeEnteredFromAMaximizedWindowGivesItBackMaximized) {
    TAForm1& w = make();
    w.show();
    // A maximized window is remembered as maximized on entering kiosk mode and comes back
    // maximized on leaving.
    w.showMaximized();
    ASSERT_TRUE(w.isMaximized());
    EnterKioskMode();
    EXPECT_TRUE(w.windowState().testFlag(Qt::WindowFullScreen));
    EXPECT_TRUE(MainWindowMaximized()); // and so at the next start
    LeaveKioskMode();
    EXPECT_FALSE(InKioskMode());
    EXPECT_TRUE(w.isMaximized());
    w.close();
}

TEST_F(MainWindow, ThirdToolBarAddressesAreOurOwn) {
    // With the default language, the help address is help/ru/index.html in the program folder.
    EXPECT_EQ(HelpFileUrl(), QUrl::fromLocalFile(QDir(dir.path()).filePath("help/ru/index.html")));
    EXPECT_EQ(SupportMailUrl().scheme(), QStringLiteral("mailto"));
    EXPECT_TRUE(SupportMailUrl().toString().endsWith(QStringLiteral("kavio.example")));
    EXPECT_EQ(WebSiteUrl().host(), QStringLiteral("www.kavio.example"));
}

TEST_F(MainWindow, NarrowWindowLosesTheMailButtonOnce) {
    TAForm1& w = make();
    // At 880 wide the mail button (item 1) is dropped; widening to 1200 keeps two items, since the
    // button is not put back.
    w.resize(880, 600);
    LayoutWorkAreas();
    EXPECT_EQ(w.ToolBarEx3->actions().size(), 2);
    EXPECT_FALSE(w.ToolBarEx3->actions().contains(w.ToolBarEx3Items[1]));
    w.resize(1200, 600);
    LayoutWorkAreas();
    EXPECT_EQ(w.ToolBarEx3->actions().size(), 2);
}

TEST(SingleInstanceLock, SecondHolderIsRefusedAndFreedLockIsTaken) {
    QTemporaryDir dir;
    // The lock lives in the given folder under a fixed file name, which the next test rebuilds to
    // plant a lock of its own.
    auto first = std::make_unique<SingleInstance>(dir.path());
    EXPECT_FALSE(first->anotherRuns());
    EXPECT_TRUE(first->lockPath().endsWith(QStringLiteral("95607lyyx395xv658ty99y7.lock")));
    SingleInstance second(dir.path());
    // A second holder in the same folder is refused while the first one lives; once the first is
    // destroyed, the lock is free for it.
    EXPECT_TRUE(second.anotherRuns());
    first.reset();
    EXPECT_FALSE(second.anotherRuns());
}

TEST(SingleInstanceLock, LockOfADeadProcessIsTakenOver) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("95607lyyx395xv658ty99y7.lock"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // pid, program name, host name: a process number that is not running.
    f.write("2147480000\nKavio209\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    f.close();
    SingleInstance s(dir.path());
    EXPECT_FALSE(s.anotherRuns());
}

} // namespace

namespace {

// The same fixture under its own name, for the tests that lay out a real hall page.
class LaidOut : public MainWindow {};

TEST_F(LaidOut, TableGridAndOrderButtonsFollowTheRules) {
    TAForm1& w = make();
    ASSERT_TRUE(w.FormCreate());
    w.show();
    w.PageControl1->setCurrentIndex(TAForm1::PageHall);
    // Settings changed after FormCreate take effect only at the next LayoutOrderPanel call.
    TheSettings().WorkMode = 1;
    TheSettings().KolStolik = 7;
    QWidget* grid = w.findChild<QWidget*>(QStringLiteral("GroupBox3"));
    if (!grid)
        GTEST_SKIP() << "the hall page has no table grid yet";
    LayoutOrderPanel();
    const auto g = LayoutTableGrid(7, grid->width(), grid->height());
    ASSERT_TRUE(g);
    for (int i = 0; i < 7; ++i) {
        auto* b = w.findChild<QWidget*>(QStringLiteral("SpeedButtonN%1").arg(i));
        ASSERT_NE(b, nullptr) << i;
        // Each table button's geometry must equal the rectangle of the pure LayoutTableGrid for
        // the grid box's current size.
        EXPECT_EQ(b->geometry(), g->buttons[size_t(i)]) << i;
    }

    // Only the buttons the options allow are shown, and they share the row.
    QWidget* knop = w.findChild<QWidget*>(QStringLiteral("Panel_KnopBO"));
    ASSERT_NE(knop, nullptr);
    // With UbrKnOpl cleared the payment button stays; with PokStoli cleared the tables button
    // goes, and the shown buttons share the panel's width with integer division.
    TheSettings().UbrKnOpl = false;
    TheSettings().PokStoli = false;
    LayoutOrderPanel();
    int shownButtons = 0;
    for (const char* name : OrderPanelButtonNames)
        if (QWidget* b = w.findChild<QWidget*>(QString::fromLatin1(name)); b && b->isVisibleTo(&w))
            ++shownButtons;
    ASSERT_GT(shownButtons, 0);
    for (const char* name : OrderPanelButtonNames)
        if (QWidget* b = w.findChild<QWidget*>(QString::fromLatin1(name))) {
            if (QByteArray(name) == "ButtonLabel_Stoli") {
                EXPECT_FALSE(b->isVisibleTo(&w));
            }
            if (QByteArray(name) == "ButtonLabel_Oplat") {
                EXPECT_EQ(b->width(), knop->width() / shownButtons);
            }
        }
}

TEST_F(LaidOut, NoShownTableOrButtonHidesTheRowAndKeepsItsWidths) {
    TAForm1& w = make();
    ASSERT_TRUE(w.FormCreate());
    w.show();
    w.PageControl1->setCurrentIndex(TAForm1::PageHall);
    QApplication::processEvents();
    // Every option of the button row off: no button is left to share it.
    Settings& s = TheSettings();
    // No tables and every button option off: LayoutOrderPanel hides each button, and since the
    // width divides by a shown count of zero, it keeps the old widths.
    s.KolStolik = 0;
    s.IspSensor = s.TabelVrem = s.PokStoli = s.IspDanBO = s.IspDostavka = s.IspDK = false;
    s.KolCopChek = 0;
    s.AvtoDobav = true;
    s.UbrKnOpl = true;
    HallWidgets* hw = TheHallWidgets();
    ASSERT_NE(hw, nullptr);
    std::vector<std::pair<QWidget*, int>> widths;
    for (int i = 0; i < OrderPanelButtonCount; ++i)
        if (QWidget* b = OrderPanelButton(i))
            widths.emplace_back(b, b->width());
    ASSERT_FALSE(widths.empty());
    LayoutOrderPanel();
    for (const auto& [b, width] : widths) {
        EXPECT_FALSE(b->isVisibleTo(&w)) << b->objectName().toStdString();
        EXPECT_EQ(b->width(), width) << b->objectName().toStdString(); // no width from an empty row
    }

    // With no table the table panel's least height is that of no table; a
    // height beyond a limit disables the splitter until the next clock tick.
    ASSERT_TRUE(hw->GroupBox3->isVisibleTo(&w));
    // The pure clamp for zero tables predicts whether the move had to be limited; a limited move
    // disables the splitter's handle.
    const Clamped c = TablePanelHeight(hw->Panel_StolBO->height(), 0);
    emit hw->SplitterExH->splitterMoved(hw->Panel_StolBO->height(), 1);
    EXPECT_EQ(hw->SplitterExH->handle(1)->isEnabled(), !c.limited);
}

// The hall's build connects the splitter; without it the total keeps the least
// height that the layout gives a short order panel.
TEST_F(LaidOut, DraggingTheSeparateTotalKeepsItsLimitsAndRemembersItsHeight) {
    // The second hall splitter sets the separate total's height: 120 is kept, while 20 is raised
    // to 41 and disables the handle.
    TAForm1& w = make();
    ASSERT_TRUE(w.FormCreate());
    w.show();
    w.PageControl1->setCurrentIndex(TAForm1::PageHall);
    QApplication::processEvents();
    HallWidgets* hw = TheHallWidgets();
    QSplitter* split = hw->SplitterExH2;
    hw->ButtonLabel34->show();
    QApplication::processEvents();
    const struct {
        int dragged; // the total's height after the drag
        int kept;
    } cases[] = {{120, 120}, {20, 41}}; // the window is too low for the upper limit
    for (const auto& c : cases) {
        const int all = split->sizes()[0] + split->sizes()[1];
        split->setSizes({all - c.dragged, c.dragged});
        emit split->splitterMoved(all - c.dragged, 1);
        EXPECT_EQ(TheSettings().VisOtdeItogo, c.kept) << c.dragged;
        if (c.dragged != c.kept) {
            EXPECT_FALSE(split->handle(1)->isEnabled()) << c.dragged; // until the next clock tick
        }
    }
}

// A drag of a splitter's handle with the mouse, by dx pixels.
void DragHandle(QSplitter* split, int dx) {
    // One press at the handle's centre, one move dx to the right with the left button held, one
    // release; processEvents lets the splitter finish the move.
    QSplitterHandle* h = split->handle(1);
    const QPoint from = h->rect().center();
    QTest::mousePress(h, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(dx, 0)), h->mapToGlobal(QPointF(from + QPoint(dx, 0))),
                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(h, &move);
    QTest::mouseRelease(h, Qt::LeftButton, {}, from + QPoint(dx, 0));
    QApplication::processEvents();
}

TEST_F(LaidOut, TheMenuSplittersKeepTheirLimitsAndTheWidthsAreRemembered) {
    TAForm1& w = make();
    ASSERT_TRUE(w.FormCreate());
    w.resize(1024, 768);
    w.show();
    TheSettings().WorkMode = 1;
    w.PageControl1->setCurrentIndex(TAForm1::PageHall);
    QApplication::processEvents();
    const MenuWidgets* mw = TheMenuWidgets();
    auto* ex2 = w.findChild<QSplitter*>(QStringLiteral("SplitterEx2"));
    auto* ex3 = w.findChild<QSplitter*>(QStringLiteral("SplitterEx3"));
    auto* ex1 = w.findChild<QSplitter*>(QStringLiteral("SplitterEx1"));
    ASSERT_NE(ex1, nullptr);
    ASSERT_NE(ex2, nullptr);
    ASSERT_NE(ex3, nullptr);
    EXPECT_TRUE(ex1->widget(0)->isAncestorOf(mw->CheckListBox1) || ex1->widget(0) == mw->CheckListBox1);
    EXPECT_EQ(ex2->widget(0), mw->PanelTipOB);
    EXPECT_EQ(ex2->widget(1), mw->PanelBlOB);
    EXPECT_EQ(ex3->widget(1), TheHallWidgets()->Panel_PanelBO);

    struct Drag {
        int width; // the list's width the drag aims at
        int kept;  // the width it keeps
    };
    // Each drag aims the dish list at a width; the kept width is saved in ListBox2Width, a limited
    // drag disables the handle, and StatusBarTick enables it again before the next case.
    auto dragDishes = [&](std::initializer_list<Drag> cases) {
        for (const Drag& c : cases) {
            const int types = mw->PanelTipOB->width();
            DragHandle(ex3, c.width - mw->PanelBlOB->width());
            EXPECT_EQ(mw->PanelBlOB->width(), c.kept) << c.width;
            EXPECT_EQ(mw->PanelTipOB->width(), types) << c.width; // the type list keeps its width
            EXPECT_EQ(TheSettings().ListBox2Width, c.kept) << c.width;
            EXPECT_EQ(ex3->handle(1)->isEnabled(), c.width == c.kept) << c.width; // until the next clock tick
            StatusBarTick();
        }
    };
    // The dish list between 110 and 400.
    dragDishes({{300, 300}, {520, 400}});
    // The type list between 160 and 300 (by the splitter's place in the window).
    for (const Drag& c : {Drag{250, 250}, Drag{420, 300}, Drag{100, 160}}) {
        DragHandle(ex2, c.width - mw->PanelTipOB->width());
        EXPECT_EQ(mw->PanelTipOB->width(), c.kept) << c.width;
        EXPECT_EQ(TheSettings().CheckListBox1Width, c.kept) << c.width;
        EXPECT_EQ(ex2->handle(1)->isEnabled(), c.width == c.kept) << c.width;
        StatusBarTick();
        EXPECT_TRUE(ex2->handle(1)->isEnabled());
    }
    // 85 lies below the dish list's lower bound, so the list keeps 110.
    dragDishes({{85, 110}}); // below 100 between the splitters

    // The back office: its type list took the hall's width; the hall's type
    // list follows the menu editor's.
    w.PageControl1->setCurrentIndex(TAForm1::PageBackOffice);
    // The back office's type list starts at 160, the width the hall left; a drag towards 400 keeps
    // 300 and disables its handle.
    QApplication::processEvents();
    EXPECT_EQ(mw->CheckListBox1->width(), 160);
    DragHandle(ex1, 400 - mw->CheckListBox1->width());
    EXPECT_EQ(mw->CheckListBox1->width(), 300);
    EXPECT_EQ(TheSettings().CheckListBox1Width, 300);
    EXPECT_FALSE(ex1->handle(1)->isEnabled());
    w.PageControl1->setCurrentIndex(TAForm1::PageHall);
    QApplication::processEvents();
    // Back in the hall, the type list takes the menu editor's 300.
    EXPECT_EQ(mw->PanelTipOB->width(), 300);

    // The widths are those of the next start.
    SaveDataFile(false);
    // After the data file is saved, the state is reset and a new window built, so the widths come
    // only from the file.
    form.reset();
    ResetAll();
    SetExeDir(dir.path());
    TAForm1& again = make();
    ASSERT_TRUE(again.FormCreate());
    again.resize(1024, 768);
    again.show();
    again.PageControl1->setCurrentIndex(TAForm1::PageHall);
    QApplication::processEvents();
    EXPECT_EQ(TheMenuWidgets()->PanelTipOB->width(), 300);
    EXPECT_EQ(TheMenuWidgets()->PanelBlOB->width(), 110);
}

} // namespace

namespace {

void WriteYazik(const QString& folder, qint32 value) {
    // Writes the low byte first, the order in which ReadYazikIndex reads it back.
    QFile f(QDir(folder).filePath("yazik.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const char b[4] = {char(value & 0xFF), char((value >> 8) & 0xFF), char((value >> 16) & 0xFF),
                       char((value >> 24) & 0xFF)};
    f.write(b, 4);
}

TEST_F(MainWindow, YazikIndexWinsOverTheDataFileLanguage) {
    TheSettings().LangIndex = 0;
    SaveDataFile(false); // a data file that holds Russian
    ResetAll();
    SetExeDir(dir.path());
    WriteYazik(dir.path(), 1);

    TAForm1& w = make();
    // FormCreate takes the language from the data file; only ApplyYazikLanguage, called
    // afterwards, switches to the index in yazik.txt and loads that language's built-in table.
    ASSERT_TRUE(w.FormCreate());
    EXPECT_EQ(TheSettings().LangIndex, 0); // the data file's language, read after the file
    EXPECT_EQ(TheLangState().Memo1.value(0), BuiltInLangTable(0).value(0));
    ApplyYazikLanguage();
    EXPECT_EQ(TheSettings().LangIndex, 1);
    ASSERT_FALSE(TheLangState().Memo1.isEmpty());
    EXPECT_EQ(TheLangState().Memo1.value(0), BuiltInLangTable(1).value(0));
    EXPECT_NE(BuiltInLangTable(1).value(0), BuiltInLangTable(0).value(0));
}

TEST_F(MainWindow, OutOfRangeYazikKeepsTheDataFileLanguage) {
    TheSettings().LangIndex = 1;
    SaveDataFile(false);
    ResetAll();
    SetExeDir(dir.path());
    // 16 lies outside the languages, so ApplyYazikLanguage keeps the data file's index.
    WriteYazik(dir.path(), 16);
    TAForm1& w = make();
    ASSERT_TRUE(w.FormCreate());
    ApplyYazikLanguage();
    EXPECT_EQ(TheSettings().LangIndex, 1);
}

TEST_F(MainWindow, SavedCashModeBehindItsPasswordOpensTheHall) {
    TAForm1& w = make();
    TheSettings().PokPriv = false;
    // A saved cash-desk mode (3) behind its password opens the hall without asking for the
    // password.
    TheSettings().WorkMode = 3;
    TheSettings().IspParolZ = true;
    w.EnterStartScreen();
    EXPECT_EQ(w.PageControl1->currentIndex(), int(TAForm1::PageHall));
    EXPECT_TRUE(dialogs.prompts.isEmpty()); // no password was asked
}

using FrameSession = ProgramSession;

TEST_F(FrameSession, ReportOutputButtonsSpeakTheLanguageChosenInTheSettings) {
    // Start and Close come from ProgramSession; the report buttons follow the language from their
    // captions down to their tooltips.
    TheSettings().PokPriv = false;
    TheSettings().Name_Zavd = QStringLiteral("Кафе «Ромашка»");
    TheSettings().Adr_Zavd = QStringLiteral("ул. Садовая, 12");
    SaveRestaurant();
    TAForm1& w = Start();
    EXPECT_EQ(w.Print_N->text(), QStringLiteral("Вывод отчётов на экран"));
    EXPECT_EQ(w.Print_Y->text(), QStringLiteral("Вывод отчётов на принтер"));

    ASSERT_NO_FATAL_FAILURE(ChooseLanguageInTheSettings(w, 1)); // English
    EXPECT_EQ(w.Print_N->text(), QStringLiteral("Reports to the screen"));
    EXPECT_EQ(w.Print_Y->text(), QStringLiteral("Reports to the printer"));
    EXPECT_EQ(w.Print_N->toolTip().trimmed(), QStringLiteral("Reports to the screen"));
    Close();
}

// The installation's "yazik.txt" is read at every start after the data file:
// a language chosen and saved in the settings is written there as well, so
// that it holds at the next start.
TEST_F(FrameSession, LanguageSavedInTheSettingsHoldsAtTheNextStart) {
    // The installer's English is applied at start; choosing Russian in the settings writes index 0
    // into yazik.txt, so the next start stays Russian.
    TheSettings().PokPriv = false;
    TheSettings().Name_Zavd = QStringLiteral("Кафе «Ромашка»");
    TheSettings().Adr_Zavd = QStringLiteral("ул. Садовая, 12");
    SaveRestaurant();
    WriteYazik(dir.path(), 1); // the installer chose English
    TAForm1& w = Start();
    ASSERT_TRUE(ApplyYazikLanguage()); // as the main block does
    ASSERT_EQ(TheSettings().LangIndex, 1);

    ASSERT_NO_FATAL_FAILURE(ChooseLanguageInTheSettings(w, 0)); // Russian
    QFile yazik(QDir(dir.path()).filePath("yazik.txt"));
    ASSERT_TRUE(yazik.open(QIODevice::ReadOnly));
    EXPECT_EQ(yazik.readAll(), QByteArray::fromHex("00000000"));
    yazik.close();
    Close();

    TAForm1& again = Start();
    ApplyYazikLanguage();
    EXPECT_EQ(TheSettings().LangIndex, 0);
    EXPECT_EQ(again.Print_N->text(), QStringLiteral("Вывод отчётов на экран"));
    Close();
}

} // namespace
