/*
 * Lays a Spreadsheet out in points and then either paints it or shows it. Layout turns column
 * widths and row heights into running edges, which CellRect uses to place single cells and merged
 * ranges. PaintSheet splits the rows into pages, scales the sheet to the page width and draws the
 * borders and text of each cell entry; PrintSheet and SheetToPdf only set up a printer or PDF
 * device around it. ShowSheetView fills a table window from the same cell entries. SheetCellText,
 * CellFont and Alignment serve both paths, so printed and shown cells agree.
 */
#include "platform/spreadsheet/sheet_render.h"

#include "platform/dialogs/dialog_service.h"
#include "platform/spreadsheet/spreadsheet.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// A spreadsheet program's column of n characters is n * 7 + 5 pixels at 96
// dots to the inch; in points that is three quarters of it.
double ColumnPoints(double characters) { return (characters * 7 + 5) * 0.75; }

// Pen widths in points. PaintSheet scales them with the sheet and the device, and None draws no
// border at all.
double PenWidth(BorderWeight w) {
    switch (w) {
    case BorderWeight::None: return 0;
    case BorderWeight::Hairline: return 0.25;
    case BorderWeight::Thin: return 0.5;
    case BorderWeight::Medium: return 1;
    case BorderWeight::Thick: return 1.5;
    }
    return 0;
}

// `factor`: the sheet is painted that much smaller (fit to the page width).
QFont CellFont(const Spreadsheet& sheet, const CellStyle& st, double factor = 1.0) {
    // A style without a font name uses the sheet's font. The size is held at 1 point or more
    // before the fit factor is applied.
    QFont f(st.fontName.isEmpty() ? sheet.fontName() : st.fontName);
    f.setPointSizeF(std::max(1.0, st.fontSize) * factor);
    f.setBold(st.bold);
    f.setItalic(st.italic);
    return f;
}

// General alignment puts numbers to the right and text to the left. Vertically the default is the
// bottom.
int Alignment(const Spreadsheet::CellEntry& c) {
    int h = Qt::AlignLeft;
    switch (c.style.hAlign) {
    case HAlign::General: h = c.isNumber ? Qt::AlignRight : Qt::AlignLeft; break;
    case HAlign::Left: h = Qt::AlignLeft; break;
    case HAlign::Centre: h = Qt::AlignHCenter; break;
    case HAlign::Right: h = Qt::AlignRight; break;
    }
    int v = Qt::AlignBottom;
    switch (c.style.vAlign) {
    case VAlign::Bottom: v = Qt::AlignBottom; break;
    case VAlign::Centre: v = Qt::AlignVCenter; break;
    case VAlign::Top: v = Qt::AlignTop; break;
    }
    return h | v;
}

// The sheet laid out in points: column lefts and row tops from 0.
struct Grid {
    // Index c + 1 holds the right edge of column c, so colLeft[1] is 0 and colLeft.back() is the
    // sheet's full width; index 0 stays 0. rowTop is built the same way.
    std::vector<double> colLeft; // [c] for c = 1..lastCol + 1
    std::vector<double> rowTop;  // [r] for r = 1..lastRow + 1
};

Grid Layout(const Spreadsheet& sheet, const std::vector<Spreadsheet::CellEntry>& cells) {
    // At least one row and one column, so an empty sheet still has a grid.
    const int lastCol = std::max(1, sheet.lastColumn());
    const int lastRow = std::max(1, sheet.lastRow());
    Grid g;
    g.colLeft.assign(size_t(lastCol) + 2, 0);
    for (int c = 1; c <= lastCol; ++c)
        g.colLeft[size_t(c) + 1] = g.colLeft[size_t(c)] + ColumnPoints(sheet.columnWidth(c));
    // A row without a height of its own grows with its largest font.
    std::map<int, double> tallest;
    for (const auto& c : cells)
        tallest[c.row] = std::max(tallest[c.row], c.style.fontSize * 1.35);
    g.rowTop.assign(size_t(lastRow) + 2, 0);
    for (int r = 1; r <= lastRow; ++r) {
        double h = sheet.rowHeight(r);
        // Only a height of exactly 15 points can grow; any other height is kept even under a
        // taller font. A row without cells reads 0 from tallest and stays at 15.
        if (h == 15.0)
            h = std::max(h, tallest[r]);
        g.rowTop[size_t(r) + 1] = g.rowTop[size_t(r)] + h;
    }
    return g;
}

// Spans from the left and top edges of the first cell to the right and bottom edges of the last,
// so one rectangle covers a whole merged range.
QRectF CellRect(const Grid& g, int r1, int c1, int r2, int c2) {
    return QRectF(QPointF(g.colLeft[size_t(c1)], g.rowTop[size_t(r1)]),
                  QPointF(g.colLeft[size_t(c2) + 1], g.rowTop[size_t(r2) + 1]));
}

} // namespace

