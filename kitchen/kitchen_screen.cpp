/*
 * Runs the kitchen screen: one page holding up to KitchenPanelCount panels, each panel showing one
 * order of TheModel().ListKuhn. An order and its panel are linked both ways: the order's NPanel
 * names the slot, and the panel's zav, table and order fields name the order. LayoutKitchenPanels
 * sorts the orders by creation time and places them in a grid row by row through
 * CreateKitchenPanel, which picks a slot, sets the header and columns and fills the rows;
 * FillKitchenPanelList refreshes the rows later. Ready ticks go through MarkDishReady to the
 * database, and the close button goes through ExPanelNClose. ScreenState holds the page, the
 * panels and the last layout; nothing is laid out until SetKitchenPage gives a page.
 */
#include "kitchen/kitchen_screen.h"

#include "core/base/program_state.h"
#include "shell/column_widths.h"

#include "core/db/db_common.h"
#include "core/db/kitchen_db.h"
#include "core/db/order_db.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/refresh/refresh_timer.h"
#include "core/settings/settings.h"
#include "core/settings/work_modes.h"
#include "core/sync/kitchen_sync.h"
#include "core/text/dates.h"
#include "core/text/numbers.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "kitchen/kitchen_panel.h"
#include "platform/desktop/colors.h"
#include "shell/access.h"
#include "shell/lang/program_texts.h"
#include "shell/messages.h"
#include "shell/services.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <vector>

namespace {

// Panels are indexed by slot; a null entry is a slot whose panel was never built or was destroyed.
struct ScreenState {
    QPointer<QWidget> page;
    std::array<QPointer<KitchenPanel>, KitchenPanelCount> panels{};
    // The last layout: on a page not shown yet (whose size is not the one
    // the window gives it), its new-order flag and the page size it used.
    bool laidOutUnshown = false;
    bool laidOutNewOrder = false;
    QSize laidOutSize;
};

ScreenState& SS() {
    static ScreenState st;
    return st;
}
KAVIO_PROGRAM_STATE_BY(st, ResetKitchenScreen);

// Family and size apply only when set; St bit 1 makes the font bold and bit 2 italic, so St = 3
// gives bold italic.
QFont FontOf(const TFon& fon) {
    QFont f = QApplication::font();
    if (!fon.Na.trimmed().isEmpty())
        f.setFamily(fon.Na.trimmed());
    if (fon.Si > 0)
        f.setPointSize(fon.Si);
    f.setBold(fon.St & 1);
    f.setItalic(fon.St & 2);
    return f;
}

// A pixel-sized font counts as three quarters of its pixel size in points, at least 8: 16 px gives
// 12.
int HeaderFontSize() {
    const QFont f = KitchenHeaderFont();
    return f.pointSize() > 0 ? f.pointSize() : std::max(8, f.pixelSize() * 3 / 4);
}

// KolRad is clamped to 1..10 rows.
int RowsShown() { return std::clamp<int>(TheSettings().KolRad, 1, 10); }

// With IschZakBl on, ready lines are hidden as well as lines whose state is not shown.
bool LineShown(const AListStolB& line) {
    if (!KitchenStateShown(line.Otvets))
        return false;
    return !(TheSettings().IschZakBl && KitchenLineReady(line.DAT_OTM));
}

// An id of 0 or below, or an id not found in ListKuh, gives an empty station name.
QString StationName(qint32 id) {
    if (id <= 0)
        return {};
    for (const auto& k : TheModel().ListKuh)
        if (k->ID == id)
            return k->Povar;
    return {};
}

const AListKuh* StationNamed(const QString& name) {
    if (name.isEmpty())
        return nullptr;
    for (const auto& k : TheModel().ListKuh)
        if (k->Povar == name)
            return k.get();
    return nullptr;
}

QString TimeText(TDateTime t) { return QStringLiteral("  (") + FormatTimeHMS(t) + QLatin1Char(')'); }

// The unit is appended only when PorcEdIzm is on and the line has a unit.
QString WithUnit(QString amount, const AListStolB& line) {
    if (TheSettings().PorcEdIzm && !line.EdIzm.isEmpty())
        amount += QLatin1Char(' ') + line.EdIzm;
    return amount;
}

// With KolonPorcVid 2 the portion column shows portion times quantity, for example 150 × 3 = 450.
QString PortionText(const AListStolB& line) {
    return WithUnit(QtyTextOf(TheSettings().KolonPorcVid == 2 ? line.Porc * line.Kol : line.Porc), line);
}

// Cells are not editable; FillRows adds ItemIsUserCheckable to the check cells only.
QTableWidgetItem* Cell(const QString& text, bool centred = false) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (centred)
        item->setTextAlignment(Qt::AlignCenter);
    return item;
}

// One row of a panel list: the line it shows (its index in the order), its
// check box when the list has one, and the text of every column.
struct PanelRow {
    int line = 0;
    bool ready = false;
    QStringList cells;
};

