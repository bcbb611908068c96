/*
 * Builds the program's main window and the free functions that reach it. The constructor stacks
 * the roll-up tool panel above the work pages, then builds the status bar, welcome page, timers
 * and alert windows, and only then lets every work area build into the pages. The constructor
 * stores the window in a file-level pointer that AForm1 returns and the destructor clears, so the
 * Apply functions and HelpPageOfScreen return early or fall back when no window exists. The Qt
 * event overrides hand over to the window's show, close and resize steps.
 */
#include "shell/main_window.h"
#include "shell/kiosk.h"

#include "core/base/program_state.h"
#include "shell/column_widths.h"

#include "core/base/paths.h"
#include "core/settings/settings.h"
#include "core/db/db_common.h"
#include "core/model/model.h"
#include "core/text/ui_text.h"
#include "shell/lang/lang.h"
#include "shell/lang/program_texts.h"
#include "shell/layout.h"
#include "shell/status_bar.h"
#include "shell/messages.h"
#include "shell/modes.h"
#include "shell/work_area.h"
#include "platform/alert/alert_window.h"
#include "platform/desktop/help_file.h"
#include "platform/desktop/program_icon.h"
#include "platform/widgets/plain_text.h"
#include "core/build_info.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QListWidget>
#include <QSplitter>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <QVBoxLayout>

namespace {
// The one main window; the constructor sets it and the destructor clears it only while it still
// points at that window.
TAForm1* g_form = nullptr;
KAVIO_PROGRAM_STATE(g_form, g_form = nullptr);

// A timer owned by parent, named and given its interval in milliseconds; it stays stopped until
// something starts it.
QTimer* makeTimer(QObject* parent, const char* name, int interval) {
    auto* t = new QTimer(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setInterval(interval);
    return t;
}

// A page's stack index is the order of these calls, so buildPages must add the pages in the order
// of the Page enum.
QWidget* makePage(QStackedWidget* stack, const char* name) {
    auto* page = new QWidget(stack);
    page->setObjectName(QString::fromLatin1(name));
    stack->addWidget(page);
    return page;
}

} // namespace

TAForm1* AForm1() { return g_form; }

// The order of the build steps matters: the tool panel and the pages must exist before they join
// the column, and the welcome page lays out into TabSheet_Privestv, which only buildPages creates.
TAForm1::TAForm1(QWidget* parent) : QMainWindow(parent) {
    g_form = this;
    setObjectName(QStringLiteral("AForm1"));
    setWindowTitle(QStringLiteral(" ") + QString::fromLatin1(kProgramTitle));
    setWindowIcon(ProgramIcon());

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("CentralPanel"));
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setCentralWidget(central);

    buildToolPanel();
    column->addWidget(PanelToolBar1);
    buildPages();
    // Stretch 1 gives the pages all the extra height, and the tool panel keeps its own height.
    column->addWidget(PageControl1, 1);
    buildStatusBar();
    buildWelcomePage();
    buildTimers();
    buildAlerts();

    // The work areas build their screens into the pages.
    for (WorkArea* area : WorkAreas())
        area->build(*this);
    ConnectModeControls(this);
    TrackColumnWidths(this);

    // The start screen is the welcome page until a mode is entered.
    PageControl1->setCurrentIndex(PageWelcome);
    move(50, 50);
    resize(800, 670);
}

// Each shared registration is cleared only while it still names this window or its timer, so a
// registration made by another owner in the meantime stays.
TAForm1::~TAForm1() {
    if (RefreshTimer() == TimerAnalizDB)
        SetRefreshTimer(nullptr);
    if (LanguageRoot() == this)
        SetLanguageRoot(nullptr);
    if (g_form == this)
        g_form = nullptr;
}

void TAForm1::applyLanguage() {
    // The report output buttons read the lines of their hints; a table
    // without the line keeps the caption a button has.
    const std::pair<QToolButton*, int> buttons[] = {{Print_N, 219}, {Print_Y, 220}};
    for (const auto& [button, line] : buttons) {
        const QString text = UiLine(line);
        // A null button is skipped.
        if (button && !text.isEmpty())
            button->setText(text);
    }
}