QString SheetCellText(bool isNumber, const QString& text, double number, const QString& numberFormat) {
    if (!isNumber)
        return text;
    const QString f = numberFormat.trimmed();
    // General, text (@) and no format all print up to 15 significant digits.
    if (f.isEmpty() || f == QLatin1String("General") || f == QLatin1String("@"))
        return QString::number(number, 'g', 15);
    // Decimals are the 0 and # signs right after the first dot: "#,##0.00" gives 2 and "0" gives
    // 0.
    const qsizetype dot = f.indexOf(u'.');
    int decimals = 0;
    if (dot >= 0)
        for (qsizetype i = dot + 1; i < f.size() && (f[i] == u'0' || f[i] == u'#'); ++i)
            ++decimals;
    QString out = QString::number(number, 'f', decimals);
    // A quoted text in the format ("0.00\" руб.\"") follows the number.
    QString suffix;
    if (const qsizetype q = f.indexOf(u'"'); q >= 0)
        suffix = f.mid(q + 1).section(u'"', 0, 0);
    // Grouping applies only when a comma comes before any quoted text, so a comma inside the
    // suffix does not count.
    if (f.left(f.indexOf(u'"') < 0 ? f.size() : f.indexOf(u'"')).contains(u',')) {
        // Thousands apart by a blank, as the program writes money.
        const qsizetype point = out.indexOf(u'.');
        qsizetype end = point < 0 ? out.size() : point;
        const qsizetype start = out.startsWith(u'-') ? 1 : 0;
        // Blanks go in every three digits from the right, never after a minus sign; working
        // leftward keeps the earlier positions valid. 1234567.891 with "#,##0.00" gives
        // "1234567.89", then "1234 567.89", then "1 234 567.89".
        for (qsizetype i = end - 3; i > start; i -= 3)
            out.insert(i, u' ');
    }
    return out + suffix;
}

int PaintSheet(const Spreadsheet& sheet, QPagedPaintDevice& device, QPainter& painter) {
    const std::vector<Spreadsheet::CellEntry> cells = sheet.cellEntries();
    const std::vector<Spreadsheet::MergedRange> merges = sheet.mergedRanges();
    const Grid g = Layout(sheet, cells);
    const PageMargins m = sheet.margins();
    // A negative margin means the sheet sets none. The defaults are then 50.4 points left and
    // right and 54 points top and bottom.
    const double left = m.left >= 0 ? m.left : 50.4, right = m.right >= 0 ? m.right : 50.4;
    const double top = m.top >= 0 ? m.top : 54, bottom = m.bottom >= 0 ? m.bottom : 54;
    const QSizeF page = device.pageLayout().fullRect(QPageLayout::Point).size();
    const double width = page.width() - left - right, height = page.height() - top - bottom;
    // Wider than the page: the whole sheet smaller, as "fit to page width".
    const double scale = std::min(1.0, width / std::max(1.0, g.colLeft.back()));
    // The layout is in points, 72 to the inch; this factor turns points into device pixels, for
    // example 300 / 72 on the 300-dpi PDF writer.
    const double pointsToDevice = device.logicalDpiX() / 72.0;

    // Page breaks at whole rows.
    std::vector<int> firstRows{1};
    // The grid has lastRow + 2 entries, so this is the sheet's last row, at least 1.
    const int lastRow = int(g.rowTop.size()) - 2;
    // A row opens a new page when the scaled height from the page's first row through it passes
    // the printable height. The second test keeps at least one row on every page, even a row
    // taller than the page. With 20-point rows, scale 1 and a height of 700, rows 1 to 35 fill 700
    // points and row 36 opens page two.
    for (int r = 1; r <= lastRow; ++r)
        if ((g.rowTop[size_t(r) + 1] - g.rowTop[size_t(firstRows.back())]) * scale > height && r > firstRows.back())
            firstRows.push_back(r);

    // Searches the merged ranges in order; the first range that holds the place wins.
    auto mergeOf = [&](int row, int col) -> const Spreadsheet::MergedRange* {
        for (const auto& mr : merges)
            if (row >= mr.r1 && row <= mr.r2 && col >= mr.c1 && col <= mr.c2)
                return &mr;
        return nullptr;
    };
    for (size_t p = 0; p < firstRows.size(); ++p) {
        if (p > 0)
            device.newPage();
        const int from = firstRows[p];
        // A page runs to the row before the next page's first row; the last page runs to the
        // sheet's last row.
        const int to = p + 1 < firstRows.size() ? firstRows[p + 1] - 1 : lastRow;
        // Sheet points to device pixels; fonts keep their point sizes (the
        // device resolves them) times the fit scale.
        const double k = pointsToDevice;
        const double y0 = g.rowTop[size_t(from)];
        // Shifts by the margins and by y0, the top of the page's first row, so that row sits at
        // the top margin. It then applies the fit scale and converts to device units.
        auto toDevice = [&](const QRectF& r) {
            return QRectF((left + r.left() * scale) * k, (top + (r.top() - y0) * scale) * k, r.width() * scale * k,
                          r.height() * scale * k);
        };
        for (const auto& c : cells) {
            if (c.row < from || c.row > to)
                continue;
            const Spreadsheet::MergedRange* mr = mergeOf(c.row, c.col);
            if (mr && (mr->r1 != c.row || mr->c1 != c.col))
                continue; // painted with the range's first cell
            // A merged range is drawn from its first cell and reaches down no further than the
            // page's last row.
            const QRectF r = toDevice(mr ? CellRect(g, mr->r1, mr->c1, std::min(mr->r2, to), mr->c2)
                                         : CellRect(g, c.row, c.col, c.row, c.col));
            // A cell with a border gets a full rectangle, with its pen scaled like the sheet.
            if (const double pen = PenWidth(c.style.border); pen > 0) {
                painter.setPen(QPen(Qt::black, pen * scale * k));
                painter.drawRect(r);
            }
            const QString text = SheetCellText(c.isNumber, c.text, c.number, c.style.numberFormat);
            if (text.isEmpty())
                continue;
            painter.setPen(Qt::black);
            painter.setFont(CellFont(sheet, c.style, scale));
            int flags = Alignment(c);
            if (c.style.wrap)
                flags |= Qt::TextWordWrap;
            // The text keeps 1.5 scaled points from the sides and a third of that from the top and
            // bottom.
            const double pad = 1.5 * scale * k;
            painter.drawText(r.adjusted(pad, pad / 3, -pad, -pad / 3), flags, text);
        }
    }
    return int(firstRows.size());
}

