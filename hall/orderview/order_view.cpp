/*
 * Builds and paints the order view. ShowTableOrder copies the current order's lines into
 * ListZakazView and appends the discount, service and total rows. It keeps in g_kinds one kind per
 * row, in step with that list, and the model, the delegate and the colour lookups all read rows by
 * index through both. Lines come first and in the order's own order, so a line row's index is also
 * its index in ListZakazViewSrc. Column clicks sort the order itself and rebuild the view, and
 * drops on the view add the selected menu dish instead of inserting rows.
 */
#include "hall/orderview/order_view.h"

#include "core/base/program_state.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/settings/work_modes.h"
#include "core/text/numbers.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "hall/adding/add_dish.h"
#include "hall/hall_state.h"
#include "hall/hall_widgets.h"
#include "hall/menu/menu_browse.h"
#include "hall/orderview/order_guard.h"
#include "hall/orderview/order_totals.h"
#include "hall/tables/table_buttons.h"
#include "hall/hall_layout.h"
#include "hall/waiter_login.h"
#include "platform/desktop/colors.h"
#include "shell/check_rows.h"
#include "shell/main_window.h"
#include "core/settings/money.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <cmath>

namespace {

// Kept the same length as ListZakazView: in this file only AppendRow and ClearRows change either
// list, and each changes both.
std::vector<OrderRowKind> g_kinds;
KAVIO_PROGRAM_STATE(g_kinds, g_kinds.clear());

// Bits of a line's Prim that choose the row colours.
constexpr quint8 NoteLater = 0x01;
constexpr quint8 NoteTakeAway = 0x02;
constexpr quint8 NoteServed = 0x04;
// A real ready time is a day number above this.
constexpr double ReadyTimeFloor = 9999;
// Quantities keep three decimals: a ready quantity this close to the line's
// quantity is all of it.
constexpr double QtyTolerance = 0.001;

// Pushes the row and its kind together so the two lists stay the same length.
void AppendRow(OrderRowKind kind, std::unique_ptr<AListStolB> row) {
    TheModel().ListZakazView.push_back(std::move(row));
    g_kinds.push_back(kind);
}

// A row with no dish quantity that carries its figures in Porc and Cena, and the marker as its
// name when one is given. CellText chooses what to show by the row's kind.
std::unique_ptr<AListStolB> SpecialRow(const char* marker, double porc, double cena) {
    auto row = std::make_unique<AListStolB>();
    InitOrderLine(*row);
    row->ID = -100;
    row->Kol = 0;
    row->Porc = porc;
    row->Cena = cena;
    if (marker) {
        row->Naim = QString::fromLatin1(marker);
        row->Naim_nBl = row->Naim;
    }
    return row;
}

// Frees the copied rows and forgets their kinds; the order's own lines are untouched.
void ClearRows() {
    FreeRecordList(TheModel().ListZakazView);
    g_kinds.clear();
}

// Empties the model only; the rows in ListZakazView are freed by ClearRows.
void ClearView() {
    if (HallWidgets* w = TheHallWidgets())
        if (w->ListView3Model)
            w->ListView3Model->clear();
}

// Compares with blanks trimmed on both sides and answers the first match, or -1 when none matches.
int FindComboItem(QComboBox* box, const QString& text) {
    const QString wanted = text.trimmed();
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).trimmed() == wanted)
            return i;
    return -1;
}