// The rows of a panel: each shown line of the order is one row. `refill` is
// the form the refresh uses.
std::vector<PanelRow> PanelRows(const AListKuhn& order, bool refill, const KitchenColumns& cols) {
    std::vector<PanelRow> rows;
    for (size_t i = 0; i < order.PLBlud.size(); ++i) {
        const AListStolB& line = *order.PLBlud[i];
        if (!LineShown(line))
            continue;
        if (refill && line.Kol <= 0 && line.PrimK != UiLine(UiLineId::Cancelled))
            continue;
        PanelRow row;
        row.line = int(i);
        row.ready = KitchenLineReady(line.DAT_OTM);
        row.cells.resize(cols.count);
        row.cells[cols.name] = line.Naim;
        if (cols.portion >= 0)
            row.cells[cols.portion] = refill ? WithUnit(QString::number(line.Porc, 'g', 10), line) : PortionText(line);
        row.cells[cols.quantity] = QtyTextOf(line.Kol);
        if (cols.station >= 0)
            row.cells[cols.station] = StationName(line.OtvKuh);
        if (cols.note >= 0) {
            if (!refill)
                row.cells[cols.note] = line.PrimK + KitchenStateText(line.Prim);
            else if (line.Kol == 0)
                row.cells[cols.note] = line.PrimK;
            else
                row.cells[cols.note] = line.PrimK + QLatin1Char(' ') + KitchenStateText(line.Prim);
        }
        row.cells[cols.modifier] = line.Modif;
        rows.push_back(std::move(row));
    }
    return rows;
}

// Whether the list shows these rows already, with their check boxes and
// their colours.
bool ListShows(const QTableWidget* list, const std::vector<PanelRow>& rows, const KitchenColumns& cols) {
    if (list->rowCount() != int(rows.size()) || list->columnCount() != cols.count)
        return false;
    for (int r = 0; r < list->rowCount(); ++r) {
        const PanelRow& row = rows[size_t(r)];
        // The line index lives in the check cell when the list has one, otherwise in the name
        // cell.
        const QTableWidgetItem* first = list->item(r, cols.check >= 0 ? cols.check : cols.name);
        if (!first || first->data(Qt::UserRole) != QVariant(row.line))
            return false;
        if (cols.check >= 0 && first->checkState() != (row.ready ? Qt::Checked : Qt::Unchecked))
            return false;
        const std::optional<TColor> color = KitchenRowColor(cols.note >= 0 ? row.cells[cols.note] : QString(),
                                                            cols.station >= 0 ? row.cells[cols.station] : QString());
        const QVariant background = color ? QVariant(QBrush(ToQColor(*color))) : QVariant();
        for (int c = 0; c < cols.count; ++c) {
            const QTableWidgetItem* item = list->item(r, c);
            if (!item || item->text() != row.cells[c] || item->data(Qt::BackgroundRole) != background)
                return false;
        }
    }
    return true;
}

// Fills a panel's list with the order's rows; each row remembers the line's
// index. A list that shows these rows already is left as it is (not rebuilt,
// not repainted, scrolled where the cook left it); false then. An empty one
// is filled again, so that its columns fit their heads.
bool FillRows(KitchenPanel* panel, AListKuhn& order, bool refill) {
    const Settings& s = TheSettings();
    const KitchenColumns cols = KitchenColumnLayout();
    QTableWidget* list = panel->List;
    const std::vector<PanelRow> rows = PanelRows(order, refill, cols);
    // An empty list skips the comparison, so it is rebuilt and its columns fit their heads.
    if (!rows.empty() && ListShows(list, rows, cols))
        return false;
    // Signals stay blocked while the check boxes are rebuilt; otherwise each setCheckState would
    // reach itemChanged and MarkDishReady as if the cook had ticked it.
    const QSignalBlocker block(list);
    list->setRowCount(0);
    list->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const PanelRow& row = rows[size_t(r)];
        QTableWidgetItem* first = nullptr;
        if (cols.check >= 0) {
            first = Cell(QString());
            first->setFlags(first->flags() | Qt::ItemIsUserCheckable);
            first->setCheckState(row.ready ? Qt::Checked : Qt::Unchecked);
            list->setItem(r, cols.check, first);
        }
        for (int c = 0; c < cols.count; ++c) {
            if (c == cols.check)
                continue;
            QTableWidgetItem* item = Cell(row.cells[c], c == cols.portion || c == cols.quantity);
            if (!first)
                first = item;
            list->setItem(r, c, item);
        }
        first->setData(Qt::UserRole, row.line);
    }
    PaintKitchenRows(list);
    if (s.AvtoShir)
        list->resizeColumnsToContents();
    return true;
}

// The panels carry the message menu while SoobZal is on in network mode and
// the hall's message service is there.
bool KitchenPanelHasMenu() { return TheSettings().SoobZal && IsNetworkMode() && KitchenMessagesService(); }

