/*
 * Builds and drives two buttons for each shown table: a list button in the hall grid and a freely
 * placed scheme button. Both are created lazily by CreateTableButtons and kept by table index in
 * HallWidgets' vectors. A click goes through the clicked signal to ButtonClicked, which reads the
 * table index back from the object name and calls SelectTable for each visible page; SelectTable
 * rebuilds the check tabs and shows the order. ComputeTableButtonLook works out the colours and
 * StyleTableButton applies them, while PaintTableButtons decides whether a button draws itself, a
 * repaint TableButtonPaintBatch can defer through two file globals. In scheme edit mode, the mouse
 * handlers move and resize scheme buttons and write their place back into the model.
 */
#include "hall/tables/table_buttons.h"

#include "core/base/program_state.h"
#include "core/db/db_common.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/settings/work_modes.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "hall/tables/check_tabs.h"
#include "hall/hall_state.h"
#include "shell/screen_keyboard.h"
#include "hall/hall_widgets.h"
#include "hall/orderview/order_guard.h"
#include "hall/orderview/order_view.h"
#include "hall/reservations/reservations.h"
#include "platform/alert/alert_window.h"
#include "platform/desktop/colors.h"
#include "platform/dialogs/dialog_service.h"
#include "hall/hall_sizes.h"
#include "shell/main_window.h"
#include "shell/messages.h"
#include "shell/touch_input.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStackedWidget>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QTabBar>
#include <cmath>

namespace {

// "SpeedButtonN" / "SpeedButtonS": the table index follows these 12 characters.
constexpr int ButtonNamePrefix = 12;
// A printed quantity this close to the quantity counts as all of it.
constexpr double QtyTolerance = 0.0005;

// Open TableButtonPaintBatch scopes, and whether one of them owes a paint.
int g_paintBatches = 0;
bool g_paintPending = false;
KAVIO_PROGRAM_STATE_KEPT(g_paintBatches, "a scope's own: open paint scopes on the stack; each closes its own");
KAVIO_PROGRAM_STATE_KEPT(g_paintPending, "a scope's own: open paint scopes on the stack; each closes its own");

// Answers null for an index out of range or a slot not built yet, so callers may pass any table.
TableButton* ListButton(int table) {
    HallWidgets* w = TheHallWidgets();
    if (!w || table < 0 || size_t(table) >= w->TableButtonsN.size())
        return nullptr;
    return w->TableButtonsN[size_t(table)];
}

TableButton* SchemeButton(int table) {
    HallWidgets* w = TheHallWidgets();
    if (!w || table < 0 || size_t(table) >= w->TableButtonsS.size())
        return nullptr;
    return w->TableButtonsS[size_t(table)];
}

// KolStolik is limited to the table count: with 40 configured and 30 tables it answers 30, and a
// negative value answers 0.
int ShownTables() { return std::clamp<qint32>(TheSettings().KolStolik, 0, qint32(TheModel().ListStolK.size())); }

QFont ButtonFont() {
    QFont f;
    f.setPointSize(11);
    f.setBold(true);
    return f;
}

// True only inside the 7-pixel square at the bottom right; for a 100×60 button, that is points
// with x > 93 and y > 53.
bool IsResizeCorner(const TableButton* b, const QPoint& p) {
    return p.x() > b->width() - SchemeResizeCorner && p.y() > b->height() - SchemeResizeCorner;
}

// Writes the button's geometry back into its table record and raises PoslChanged. Sides smaller
// than SchemeMinSide are stored as SchemeMinSide.
void StoreSchemePlace(TableButton* b) {
    const int i = b->table();
    if (i < 0 || size_t(i) >= TheModel().ListStolK.size())
        return;
    AListStolK& t = *TheModel().ListStolK[size_t(i)];
    t.Left = b->x();
    t.Top = b->y();
    t.Width = std::max(b->width(), SchemeMinSide);
    t.Height = std::max(b->height(), SchemeMinSide);
    TheModel().PoslChanged = true;
}

// Runs only for a button whose hint is shown, meaning it was enabled with a non-empty hint. The
// alert shows the note title in bold, two breaks, then the hint text.
void ShowNoteAlert(const AListStolK& table, const TableButton* button) {
    HallWidgets* w = TheHallWidgets();
    if (!w || !w->AdvAlertWindow2 || !button->hintShown())
        return;
    w->AdvAlertWindow2->clearMessages();
    w->AdvAlertWindow2->addMessage(AlertMessage().bold(table.PrimT).br(2).text(button->hintText()));
    w->AdvAlertWindow2->showAlert();
}

} // namespace