void TAForm1::buildPages() {
    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setFrameShape(QFrame::NoFrame);
    TabSheet_Ad_Of = makePage(PageControl1, "TabSheet_Ad_Of");
    TabSheet_Nastr = makePage(PageControl1, "TabSheet_Nastr");
    TabSheet_Zakr_Kass = makePage(PageControl1, "TabSheet_Zakr_Kass");
    TabSheet_Privestv = makePage(PageControl1, "TabSheet_Privestv");
    TabSheet_Admin = makePage(PageControl1, "TabSheet_Admin");
    TabSheet_Kuhna = makePage(PageControl1, "TabSheet_Kuhna");
    TabSheet_Stoli = makePage(PageControl1, "TabSheet_Stoli");
}

namespace {
// "Помощь": the help page of the screen shown, in the UI language, in the
// desktop's browser; says so when the page is missing or nothing on this
// desktop opened it.
void OpenHelp() {
    // The missing-page message names the path relative to the program folder; the open-failed
    // message names the full local path.
    const QUrl url = HelpFileUrl();
    if (!QFileInfo::exists(url.toLocalFile()))
        ShowInfo(
            ProgramText(ProgramTextId::HelpMissing).arg(QDir(ThePaths().ExeDir).relativeFilePath(url.toLocalFile())),
            true);
    else if (!QDesktopServices::openUrl(url))
        ShowInfo(ProgramText(ProgramTextId::HelpNotOpened).arg(url.toLocalFile()), true);
}
} // namespace