void ConnectPanel(KitchenPanel* panel, int index) {
    panel->onClose = [name = panel->objectName()] { ExPanelNClose(name); };
    // Only a checkable cell in column 0 counts as a tick; KitchenColumnLayout always puts the
    // check column at 0 when it exists.
    QObject::connect(panel->List, &QTableWidget::itemChanged, panel, [index](QTableWidgetItem* item) {
        if (!item || !(item->flags() & Qt::ItemIsUserCheckable) || item->column() != 0)
            return;
        RefreshPause pause;
        MarkDishReady(index, item->row(), item->checkState() == Qt::Checked);
    });
    // The message menu (PopupMenuKuh) opens on a right click anywhere on the
    // panel while the panels carry it; it never waits for the cook, so a
    // refresh goes on while it is open.
    auto* menu = new QMenu(panel);
    menu->setObjectName(QStringLiteral("PopupMenuKuh"));
    // The actions are created with empty text; their texts are set at each opening, so they follow
    // the language in force.
    QAction* ready = menu->addAction(QString());
    ready->setObjectName(QStringLiteral("Menu366"));
    QAction* come = menu->addAction(QString());
    come->setObjectName(QStringLiteral("Menu367"));
    const QString name = panel->objectName();
    QObject::connect(ready, &QAction::triggered, panel, [name] {
        if (KitchenMessages* messages = KitchenMessagesService())
            messages->orderReadyClick(name);
    });
    QObject::connect(come, &QAction::triggered, panel, [name] {
        if (KitchenMessages* messages = KitchenMessagesService())
            messages->comeToKitchenClick(name);
    });
    panel->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(panel, &QWidget::customContextMenuRequested, panel, [panel, menu, ready, come](const QPoint& at) {
        // The condition is checked at click time, so a change of settings or service applies
        // without rebuilding the menu.
        if (!KitchenPanelHasMenu())
            return;
        ready->setText(UiLine(UiLineId::Ready));
        come->setText(UiLine(UiLineId::ComeToKitchen));
        menu->popup(panel->mapToGlobal(at));
    });
}

// Out-of-range indexes and slots with no panel built both give null.
KitchenPanel* PanelAt(int index) {
    if (index < 0 || index >= KitchenPanelCount)
        return nullptr;
    return SS().panels[size_t(index)];
}

// Reports whether any order other than `except` has this slot as its NPanel.
bool SlotClaimed(int index, const AListKuhn* except) {
    for (const auto& k : TheModel().ListKuhn)
        if (k.get() != except && k->NPanel == index)
            return true;
    return false;
}

// The slot for an order: its own when it is free or already its own, else
// the first free one. -1 when none.
int SlotFor(AListKuhn& order) {
    // An in-range slot whose panel is not built yet is taken as it is. Otherwise the order keeps
    // its slot only if that panel is free or already shows this order. Example: an order with
    // NPanel 3 whose panel shows another order scans from slot 0 for a free, unclaimed slot.
    if (KitchenPanel* own = PanelAt(order.NPanel)) {
        if (own->isFree() || OrderOfPanel(*own) == &order)
            return order.NPanel;
    } else if (order.NPanel >= 0 && order.NPanel < KitchenPanelCount) {
        return order.NPanel;
    }
    for (int i = 0; i < KitchenPanelCount; ++i) {
        KitchenPanel* p = SS().panels[size_t(i)];
        if ((!p || p->isFree()) && !SlotClaimed(i, &order))
            return i;
    }
    return -1;
}

} // namespace

void SetKitchenPage(QWidget* page) { SS().page = page; }
QWidget* KitchenPage() { return SS().page; }

std::array<QPointer<KitchenPanel>, KitchenPanelCount>& KitchenPanels() { return SS().panels; }

// Matching on establishment, table and order means a slot reused by another order answers null for
// the old order.
KitchenPanel* PanelOfOrder(const AListKuhn& order) {
    KitchenPanel* p = PanelAt(order.NPanel);
    if (!p || p->isFree())
        return nullptr;
    if (p->zav != order.ID_ZAV || p->table != order.Stol || p->order != order.Zakaz)
        return nullptr;
    return p;
}

// Besides the three keys, the order's NPanel must point back to this panel, so an order that lost
// its slot is not found through it.
AListKuhn* OrderOfPanel(const KitchenPanel& panel) {
    if (panel.isFree())
        return nullptr;
    for (const auto& k : TheModel().ListKuhn)
        if (k->ID_ZAV == panel.zav && k->Stol == panel.table && k->Zakaz == panel.order && PanelAt(k->NPanel) == &panel)
            return k.get();
    return nullptr;
}

// With IspFontUmoltK on, both fonts are the application font.
QFont KitchenLinesFont() { return TheSettings().IspFontUmoltK ? QApplication::font() : FontOf(TheSettings().FonKuh); }
QFont KitchenHeaderFont() { return TheSettings().IspFontUmoltK ? QApplication::font() : FontOf(TheSettings().FonKuhZ); }