// Sums the lines of every order of the table, not only the current one.
int TableLineCount(const AListStolK& table) {
    int n = 0;
    for (const auto& order : table.PLStol)
        n += int(order->PLStol.size());
    return n;
}

QString TableButtonCaption(int table) {
    if (table < 0 || size_t(table) >= TheModel().ListStolK.size())
        return {};
    const AListStolK& t = *TheModel().ListStolK[size_t(table)];
    // The name is used only with IspDopStol on and a non-empty name; otherwise the caption is the
    // 1-based number, so index 4 gives "5".
    if (TheSettings().IspDopStol && !t.NameStol.isEmpty())
        return t.NameStol;
    return QString::number(table + 1);
}

TableButtonLook ComputeTableButtonLook(int lineCount, const AListStolK& table, const AListStol& order,
                                       const Settings& s, const OwnedList<AListOB>& staff) {
    TableButtonLook look;
    if (lineCount <= 0) {
        // No lines: the skin's colour (unless a delivery or a reservation below).
    } else if (s.IspCvOf && s.IspDanBO) {
        look.skinColor = false;
        look.keepColor = true;
        const QString worker = order.Naim_OB.trimmed();
        for (const auto& ob : staff)
            if (ob->Naim_OB.trimmed() == worker) {
                look.keepColor = false;
                look.color = ob->Color;
                break;
            }
        look.underline = order.BPChek;
    } else {
        look.skinColor = false;
        double printed = 0;
        double ordered = 0;
        for (const auto& line : order.PLStol) {
            printed += line->BilPet;
            ordered += line->Kol;
        }
        look.color = s.Neopl;
        if (ordered > 0 && std::fabs(printed - ordered) < QtyTolerance)
            look.color = s.PslPetServis;
        if (order.BPChek)
            look.color = s.PslPet;
    }
    // A delivery or reservation overrides every case above, even a table with no lines; a
    // reservation wins over a delivery.
    if (order.ID_Dost > 0 || table.ID_Bron > 0) {
        look.skinColor = false;
        look.keepColor = false;
        look.underline = false;
        look.color = table.ID_Bron > 0 ? s.CvBron : s.Dostavka;
    }
    return look;
}

// ---------------------------------------------------------------- the button

TableButton::TableButton(Kind kind, int table, QWidget* parent) : QToolButton(parent), kind_(kind), table_(table) {
    // The name carries the kind and the table index, which ButtonClicked reads after the
    // 12-character prefix, so "SpeedButtonN7" gives 7.
    setObjectName(QStringLiteral("SpeedButton") + (kind == List ? QLatin1Char('N') : QLatin1Char('S')) +
                  QString::number(table));
    setCheckable(true);
    setAutoRaise(false);
    setFocusPolicy(Qt::NoFocus);
    setFont(ButtonFont());
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Mouse tracking gives scheme buttons move events with no button pressed, so the cursor can
    // change over the resize corner.
    if (kind == Scheme)
        setMouseTracking(true);
}

void TableButton::setCaption(const QString& caption) {
    if (caption == caption_)
        return;
    caption_ = caption;
    // While drawing itself, the button's own text stays empty and paintEvent draws caption_;
    // otherwise the style draws the text.
    setText(own_ ? QString() : caption);
    update();
}

