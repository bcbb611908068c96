/*
 * Links the column widths stored in the settings to the list views the work areas name: it applies
 * the widths, writes a drag back, and widens the columns of the other views so their heads fit.
 * KeptViews collects, from every work area, the entries whose view has a header and lies below
 * root, and all three steps start from that list. TrackColumnWidths marks each view with a dynamic
 * property, so calling it again makes no second connection.
 */
#include "shell/column_widths.h"

#include "core/settings/settings.h"
#include "shell/work_area.h"

#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <QTreeView>
#include <algorithm>
#include <span>
#include <vector>

namespace {
// Only whether the property is set is checked; its value is never read.
constexpr char kTrackedProperty[] = "kavioColumnWidthsTracked";

// The views below `root` whose widths the data file keeps, as the areas built them.
std::vector<KeptColumnWidths> KeptViews(const QWidget* root) {
    std::vector<KeptColumnWidths> views;
    if (!root)
        return views;
    for (WorkArea* area : WorkAreas())
        for (const KeptColumnWidths& v : area->keptColumnWidths())
            if (v.view && v.widths && v.view->header() && root->isAncestorOf(v.view))
                views.push_back(v);
    return views;
}
} // namespace

void ApplyStoredColumnWidths(QWidget* root) {
    for (const KeptColumnWidths& v : KeptViews(root)) {
        const std::span<qint32> widths = v.widths(TheSettings());
        // Only the columns present in both are set: 5 stored widths on a 3-column view set 3.
        const int columns = std::min<int>(int(widths.size()), v.view->header()->count());
        for (int i = 0; i < columns; ++i)
            if (widths[size_t(i)] > 0)
                v.view->setColumnWidth(i, widths[size_t(i)]);
    }
}

void TrackColumnWidths(QWidget* root) {
    for (const KeptColumnWidths& v : KeptViews(root)) {
        if (v.view->property(kTrackedProperty).isValid())
            continue;
        v.view->setProperty(kTrackedProperty, true);
        // The accessor is copied into the slot and called on every resize, so each width goes into
        // TheSettings() as it is at that moment.
        auto widthsOf = v.widths;
        // The view is the connection's context, so the slot goes away with the view.
        QObject::connect(v.view->header(), &QHeaderView::sectionResized, v.view,
                         [widthsOf](int column, int, int width) {
                             const std::span<qint32> widths = widthsOf(TheSettings());
                             // A width of 0 (for example, a column collapsed by a drag) is not
                             // stored, so the stored widths stay positive.
                             if (column >= 0 && size_t(column) < widths.size() && width > 0)
                                 widths[size_t(column)] = width;
                         });
    }
}

int HeadTextWidth(const QHeaderView* header, const QString& text) {
    if (!header)
        return 0;
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // For example, a head 60 pixels wide with a margin of 4 needs 60 + 8 + 4 = 72.
    return header->fontMetrics().horizontalAdvance(text.trimmed()) + 2 * margin + 4;
}

void WidenColumnsToHeads(QWidget* root) {
    if (!root)
        return;
    const std::vector<KeptColumnWidths> kept = KeptViews(root);
    for (QAbstractItemView* view : root->findChildren<QAbstractItemView*>()) {
        // The kept views are left at their stored widths.
        if (std::any_of(kept.begin(), kept.end(), [view](const KeptColumnWidths& v) { return v.view == view; }))
            continue;
        QHeaderView* header = nullptr;
        if (auto* tree = qobject_cast<QTreeView*>(view))
            header = tree->header();
        else if (auto* table = qobject_cast<QTableView*>(view))
            header = table->horizontalHeader();
        if (!header || !view->model() || header->isHidden())
            continue;
        for (int i = 0; i < header->count(); ++i) {
            if (header->isSectionHidden(i))
                continue;
            const int need = HeadTextWidth(header, view->model()->headerData(i, Qt::Horizontal).toString());
            // A column only ever grows, and only an Interactive section is resized; stretched or
            // fixed sections keep the header's own sizing.
            if (header->sectionSize(i) < need && header->sectionResizeMode(i) == QHeaderView::Interactive)
                header->resizeSection(i, need);
        }
    }
}