void FillWorkerBox(HallWidgets& w, AListStolK& table, AListStol& order) {
    QComboBox* box = w.OfficeComboBoxOB;
    if (!box)
        return;
    const Settings& s = TheSettings();
    // Blocks the box's signals so setting the index here does not run the handlers connected to
    // it.
    const QSignalBlocker block(box);
    // When keep holds, the box is reset below only if IspCvOfPar is off or the order has a worker.
    // So with IspCvOfPar on, an order without a worker keeps the box's previous choice.
    const bool keep = s.IspDanBO && s.NeOchRab && (s.IspCvOfPar || s.ZapOBStol || s.IspDopStol);
    if (!keep)
        box->setCurrentIndex(-1);
    // The order has a worker by its ID or, for a worker entered in this run
    // of a local program (who gets an ID at the next start), by name.
    const bool hasWorker = order.ID_OB > 0 || !order.Naim_OB.trimmed().isEmpty();
    if (s.IspDanBO && (!s.IspCvOfPar || hasWorker)) {
        box->setCurrentIndex(-1);
        const int i = FindComboItem(box, order.Naim_OB);
        if (i >= 0) {
            box->setCurrentIndex(i);
            // The chosen worker's item data becomes the order's Otvets.
            order.Otvets = quint8(box->itemData(i, Qt::UserRole).toInt());
        }
    }
    if (s.IspDopStol && s.ZapOBStol && s.IspDanBO) {
        // The table's own worker overrides the order's and the box is locked. A name not in the
        // box leaves no selection.
        box->setCurrentIndex(FindComboItem(box, table.Naim_OB));
        box->setEnabled(false);
    }
}

void FillGuestBox(HallWidgets& w, const AListStol& order) {
    QComboBox* box = w.OfficeComboBox_Klient;
    if (!box)
        return;
    const QSignalBlocker block(box);
    // Klient counts from 1: Klient 3 selects item 2, while 0 or a value past the list leaves no
    // guest chosen.
    const int i = int(order.Klient) - 1;
    box->setCurrentIndex(i >= 0 && i < box->count() ? i : -1);
}

// Starts from base and overrides the family and size only when the record sets them. The style
// flags are always taken from St.
QFont FontOf(const TFon& f, const QFont& base) {
    QFont font = base;
    if (!f.Na.trimmed().isEmpty())
        font.setFamily(f.Na.trimmed());
    if (f.Si > 0)
        font.setPointSize(f.Si);
    font.setBold(f.St & fsBold);
    font.setItalic(f.St & fsItalic);
    font.setUnderline(f.St & fsUnderline);
    font.setStrikeOut(f.St & fsStrikeOut);
    return font;
}

} // namespace

QString LineNoteStateText(quint8 prim) { return KitchenStateText(prim); }

const std::vector<OrderRowKind>& OrderRowKinds() { return g_kinds; }

// Special rows give nullptr. A line row's index equals its place in the order's line list, since
// ShowTableOrder copies the lines first and in order.
AListStolB* OrderRowSourceLine(int row) {
    if (row < 0 || size_t(row) >= g_kinds.size() || g_kinds[size_t(row)] != OrderRowKind::Line)
        return nullptr;
    StolBList* src = TheModel().ListZakazViewSrc;
    if (!src || size_t(row) >= src->size())
        return nullptr;
    return (*src)[size_t(row)].get();
}

void AddBlankOrderRow() {
    auto row = SpecialRow(nullptr, 0, 0);
    AppendRow(OrderRowKind::Blank, std::move(row));
}

