#include "shell/column_widths.h"

#include "core/settings/settings.h"

#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <QTreeView>
#include <algorithm>
#include <iterator>
#include <span>

namespace {
struct StoredWidths {
    const char* view;
    std::span<qint32> (*widths)(Settings&);
};

const StoredWidths kViews[] = {
    {"ListView1", +[](Settings& s) { return std::span<qint32>(s.ListView1Widths); }},
    {"ListView3", +[](Settings& s) { return std::span<qint32>(s.ListView3Widths); }},
    {"ListView_DK", +[](Settings& s) { return std::span<qint32>(s.ListView_DKWidths); }},
};

constexpr char kTrackedProperty[] = "kavioColumnWidthsTracked";
} // namespace

void ApplyStoredColumnWidths(QWidget* root) {
    if (!root)
        return;
    for (const StoredWidths& v : kViews) {
        auto* view = root->findChild<QTreeView*>(QString::fromLatin1(v.view));
        if (!view || !view->header())
            continue;
        const std::span<qint32> widths = v.widths(TheSettings());
        const int columns = std::min<int>(int(widths.size()), view->header()->count());
        for (int i = 0; i < columns; ++i)
            if (widths[size_t(i)] > 0)
                view->setColumnWidth(i, widths[size_t(i)]);
    }
}

void TrackColumnWidths(QWidget* root) {
    if (!root)
        return;
    for (const StoredWidths& v : kViews) {
        auto* view = root->findChild<QTreeView*>(QString::fromLatin1(v.view));
        if (!view || !view->header() || view->property(kTrackedProperty).isValid())
            continue;
        view->setProperty(kTrackedProperty, true);
        auto widthsOf = v.widths;
        QObject::connect(view->header(), &QHeaderView::sectionResized, view, [widthsOf](int column, int, int width) {
            const std::span<qint32> widths = widthsOf(TheSettings());
            if (column >= 0 && size_t(column) < widths.size() && width > 0)
                widths[size_t(column)] = width;
        });
    }
}

int HeadTextWidth(const QHeaderView* header, const QString& text) {
    if (!header)
        return 0;
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    return header->fontMetrics().horizontalAdvance(text.trimmed()) + 2 * margin + 4;
}

void WidenColumnsToHeads(QWidget* root) {
    if (!root)
        return;
    for (QAbstractItemView* view : root->findChildren<QAbstractItemView*>()) {
        if (std::any_of(std::begin(kViews), std::end(kViews),
                        [&](const StoredWidths& v) { return view->objectName() == QLatin1String(v.view); }))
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
            if (header->sectionSize(i) < need && header->sectionResizeMode(i) == QHeaderView::Interactive)
                header->resizeSection(i, need);
        }
    }
}