// The panel is a column of the caption, which rolls it up, and the body. Left to right, the body's
// row holds the mode bar, the save bar, a stretch, the two output buttons and the link bar.
void TAForm1::buildToolPanel() {
    PanelToolBar1 = new QWidget(this);
    PanelToolBar1->setObjectName(QStringLiteral("PanelToolBar1"));
    auto* panelColumn = new QVBoxLayout(PanelToolBar1);
    panelColumn->setContentsMargins(2, 0, 2, 0);
    panelColumn->setSpacing(0);

    // The caption doubles as the roll-up handle.
    PanelToolBar1Caption = new QToolButton(PanelToolBar1);
    PanelToolBar1Caption->setObjectName(QStringLiteral("PanelToolBar1Caption"));
    PanelToolBar1Caption->setText(QStringLiteral("Панель управления"));
    PanelToolBar1Caption->setAutoRaise(true);
    PanelToolBar1Caption->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    PanelToolBar1Caption->setArrowType(Qt::DownArrow);
    panelColumn->addWidget(PanelToolBar1Caption, 0, Qt::AlignLeft);
    connect(PanelToolBar1Caption, &QToolButton::clicked, this, [this] {
        // Ignored while the panel can't be rolled. setToolPanelRolledUp itself neither stores nor
        // emits; this click stores the new state in the settings and emits toolPanelRollUpChanged.
        if (!toolPanelRollable_)
            return;
        setToolPanelRolledUp(!toolPanelRolledUp_);
        TheSettings().ToolPanelRollUp = toolPanelRolledUp_;
        emit toolPanelRollUpChanged(toolPanelRolledUp_);
    });

    PanelToolBar1Body = new QWidget(PanelToolBar1);
    PanelToolBar1Body->setObjectName(QStringLiteral("PanelToolBar1Body"));
    auto* row = new QHBoxLayout(PanelToolBar1Body);
    row->setContentsMargins(0, 0, 0, 0);
    panelColumn->addWidget(PanelToolBar1Body);

    QStyle* st = style();
    // Captures row by reference, so it is used only inside this function; each bar joins the
    // body's row in creation order.
    auto makeBar = [&](const char* name) {
        auto* bar = new QToolBar(PanelToolBar1Body);
        bar->setObjectName(QString::fromLatin1(name));
        // Pictures only, as the tool bars were designed: the hints carry the
        // texts, and they follow the UI language.
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        bar->setIconSize(QSize(32, 32));
        bar->setMovable(false);
        bar->setFloatable(false);
        row->addWidget(bar);
        return bar;
    };

    ToolBarEx1 = makeBar("ToolBarEx1");
    ToolBarEx1Group = new QActionGroup(this);
    // Exclusive: checking one mode's action unchecks the one checked before.
    ToolBarEx1Group->setExclusive(true);
    struct Item {
        const char* text;
        const char* hint;
        QStyle::StandardPixmap icon;
    };
    const Item modes[] = {
        {"Администратор", " Режим Администратора ", QStyle::SP_FileDialogDetailedView},
        {"Зал", " Режим Бармена / Официанта ", QStyle::SP_DesktopIcon},
        {"Кухня", " Режим Кухня ", QStyle::SP_DriveNetIcon},
        {"Касса", " Закрытие кассы и Отчёты ", QStyle::SP_DialogApplyButton},
        {"Настройки", " Настройки ", QStyle::SP_FileDialogListView},
    };
    // The running index names the actions ToolBarEx1Item0 to ToolBarEx1Item4, in the order of
    // modes.
    int index = 0;
    for (const Item& m : modes) {
        QAction* a = ToolBarEx1->addAction(st->standardIcon(m.icon), QString::fromUtf8(m.text));
        a->setObjectName(QStringLiteral("ToolBarEx1Item%1").arg(index++));
        a->setToolTip(QString::fromUtf8(m.hint));
        a->setCheckable(true);
        ToolBarEx1Group->addAction(a);
        ToolBarEx1Items.append(a);
    }

    ToolBarEx2 = makeBar("ToolBarEx2");
    QAction* save = ToolBarEx2->addAction(st->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Сохранить"));
    save->setObjectName(QStringLiteral("ToolBarEx2Item0"));
    save->setToolTip(QStringLiteral(" Сохранить настройки и данные "));
    ToolBarEx2Items.append(save);

    // The stretch pushes the output buttons and the link bar to the right end of the row.
    row->addStretch(1);

    // Report output: preview on the screen or straight to the printer.
    Print_N = new QToolButton(PanelToolBar1Body);
    Print_N->setObjectName(QStringLiteral("Print_N"));
    Print_N->setText(QStringLiteral("Экран"));
    Print_N->setCheckable(true);
    // The screen button starts down, but the setting is written only on a click, not here.
    Print_N->setChecked(true);
    Print_Y = new QToolButton(PanelToolBar1Body);
    Print_Y->setObjectName(QStringLiteral("Print_Y"));
    Print_Y->setText(QStringLiteral("Принтер"));
    Print_Y->setCheckable(true);
    PrintOutputGroup = new QButtonGroup(this);
    PrintOutputGroup->setExclusive(true);
    PrintOutputGroup->addButton(Print_N);
    PrintOutputGroup->addButton(Print_Y);
    row->addWidget(Print_N);
    row->addWidget(Print_Y);
    // Print_NClick: both buttons store whether the output goes to the screen.
    connect(PrintOutputGroup, &QButtonGroup::buttonClicked, this,
            [this] { TheSettings().VivodEkran = Print_N->isChecked(); });

    ToolBarEx3 = makeBar("ToolBarEx3");
    const Item links[] = {
        {"Помощь", " Помощь ", QStyle::SP_DialogHelpButton},
        {"Почта", " Написать письмо ", QStyle::SP_MessageBoxInformation},
        {"Сайт", " Сайт программы ", QStyle::SP_DirHomeIcon},
    };
    // Restarted so the link actions are named from ToolBarEx3Item0.
    index = 0;
    for (const Item& l : links) {
        QAction* a = ToolBarEx3->addAction(st->standardIcon(l.icon), QString::fromUtf8(l.text));
        a->setObjectName(QStringLiteral("ToolBarEx3Item%1").arg(index++));
        a->setToolTip(QString::fromUtf8(l.hint));
        ToolBarEx3Items.append(a);
    }
    // Indexes 0, 1 and 2 follow the order of links: help, mail, web site.
    connect(ToolBarEx3Items[0], &QAction::triggered, this, [] {
        OpenHelp();
        ClickBeep();
    });
    connect(ToolBarEx3Items[1], &QAction::triggered, this, [] {
        QDesktopServices::openUrl(SupportMailUrl());
        ClickBeep();
    });
    connect(ToolBarEx3Items[2], &QAction::triggered, this, [] {
        QDesktopServices::openUrl(WebSiteUrl());
        ClickBeep();
    });
}

// The body is hidden only when rolling is also allowed, so asking to roll up a fixed panel leaves
// it open. The arrow points right while the panel is rolled up and down while it is open.
void TAForm1::setToolPanelRolledUp(bool rolledUp) {
    toolPanelRolledUp_ = rolledUp && toolPanelRollable_;
    PanelToolBar1Body->setVisible(!toolPanelRolledUp_);
    PanelToolBar1Caption->setArrowType(toolPanelRolledUp_ ? Qt::RightArrow : Qt::DownArrow);
}

// Hiding the caption removes the only handle, so a panel made fixed is also unrolled and can't
// stay hidden.
void TAForm1::setToolPanelRollable(bool rollable) {
    toolPanelRollable_ = rollable;
    PanelToolBar1Caption->setVisible(rollable);
    if (!rollable)
        setToolPanelRolledUp(false);
}

void TAForm1::buildStatusBar() {
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    // The panels get their widths from the window's width; the bar never holds
    // the window at a width it had (maximised) once the window is made smaller.
    StatusBar->setMinimumWidth(1);
    setStatusBar(StatusBar);

    // A positive width fixes the label's width; 0 leaves it free, with its minimum at 0.
    auto makePanel = [&](const char* name, int width) {
        auto* l = MakeLabel(StatusBar);
        l->setObjectName(QString::fromLatin1(name));
        l->setMinimumWidth(0);
        if (width > 0)
            l->setFixedWidth(width);
        return l;
    };
    StatusPanel1 = makePanel("StatusPanel1", 0);
    StatusPanel1->setMinimumWidth(200); // wider when its text needs it
    StatusPanel2 = makePanel("StatusPanel2", 0);
    StatusPanel2->setMinimumWidth(330); // the clock; the modes give it its width
    StatusPanel3 = makePanel("StatusPanel3", 0);
    StatusPanel3->setText(QString::fromLatin1(kProgramTitle) + QStringLiteral(": ") +
                          QString::fromLatin1(WebSiteAddress));
    StatusBar->addWidget(StatusPanel1);
    StatusBar->addWidget(StatusPanel2);
    // Stretch 1: the third panel takes the width left over, and the gauge, also at stretch 1,
    // shares that width while it is shown.
    StatusBar->addWidget(StatusPanel3, 1);

    Gauge = new QProgressBar(StatusBar);
    Gauge->setObjectName(QStringLiteral("Gauge"));
    Gauge->setRange(0, 100);
    Gauge->setValue(0);
    StatusBar->addWidget(Gauge, 1);
    Gauge->hide();

    // The scanner and the card reader type into this field; it must be able
    // to take the focus, so it is kept tiny rather than hidden.
    Edit_Strih = new QLineEdit(StatusBar);
    Edit_Strih->setObjectName(QStringLiteral("Edit_Strih"));
    Edit_Strih->setFixedSize(1, 1);
    Edit_Strih->setFrame(false);
    StatusBar->addPermanentWidget(Edit_Strih);
}

// Flat push buttons stand in for the picture and the labels so that each can be clicked, and every
// one emits welcomeClicked. The stretches above and below centre them vertically.
void TAForm1::buildWelcomePage() {
    auto* col = new QVBoxLayout(TabSheet_Privestv);
    col->addStretch(1);
    auto makeLabel = [&](const char* name, const QString& text, int pointSize) {
        auto* b = new QPushButton(text, TabSheet_Privestv);
        b->setObjectName(QString::fromLatin1(name));
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        QFont f = b->font();
        f.setPointSize(pointSize);
        b->setFont(f);
        connect(b, &QPushButton::clicked, this, &TAForm1::welcomeClicked);
        return b;
    };
    // Picture only, with no text, drawn from a 200-pixel icon.
    WelcomePicture = makeLabel("WelcomePicture", QString(), 12);
    WelcomePicture->setIconSize(QSize(200, 200));
    WelcomePicture->setIcon(QIcon(ProgramIconPixmap(200)));
    ButtonLabel_Priv1 = makeLabel("ButtonLabel_Priv1", QString::fromLatin1(kProgramTitle), 22);
    ButtonLabel_Priv2 = makeLabel("ButtonLabel_Priv2", QStringLiteral("VESTRAN"), 12);
    ButtonLabel_Priv3 = makeLabel("ButtonLabel_Priv3", QStringLiteral("17.12.2019"), 12);
    // Only the three text labels get the title as a tool tip, padded with spaces; the picture gets
    // none.
    for (QPushButton* b : {ButtonLabel_Priv1, ButtonLabel_Priv2, ButtonLabel_Priv3})
        b->setToolTip(QStringLiteral(" ") + QString::fromLatin1(kProgramTitle) + QStringLiteral(" "));
    col->addWidget(WelcomePicture, 0, Qt::AlignHCenter);
    col->addWidget(ButtonLabel_Priv1, 0, Qt::AlignHCenter);
    col->addWidget(ButtonLabel_Priv2, 0, Qt::AlignHCenter);
    col->addWidget(ButtonLabel_Priv3, 0, Qt::AlignHCenter);
    col->addStretch(1);
}

// Intervals are in milliseconds. The timers stay stopped here, and only Timer1 and TimerAnalizDB
// get handlers in this method.
void TAForm1::buildTimers() {
    Timer1 = makeTimer(this, "Timer1", 1000);
    Timer2 = makeTimer(this, "Timer2", 1500);
    Timer3 = makeTimer(this, "Timer3", 30000);
    TimerAnalizDB = makeTimer(this, "TimerAnalizDB", 10000);
    Timer_AutVihStolsI = makeTimer(this, "Timer_AutVihStolsI", 30000);
    Timer_Bron = makeTimer(this, "Timer_Bron", 59000);
    Timer_FotoLog = makeTimer(this, "Timer_FotoLog", 1000);
    Timer_Strih = makeTimer(this, "Timer_Strih", 500);
    Timer6 = makeTimer(this, "Timer6", 500);
    // The setting is in seconds, with a floor of 1 s: a FotoLogTimer of 0 gives 1000 ms, and 5
    // gives 5000 ms.
    Timer_FotoLog->setInterval(std::max(1, int(TheSettings().FotoLogTimer)) * 1000);
    // A negative AutVihStolsI gives 0 ms; a value of 45 gives 45000 ms.
    Timer_AutVihStolsI->setInterval(std::max(0, TheSettings().AutVihStolsI) * 1000);
    connect(Timer1, &QTimer::timeout, this, [] { Timer1Timer(); });
    // The network refresh: core/refresh starts, stops and paces it by its rule.
    SetRefreshTimer(TimerAnalizDB);
    connect(TimerAnalizDB, &QTimer::timeout, this, [] { RefreshTimerTick(); });
}

void TAForm1::buildAlerts() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen, DefaultSize gets an empty QSize. Both alert windows take the same
    // size.
    const QSize size = AlertWindow::DefaultSize(screen ? screen->geometry().size() : QSize());
    AdvAlertWindow1 = new AlertWindow(this);
    AdvAlertWindow1->setObjectName(QStringLiteral("AdvAlertWindow1"));
    AdvAlertWindow2 = new AlertWindow(this);
    AdvAlertWindow2->setObjectName(QStringLiteral("AdvAlertWindow2"));
    AdvAlertWindow1->resize(size);
    AdvAlertWindow2->resize(size);
}

void TAForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimised window is restored.
    // The show steps run only for a show the program starts, and not for one flagged by reshowing.
    if (!event->spontaneous() && !reshowing)
        FormShowSteps();
    // The order panel's widths depend on the sizes the window has once shown.
    QTimer::singleShot(0, this, [] { LayoutWorkAreas(); });
}

void TAForm1::closeEvent(QCloseEvent* event) {
    // Closing always succeeds; the data file is written on the way out.
    FormCloseQuery();
    event->accept();
    FormClose();
}

void TAForm1::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    NoteMainWindowPlace();
}

void TAForm1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    NoteMainWindowPlace();
    FormResize();
}

void TAForm1::FormResize() {
    LayoutWorkAreas(); // in kitchen mode the kitchen panels take the new height
    // The status panels by thirds follow the window's new width.
    const int mode = TheSettings().WorkMode;
    // Kitchen, cash-desk and settings modes split the status panels by thirds; every other mode
    // uses FitStatusPanels.
    if (mode == ModeKitchen || mode == ModeCashDesk || mode == ModeSettings)
        PanelsByThirds();
    else
        FitStatusPanels();
}

// Maps the current page to a help page name. The hall and the table scheme share one name. The
// welcome page, any other index, and a missing window or page stack all fall to the contents page
// "index".
QString HelpPageOfScreen() {
    const TAForm1* w = AForm1();
    switch (w && w->PageControl1 ? w->PageControl1->currentIndex() : -1) {
    case TAForm1::PageHall:
    case TAForm1::PageScheme: return QStringLiteral("hall");
    case TAForm1::PageSettings: return QStringLiteral("settings");
    case TAForm1::PageCashDesk: return QStringLiteral("cashdesk");
    case TAForm1::PageBackOffice: return QStringLiteral("back_office");
    case TAForm1::PageKitchen: return QStringLiteral("kitchen");
    default: return QStringLiteral("index");
    }
}