// Precedence, lowest first: any other non-empty note (IzmenK), a note containing the Later text, a
// note containing the TakeAway text, then the station's own colour. A note containing both texts
// takes IPrimKV. Without BPrimK and KolonIzm no row is coloured.
std::optional<TColor> KitchenRowColor(const QString& note, const QString& station) {
    const Settings& s = TheSettings();
    if (!s.BPrimK || !s.KolonIzm)
        return std::nullopt;
    std::optional<TColor> color;
    const QString t = note.trimmed();
    const QString later = UiLine(UiLineId::Later), away = UiLine(UiLineId::TakeAway);
    const bool hasLater = !later.isEmpty() && t.contains(later);
    const bool hasAway = !away.isEmpty() && t.contains(away);
    if (!t.isEmpty() && !hasLater && !hasAway)
        color = s.IzmenK;
    if (hasLater)
        color = s.IPrimKP;
    if (hasAway)
        color = s.IPrimKV;
    if (s.SpisKuh && s.IspCvKuh)
        if (const AListKuh* k = StationNamed(station))
            color = k->Color;
    return color;
}

void PaintKitchenRows(QTableWidget* list) {
    if (!list)
        return;
    const KitchenColumns cols = KitchenColumnLayout();
    for (int r = 0; r < list->rowCount(); ++r) {
        auto text = [&](int c) {
            const QTableWidgetItem* it = c >= 0 ? list->item(r, c) : nullptr;
            return it ? it->text() : QString();
        };
        const std::optional<TColor> color = KitchenRowColor(text(cols.note), text(cols.station));
        // A row with no colour has its background role cleared, so a row that loses its note goes
        // back to the default background.
        for (int c = 0; c < list->columnCount(); ++c)
            if (QTableWidgetItem* it = list->item(r, c)) {
                if (color)
                    it->setBackground(ToQColor(*color));
                else
                    it->setData(Qt::BackgroundRole, QVariant());
            }
    }
}

// Hands out the least recently used palette entry and stamps it with `now`, so consecutive orders
// get different colours. On ties the earliest entry wins, because only a strictly older LastUse
// replaces it. An empty palette gives white.
TColor TakePanelColor(TDateTime now) {
    auto& palette = TheModel().ListKuhnColor;
    if (palette.empty())
        return 0xFFFFFF;
    KuhnColorEntry* oldest = palette.front().get();
    for (const auto& e : palette)
        if (e->LastUse < oldest->LastUse)
            oldest = e.get();
    oldest->LastUse = now;
    return oldest->Color;
}

// Name, quantity and modifier always exist; the other columns exist only when their setting is on,
// and indexes are consecutive. Example: only KolonPorc and KolonIzm on gives name 0, portion 1,
// quantity 2, note 3, modifier 4, count 5.
KitchenColumns KitchenColumnLayout() {
    const Settings& s = TheSettings();
    KitchenColumns c;
    int n = 0;
    c.check = s.OtmKuh ? n++ : -1;
    c.name = n++;
    c.portion = s.KolonPorc ? n++ : -1;
    c.quantity = n++;
    c.station = s.SpisKuh ? n++ : -1;
    c.note = s.KolonIzm ? n++ : -1;
    c.modifier = n++;
    c.count = n;
    return c;
}