void TableButton::applyLook(const TableButtonLook& look) {
    skinColor_ = look.skinColor;
    // With keepColor, or with skinColor, color_ keeps its old value. With skinColor, the palette
    // then takes the application's text colour instead of color_.
    if (!look.skinColor && !look.keepColor)
        color_ = look.color;
    QFont f = font();
    f.setBold(look.bold);
    f.setUnderline(look.underline);
    setFont(f);
    QPalette pal = palette();
    const QPalette base = QApplication::palette(this);
    pal.setColor(QPalette::ButtonText, skinColor_ ? base.color(QPalette::ButtonText) : ToQColor(color_));
    setPalette(pal);
    update();
}

void TableButton::setOwnDrawing(bool own, TColor fill, int reducePercent, bool hasLines, bool workerColours) {
    // The hall styles every button after each change of one: a button that
    // looks as it did is not painted again.
    if (own == own_ && fill == fill_ && reducePercent == reduce_ && hasLines == hasLines_ &&
        workerColours == workerColours_)
        return;
    own_ = own;
    fill_ = fill;
    reduce_ = reducePercent;
    hasLines_ = hasLines;
    workerColours_ = workerColours;
    setText(own_ ? QString() : caption_);
    update();
}

int TableButton::captionPointSize() const {
    const int size = font().pointSize();
    if (!own_ || reduce_ <= 0)
        return size;
    // The font shrinks by a percentage: point size 11 with reduce 20 gives 11 - int(2.2) = 9, and
    // paintEvent keeps it at least 1.
    return size - int(double(reduce_) / 100 * size);
}

void TableButton::setTableHint(const QString& title, const QString& hint) {
    hintTitle_ = title;
    hintText_ = hint;
    // The enabled state is read at this call. A disabled button or an empty hint gets no tool tip,
    // and hintShown_ also gates ShowNoteAlert.
    hintShown_ = isEnabled() && !hint.isEmpty();
    setToolTip(hintShown_ ? AlertMessage().bold(title).br().text(hint).html() : QString());
}

void TableButton::clearTableHint() {
    hintTitle_.clear();
    hintText_.clear();
    hintShown_ = false;
    setToolTip(QString());
}

void TableButton::setLocked(bool locked) {
    if (locked_ == locked)
        return;
    locked_ = locked;
    update();
}

namespace {
// A locked table: the face dimmed and a small padlock in the top right corner.
void PaintLockedMark(QWidget* button) {
    QPainter p(button);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(button->rect().adjusted(1, 1, -1, -1), QColor(96, 96, 96, 120));
    // The padlock is a third of the shorter side, kept within 8..24 pixels; a 60×45 button gets
    // 15. The shackle is the upper half-arc drawn above the body.
    const int side = std::clamp(std::min(button->width(), button->height()) / 3, 8, 24);
    const QRectF body(button->width() - side - 3, 3 + side * 0.45, side, side * 0.55);
    QPen pen(QColor(40, 40, 40), std::max(1.5, side / 8.0));
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QRectF shackle(body.left() + side * 0.2, body.top() - side * 0.4, side * 0.6, side * 0.8);
    p.drawArc(shackle, 0, 180 * 16);
    p.setBrush(QColor(230, 190, 60));
    p.drawRoundedRect(body, 2, 2);
}
} // namespace