double ShowTableOrder(bool changed, bool show) {
    Model& m = TheModel();
    const Settings& s = TheSettings();
    HallWidgets* w = TheHallWidgets();
    TAForm1* form = AForm1();

    // A change marks the hall for the state file's next save, also one that
    // emptied the order; showing another table leaves a change not yet saved
    // marked.
    // The refresh timer is not this view's: an order handler pauses it for
    // its length and a refresh pass for its own, and the rule restarts it
    // (core/refresh). Showing a table, also from a refresh, never decides
    // whether the refresh runs.
    if (changed)
        m.StolChanged = true;
    // The auto log-out timer stops while the view is rebuilt and is started again at the end only
    // under its conditions, so each shown table restarts its count.
    if (form && form->Timer_AutVihStolsI)
        form->Timer_AutVihStolsI->stop();
    const bool located = LocateCurrentOrder();

    if (located && w) {
        FillWorkerBox(*w, *m.CurStolK, *m.CurZakaz);
        FillGuestBox(*w, *m.CurZakaz);
    }

    // The rows are emptied before the look-up result is tested, so a failed look-up leaves an
    // empty view rather than the previous table's rows.
    ClearRows();
    if (!located || !m.CurPLZak) {
        m.ListZakazViewSrc = nullptr;
        ClearView();
        return 0;
    }
    // OrderRowSourceLine maps line rows back through this pointer, so it must point at the list
    // the rows are copied from.
    m.ListZakazViewSrc = m.CurPLZak;
    AListStol& order = *m.CurZakaz;

    RefreshTableButton(m.CurStol, true, *m.CurStolK, order);
    if (w && w->Label_Stol) {
        QString caption = s.NadZ.trimmed() + QLatin1Char(' ') + TableButtonCaption(m.CurStol);
        // With more than one order tab the caption gets the 1-based order number; e.g. CurZak 1
        // adds ".2".
        if (w->PageControlKZ && w->PageControlKZ->count() > 1)
            caption += QLatin1Char('.') + QString::number(m.CurZak + 1);
        w->Label_Stol->setText(caption);
    }
    // An order without lines shows nothing and totals 0, after its table button and caption have
    // been updated.
    if (order.PLStol.empty()) {
        ClearView();
        return 0;
    }

    const OrderViewTotals t = ComputeOrderViewTotals(order, s);
    // Rows follow a fixed layout. For three lines with a discount, a service row and the total in
    // the list, rows 0 to 2 are lines, blank and discount are 3 and 4, blank and service are 5 and
    // 6, and blank and total are 7 and 8.
    for (const auto& line : order.PLStol) {
        auto copy = std::make_unique<AListStolB>();
        CopyOrderLine(*copy, *line);
        AppendRow(OrderRowKind::Line, std::move(copy));
    }
    if (t.discountRow) {
        AddBlankOrderRow();
        AppendRow(OrderRowKind::Discount, SpecialRow(DiscountRowMarker, order.Skidka, t.discount));
    }
    // The computed service charge is written back to the order even when show is false; while the
    // service charge is off, this clears it.
    order.Obsluz = t.obsluz;
    if (t.serviceRow) {
        AddBlankOrderRow();
        AppendRow(OrderRowKind::Service, SpecialRow(ServiceRowMarker, 10, t.service));
    }
    // With PokOtdeItogo the total goes to a separate label, so no blank and total rows are
    // appended.
    if (s.PokOtdeItogo) {
        if (w && w->ButtonLabel34)
            w->ButtonLabel34->setText(RoundMoneyText(t.total));
    } else {
        AddBlankOrderRow();
        AppendRow(OrderRowKind::Total, SpecialRow(nullptr, 0, t.total));
    }

    // Only with show does the model re-read its row count and the view scroll to the last row.
    if (show && w && w->ListView3Model) {
        w->ListView3Model->reload();
        if (w->ListView3) {
            w->ListView3->scrollToBottom();
            w->ListView3->viewport()->update();
        }
    }

    // The automatic log-out counts from the last table shown, and only while
    // somebody is logged in.
    if (s.IspDanBO && s.IspCvOfPar && s.AutVihStols && !TheAccessState().WaiterLoggedOut && form &&
        form->Timer_AutVihStolsI && form->Timer_AutVihStolsI->interval() > 0)
        form->Timer_AutVihStolsI->start();

    FocusInputField();
    return t.total;
}

