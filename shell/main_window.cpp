#include "shell/main_window.h"

#include "core/model/paths.h"
#include "core/settings/settings.h"
#include "core/db/db_common.h"
#include "admin/settings/settings_page.h"
#include "hall/hall_widgets.h"
#include "hall/menu_browse.h"
#include "hall/table_buttons.h"
#include "core/model/model.h"
#include "shell/lang/lang.h"
#include "shell/layout.h"
#include "shell/status_bar.h"
#include "shell/messages.h"
#include "shell/modes.h"
#include "shell/touch_input.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QListWidget>
#include <QSplitter>
#include <QDesktopServices>
#include <QDir>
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
TAForm1* g_form = nullptr;

QTimer* makeTimer(QObject* parent, const char* name, int interval) {
    auto* t = new QTimer(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setInterval(interval);
    return t;
}

QWidget* makePage(QStackedWidget* stack, const char* name) {
    auto* page = new QWidget(stack);
    page->setObjectName(QString::fromLatin1(name));
    stack->addWidget(page);
    return page;
}

// The picture of the welcome page until the settings name one of their own.
QPixmap WelcomeLogo(int side) {
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC0, 0x5A, 0x2B));
    p.drawRoundedRect(QRectF(4, 4, side - 8, side - 8), side / 6.0, side / 6.0);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(side / 2);
    p.setFont(f);
    p.drawText(QRect(0, 0, side, side), Qt::AlignCenter, QStringLiteral("K"));
    return pm;
}
}  // namespace

TAForm1* AForm1() { return g_form; }

TAForm1::TAForm1(QWidget* parent) : QMainWindow(parent) {
    g_form = this;
    setObjectName(QStringLiteral("AForm1"));
    setWindowTitle(QStringLiteral(" Kavio 2.09"));

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("CentralPanel"));
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setCentralWidget(central);

    buildToolPanel();
    column->addWidget(PanelToolBar1);
    buildPages();
    column->addWidget(PageControl1, 1);
    buildStatusBar();
    buildWelcomePage();
    buildTimers();

    // Subsystem pages are built here
    Hall = BuildHallWidgets(this);
    Menu = BuildMenuWidgets(this);
    ConnectModeControls(this);
    AttachTouchInput(this);
    RegisterSettingsMode(this);

    // The start screen is the welcome page until a mode is entered.
    PageControl1->setCurrentIndex(PageWelcome);
    move(50, 50);
    resize(800, 670);
}