void TableButton::paintEvent(QPaintEvent* event) {
    // Without own drawing the style paints everything, and the padlock is added only to a locked
    // button that is also disabled.
    if (!own_) {
        QToolButton::paintEvent(event);
        if (locked_ && !isEnabled())
            PaintLockedMark(this);
        return;
    }
    QStylePainter p(this);
    QStyleOptionToolButton opt;
    initStyleOption(&opt);
    // The text is cleared so the style draws only the frame and face; the caption is drawn
    // afterwards in the reduced font.
    opt.text.clear();
    p.drawComplexControl(QStyle::CC_ToolButton, opt);
    if (fill_ != 0)
        p.fillRect(rect().adjusted(1, 1, -1, -1), ToQColor(fill_));

    const QPalette base = QApplication::palette(this);
    QColor text;
    // An enabled button with lines uses the colour applyLook set; without lines it uses the
    // application's colour. A disabled button keeps the set colour only with worker colours and
    // lines.
    if (isEnabled())
        text = hasLines_ ? palette().color(QPalette::ButtonText) : base.color(QPalette::ButtonText);
    else
        text = (workerColours_ && hasLines_) ? palette().color(QPalette::ButtonText)
                                             : base.color(QPalette::Disabled, QPalette::ButtonText);
    QFont f = font();
    f.setPointSize(std::max(1, captionPointSize()));
    p.setFont(f);
    p.setPen(text);
    const QFontMetrics fm(f);
    // Centres one text line: a height of 50 with a font height of 17 gives top 15.
    const int top = (height() - fm.height() - 2) / 2;
    p.drawText(QRect(0, top, width(), fm.height()), Qt::AlignHCenter | Qt::AlignTop, caption_);
    // The painter is ended first because PaintLockedMark opens its own QPainter on the same
    // widget, and Qt allows only one active painter per widget.
    p.end();
    if (locked_ && !isEnabled())
        PaintLockedMark(this);
}

void TableButton::mousePressEvent(QMouseEvent* event) {
    // In edit mode, presses on a scheme button go to the editor instead of the base class, so the
    // button is neither toggled nor clicked.
    if (kind_ == Scheme && TheHallState().SchemeEditMode) {
        SpeedButtonSMouseDown(this, event);
        return;
    }
    QToolButton::mousePressEvent(event);
}

void TableButton::mouseMoveEvent(QMouseEvent* event) {
    if (kind_ == Scheme && TheHallState().SchemeEditMode) {
        SpeedButtonSMouseMove(this, event);
        return;
    }
    QToolButton::mouseMoveEvent(event);
}

void TableButton::mouseReleaseEvent(QMouseEvent* event) {
    if (kind_ == Scheme && TheHallState().SchemeEditMode) {
        SpeedButtonSMouseUp(this, event);
        return;
    }
    QToolButton::mouseReleaseEvent(event);
}

// ------------------------------------------------------------ creation

void CreateTableButtons() {
    HallWidgets* w = TheHallWidgets();
    TAForm1* form = AForm1();
    if (!w || !form)
        return;
    const int shown = ShownTables();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen, 1024×768 is used to check the stored positions.
    const QSize screenSize = screen ? screen->geometry().size() : QSize(1024, 768);
    Model& m = TheModel();

    for (int i = 0; i < shown; ++i) {
        // The vectors grow to fit, and buttons already built are reused, so this can run again
        // after the table count changes.
        if (size_t(i) >= w->TableButtonsN.size())
            w->TableButtonsN.resize(size_t(i) + 1, nullptr);
        if (size_t(i) >= w->TableButtonsS.size())
            w->TableButtonsS.resize(size_t(i) + 1, nullptr);
        const QString caption = TableButtonCaption(i);

        TableButton*& n = w->TableButtonsN[size_t(i)];
        if (!n) {
            n = new TableButton(TableButton::List, i, w->GroupBox3);
            n->setGeometry(0, 0, 20, 20);
            n->setCaption(caption);
            w->GroupN->addButton(n);
            // The connection is made only when the button is built, so each click reaches
            // ButtonClicked once.
            QObject::connect(n, &QToolButton::clicked, n, [n] { ButtonClicked(n); });
        }
        n->show();

        TableButton*& sb = w->TableButtonsS[size_t(i)];
        if (!sb) {
            sb = new TableButton(TableButton::Scheme, i, form->TabSheet_Stoli);
            const AListStolK& t = *m.ListStolK[size_t(i)];
            // A stored position off the screen on one axis is reset to 0 on that axis; Left 2000
            // on a 1920-wide screen gives 0.
            const int left = (t.Left < 0 || t.Left >= screenSize.width()) ? 0 : t.Left;
            const int top = (t.Top < 0 || t.Top >= screenSize.height()) ? 0 : t.Top;
            sb->setGeometry(left, top, std::max(t.Width, SchemeMinSide), std::max(t.Height, SchemeMinSide));
            sb->setCaption(caption);
            w->GroupS->addButton(sb);
            QObject::connect(sb, &QToolButton::clicked, sb, [sb] { ButtonClicked(sb); });
        }
        sb->show();
    }
    // Buttons of tables no longer in use stay built but out of sight, so a
    // table beyond the count can never be chosen.
    for (size_t i = size_t(shown); i < w->TableButtonsN.size(); ++i)
        if (w->TableButtonsN[i])
            w->TableButtonsN[i]->hide();
    for (size_t i = size_t(shown); i < w->TableButtonsS.size(); ++i)
        if (w->TableButtonsS[i])
            w->TableButtonsS[i]->hide();
    LayoutTableGridButtons();
}