bool PrintSheet(const Spreadsheet& sheet, const QString& printerName, const QString& jobName) {
    QPrinter printer(QPrinter::HighResolution);
    const QString name = printerName.trimmed().isEmpty() ? QPrinterInfo::defaultPrinterName() : printerName.trimmed();
    // An empty or blank name means the default printer. A name that is not among the available
    // printers gives false before anything is printed.
    if (name.isEmpty() || !QPrinterInfo::availablePrinterNames().contains(name))
        return false;
    printer.setPrinterName(name);
    printer.setDocName(jobName);
    // The sheet's margins are counted by PaintSheet from the paper's edge, so the printer adds
    // none of its own.
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    PaintSheet(sheet, printer, painter);
    return painter.end();
}

bool SheetToPdf(const Spreadsheet& sheet, const QString& path) {
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    // With no device margins, PaintSheet's margins are the only ones. The 300 dpi sets the pixel
    // grid that points are converted to.
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(300);
    QPainter painter;
    if (!painter.begin(&pdf))
        return false;
    PaintSheet(sheet, pdf, painter);
    return painter.end();
}

void ShowSheetView(const Spreadsheet& sheet, const QString& title, const QString& savedAt) {
    QDialog dialog(ProgramWindow());
    dialog.setObjectName(QStringLiteral("SheetView"));
    dialog.setWindowTitle(title);
    auto* column = new QVBoxLayout(&dialog);
    // At least one row and one column, so an empty sheet still shows a table.
    auto* table = new QTableWidget(std::max(1, sheet.lastRow()), std::max(1, sheet.lastColumn()), &dialog);
    table->setObjectName(QStringLiteral("SheetTable"));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setShowGrid(false);
    for (int c = 1; c <= table->columnCount(); ++c)
        table->setColumnWidth(c - 1, int(ColumnPoints(sheet.columnWidth(c)) / 0.75));
    const std::vector<Spreadsheet::MergedRange> merges = sheet.mergedRanges();
    auto merged = [&merges](int row, int col) {
        return std::any_of(merges.begin(), merges.end(), [row, col](const Spreadsheet::MergedRange& m) {
            return row >= m.r1 && row <= m.r2 && col >= m.c1 && col <= m.c2;
        });
    };
    // The margin the view keeps on each side of a cell's text.
    const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    for (const auto& c : sheet.cellEntries()) {
        const QString text = SheetCellText(c.isNumber, c.text, c.number, c.style.numberFormat);
        auto* item = new QTableWidgetItem(text);
        const QFont font = CellFont(sheet, c.style);
        item->setFont(font);
        item->setTextAlignment(Qt::Alignment(Alignment(c)));
        table->setItem(c.row - 1, c.col - 1, item);
        // A number is shown whole: its column widens for it (a bold total
        // is wider than the column's other figures).
        if (c.isNumber && !merged(c.row, c.col)) {
            // Needs the text's width plus the view's margin on each side and 2 more pixels. Merged
            // cells are skipped because their span covers several columns.
            const int needed = QFontMetrics(font).horizontalAdvance(text) + 2 * margin + 2;
            if (table->columnWidth(c.col - 1) < needed)
                table->setColumnWidth(c.col - 1, needed);
        }
    }
    // Each span takes its text from the item at the range's first cell.
    for (const auto& m : merges)
        table->setSpan(m.r1 - 1, m.c1 - 1, m.r2 - m.r1 + 1, m.c2 - m.c1 + 1);
    table->resizeRowsToContents();
    column->addWidget(table, 1);
    if (!savedAt.isEmpty()) {
        auto* where = new QLabel(savedAt, &dialog);
        where->setObjectName(QStringLiteral("SheetSavedAt"));
        where->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(where);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    column->addWidget(buttons);
    dialog.resize(900, 650);
    // The dialog and its children live in this stack frame; exec returns when the window closes.
    Dialogs().exec(dialog);
}