// The page path depends on the UI language index and on the shown screen's page, and it is
// resolved against the program folder.
QUrl HelpFileUrl() {
    return QUrl::fromLocalFile(
        QDir(ThePaths().ExeDir).filePath(HelpPagePath(TheSettings().LangIndex, HelpPageOfScreen())));
}
QUrl SupportMailUrl() { return QUrl(QStringLiteral("mailto:") + QString::fromLatin1(SupportMailAddress)); }
QUrl WebSiteUrl() { return QUrl(QStringLiteral("https://") + QString::fromLatin1(WebSiteAddress)); }

namespace {
void SetPointSize(QWidget* widget, int size) {
    if (!widget || size < 1)
        return;
    QFont f = widget->font();
    f.setPointSize(size);
    widget->setFont(f);
}
} // namespace

// Handle 0 of a QSplitter is never shown, so only handles 1 to count-1 are switched; a splitter
// with three panes has handles 1 and 2. Any other widget is enabled or disabled as a whole.
void SetSplitterEnabled(QWidget* splitter, bool enabled) {
    if (!splitter)
        return;
    if (auto* qs = qobject_cast<QSplitter*>(splitter)) {
        for (int i = 1; i < qs->count(); ++i)
            qs->handle(i)->setEnabled(enabled);
        return;
    }
    splitter->setEnabled(enabled);
}