void LayoutTableGridButtons() {
    HallWidgets* w = TheHallWidgets();
    if (!w || !w->GroupBox3)
        return;
    // Only buttons that exist are laid out, even if ShownTables is larger than the vector.
    const int shown = std::min<int>(ShownTables(), int(w->TableButtonsN.size()));
    const auto grid = LayoutTableGrid(shown, w->GroupBox3->width(), w->GroupBox3->height());
    // With no grid the buttons keep their geometry; otherwise the grid's font size is used, but
    // never below 6 points.
    if (!grid)
        return;
    for (int i = 0; i < shown && size_t(i) < grid->buttons.size(); ++i) {
        TableButton* b = w->TableButtonsN[size_t(i)];
        if (!b)
            continue;
        b->setGeometry(grid->buttons[size_t(i)]);
        QFont f = b->font();
        f.setPointSize(std::max(6, grid->fontSize));
        b->setFont(f);
    }
}

void SelectStartTable() {
    Model& m = TheModel();
    m.CurStol = 0;
    // CurZak comes from table 0's PozZak. When workers log in with passwords, no table is selected
    // here.
    m.CurZak = m.ListStolK.empty() ? 0 : m.ListStolK.front()->PozZak;
    if (!TheSettings().IspCvOfPar)
        SelectTableByIndex(0);
}

// ------------------------------------------------------------ selection

void ButtonClicked(TableButton* button) {
    if (!button)
        return;
    if (button->kind() == TableButton::Scheme && TheHallState().SchemeEditMode)
        return;
    bool ok = false;
    // "SpeedButtonS12" gives 12; a name that does not parse, or a table at or beyond ShownTables,
    // is ignored.
    const int i = button->objectName().mid(ButtonNamePrefix).toInt(&ok);
    if (!ok || i < 0 || i >= ShownTables())
        return;
    if (TAForm1* form = AForm1())
        form->PageControl1->setCurrentIndex(TAForm1::PageHall);
    {
        // The guard pauses the refresh and restarts it by the sync rule
        // however this ends, also when the refresh before fails.
        const OrderActionGuard pause(OrderActionOptions::PauseOnly());
        // In network mode with AvtoDobav, switching to another table first runs one sync tick
        // while the refresh is paused.
        if (TheSettings().DbMode == StorageMode::Network && TheSettings().AvtoDobav && i != TheModel().CurStol)
            RunSyncTick();
        SelectTableByIndex(i);
    }
    ClickBeep();
}

void SelectTableByIndex(int table) {
    TAForm1* form = AForm1();
    // The list button is selected only while the hall page is current; the scheme button is
    // selected whenever PokStoli is on.
    if (form && form->PageControl1->currentIndex() == TAForm1::PageHall)
        SelectTable(table, ListButton(table));
    if (TheSettings().PokStoli)
        SelectTable(table, SchemeButton(table));
}

bool TableButtonDown(int table) {
    TableButton* b = ListButton(table);
    return b && b->isChecked();
}