void BuildKitchenColumns(QTableWidget* list) {
    const Settings& s = TheSettings();
    const KitchenColumns cols = KitchenColumnLayout();
    const QSignalBlocker block(list);
    list->setRowCount(0);
    list->setColumnCount(cols.count);
    list->setFont(KitchenLinesFont());
    struct Column {
        int index;
        QString caption;
        int stored, design, low, high;
        bool centred;
    };
    // The design widths are the defaults of a fresh Settings, taken once.
    static const auto design = Settings{}.ShirKolK;
    const Column columns[] = {
        {cols.check, QString(), s.ShirKolK[0], design[0], 20, 28, false},
        {cols.name, UiLine(UiLineId::ItemName), s.ShirKolK[1], design[1], 50, 500, false},
        {cols.portion, UiLine(141), s.ShirKolK[2], design[2], 30, 100, true}, // "Порция"
        {cols.quantity, QStringLiteral(" ") + UiLine(UiLineId::QtyShort), s.ShirKolK[3], design[3], 20, 70, true},
        {cols.station, UiLine(UiLineId::Responsible), s.ShirKolK[4], design[4], 30, 450, false},
        {cols.note, UiLine(UiLineId::Note), s.ShirKolK[5], design[5], 30, 450, false},
        {cols.modifier, UiLine(UiLineId::Modifier), s.ShirKolK[6], design[6], 30, 450, false},
    };
    for (const Column& c : columns) {
        if (c.index < 0)
            continue;
        auto* head = new QTableWidgetItem(c.caption);
        head->setTextAlignment(c.centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        list->setHorizontalHeaderItem(c.index, head);
        // The stored width; a design width grows to the head in the
        // language in force (a width the cook chose stays).
        int width = c.stored;
        // Example: a stored name width of 100 that equals its design width, with a head 130 px
        // wide, becomes 130, within the name bounds of 50..500.
        if (width == c.design)
            width = std::max(width, HeadTextWidth(list->horizontalHeader(), c.caption));
        list->setColumnWidth(c.index, std::clamp(width, c.low, c.high));
    }
}

// Rebuilds the kitchen orders from the hall tables in local storage only. Each non-empty order of
// each table becomes one kitchen order with copies of its lines, after FreeKitchenList clears the
// previous ones.
void BuildKitchenOrders() {
    if (TheSettings().DbMode != StorageMode::Local)
        return;
    FreeKitchenList();
    Model& m = TheModel();
    qint32 running = 0;
    // Table indexes run from 0 to TableCount inclusive, bounded by the size of ListStolK.
    for (qint32 t = 0; t <= TableCount && size_t(t) < m.ListStolK.size(); ++t) {
        const auto& table = *m.ListStolK[size_t(t)];
        for (int z = 0; z < OrdersPerTable && size_t(z) < table.PLStol.size(); ++z) {
            const AListStol& o = *table.PLStol[size_t(z)];
            if (o.PLStol.empty())
                continue;
            auto k = std::make_unique<AListKuhn>();
            k->ID_ZAV = TheSettings().CurZavedId;
            k->Stol = t;
            k->Zakaz = quint8(z);
            k->Klient = o.Klient;
            k->ID_OB = o.ID_OB;
            k->Naim_OB = o.Naim_OB;
            k->BPChek = o.BPChek;
            k->DAT_SOZD = o.DAT_SOZD;
            k->DAT_IZM = o.DAT_IZM;
            // Only 101 panels exist: the orders past them wait without a slot.
            k->NPanel = running < KitchenPanelCount ? running : -1;
            ++running;
            // A colour of 0 is below 100000, so FillKitchenPanelHeader gives the order a palette
            // colour when its band is shown.
            k->Color = 0;
            for (const auto& line : o.PLStol)
                k->PLBlud.push_back(std::make_unique<AListStolB>(*line));
            m.ListKuhn.push_back(std::move(k));
        }
    }
}

namespace {
// The word of the local kitchen screen that more orders wait than it has
// room for: how many, at the bottom right of the page over the panels.
void ShowOrdersNotShown(QWidget& page, int waiting) {
    // The label is looked up by name, so it is created once and reused; with nothing waiting it is
    // only hidden.
    auto* label = page.findChild<QLabel*>(QStringLiteral("LabelKuhnNotShown"), Qt::FindDirectChildrenOnly);
    if (waiting <= 0) {
        if (label)
            label->hide();
        return;
    }
    if (!label) {
        label = new QLabel(&page);
        label->setObjectName(QStringLiteral("LabelKuhnNotShown"));
        label->setAutoFillBackground(true);
        label->setMargin(4);
        label->setStyleSheet(QStringLiteral("QLabel { background: #fff3c4; color: #202020; font-weight: bold; }"));
    }
    label->setText(ProgramText(ProgramTextId::KitchenOrdersNotShown).arg(waiting));
    label->adjustSize();
    // Sits 4 px from the bottom right corner, and never left of or above the page.
    label->move(std::max(0, page.width() - label->width() - 4), std::max(0, page.height() - label->height() - 4));
    label->show();
    label->raise();
}
} // namespace

void LayoutKitchenPanels(bool newOrder) {
    QWidget* page = KitchenPage();
    if (!page)
        return;
    const Settings& s = TheSettings();
    auto& list = TheModel().ListKuhn;
    // A stable sort keeps orders with equal creation times in their list order.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->DAT_SOZD < b->DAT_SOZD; });
    const int width = std::max<int>(1, s.ShirPanK);
    int r = 0, c = 0;
    int waiting = 0; // orders with dishes to show that found no place
    for (auto& o : list) {
        const bool any = std::any_of(o->PLBlud.begin(), o->PLBlud.end(), [](const auto& l) { return LineShown(*l); });
        bool place = any;
        if (any) {
            for (auto& line : o->PLBlud)
                line->BilPet = line->Kol;
            // A row breaks when the next column's right edge plus 2 px would pass the page width.
            // Example: a page 1000 wide with panels 300 wide fits columns 0 to 2 (902 px); the
            // fourth column (1202 px) starts the next row.
            if (page->width() < width * (c + 1) + 2) {
                ++r;
                c = 0;
            }
            // With OcheredKuh off, placement wraps to row 0 and panels overlap the first row; with
            // it on, `r` stays past the last row, so every later order waits too.
            if (r >= RowsShown()) {
                // Every order from the first row out of sight on waits.
                if (s.OcheredKuh)
                    place = false;
                else
                    r = 0;
            }
        }
        if (place && CreateKitchenPanel(*o, r, c, newOrder)) {
            ++c;
            continue;
        }
        // An order that found no place still advances the column, leaving its gap, and counts as
        // waiting.
        if (any) {
            ++c;
            ++waiting;
        }
        // Any panel this order held is freed; in network mode the order also gives up its slot.
        if (KitchenPanel* p = PanelOfOrder(*o))
            FreeKitchenPanel(p);
        if (IsNetworkMode())
            o->NPanel = -1;
    }
    // The waiting label appears only in local mode.
    ShowOrdersNotShown(*page, IsNetworkMode() ? 0 : waiting);
    SS().laidOutUnshown = !page->isVisible();
    SS().laidOutNewOrder = newOrder;
    SS().laidOutSize = page->size();
}

// Lays out again only when the page is visible and either the last layout ran while it was hidden
// or its size has changed since.
void KitchenPageSizeChanged() {
    QWidget* page = KitchenPage();
    if (!page || !page->isVisible())
        return;
    ScreenState& st = SS();
    if (!st.laidOutUnshown && page->size() == st.laidOutSize)
        return;
    // Orders that wait for a place while the page has room for them get it.
    const bool waiting =
        std::any_of(TheModel().ListKuhn.begin(), TheModel().ListKuhn.end(), [](const std::unique_ptr<AListKuhn>& o) {
            const KitchenPanel* p = PanelOfOrder(*o);
            if (p && !p->isHidden())
                return false;
            return std::any_of(o->PLBlud.begin(), o->PLBlud.end(), [](const auto& l) { return LineShown(*l); });
        });
    // The new-order flag is reused only when the last layout ran on a page not yet shown.
    if (waiting)
        LayoutKitchenPanels(st.laidOutUnshown && st.laidOutNewOrder);
    else
        st.laidOutSize = page->size();
    st.laidOutUnshown = false;
}

bool CreateKitchenPanel(AListKuhn& order, int row, int column, bool newOrder) {
    QWidget* page = KitchenPage();
    if (!page)
        return false;
    Settings& s = TheSettings();
    const int rows = RowsShown();
    // Example: a page 800 px high with 3 rows gives panels 264 px high, with 2 px between rows.
    const int H = (page->height() - 2 * rows) / rows;
    // Ready marks exist only in network mode.
    if (!IsNetworkMode())
        s.OtmKuh = false;
    const int slot = SlotFor(order);
    if (slot < 0)
        return false;
    order.NPanel = slot;
    QPointer<KitchenPanel>& p = SS().panels[size_t(slot)];
    const bool fresh = !p;
    // A new panel stays hidden until it is filled, and is connected only once.
    if (fresh) {
        p = new KitchenPanel(QStringLiteral("ExPanel") + QString::number(slot),
                             QStringLiteral("ListViewE") + QString::number(slot), page);
        p->hide();
        ConnectPanel(p, slot);
    }
    // An image within 34..38 survives a new-order layout; any other is replaced by the new-order
    // image.
    if (newOrder && !(p->image() >= 34 && p->image() <= 38))
        p->setImage(KitchenImageNew);
    p->setClosable(s.ZakrZak && IsNetworkMode());
    QFont captionFont = KitchenHeaderFont();
    captionFont.setBold(true);
    p->Caption->setFont(captionFont);
    p->setCaptionHeight(4 * HeaderFontSize());
    // Columns are spaced 2 px apart: column 2 with a width of 300 starts at x = 604.
    p->setGeometry(column * s.ShirPanK + 2 * column, row * H + 2 * row, s.ShirPanK, H);
    p->zav = order.ID_ZAV;
    p->table = order.Stol;
    p->order = order.Zakaz;
    p->setMovable(s.DvigZak);
    p->setResizable(s.IzmRazmZak);
    FillKitchenPanelHeader(order);
    // Columns are rebuilt for a new panel, after a settings change, or when the column count no
    // longer matches the layout.
    if (fresh || TheModel().SettingsChanged || p->List->columnCount() != KitchenColumnLayout().count)
        BuildKitchenColumns(p->List);
    FillRows(p, order, false);
    p->show();
    return true;
}

QString KitchenPanelCaption(const AListKuhn& order) {
    const Settings& s = TheSettings();
    QString text;
    if (s.PokZaved) {
        QString name;
        // In network mode the establishment name is read from the database; a failed read is
        // ignored and Name_Zavd is used instead.
        if (IsNetworkMode()) {
            try {
                name = ReadEstablishmentName(order.ID_ZAV);
            } catch (const std::exception&) {}
        }
        if (name.trimmed().isEmpty())
            name = s.Name_Zavd;
        text = name + QStringLiteral(" - ");
    }
    // Tables and orders are shown counted from 1: Stol 4 with Zakaz 1 gives "... 5.2".
    text += s.NadZ.trimmed() + QLatin1Char(' ') + QString::number(order.Stol + 1);
    if (order.Zakaz != 0)
        text += QLatin1Char('.') + QString::number(order.Zakaz + 1);
    if (s.Klient || s.IspDanBO)
        text += QStringLiteral("  -  ");
    if (s.Klient)
        text += QString::number(order.Klient);
    if (s.Klient && s.IspDanBO)
        text += QStringLiteral(", ");
    if (s.IspDanBO)
        text += order.Naim_OB;
    if (s.PokTimSozd)
        text += TimeText(order.DAT_IZM);
    return text;
}

// `table` is already counted from 1; FillKitchenPanelHeader passes Stol + 1.
bool SetKitchenPanelHeader(KitchenPanel& p, qint32 table, qint32 order, qint32 guests, const QString& waiter,
                           const QString& time, const QString& plain) {
    const Settings& s = TheSettings();
    const QFont font = KitchenHeaderFont();
    p.Label->setFont(font);
    // Without StolHV the panel shows only `plain` in its caption, with an 8 px band when CvetStol
    // is on.
    if (!s.StolHV) {
        p.setCaption(plain);
        p.setHeaderParts(s.CvetStol, false, false, s.CvetStol ? 8 : 0);
        return s.CvetStol;
    }
    QString first = s.NadZ.trimmed() + QLatin1Char(' ') + QString::number(table);
    if (order != 0)
        first += QLatin1Char('.') + QString::number(order + 1);
    if (s.Klient)
        first += QStringLiteral("  -  ") + QString::number(guests);
    const QString shownWaiter = s.IspDanBO ? waiter : QString();
    if (s.PokZaved) {
        p.setCaption((IsNetworkMode() ? QString() : s.Name_Zavd) + time);
        p.Label->setText(s.IspDanBO ? first + QLatin1Char('\n') + shownWaiter : first);
    } else {
        p.setCaption(first + time);
        p.Label->setText(shownWaiter);
    }
    // The header height follows the label's line count: two lines in a font 15 px high give 36.
    const int lines = int(p.Label->text().count(QLatin1Char('\n'))) + 1;
    p.setHeaderParts(s.CvetStol, !s.CvetStol, true, lines * QFontMetrics(font).height() + 6);
    return s.CvetStol;
}

void FillKitchenPanelHeader(AListKuhn& order) {
    // PanelAt rather than PanelOfOrder, so this works right after CreateKitchenPanel has set the
    // slot.
    KitchenPanel* p = PanelAt(order.NPanel);
    if (!p)
        return;
    const Settings& s = TheSettings();
    const QString time = s.PokTimSozd ? TimeText(order.DAT_IZM) : QString();
    const bool band = SetKitchenPanelHeader(*p, order.Stol + 1, order.Zakaz, order.Klient, order.Naim_OB, time,
                                            s.StolHV ? QString() : KitchenPanelCaption(order));
    if (band) {
        // A colour below 100000 is replaced by a palette colour and stored on the order, so the
        // order keeps that colour on later refreshes.
        if (order.Color < 100000)
            order.Color = qint32(TakePanelColor(NowDateTime()));
        p->setBandColor(TColor(order.Color));
    }
}

void FillKitchenPanelList(AListKuhn& order, bool scrollDown) {
    KitchenPanel* p = PanelOfOrder(order);
    if (!p || p->isHidden())
        return;
    const bool changed = FillRows(p, order, true);
    // The list scrolls even when unchanged; only a rebuilt list is repainted and raised.
    if (scrollDown)
        p->List->scrollToBottom();
    if (!changed)
        return;
    p->update();
    p->raise();
}

void FitKitchenPanelHeights() {
    QWidget* page = KitchenPage();
    if (!page)
        return;
    const int rows = RowsShown();
    // The new height leaves 5 px per row, and the old height is taken from the first panel that
    // exists.
    const int height = (page->height() - 5 * rows) / rows;
    int oldHeight = -1;
    for (KitchenPanel* p : SS().panels) {
        if (!p)
            continue;
        if (oldHeight < 0)
            oldHeight = p->height();
        int top = p->y();
        if (top > 10) {
            // The panels of each further row move down by the change of
            // every row above them.
            const int row = std::max(1, int(double(top) / std::max(1, oldHeight + 2) + 0.5));
            top = std::max(0, top + row * (height - oldHeight));
        }
        p->setGeometry(p->x(), top, p->width(), std::max(0, height));
    }
}

void FreeKitchenPanel(KitchenPanel* panel) {
    if (!panel)
        return;
    panel->markFree();
    panel->setImage(KitchenImageNone);
    // A freed panel is parked outside the page and hidden, so it covers nothing until a layout
    // reuses it.
    panel->move(-100, -100);
    panel->hide();
}

void HideAllKitchenPanels() {
    for (KitchenPanel* p : SS().panels) {
        if (!p)
            continue;
        FreeKitchenPanel(p);
        p->resize(888, 888);
    }
}

void MarkDishReady(int panelIndex, int row, bool ticked) {
    KitchenPanel* p = PanelAt(panelIndex);
    // Ready marks apply only in network mode with OtmKuh on.
    if (!p || !IsNetworkMode() || !TheSettings().OtmKuh)
        return;
    QTableWidget* list = p->List;
    // The check box is always in column 0 when the list has one.
    QTableWidgetItem* box = list->item(row, 0);
    AListKuhn* order = FindKitchenOrder(p->table, p->order, p->zav);
    if (!box || !order)
        return;
    const int index = box->data(Qt::UserRole).toInt();
    // The line index comes from the cell, because with hidden lines a row number is not a line
    // number.
    if (index < 0 || size_t(index) >= order->PLBlud.size())
        return;
    AListStolB& line = *order->PLBlud[size_t(index)];
    auto setBox = [&](bool on) {
        const QSignalBlocker block(list);
        box->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    };
    // A ready dish stays ready: the tick comes back.
    if (KitchenLineReady(line.DAT_OTM)) {
        if (!ticked)
            setBox(true);
        return;
    }
    if (!ticked)
        return;
    const Settings& s = TheSettings();
    if (s.SpisKuh && s.IspCvKuhPar)
        for (const auto& k : TheModel().ListKuh)
            if (k->ID == line.OtvKuh && line.OtvKuh > 0 && !k->Parol.isEmpty()) {
                if (AccessDenied(true, k->Parol, k->Parol)) {
                    setBox(false);
                    return;
                }
                break;
            }
    // The mark goes to the database first, so the hall learns of it and the
    // next pass keeps it; a failed write leaves the dish not ready.
    const TDateTime now = ServerNow();
    bool gone = false;
    try {
        // A key of 0 or below means the order is not in the database, which is treated like a
        // vanished order.
        const qint32 key = GetKitchenOrderDbId(order->Stol, order->Zakaz, order->ID_ZAV);
        if (key > 0)
            StoreDishReady(key, line, qint32(index), now, &gone);
        else
            gone = true;
    } catch (const std::exception& e) {
        setBox(false);
        ShowActionError("A ready mark", e);
        return;
    }
    if (gone) {
        // The hall moved, paid or deleted the order meanwhile: the mark
        // belongs to no open order, and the panel goes as the next pass
        // would take it away.
        setBox(false);
        // The table is copied before the order may be erased, because `order` points into the list
        // that erase frees.
        const qint32 table = order->Stol;
        // With ZakRZakK set to 2 the panel and its order stay, and only the message is shown.
        if (s.ZakRZakK != 2) {
            FreeKitchenPanel(p);
            auto& orders = TheModel().ListKuhn;
            orders.erase(
                std::remove_if(orders.begin(), orders.end(), [order](const auto& k) { return k.get() == order; }),
                orders.end());
            if (s.SdvZak)
                LayoutKitchenPanels(false);
        }
        ShowInfo(ProgramText(ProgramTextId::KitchenOrderGone).arg(table + 1), true);
        return;
    }
    line.DAT_OTM = now;
    // GotBl takes the whole quantity and the change note is cleared, so the note cell keeps only
    // the state text.
    line.GotBl = line.Kol;
    line.PrimK.clear();
    const KitchenColumns cols = KitchenColumnLayout();
    if (cols.note >= 0)
        if (QTableWidgetItem* note = list->item(row, cols.note)) {
            const QSignalBlocker block(list);
            note->setText(line.Kol == 0 ? QString() : QLatin1Char(' ') + KitchenStateText(line.Prim));
        }
    PaintKitchenRows(list);
    if (s.IschZakBl) {
        // The row goes once the click that ticked it is over.
        QTimer::singleShot(0, list, [list = QPointer<QTableWidget>(list), index] {
            if (!list)
                return;
            for (int r = 0; r < list->rowCount(); ++r)
                if (const QTableWidgetItem* first = list->item(r, 0);
                    first && first->data(Qt::UserRole).toInt() == index) {
                    const QSignalBlocker block(list);
                    list->removeRow(r);
                    break;
                }
            if (TheSettings().AvtoShir)
                list->resizeColumnsToContents();
        });
    }
}

void ExPanelNClose(const QString& panelName) {
    bool ok = false;
    // "ExPanel" has 7 characters, so "ExPanel12" gives 12; "ExPanel_NK" fails toInt and is
    // ignored.
    const int index = panelName.size() > 7 ? panelName.mid(7).toInt(&ok) : -1;
    if (!ok)
        return;
    KitchenPanel* p = PanelAt(index);
    if (!p)
        return;
    RefreshPause pause;
    AListKuhn* order = OrderOfPanel(*p);
    if (!order)
        return;
    if (TheSettings().ZakrZakSoob)
        if (KitchenMessages* messages = KitchenMessagesService()) {
            try {
                messages->sendReadyOnPanelClose(*order);
            } catch (const std::exception& e) {
                // The panel stays, so the cook can close it again.
                ShowActionError("The ready message", e);
                return;
            }
        }
    // The order is recorded as closed with the server time before it is freed and erased.
    RememberClosedKitchenOrder(order->ID_ZAV, order->Stol, order->Zakaz, ServerNow());
    FreeKitchenPanel(p);
    auto& list = TheModel().ListKuhn;
    list.erase(std::remove_if(list.begin(), list.end(), [order](const auto& k) { return k.get() == order; }),
               list.end());
    // With SdvZak on, a layout runs so the remaining panels close the gap.
    if (TheSettings().SdvZak)
        LayoutKitchenPanels(false);
}

void ResetKitchenScreen() {
    // Only the pointers are cleared; assigning a null QPointer does not delete the panels.
    SS().panels.fill(QPointer<KitchenPanel>());
    SS().page = nullptr;
    SS().laidOutUnshown = SS().laidOutNewOrder = false;
    SS().laidOutSize = QSize();
}
