#pragma once
// The order view ListView3: one row per line of the current order, then the
// discount, service-charge and total rows. The rows are copies kept in
// ListZakazView; the view's model reads them when it paints.
#include "hall/orderview/headed_table_model.h"

#include <QColor>
#include <QFont>
#include <QStyledItemDelegate>
#include <vector>

struct AListStolB;

// Markers in the name of the special rows; no dish can bear them.
inline constexpr const char* DiscountRowMarker = "pf6ms7g8vz";
inline constexpr const char* ServiceRowMarker = "546gga80w4gvj8";

enum class OrderRowKind { Line, Blank, Discount, Service, Total };

// Rebuilds the view from the current order and returns its total. `changed`
// tells an order change (raises StolChanged, leaves the refresh timer on)
// from a plain selection; without `show` only the total and the service
// charge are computed.
double ShowTableOrder(bool changed, bool show);

// Appends a blank row to ListZakazView.
void AddBlankOrderRow();

// A click on a column header: sorts the order's own lines by that column.
void ListView3ColumnClick(int column);

// Called by the network refresh after it repainted the order view.
void OrderViewRefreshHook();

// The note text of a line's note bits: "Подано" and two blanks for bit 2,
// then "Попозже" (bit 0), "На вынос" (bit 1), both joined by " / ".
QString LineNoteStateText(quint8 prim);

// The kinds of the rows now in ListZakazView.
const std::vector<OrderRowKind>& OrderRowKinds();

// The line a row was copied from (nullptr for special rows).
AListStolB* OrderRowSourceLine(int row);

// The background of a dish row by its role and note marks (invalid: none).
QColor OrderRowBackground(int row);

// The order view's rows as the model gives them (role and mark colours, the
// total's font), with the grid lines of IspGridLine drawn over them and the
// selected rows in the highlight colours of the active window, so that a
// selected line stays readable whatever has the focus. The view's
// "gridLines" property, when set, says whether the lines are drawn.
class OrderRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class OrderViewModel : public HeadedTableModel {
    Q_OBJECT
public:
    explicit OrderViewModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    // The row texts, as ListView3Data gives them.
    static QString CellText(int row, int column);

    // Rebuilt from ListZakazView (the rows are reread on every paint).
    void reload();
    void clear();

private:
    int rows_ = 0;
};