void SelectTable(int table, TableButton* button) {
    Model& m = TheModel();
    if (table < 0 || size_t(table) >= m.ListStolK.size())
        return;
    HallWidgets* w = TheHallWidgets();
    AListStolK& t = *m.ListStolK[size_t(table)];

    if (button)
        button->setChecked(true);
    // CurZak is reset and the check tabs hidden before the rebuild; only a call with a button
    // takes PozZak and clears the total label of an empty table.
    m.CurZak = 0;
    if (w && w->PageControlKZ)
        w->PageControlKZ->hide();

    if (button) {
        m.CurZak = t.PozZak;
        if (TheSettings().PokOtdeItogo && TableLineCount(t) == 0 && w && w->ButtonLabel34)
            w->ButtonLabel34->clear();
    }

    const int made = RebuildCheckTabs(table);
    // When exactly one tab was made, its order becomes PozZak, so the table opens on that order.
    if (made == 1) {
        const int only = CheckTabOrder(0);
        if (only >= 0)
            t.PozZak = quint8(only);
    }
    m.CurZak = t.PozZak;
    SetActiveCheckTab(t.PozZak);
    if (w && w->PageControlKZ)
        w->PageControlKZ->setVisible(CheckTabCount() >= 2);

    if (button) {
        if (w && w->OfficeComboBox_Klient) {
            const QSignalBlocker block(w->OfficeComboBox_Klient);
            // Klient is 1-based against the combo: Klient 3 selects item 2, while 0, or a value
            // past the list, gives -1 and clears the choice. The blocker keeps the combo's change
            // signal from running.
            const int item = int(t.PLStol[size_t(m.CurZak)]->Klient) - 1;
            w->OfficeComboBox_Klient->setCurrentIndex(item < w->OfficeComboBox_Klient->count() ? item : -1);
        }
        m.CurStol = table;
        ShowTableOrder(false, true);
    }

    // On a touch screen the cursor is hidden, unless Kursor is set or an override cursor is
    // already active, and the table note alert is shown.
    if (TheSettings().IspSensor && button) {
        if (!TheSettings().Kursor && !QGuiApplication::overrideCursor())
            QGuiApplication::setOverrideCursor(Qt::BlankCursor);
        ShowNoteAlert(t, button);
    }
    TheDialogExchange().ScanReady = true;
}

// ------------------------------------------------------------ colours

void RefreshTableButton(int table, bool isCurrent, const AListStolK& tableRecord, const AListStol& order) {
    // Both buttons get the same line count; the scheme button is styled only when PokStoli is on.
    const int lines = TableLineCount(tableRecord);
    StyleTableButton(lines, table, isCurrent, ListButton(table), order, tableRecord);
    if (TheSettings().PokStoli)
        StyleTableButton(lines, table, isCurrent, SchemeButton(table), order, tableRecord);
}

void StyleTableButton(int lineCount, int table, bool isCurrent, TableButton* button, const AListStol& order,
                      const AListStolK& tableRecord) {
    // Only tables that are shown have buttons to style.
    if (table < 0 || table >= ShownTables() || !button)
        return;
    const TableButtonLook look =
        ComputeTableButtonLook(lineCount, tableRecord, order, TheSettings(), TheModel().ListOB);
    button->applyLook(look);
    HallWidgets* w = TheHallWidgets();
    // For the current table, Label_Stol takes the button's text colour, or the application's when
    // the button uses the skin colour.
    if (isCurrent && w && w->Label_Stol) {
        QPalette pal = w->Label_Stol->palette();
        const QPalette base = QApplication::palette(w->Label_Stol);
        pal.setColor(QPalette::WindowText,
                     button->skinFontColor() ? base.color(QPalette::WindowText) : ToQColor(button->fontColor()));
        w->Label_Stol->setPalette(pal);
    }
    // Inside a batch the full repaint is only noted, to be run once when the outermost batch ends.
    if (g_paintBatches > 0)
        g_paintPending = true;
    else
        PaintTableButtons();
    button->update();
    if (w && w->Label_Stol)
        w->Label_Stol->update();
}

TableButtonPaintBatch::TableButtonPaintBatch() { ++g_paintBatches; }

TableButtonPaintBatch::~TableButtonPaintBatch() {
    // Only the outermost scope paints, when the counter drops back to 0 and some style asked for
    // it. The flag is cleared before painting.
    if (--g_paintBatches > 0 || !g_paintPending)
        return;
    g_paintPending = false;
    PaintTableButtons();
}