// When the width had to be clamped or the height is off, the panel gets the clamped width and the
// fixed height and is disabled. A panel already within both limits is left as it is, enabled or
// not.
void ExPanel_NKResize(QWidget* panel) {
    if (!panel)
        return;
    const Clamped c = KitchenSamplePanelWidth(panel->width());
    const bool heightWrong = panel->height() != KitchenSamplePanelHeight;
    if (c.limited || heightWrong) {
        panel->resize(c.value, KitchenSamplePanelHeight);
        panel->setEnabled(false);
    }
}

void ApplyListFonts() {
    TAForm1* w = AForm1();
    if (!w)
        return;
    Settings& s = TheSettings();
    // The welcome labels go back to their build sizes of 22, 12 and 12 points.
    SetPointSize(w->ButtonLabel_Priv1, 22);
    SetPointSize(w->ButtonLabel_Priv2, 12);
    SetPointSize(w->ButtonLabel_Priv3, 12);
    // List font sizes under 8 points are raised to 8 in the settings themselves, before the work
    // areas apply them: a size of 6 becomes 8.
    for (TFon* fon : {&s.FonTipBl, &s.FonNamBl, &s.FonZakaz})
        if (fon->Si < 8)
            fon->Si = 8;
    for (WorkArea* area : WorkAreas())
        area->applyFonts();
}

// With hints off, each tool tip is kept in the kavioHint property and blanked. With hints on, the
// kept text is put back and the property is dropped.
void ApplyHintsSetting() {
    TAForm1* w = AForm1();
    if (!w)
        return;
    // Qt has no per-widget switch for tool tips: an empty tool tip hides it,
    // so the texts are kept aside while hints are off.
    const bool on = TheSettings().PokazHint;
    auto follow = [on](QObject* o, const std::function<QString()>& get,
                       const std::function<void(const QString&)>& set) {
        if (!o)
            return;
        const QVariant kept = o->property("kavioHint");
        if (on) {
            if (kept.isValid())
                set(kept.toString());
            o->setProperty("kavioHint", QVariant());
        } else {
            // The tip is kept only once, so a second call with hints off doesn't store the blank
            // tip over it. For example, off, off, on gives back the original text.
            if (!kept.isValid())
                o->setProperty("kavioHint", get());
            set(QString());
        }
    };
    for (QToolBar* bar : {w->ToolBarEx1, w->ToolBarEx2, w->ToolBarEx3})
        for (QAction* a : bar->actions())
            follow(
                a, [a] { return a->toolTip(); }, [a](const QString& t) { a->setToolTip(t); });
    // The output buttons, plus every work area's hinted buttons; null entries are skipped.
    std::vector<QWidget*> buttons{w->Print_N, w->Print_Y};
    for (WorkArea* area : WorkAreas())
        for (QWidget* b : area->hintedButtons())
            buttons.push_back(b);
    for (QWidget* b : buttons)
        if (b)
            follow(
                b, [b] { return b->toolTip(); }, [b](const QString& t) { b->setToolTip(t); });
}

void ApplyToolPanelMode() {
    TAForm1* w = AForm1();
    if (!w)
        return;
    const Settings& s = TheSettings();
    // Rollable is set first, so a stored roll-up is ignored for a fixed panel. Neither call emits
    // toolPanelRollUpChanged.
    w->setToolPanelRollable(s.PanelUprvl);
    w->setToolPanelRolledUp(s.ToolPanelRollUp);
}