void ListView3ColumnClick(int column) {
    Model& m = TheModel();
    // Sorting rewrites the order's own line list, so it is an order change:
    // nothing while orders are locked.
    if (TheDialogExchange().ZakazLocked || !LocateCurrentOrder() || !m.CurZakaz || m.CurZakaz->PLStol.empty() ||
        TheSettings().NeSumBlDoZk)
        return;
    HallWidgets* w = TheHallWidgets();
    // PauseOnly: the guard only pauses the refresh for the length of the sort; the lock and order
    // checks were made above.
    const OrderActionGuard guard(OrderActionOptions::PauseOnly());
    if (w && w->ListView3)
        w->ListView3->setEnabled(false);

    // The rows selected before, by the lines they show.
    std::vector<const AListStolB*> selected;
    if (w && w->ListView3 && w->ListView3->selectionModel())
        for (const QModelIndex& i : w->ListView3->selectionModel()->selectedRows())
            if (AListStolB* line = OrderRowSourceLine(i.row()))
                selected.push_back(line);

    HallState& h = TheHallState();
    // Clicking the sorted column again flips the direction; another column starts ascending.
    h.SortDescending = (column == h.SortColumn) ? !h.SortDescending : false;
    h.SortColumn = column;

    StolBList& lines = m.CurZakaz->PLStol;
    const int mode = TheSettings().RoundingMode;
    // Columns 2 to 5 sort by a number and column 1 by name. Column 5 uses the rounded line sum, so
    // lines equal after rounding keep their order.
    auto key = [column, mode](const AListStolB& l) -> double {
        switch (column) {
        case 2: return l.Kol;
        case 3: return l.Porc;
        case 4: return l.Cena;
        case 5: return RoundMoney(l.Kol * l.Cena, mode);
        default: return 0;
        }
    };
    // Only columns 1 to 5 reorder the lines and clear the stored flag. Other columns still record
    // the sort state and rebuild the view as a change.
    if (column >= 1 && column <= 5) {
        const bool desc = h.SortDescending;
        // stable_sort keeps lines with equal keys in their previous order.
        std::stable_sort(lines.begin(), lines.end(), [&](const auto& a, const auto& b) {
            if (column == 1) {
                // Names are upper-cased and compared case-insensitively.
                const int c = QString::compare(a->Naim.toUpper(), b->Naim.toUpper(), Qt::CaseInsensitive);
                return desc ? c > 0 : c < 0;
            }
            return desc ? key(*a) > key(*b) : key(*a) < key(*b);
        });
        m.CurZakaz->ZapBD = false;
    }
    // The rebuild copies the lines into the rows in their new order.
    ShowTableOrder(true, true);

    // Rows are reselected by the identity of the lines they show. The sort moves the owning
    // pointers, not the lines, and line i is row i because lines come first.
    if (w && w->ListView3) {
        if (QItemSelectionModel* sel = w->ListView3->selectionModel()) {
            sel->clearSelection();
            for (size_t i = 0; i < lines.size(); ++i)
                if (std::find(selected.begin(), selected.end(), lines[i].get()) != selected.end())
                    sel->select(w->ListView3Model->index(int(i), 0),
                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        w->ListView3->setEnabled(true);
    }
}

void OrderViewRefreshHook() {}

QColor OrderRowBackground(int row) {
    const Model& m = TheModel();
    const Settings& s = TheSettings();
    // Only dish rows get a colour; special and blank rows keep the view's default.
    if (row < 0 || size_t(row) >= g_kinds.size() || g_kinds[size_t(row)] != OrderRowKind::Line)
        return {};
    const AListStolB& shown = *m.ListZakazView[size_t(row)];
    TColor colour = 0;
    // A colour of 0 or less counts as unset and leaves the previous choice. So each later take
    // with a colour overrides the earlier ones: served over ready over take-away over later over
    // the role colour.
    auto take = [&colour](TColor c) {
        if (c > 0)
            colour = c;
    };
    // The role colour comes from the copied row's Otvets; the note marks come from the order's own
    // line.
    if (s.IfBO) {
        switch (shown.Otvets) {
        case 0: take(s.CvK2); break;
        case 1: take(s.CvB2); break;
        case 2: take(s.CvO2); break;
        case 3: take(s.CvKs2); break;
        default: break;
        }
    }
    if (s.IPrim) {
        if (const AListStolB* line = OrderRowSourceLine(row)) {
            if (line->Prim & NoteLater)
                take(s.IPrimIP);
            if (line->Prim & NoteTakeAway)
                take(s.IPrimIV);
            // Ready means a ready time past ReadyTimeFloor and a ready quantity within
            // QtyTolerance of the line's, e.g. Kol 2 and GotBl 1.9995.
            if (line->DAT_OTM > ReadyTimeFloor && std::fabs(line->Kol - line->GotBl) < QtyTolerance)
                take(s.IPrimGotov);
            if (line->Prim & NoteServed)
                take(s.IPrimPodano);
        }
    }
    // With no colour set the answer is an invalid QColor, which data turns into no background.
    if (colour == 0)
        return {};
    return ToQColor(colour);
}

void OrderRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem o(option);
    // A selected row takes the active-window highlight in both the active and inactive groups and
    // is marked active, so it looks the same after the window loses focus.
    if (o.state & QStyle::State_Selected) {
        const QPalette p = o.palette;
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
            o.palette.setColor(g, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
            o.palette.setColor(g, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
        }
        o.state |= QStyle::State_Active;
    }
    // The caption of a discount, service or total row stands in the price
    // column; where it is wider than that column, it reaches to the left
    // over the row's empty cells, whole, rather than being cut.
    const auto* tree = qobject_cast<const QTreeView*>(option.widget);
    const int row = index.row();
    bool drawn = false;
    // Only column 4 of discount, service and total rows is widened; dish and blank rows paint as
    // usual.
    if (tree && index.column() == 4 && row >= 0 && size_t(row) < g_kinds.size() &&
        g_kinds[size_t(row)] != OrderRowKind::Line && g_kinds[size_t(row)] != OrderRowKind::Blank) {
        const QVariant font = index.data(Qt::FontRole);
        const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : o.font);
        const int margin = tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1;
        // need is the caption's width plus a margin on each side and one pixel.
        const int need = metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + 2 * margin + 1;
        int left = o.rect.left();
        // Walks left from column 3 to 1, adding the width of each visible empty cell until the
        // span fits the caption; hidden or filled cells add nothing. E.g. need 120 and a price
        // column 80 wide: an empty column 3 60 wide moves left by 60, the span becomes 140, and
        // the loop ends.
        for (int c = 3; c >= 1 && o.rect.right() + 1 - left < need; --c)
            if (!tree->header()->isSectionHidden(c) && index.siblingAtColumn(c).data().toString().isEmpty())
                left -= tree->header()->sectionSize(c);
        if (left < o.rect.left()) {
            QStyleOptionViewItem wide(o);
            // initStyleOption fills the text, font and colours from the model before the rect is
            // widened. Right alignment keeps the caption against the price column's right edge.
            initStyleOption(&wide, index);
            wide.rect.setLeft(left);
            wide.displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
            tree->style()->drawControl(QStyle::CE_ItemViewItem, &wide, painter, tree);
            drawn = true;
        }
    }
    if (!drawn)
        QStyledItemDelegate::paint(painter, o, index);
    const QWidget* view = option.widget;
    const QVariant grid = view ? view->property("gridLines") : QVariant();
    // The view's gridLines property decides when set; otherwise IspGridLine does.
    if (grid.isValid() ? !grid.toBool() : !TheSettings().IspGridLine)
        return;
    painter->save();
    painter->setPen(QColor(0xd4, 0xd4, 0xd4));
    const QRect r = option.rect;
    // Each cell draws only its right and bottom edges; its neighbours supply the rest of the grid.
    painter->drawLine(r.topRight(), r.bottomRight());
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    painter->restore();
}

// Eight columns, in the order of the column indexes 0 to 7 that CellText answers.
OrderViewModel::OrderViewModel(QObject* parent)
    : HeadedTableModel({QStringLiteral("№"), QStringLiteral("Наименование"), QStringLiteral("Количество"),
                        QStringLiteral("Сумма порций"), QStringLiteral("Цена"), QStringLiteral("Сумма"),
                        QStringLiteral("Ответственный"), QStringLiteral("Примечание")},
                       parent) {
    setObjectName(QStringLiteral("ListView3Model"));
}

int OrderViewModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

void OrderViewModel::reload() {
    beginResetModel();
    // The row count is the shorter of the two lists, so at each reset every counted row has a
    // kind.
    rows_ = int(std::min(TheModel().ListZakazView.size(), g_kinds.size()));
    endResetModel();
}

void OrderViewModel::clear() {
    // Shows no rows without touching ListZakazView.
    beginResetModel();
    rows_ = 0;
    endResetModel();
}

QString OrderViewModel::CellText(int row, int column) {
    const Model& m = TheModel();
    // Rows past either list answer empty text.
    if (row < 0 || size_t(row) >= m.ListZakazView.size() || size_t(row) >= g_kinds.size())
        return {};
    const AListStolB& r = *m.ListZakazView[size_t(row)];
    switch (g_kinds[size_t(row)]) {
    case OrderRowKind::Line: {
        // A dish row with zero or negative quantity shows every column blank.
        if (r.Kol <= 0)
            return {};
        switch (column) {
        // Numbers start at 1; lines come first, so a number matches the line's place in the order.
        case 0: return QString::number(row + 1);
        case 1: return r.Naim;
        case 2: return QtyDotText(r.Kol);
        case 3: {
            // The portion column is Porc times Kol, with the unit appended when PorcEdIzm is set
            // and the line has one.
            QString text = QtyDotText(r.Porc * r.Kol);
            if (TheSettings().PorcEdIzm && !r.EdIzm.isEmpty())
                text += QLatin1Char(' ') + r.EdIzm;
            return text;
        }
        case 4: return RoundMoneyDotText(r.Cena);
        case 5: return RoundMoneyDotText(r.Cena * r.Kol);
        // A role index outside RoleNames shows blank.
        case 6: return r.Otvets < m.RoleNames.size() ? m.RoleNames[r.Otvets] : QString();
        case 7: {
            const QString note = LineNoteStateText(r.Prim).trimmed();
            if (r.Modif.isEmpty())
                return note;
            // The note state and the modifier are joined by " - "; either one alone is shown by
            // itself.
            return note.isEmpty() ? r.Modif : note + QStringLiteral(" - ") + r.Modif;
        }
        default: return {};
        }
    }
    case OrderRowKind::Blank: return {};
    case OrderRowKind::Discount:
        if (column == 4)
            return UiLine(UiLineId::Discount).trimmed() + QStringLiteral("  ") + QString::number(qint64(r.Porc)) +
                   QLatin1Char('%');
        return column == 5 ? RoundMoneyDotText(r.Cena) : QString();
    case OrderRowKind::Service:
        if (column == 4)
            return UiLine(UiLineId::Service).trimmed();
        return column == 5 ? RoundMoneyDotText(r.Cena) : QString();
    case OrderRowKind::Total:
        if (column == 4)
            return UiLine(UiLineId::Total).trimmed();
        return column == 5 ? RoundMoneyDotText(r.Cena) : QString();
    }
    return {};
}

QVariant OrderViewModel::data(const QModelIndex& index, int role) const {
    // rows_ bounds every role, so rows appended since the last reload stay hidden.
    if (!index.isValid() || index.row() >= rows_)
        return {};
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole: return CellText(row, index.column());
    case Qt::BackgroundRole: {
        const QColor c = OrderRowBackground(row);
        return c.isValid() ? QVariant(c) : QVariant();
    }
    case Qt::FontRole:
        // Only the total row gets the FonItogo font and colour, and only with VidItogSum on and
        // IspFontUmolt off.
        if (size_t(row) < g_kinds.size() && g_kinds[size_t(row)] == OrderRowKind::Total && TheSettings().VidItogSum &&
            !TheSettings().IspFontUmolt)
            return FontOf(TheSettings().FonItogo, QFont());
        return {};
    case Qt::ForegroundRole:
        if (size_t(row) < g_kinds.size() && g_kinds[size_t(row)] == OrderRowKind::Total && TheSettings().VidItogSum &&
            !TheSettings().IspFontUmolt)
            return ToQColor(TheSettings().FonItogo.Co);
        return {};
    default: return {};
    }
}

Qt::ItemFlags OrderViewModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
}

Qt::DropActions OrderViewModel::supportedDropActions() const { return Qt::CopyAction | Qt::MoveAction; }

QStringList OrderViewModel::mimeTypes() const {
    return {QStringLiteral("application/x-qabstractitemmodeldatalist"), QStringLiteral("text/plain")};
}

bool OrderViewModel::canDropMimeData(const QMimeData*, Qt::DropAction, int, int, const QModelIndex&) const {
    // Drops are accepted only in hall mode while a menu dish is selected; the drop's content is
    // not read here.
    if (TheSettings().WorkMode != WorkMode::Hall)
        return false;
    return SelectedMenuDish() != nullptr;
}

bool OrderViewModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                  const QModelIndex& parent) {
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    // The press of this drag added the dish already: one gesture, one portion.
    if (DishDragAddedOnPress(data))
        return false;
    // The dish added is the selected menu dish, not anything carried in the drop data.
    AddSelectedDishPaused(false);
    return false; // the view's rows come from the model, never from the drop
}