void PaintTableButton(int lineCount, int table, TableButton* button) {
    if (!button || table < 0 || size_t(table) >= TheModel().ListStolK.size())
        return;
    const Settings& s = TheSettings();
    // Own drawing is considered only with IspDopStol or worker colours. It then needs a fill
    // (IspFonStol and a non-zero Color), a font reduction (UmenRazmSriftB) or worker colours.
    if (!s.IspDopStol && !(s.IspCvOf && s.IspDanBO)) {
        button->setOwnDrawing(false, 0, 0, lineCount > 0, false);
        return;
    }
    const AListStolK& t = *TheModel().ListStolK[size_t(table)];
    // The caption is refreshed here, so a changed table name shows on the next paint.
    button->setCaption(TableButtonCaption(table));
    const bool fill = s.IspFonStol && t.Color != 0;
    if (fill || s.UmenRazmSriftB || s.IspCvOf)
        button->setOwnDrawing(true, fill ? t.Color : 0, s.UmenRazmSriftB ? s.UmenRazmSrift : 0, lineCount > 0,
                              s.IspCvOf);
    else
        button->setOwnDrawing(false, 0, 0, lineCount > 0, false);
}

void PaintTableButtons() {
    const int shown = ShownTables();
    for (int i = 0; i < shown; ++i) {
        // ListStolK is indexed directly; ShownTables keeps i below its size.
        const int lines = TableLineCount(*TheModel().ListStolK[size_t(i)]);
        PaintTableButton(lines, i, ListButton(i));
        if (TheSettings().PokStoli)
            PaintTableButton(lines, i, SchemeButton(i));
    }
}

void ApplyTableHints() {
    const int shown = ShownTables();
    for (int i = 0; i < shown; ++i) {
        if (TableButton* b = ListButton(i))
            b->clearTableHint();
        if (TableButton* b = SchemeButton(i))
            b->clearTableHint();
    }
    ReservationTick();
    for (int i = 0; i < shown; ++i) {
        AListStolK& t = *TheModel().ListStolK[size_t(i)];
        // A note that has no title gets the default note title before the hint is built.
        if (!t.Prim.isEmpty() && t.PrimT.isEmpty())
            t.PrimT = UiLine(UiLineId::Note);
        QString hint = t.Prim;
        // The blank line parts the note from the rest; without a note the
        // hint starts with the rest.
        if (!t.Prim.isEmpty() && !t.PrimV.isEmpty())
            hint += QStringLiteral("\r\r");
        hint += t.PrimV;
        if (TableButton* b = ListButton(i))
            b->setTableHint(t.PrimT, hint);
        if (TableButton* b = SchemeButton(i))
            b->setTableHint(t.PrimT, hint);
    }
}

// ------------------------------------------------------------ scheme editor

void SpeedButtonSMouseMove(TableButton* b, QMouseEvent* event) {
    if (!b || !TheHallState().SchemeEditMode)
        return;
    const QPoint p = event->position().toPoint();
    // The size changes by the mouse movement since the last event: width 80, last x 78 and new x
    // 90 give 92. Hitting a limit clamps the size and ends the resize.
    if (b->resizeGrab_) {
        int width = b->width() + p.x() - b->resizeGrab_->x();
        int height = b->height() + p.y() - b->resizeGrab_->y();
        b->resizeGrab_ = p;
        bool stop = false;
        if (height < SchemeMinSide || height > SchemeMaxSide) {
            height = std::clamp(height, SchemeMinSide, SchemeMaxSide);
            stop = true;
        }
        if (width < SchemeMinSide || width > SchemeMaxSide) {
            width = std::clamp(width, SchemeMinSide, SchemeMaxSide);
            stop = true;
        }
        b->resize(width, height);
        if (stop) {
            b->resizeGrab_.reset();
            b->setCursor(Qt::ArrowCursor);
        }
        return;
    }
    // Maps the global position into the parent and subtracts the press point, so the spot that was
    // grabbed stays under the cursor.
    if (TheHallState().SchemeDragging && (event->buttons() & Qt::LeftButton)) {
        QWidget* parent = b->parentWidget();
        const QPoint inParent =
            parent ? parent->mapFromGlobal(event->globalPosition().toPoint()) : event->globalPosition().toPoint();
        b->move(inParent - b->grab_);
        return;
    }
    // With no resize or drag under way, only the cursor changes to show the resize corner.
    b->setCursor(IsResizeCorner(b, p) ? Qt::SizeFDiagCursor : Qt::ArrowCursor);
}