TAForm1::~TAForm1() {
    if (RefreshTimer() == TimerAnalizDB) SetRefreshTimer(nullptr);
    if (LanguageRoot() == this) SetLanguageRoot(nullptr);
    if (g_form == this) g_form = nullptr;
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
        if (!toolPanelRollable_) return;
        setToolPanelRolledUp(!toolPanelRolledUp_);
        S().ToolPanelRollUp = toolPanelRolledUp_;
        // TODO(wiring): in kitchen mode FitKitchenPanelHeights (kitchen screen).
        emit toolPanelRollUpChanged(toolPanelRolledUp_);
    });

    PanelToolBar1Body = new QWidget(PanelToolBar1);
    PanelToolBar1Body->setObjectName(QStringLiteral("PanelToolBar1Body"));
    auto* row = new QHBoxLayout(PanelToolBar1Body);
    row->setContentsMargins(0, 0, 0, 0);
    panelColumn->addWidget(PanelToolBar1Body);

    QStyle* st = style();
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
    ToolBarEx1Group->setExclusive(true);
    struct Item { const char* text; const char* hint; QStyle::StandardPixmap icon; };
    const Item modes[] = {
        {"Администратор", " Режим Администратора ", QStyle::SP_FileDialogDetailedView},
        {"Зал", " Режим Бармена / Официанта ", QStyle::SP_DesktopIcon},
        {"Кухня", " Режим Кухня ", QStyle::SP_DriveNetIcon},
        {"Касса", " Закрытие кассы и Отчёты ", QStyle::SP_DialogApplyButton},
        {"Настройки", " Настройки ", QStyle::SP_FileDialogListView},
    };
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

    row->addStretch(1);

    // Report output: preview on the screen or straight to the printer.
    Print_N = new QToolButton(PanelToolBar1Body);
    Print_N->setObjectName(QStringLiteral("Print_N"));
    Print_N->setText(QStringLiteral("Экран"));
    Print_N->setCheckable(true);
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
    connect(PrintOutputGroup, &QButtonGroup::buttonClicked, this, [this] { S().VivodEkran = Print_N->isChecked(); });

    ToolBarEx3 = makeBar("ToolBarEx3");
    const Item links[] = {
        {"Помощь", " Помощь ", QStyle::SP_DialogHelpButton},
        {"Почта", " Написать письмо ", QStyle::SP_MessageBoxInformation},
        {"Сайт", " Сайт программы ", QStyle::SP_DirHomeIcon},
    };
    index = 0;
    for (const Item& l : links) {
        QAction* a = ToolBarEx3->addAction(st->standardIcon(l.icon), QString::fromUtf8(l.text));
        a->setObjectName(QStringLiteral("ToolBarEx3Item%1").arg(index++));
        a->setToolTip(QString::fromUtf8(l.hint));
        ToolBarEx3Items.append(a);
    }
    connect(ToolBarEx3Items[0], &QAction::triggered, this, [] {
        QDesktopServices::openUrl(HelpFileUrl());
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

void TAForm1::setToolPanelRolledUp(bool rolledUp) {
    toolPanelRolledUp_ = rolledUp && toolPanelRollable_;
    PanelToolBar1Body->setVisible(!toolPanelRolledUp_);
    PanelToolBar1Caption->setArrowType(toolPanelRolledUp_ ? Qt::RightArrow : Qt::DownArrow);
}

void TAForm1::setToolPanelRollable(bool rollable) {
    toolPanelRollable_ = rollable;
    PanelToolBar1Caption->setVisible(rollable);
    if (!rollable) setToolPanelRolledUp(false);
}

void TAForm1::buildStatusBar() {
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    setStatusBar(StatusBar);

    auto makePanel = [&](const char* name, int width) {
        auto* l = new QLabel(StatusBar);
        l->setObjectName(QString::fromLatin1(name));
        l->setMinimumWidth(0);
        if (width > 0) l->setFixedWidth(width);
        return l;
    };
    StatusPanel1 = makePanel("StatusPanel1", 200);
    StatusPanel2 = makePanel("StatusPanel2", 0);
    StatusPanel2->setMinimumWidth(330);   // the clock; the modes give it its width
    StatusPanel3 = makePanel("StatusPanel3", 0);
    StatusPanel3->setText(QStringLiteral("Kavio 2.09: ") + QString::fromLatin1(WebSiteAddress));
    StatusBar->addWidget(StatusPanel1);
    StatusBar->addWidget(StatusPanel2);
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
    WelcomePicture = makeLabel("WelcomePicture", QString(), 12);
    WelcomePicture->setIconSize(QSize(200, 200));
    WelcomePicture->setIcon(QIcon(WelcomeLogo(200)));
    ButtonLabel_Priv1 = makeLabel("ButtonLabel_Priv1", QStringLiteral("Kavio 2.09"), 22);
    ButtonLabel_Priv2 = makeLabel("ButtonLabel_Priv2", QStringLiteral("VESTRAN"), 12);
    ButtonLabel_Priv3 = makeLabel("ButtonLabel_Priv3", QStringLiteral("17.12.2019"), 12);
    for (QPushButton* b : {ButtonLabel_Priv1, ButtonLabel_Priv2, ButtonLabel_Priv3})
        b->setToolTip(QStringLiteral(" Kavio 2.09 "));
    col->addWidget(WelcomePicture, 0, Qt::AlignHCenter);
    col->addWidget(ButtonLabel_Priv1, 0, Qt::AlignHCenter);
    col->addWidget(ButtonLabel_Priv2, 0, Qt::AlignHCenter);
    col->addWidget(ButtonLabel_Priv3, 0, Qt::AlignHCenter);
    col->addStretch(1);
}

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
    Timer_FotoLog->setInterval(std::max(1, int(S().FotoLogTimer)) * 1000);
    Timer_AutVihStolsI->setInterval(std::max(0, S().AutVihStolsI) * 1000);
    connect(Timer1, &QTimer::timeout, this, [] { Timer1Timer(); });
    // The network refresh: the database side starts and stops it by its rule.
    SetRefreshTimer(TimerAnalizDB);
    connect(TimerAnalizDB, &QTimer::timeout, this, [] { RefreshTimerTick(); });
}

void TAForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!event->spontaneous() && !reshowing) FormShowSteps();
    // The order panel's widths depend on the sizes the window has once shown.
    QTimer::singleShot(0, this, [] { LayoutOrderPanel(); });
}