void SpeedButtonSMouseDown(TableButton* b, QMouseEvent* event) {
    if (!b || !TheHallState().SchemeEditMode)
        return;
    if (event->button() != Qt::LeftButton) {
        b->setCursor(Qt::ArrowCursor);
        return;
    }
    const QPoint p = event->position().toPoint();
    // grab_ keeps the press point, which a drag uses as its offset.
    b->grab_ = p;
    if (IsResizeCorner(b, p)) {
        b->setCursor(Qt::SizeFDiagCursor);
        b->resizeGrab_ = p;
    } else {
        TheHallState().SchemeDragging = true;
    }
}

void SpeedButtonSMouseUp(TableButton* b, QMouseEvent* event) {
    if (!b || !TheHallState().SchemeEditMode)
        return;
    if (event->button() == Qt::LeftButton) {
        if (b->resizeGrab_) {
            b->resizeGrab_.reset();
            b->setCursor(Qt::ArrowCursor);
        }
        TheHallState().SchemeDragging = false;
    }
    // The place is stored on every release in edit mode, including right-button releases.
    StoreSchemePlace(b);
}

void ButtonLabel_StoliClick() {
    if (TheSettings().WorkMode != WorkMode::Hall)
        return;
    // Opens the scheme page for viewing only, and only in Hall work mode.
    TheHallState().SchemeEditMode = false;
    if (TAForm1* form = AForm1())
        form->PageControl1->setCurrentIndex(TAForm1::PageScheme);
    ClickBeep();
}

void Button_PokStoliClick() {
    // Opens the scheme in edit mode and raises PoslChanged.
    TheHallState().SchemeEditMode = true;
    TheModel().PoslChanged = true;
    if (TAForm1* form = AForm1()) {
        if (form->StatusPanel1)
            form->StatusPanel1->setText(UiLine(274)); // "Столики"
        form->PageControl1->setCurrentIndex(TAForm1::PageScheme);
    }
    ClickBeep();
}

// ------------------------------------------------------------ the note

void EditTableNote() {
    Model& m = TheModel();
    if (m.CurStol < 0 || size_t(m.CurStol) >= m.ListStolK.size())
        return;
    AListStolK& t = *m.ListStolK[size_t(m.CurStol)];
    QString note = t.Prim;
    // Scanning is switched off while the note is edited.
    TheDialogExchange().ScanReady = false;
    bool ok = false;
    if (ScreenKeyboardInUse()) {
        ok = EditOnScreenKeyboard(note); // Enter accepts
    } else {
        ClickBeep();
        ok = Dialogs().inputQuery(UiLine(UiLineId::Note), UiLine(UiLineId::Note), note);
    }
    // Barcodes are taken again whichever way the box was left.
    TheDialogExchange().ScanReady = true;
    if (!ok)
        return;
    // Only an accepted edit changes the note; it also resets the note title and refreshes every
    // hint.
    t.Prim = note;
    t.PrimT = UiLine(UiLineId::Note);
    // The note lives in the state file: the next save point must write it.
    m.StolChanged = true;
    ApplyTableHints();
    ClickBeep();
}

void Prim_StolClick() {
    // The refresh is paused around the edit, then SyncIfNetworked runs after the guarded edit.
    OrderActionGuard guard(OrderActionOptions::PauseOnly());
    EditTableNote();
    SyncIfNetworked();
}