void TAForm1::closeEvent(QCloseEvent* event) {
    // Closing always succeeds; the data file is written on the way out.
    FormCloseQuery();
    event->accept();
    FormClose();
}

void TAForm1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TAForm1::FormResize() {
    LayoutOrderPanel();
    // TODO(wiring): in kitchen mode also FitKitchenPanelHeights (kitchen screen).
}

QUrl HelpFileUrl() { return QUrl::fromLocalFile(QDir(P().ExeDir).filePath(QStringLiteral("Kavio_help9.chm"))); }
QUrl SupportMailUrl() { return QUrl(QStringLiteral("mailto:") + QString::fromLatin1(SupportMailAddress)); }
QUrl WebSiteUrl() { return QUrl(QStringLiteral("https://") + QString::fromLatin1(WebSiteAddress)); }

namespace {
template <class T = QWidget>
T* Find(const char* name) {
    TAForm1* w = AForm1();
    return w ? w->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

// A height given to a widget: inside a splitter through the splitter's sizes,
// elsewhere as a fixed height.
void SetHeight(QWidget* widget, int height) {
    if (!widget) return;
    if (auto* split = qobject_cast<QSplitter*>(widget->parentWidget()); split && split->orientation() == Qt::Vertical) {
        const int i = split->indexOf(widget);
        QList<int> sizes = split->sizes();
        if (i < 0 || i >= sizes.size()) return;
        // The neighbour below (or above, for the last pane) gives or takes the difference.
        const int diff = height - sizes[i];
        sizes[i] = height;
        const int n = i + 1 < sizes.size() ? i + 1 : i - 1;
        if (n >= 0 && n != i) sizes[n] = std::max(0, sizes[n] - diff);
        split->setSizes(sizes);
        return;
    }
    widget->setFixedHeight(std::max(0, height));
}

// The list (grid) or scheme button of a table.
QWidget* TableButtonWidget(bool list, int table) {
    if (HallWidgets* hall = HW()) {
        const auto& buttons = list ? hall->TableButtonsN : hall->TableButtonsS;
        if (table >= 0 && size_t(table) < buttons.size()) return buttons[size_t(table)];
        return nullptr;
    }
    TAForm1* w = AForm1();
    return w ? w->findChild<QWidget*>(QStringLiteral("%1%2").arg(list ? "SpeedButtonN" : "SpeedButtonS").arg(table))
             : nullptr;
}

void SetPointSize(QWidget* widget, int size) {
    if (!widget || size < 1) return;
    QFont f = widget->font();
    f.setPointSize(size);
    widget->setFont(f);
}

QFont ToQFont(const TFon& fon, const QFont& base) {
    QFont f = base;
    if (!fon.Na.trimmed().isEmpty()) f.setFamily(fon.Na.trimmed());
    f.setPointSize(std::max(8, fon.Si));
    f.setBold(fon.St & fsBold);
    f.setItalic(fon.St & fsItalic);
    f.setUnderline(fon.St & fsUnderline);
    f.setStrikeOut(fon.St & fsStrikeOut);
    return f;
}

void SetFont(QWidget* widget, const QFont& font, int itemHeight = 0) {
    if (!widget) return;
    widget->setFont(font);
    if (auto* list = qobject_cast<QListWidget*>(widget)) {
        for (int i = 0; i < list->count(); ++i)
            if (QListWidgetItem* item = list->item(i)) {
                item->setFont(font);
                if (itemHeight > 0) item->setSizeHint(QSize(item->sizeHint().width(), itemHeight));
            }
    }
    widget->update();
}

int ItemCount(QWidget* list) {
    if (auto* l = qobject_cast<QListWidget*>(list)) return l->count();
    if (auto* v = qobject_cast<QAbstractItemView*>(list)) return v->model() ? v->model()->rowCount() : 0;
    return 0;
}

int ItemHeight(QWidget* list) {
    if (auto* v = qobject_cast<QAbstractItemView*>(list)) {
        const int h = v->sizeHintForRow(0);
        if (h > 0) return h;
    }
    return list ? list->fontMetrics().height() : 0;
}

// Touch-screen mode: the up and down buttons of a list show when its items
// do not fit.
void ScrollButtons(QWidget* list, const char* up, const char* down, bool touch) {
    const bool shown = touch && list &&
                       ListNeedsScrollButtons(list->height(), 0, ItemCount(list), ItemHeight(list));
    for (const char* name : {up, down})
        if (QWidget* b = Find(name)) b->setVisible(shown);
}
}  // namespace

void LayoutOrderPanel() {
    TAForm1* w = AForm1();
    if (!w) return;
    Settings& s = S();
    try {
        // 1.
        if (QWidget* zak = Find("Panel_ZakOB"); zak && zak->height() < OrderPanelMinHeight) {
            SetHeight(Find("Panel_StolBO"), TablePanelMinHeight);
            s.VisOtdeItogo = SeparateTotalMinHeight;
        }
        // 2.
        QWidget* total = Find("ButtonLabel34");
        if (total) {
            total->setVisible(s.PokOtdeItogo);
            if (s.PokOtdeItogo) {
                SetHeight(total, s.VisOtdeItogo);
                SetPointSize(total, SeparateTotalFontSize(s.VisOtdeItogo));
            }
        }
        if (QWidget* split = Find("SplitterExH2")) {
            // A QSplitter holds the order view too: only the handle above the
            // separate total follows the option.
            if (auto* qs = qobject_cast<QSplitter*>(split)) {
                const int i = total ? qs->indexOf(total) : -1;
                if (i > 0) qs->handle(i)->setVisible(s.PokOtdeItogo);
            } else {
                split->setVisible(s.PokOtdeItogo);
            }
        }

        // 3, 4.
        OrderPanelFlags f;
        f.IspSensor = s.IspSensor;
        f.TabelVrem = s.TabelVrem;
        f.PokStoli = s.PokStoli;
        f.COb = s.COb;
        f.COb2 = s.COb2;
        f.ChekOplatZal = s.ChekOplatZal;
        f.KolCopChek = s.KolCopChek;
        f.AnyTicketPrint = s.CK || s.CB || s.CO || s.CKs || s.CK2 || s.CB2 || s.CO2 || s.CKs2;
        f.ChekOplatKuh = s.ChekOplatKuh;
        f.AvtoDobav = s.AvtoDobav;
        f.IspDanBO = s.IspDanBO;
        f.IspCvOfPar = s.IspCvOfPar;
        f.StaffListNotEmpty = !M().ListOB.empty();
        f.IspDostavka = s.IspDostavka;
        f.IspDK = s.IspDK;
        f.UbrKnOpl = s.UbrKnOpl;
        const auto shown = OrderPanelButtonsShown(f);
        int shownCount = 0;
        for (int i = 0; i < OrderPanelButtonCount; ++i) {
            if (QWidget* b = Find(OrderPanelButtonNames[size_t(i)])) b->setVisible(shown[size_t(i)]);
            if (shown[size_t(i)]) ++shownCount;
        }
        QWidget* knop = Find("Panel_KnopBO");
        if (knop) {
            if (auto width = OrderPanelButtonWidth(knop->width(), shownCount))
                for (const char* name : OrderPanelButtonNames)
                    if (QWidget* b = Find(name)) b->setFixedWidth(std::max(0, *width));
            // 5.
            if (QWidget* staff = Find("OfficeComboBoxOB")) {
                QWidget* klient = Find("OfficeComboBox_Klient");
                staff->setFixedWidth(std::max(0, StaffComboWidth(knop->width(), klient ? klient->width() : 0)));
            }
        }
        // 6.
        if (s.WorkMode == 1) {
            if (QWidget* types = Find("CheckListBox1")) w->StatusPanel1->setFixedWidth(types->width());
            if (QWidget* panel = Find("Panel_PanelBO")) w->StatusPanel2->setFixedWidth(panel->width() + 5);
        }
        // 7.
        ScrollButtons(Find("ListBox1"), "ButtonTipUp", "ButtonTipDown", s.IspSensor);
        ScrollButtons(Find("ListBox2"), "ButtonBlUp", "ButtonBlDown", s.IspSensor);

        // 8.
        std::vector<QSize> schemeSizes;
        std::vector<QWidget*> scheme;
        for (int i = 0; i < s.KolStolik; ++i)
            if (QWidget* b = TableButtonWidget(false, i)) {
                scheme.push_back(b);
                schemeSizes.push_back(b->size());
            }
        const int schemeFont = SchemeFontSize(schemeSizes);
        for (QWidget* b : scheme) SetPointSize(b, schemeFont);

        // 9.
        int fontSize = schemeFont;
        int rowHeight = 2 * schemeFont;
        QWidget* grid = Find("GroupBox3");
        if (grid && grid->isVisibleTo(w)) {
            if (auto g = LayoutTableGrid(s.KolStolik, grid->width(), grid->height())) {
                for (int i = 0; i < s.KolStolik; ++i)
                    if (QWidget* b = TableButtonWidget(true, i)) {
                        b->setGeometry(g->buttons[size_t(i)]);
                        SetPointSize(b, g->fontSize);
                    }
                fontSize = g->fontSize;
                rowHeight = g->rowHeight;
                PaintTableButtons();
            }
            if (QWidget* label = Find("Label_Stol")) {
                QFont lf = label->font();
                const int px = TableLabelFontHeight(label->width());
                if (px > 0) {
                    lf.setPixelSize(px);
                    label->setFont(lf);
                }
            }
        }
        // 10.
        if (QWidget* tabs = Find("PageControlKZ")) {
            SetPointSize(tabs, fontSize);
            if (rowHeight > 0) tabs->setFixedHeight(rowHeight);
        }
        // 11. Once narrow, the mail button stays away.
        if (DropMailButton(w->width(), int(w->ToolBarEx3->actions().size()))) {
            w->ToolBarEx3->removeAction(w->ToolBarEx3Items[1]);
            w->ToolBarEx3->setFixedWidth(ToolBarEx3NarrowWidth);
        }
        // 12.
        for (const char* name : {"OfficeComboBoxOB", "OfficeComboBox_Klient"})
            if (auto* c = Find<QComboBox>(name)) c->setMaxVisibleItems(std::max(1, ComboDropDownCount(w->height())));
    } catch (...) {
    }
}

namespace {
// A width given to a widget: inside a splitter through the splitter's sizes,
// elsewhere as a fixed width.
void SetWidth(QWidget* widget, int width) {
    if (!widget) return;
    if (auto* split = qobject_cast<QSplitter*>(widget->parentWidget()); split && split->orientation() == Qt::Horizontal) {
        const int i = split->indexOf(widget);
        QList<int> sizes = split->sizes();
        if (i < 0 || i >= sizes.size()) return;
        const int diff = width - sizes[i];
        sizes[i] = width;
        const int n = i + 1 < sizes.size() ? i + 1 : i - 1;
        if (n >= 0 && n != i) sizes[n] = std::max(0, sizes[n] - diff);
        split->setSizes(sizes);
        return;
    }
    widget->setFixedWidth(std::max(0, width));
}

// The right edge of a widget in window coordinates: where its splitter sits.
int RightEdge(QWidget* widget) {
    TAForm1* w = AForm1();
    return widget && w ? widget->mapTo(w, QPoint(widget->width(), 0)).x() : 0;
}

void DisableAtLimit(const char* splitter, bool limited) {
    if (limited) SetSplitterEnabled(Find(splitter), false);
}

// The type list and its twin in the back office take one width.
void TypeListLimit(const char* splitter, const char* panel, const char* follower) {
    QWidget* p = Find(panel);
    if (!p) return;
    const Clamped c = TypeListWidth(RightEdge(p), p->width());
    if (c.limited) SetWidth(p, c.value);
    DisableAtLimit(splitter, c.limited);
    if (QWidget* f = Find(follower)) SetWidth(f, p->width());
    LayoutOrderPanel();
}
}  // namespace

void SetSplitterEnabled(QWidget* splitter, bool enabled) {
    if (!splitter) return;
    if (auto* qs = qobject_cast<QSplitter*>(splitter)) {
        for (int i = 1; i < qs->count(); ++i) qs->handle(i)->setEnabled(enabled);
        return;
    }
    splitter->setEnabled(enabled);
}

void SplitterEx1Moved() { TypeListLimit("SplitterEx1", "CheckListBox1", "ListBox1"); }
void SplitterEx2Moved() { TypeListLimit("SplitterEx2", "PanelTipOB", "CheckListBox1"); }

void SplitterEx3Moved() {
    QWidget* dishes = Find("PanelBlOB");
    QWidget* types = Find("PanelTipOB");
    if (!dishes || !types) return;
    const Clamped c = DishListWidth(RightEdge(dishes), RightEdge(types), dishes->width());
    if (c.limited) SetWidth(dishes, c.value);
    DisableAtLimit("SplitterEx3", c.limited);
    LayoutOrderPanel();
}

void SplitterExHMoved() {
    QWidget* grid = Find("GroupBox3");
    QWidget* tables = Find("Panel_StolBO");
    if (!grid || !tables || !grid->isVisibleTo(AForm1())) return;
    const Clamped c = TablePanelHeight(tables->height(), S().KolStolik);
    if (c.limited) SetHeight(tables, c.value);
    DisableAtLimit("SplitterExH", c.limited);
    LayoutOrderPanel();
}

void SplitterExH2Moved() {
    QWidget* total = Find("ButtonLabel34");
    if (!total) return;
    const Clamped c = SeparateTotalHeight(total->height());
    if (c.limited) SetHeight(total, c.value);
    DisableAtLimit("SplitterExH2", c.limited);
    S().VisOtdeItogo = c.value;
    LayoutOrderPanel();
}

void ExPanel_NKResize() {
    QWidget* panel = Find("ExPanel_NK");
    if (!panel) return;
    const Clamped c = KitchenSamplePanelWidth(panel->width());
    const bool heightWrong = panel->height() != KitchenSamplePanelHeight;
    if (c.limited || heightWrong) {
        panel->resize(c.value, KitchenSamplePanelHeight);
        panel->setEnabled(false);
    }
}

void ApplyListFonts() {
    TAForm1* w = AForm1();
    if (!w) return;
    Settings& s = S();
    SetPointSize(Find("OfficeComboBoxOB"), 12);
    SetPointSize(Find("OfficeComboBox_Klient"), 14);
    SetPointSize(w->ButtonLabel_Priv1, 22);
    SetPointSize(w->ButtonLabel_Priv2, 12);
    SetPointSize(w->ButtonLabel_Priv3, 12);
    for (TFon* fon : {&s.FonTipBl, &s.FonNamBl, &s.FonZakaz})
        if (fon->Si < 8) fon->Si = 8;
    const int buttonHeight = 2 * std::max(s.FonTipBl.Si, s.FonNamBl.Si);
    for (const char* name : {"ButtonTipUp", "ButtonTipDown", "ButtonBlUp", "ButtonBlDown"})
        if (QWidget* b = Find(name)) b->setFixedHeight(buttonHeight);
    if (s.IspFontUmolt) {
        const QFont standard = QApplication::font();
        for (const char* name : {"CheckListBox1", "ListBox1", "ListBox2", "ListView3"}) SetFont(Find(name), standard);
        return;
    }
    const QFont types = ToQFont(s.FonTipBl, QApplication::font());
    const QFont dishes = ToQFont(s.FonNamBl, QApplication::font());
    const QFont order = ToQFont(s.FonZakaz, QApplication::font());
    SetFont(Find("CheckListBox1"), types, 2 * s.FonTipBl.Si);
    SetFont(Find("ListBox1"), types, 2 * s.FonTipBl.Si);
    SetFont(Find("ListBox2"), dishes, 2 * s.FonNamBl.Si);
    SetFont(Find("PictureList"), dishes);
    SetFont(Find("ListView1"), order);
    SetFont(Find("ListView3"), order);
}

void ApplyHintsSetting() {
    TAForm1* w = AForm1();
    if (!w) return;
    // Qt has no per-widget switch for tool tips: an empty tool tip hides it,
    // so the texts are kept aside while hints are off.
    const bool on = S().PokazHint;
    auto follow = [on](QObject* o, const std::function<QString()>& get, const std::function<void(const QString&)>& set) {
        if (!o) return;
        const QVariant kept = o->property("kavioHint");
        if (on) {
            if (kept.isValid()) set(kept.toString());
            o->setProperty("kavioHint", QVariant());
        } else {
            if (!kept.isValid()) o->setProperty("kavioHint", get());
            set(QString());
        }
    };
    for (QToolBar* bar : {w->ToolBarEx1, w->ToolBarEx2, w->ToolBarEx3})
        for (QAction* a : bar->actions())
            follow(a, [a] { return a->toolTip(); }, [a](const QString& t) { a->setToolTip(t); });
    for (const char* name : {"Print_N", "Print_Y", "Podsc_Kass", "Ochist_Kass", "Ochist_Istor", "Zakrit_Kassa"})
        if (QWidget* b = Find(name))
            follow(b, [b] { return b->toolTip(); }, [b](const QString& t) { b->setToolTip(t); });
}

void ApplyToolPanelMode() {
    TAForm1* w = AForm1();
    if (!w) return;
    const Settings& s = S();
    w->setToolPanelRollable(s.PanelUprvl);
    w->setToolPanelRolledUp(s.ToolPanelRollUp);
}

void FocusInputField() {
    TAForm1* w = AForm1();
    if (!w) return;
    if (S().WorkMode != 1 || SB().SecondsSinceStart <= 3) return;
    if (S().IspStrih)
        w->Edit_Strih->setFocus();
    else if (QWidget* dishes = Find("ListBox2"))
        dishes->setFocus();
}

void FillStaffCombo() {
    auto* combo = Find<QComboBox>("OfficeComboBoxOB");
    if (!combo) return;
    if (!S().IspDanBO) {
        combo->hide();
        return;
    }
    combo->show();
    combo->clear();
    for (const auto& ob : M().ListOB) {
        if (ob->Otvets == 0) continue;   // the kitchen takes no orders
        combo->addItem(QStringLiteral("  ") + ob->Naim_OB, int(ob->Otvets));
    }
}
