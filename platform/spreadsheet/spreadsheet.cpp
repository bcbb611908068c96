/*
 * Keeps one worksheet in memory as a map of cells keyed by (row, column), plus merged ranges,
 * column widths, row heights and margins, and writes nothing until save. Setters check coordinates
 * through cell or CheckCell and store a full style on each cell, and the readers give back
 * entries, sizes and defaults for the program's own view and printing. save writes widths, heights
 * and margins, then the merged ranges, then every stored cell, sharing formats through Formats.
 * The output goes to a temporary file that is renamed over the target only after the library
 * closes it without error.
 */
#include "platform/spreadsheet/spreadsheet.h"

#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cstdio>

namespace {
// The largest row and column counts an XLSX worksheet allows; with 1-based coordinates, valid
// cells run from (1,1) to (1048576,16384).
constexpr int kMaxRows = 1048576;
constexpr int kMaxCols = 16384;

// Every setter passes its coordinates through here, so nothing outside the sheet reaches the map
// or the library; row 0 or column 16385 throws.
void CheckCell(int row, int col) {
    if (row < 1 || row > kMaxRows || col < 1 || col > kMaxCols)
        throw SpreadsheetError(QStringLiteral("Cell out of the sheet: row %1, column %2").arg(row).arg(col));
}

// Any weight without a case here gives no border.
uint8_t BorderStyle(BorderWeight w) {
    switch (w) {
    case BorderWeight::Hairline: return LXW_BORDER_HAIR;
    case BorderWeight::Thin: return LXW_BORDER_THIN;
    case BorderWeight::Medium: return LXW_BORDER_MEDIUM;
    case BorderWeight::Thick: return LXW_BORDER_THICK;
    case BorderWeight::None: break;
    }
    return LXW_BORDER_NONE;
}

// One workbook format per distinct style, made on first use.
class Formats {
public:
    // The default font is used for styles that name none. Formats made here belong to book_, so
    // this object must not outlive it.
    Formats(lxw_workbook* book, QString defaultFont) : book_(book), defaultFont_(std::move(defaultFont)) {}

    // The key is built from the resolved font, so a style with an empty font name and one naming
    // the default font share one format. Every field the format uses is in the key; two cells with
    // equal styles get the same pointer.
    lxw_format* get(const CellStyle& s) {
        const QString font = s.fontName.isEmpty() ? defaultFont_ : s.fontName;
        const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                                .arg(font)
                                .arg(s.fontSize)
                                .arg(int(s.bold))
                                .arg(int(s.italic))
                                .arg(int(s.hAlign))
                                .arg(int(s.vAlign))
                                .arg(int(s.wrap))
                                .arg(s.numberFormat)
                                .arg(int(s.border));
        auto it = cache_.find(key);
        if (it != cache_.end())
            return it.value();
        lxw_format* f = workbook_add_format(book_);
        format_set_font_name(f, font.toUtf8().constData());
        format_set_font_size(f, s.fontSize);
        if (s.bold)
            format_set_bold(f);
        if (s.italic)
            format_set_italic(f);
        // General sets no alignment and keeps the library's default.
        switch (s.hAlign) {
        case HAlign::Left: format_set_align(f, LXW_ALIGN_LEFT); break;
        case HAlign::Centre: format_set_align(f, LXW_ALIGN_CENTER); break;
        case HAlign::Right: format_set_align(f, LXW_ALIGN_RIGHT); break;
        case HAlign::General: break;
        }
        // Bottom is the default vertical alignment, so it needs no call.
        switch (s.vAlign) {
        case VAlign::Centre: format_set_align(f, LXW_ALIGN_VERTICAL_CENTER); break;
        case VAlign::Top: format_set_align(f, LXW_ALIGN_VERTICAL_TOP); break;
        case VAlign::Bottom: break;
        }
        if (s.wrap)
            format_set_text_wrap(f);
        // An empty number format leaves the general format.
        if (!s.numberFormat.isEmpty())
            format_set_num_format(f, s.numberFormat.toUtf8().constData());
        if (s.border != BorderWeight::None)
            format_set_border(f, BorderStyle(s.border));
        cache_.insert(key, f);
        return f;
    }

private:
    lxw_workbook* book_;
    QString defaultFont_;
    QHash<QString, lxw_format*> cache_;
};

// Turns any library error into SpreadsheetError carrying the step name and the library's own error
// text.
void Check(lxw_error err, const char* what) {
    if (err != LXW_NO_ERROR)
        throw SpreadsheetError(QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromUtf8(lxw_strerror(err))));
}
} // namespace

// Unknown constants fall back to General instead of failing.
HAlign HAlignFromExcel(int constant) {
    switch (constant) {
    case -4131: return HAlign::Left;
    case -4108: return HAlign::Centre;
    case -4152: return HAlign::Right;
    default: return HAlign::General;
    }
}

// Unknown weights fall back to no border.
BorderWeight BorderFromExcel(int weight) {
    switch (weight) {
    case 1: return BorderWeight::Hairline;
    case 2: return BorderWeight::Thin;
    case -4138: return BorderWeight::Medium;
    case 4: return BorderWeight::Thick;
    default: return BorderWeight::None;
    }
}

Spreadsheet::Spreadsheet(QString sheetName) : sheetName_(std::move(sheetName)) {}

// operator[] creates a Blank cell with the default style on first access. Because of this, range
// setters and merge leave entries even where nothing is written.
Spreadsheet::Cell& Spreadsheet::cell(int row, int col) {
    CheckCell(row, col);
    return cells_[{row, col}];
}

// A style with an empty number format, or no border, takes the one already on the cell. This lets
// setNumberFormat and setBorders be called before the text, while every other field is replaced.
// Empty text marks the cell Blank.
void Spreadsheet::setText(int row, int col, const QString& text, const CellStyle& style) {
    Cell& c = cell(row, col);
    CellStyle st = style;
    if (st.numberFormat.isEmpty())
        st.numberFormat = c.style.numberFormat;
    if (st.border == BorderWeight::None)
        st.border = c.style.border;
    c.kind = text.isEmpty() ? Cell::Blank : Cell::Text;
    c.text = text;
    c.style = st;
}

// The text is cleared so text() reports the number instead.
void Spreadsheet::setNumber(int row, int col, double value, const CellStyle& style) {
    Cell& c = cell(row, col);
    CellStyle st = style;
    if (st.numberFormat.isEmpty())
        st.numberFormat = c.style.numberFormat;
    if (st.border == BorderWeight::None)
        st.border = c.style.border;
    c.kind = Cell::Number;
    c.number = value;
    c.text.clear();
    c.style = st;
}

// The bounds are inclusive, and reversed bounds change nothing. Each cell is checked as it is
// reached.
void Spreadsheet::setNumberFormat(int r1, int c1, int r2, int c2, const QString& format) {
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c)
            cell(r, c).style.numberFormat = format;
}

void Spreadsheet::setBorders(int r1, int c1, int r2, int c2, BorderWeight weight) {
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c)
            cell(r, c).style.border = weight;
}

// Two ranges overlap when their rows and their columns both intersect. For example, (1,1)-(1,3)
// and (1,3)-(2,3) share cell (1,3), so the second merge throws.
void Spreadsheet::merge(int r1, int c1, int r2, int c2) {
    CheckCell(r1, c1);
    CheckCell(r2, c2);
    if (r2 < r1 || c2 < c1 || (r1 == r2 && c1 == c2))
        throw SpreadsheetError(QStringLiteral("A merge needs at least two cells"));
    for (const Range& m : merges_)
        if (r1 <= m.r2 && m.r1 <= r2 && c1 <= m.c2 && m.c1 <= c2)
            throw SpreadsheetError(QStringLiteral("Merged ranges overlap"));
    // Creates the first cell so that save can always read it with at().
    cell(r1, c1);
    merges_.push_back({r1, c1, r2, c2});
}

void Spreadsheet::setColumnWidth(int col, double width) { setColumnWidths(col, col, width); }

void Spreadsheet::setColumnWidths(int firstCol, int lastCol, double width) {
    // Checking only the two ends is enough: when both are in range, every column between them is
    // too.
    CheckCell(1, firstCol);
    CheckCell(1, lastCol);
    for (int c = firstCol; c <= lastCol; ++c)
        columnWidths_[c] = width;
}

void Spreadsheet::setRowHeight(int row, double height) { setRowHeights(row, row, height); }

void Spreadsheet::setRowHeights(int firstRow, int lastRow, double height) {
    CheckCell(firstRow, 1);
    CheckCell(lastRow, 1);
    for (int r = firstRow; r <= lastRow; ++r)
        rowHeights_[r] = height;
}

// Missing cells give an empty string. Numbers get up to 15 significant digits, so 1234.5 gives
// "1234.5".
QString Spreadsheet::text(int row, int col) const {
    auto it = cells_.find({row, col});
    if (it == cells_.end())
        return {};
    if (it->second.kind == Cell::Number)
        return QString::number(it->second.number, 'g', 15);
    return it->second.text;
}

std::optional<CellStyle> Spreadsheet::style(int row, int col) const {
    auto it = cells_.find({row, col});
    if (it == cells_.end())
        return std::nullopt;
    return it->second.style;
}

// The map orders keys by row, then column, so the last key has the largest row. With cells at
// (3,7) and (5,1) this gives 5; an empty sheet gives 0.
int Spreadsheet::lastRow() const { return cells_.empty() ? 0 : cells_.rbegin()->first.first; }

// Blank cells are listed only when they carry a border. So cells created just by merge or
// setNumberFormat drop out.
std::vector<Spreadsheet::CellEntry> Spreadsheet::cellEntries() const {
    std::vector<CellEntry> out;
    out.reserve(cells_.size());
    for (const auto& [at, c] : cells_)
        if (c.kind != Cell::Blank || c.style.border != BorderWeight::None)
            out.push_back({at.first, at.second, c.kind == Cell::Number, c.text, c.number, c.style});
    return out;
}

std::vector<Spreadsheet::MergedRange> Spreadsheet::mergedRanges() const {
    std::vector<MergedRange> out;
    for (const Range& r : merges_)
        out.push_back({r.r1, r.c1, r.r2, r.c2});
    return out;
}

// Where none was set, the default is 8.43 characters; rowHeight's default is 15 points.
double Spreadsheet::columnWidth(int col) const {
    auto it = columnWidths_.find(col);
    return it == columnWidths_.end() ? 8.43 : it->second;
}

double Spreadsheet::rowHeight(int row) const {
    auto it = rowHeights_.find(row);
    return it == rowHeights_.end() ? 15.0 : it->second;
}

// Merged ranges count too: a merge reaching column 6 gives 6 even with no cell stored there.
int Spreadsheet::lastColumn() const {
    int last = 0;
    for (const auto& [at, c] : cells_)
        last = std::max(last, at.second);
    for (const Range& r : merges_)
        last = std::max(last, r.c2);
    return last;
}

void Spreadsheet::save(const QString& path) const {
    const QFileInfo target(path);
    // Checking the folder first gives a clearer message than a failed temporary file.
    if (!QFileInfo(target.absolutePath()).isDir())
        throw SpreadsheetError(QStringLiteral("The folder of %1 does not exist").arg(path));
    // A unique temporary name beside the target; the library writes it whole.
    QString tempPath;
    {
        // QTemporaryFile reserves a unique name. The probe file is removed when it leaves this
        // block, so only the name is kept for the library to create afresh.
        QTemporaryFile probe(target.absolutePath() + QStringLiteral("/.kavio-XXXXXX.xlsx"));
        if (!probe.open())
            throw SpreadsheetError(QStringLiteral("Cannot write in the folder of %1").arg(path));
        tempPath = probe.fileName();
    }
    // encodeName gives the local 8-bit file name that the C library and std::rename take.
    const QByteArray tempName = QFile::encodeName(tempPath);
    lxw_workbook* book = workbook_new(tempName.constData());
    if (!book)
        throw SpreadsheetError(QStringLiteral("Cannot start the workbook %1").arg(path));
    try {
        // A sheet name the library rejects comes back as null.
        lxw_worksheet* sheet = workbook_add_worksheet(book, sheetName_.toUtf8().constData());
        if (!sheet)
            throw SpreadsheetError(QStringLiteral("Invalid sheet name %1").arg(sheetName_));
        Formats formats(book, fontName_);

        // The library counts rows and columns from 0, hence the minus one.
        for (const auto& [col, width] : columnWidths_)
            Check(worksheet_set_column(sheet, lxw_col_t(col - 1), lxw_col_t(col - 1), width, nullptr), "column width");
        for (const auto& [row, height] : rowHeights_)
            Check(worksheet_set_row(sheet, lxw_row_t(row - 1), height, nullptr), "row height");
        // For example, 71 points becomes about 0.986 inch. A negative margin stays negative, which
        // the header describes as keeping the default.
        const auto inches = [](double points) { return points < 0 ? -1.0 : points / 72.0; };
        worksheet_set_margins(sheet, inches(margins_.left), inches(margins_.right), inches(margins_.top),
                              inches(margins_.bottom));

        // Merges first: the library fills a merged range with blanks, and the
        // cells written afterwards keep their own values and borders.
        for (const Range& m : merges_) {
            const Cell& first = cells_.at({m.r1, m.c1});
            // Only a text first cell is passed to the merge. A number first cell is written into
            // place by the cell loop below.
            const QByteArray text = first.kind == Cell::Text ? first.text.toUtf8() : QByteArray();
            Check(worksheet_merge_range(sheet, lxw_row_t(m.r1 - 1), lxw_col_t(m.c1 - 1), lxw_row_t(m.r2 - 1),
                                        lxw_col_t(m.c2 - 1), text.constData(), formats.get(first.style)),
                  "merge");
        }
        // Cells are written after the merges in row and column order, so cells inside a range
        // replace the blanks the merge left.
        for (const auto& [pos, c] : cells_) {
            const lxw_row_t r = lxw_row_t(pos.first - 1);
            const lxw_col_t col = lxw_col_t(pos.second - 1);
            lxw_format* f = formats.get(c.style);
            switch (c.kind) {
            case Cell::Text:
                Check(worksheet_write_string(sheet, r, col, c.text.toUtf8().constData(), f), "cell");
                break;
            case Cell::Number: Check(worksheet_write_number(sheet, r, col, c.number, f), "cell"); break;
            case Cell::Blank: Check(worksheet_write_blank(sheet, r, col, f), "cell"); break;
            }
        }
    } catch (...) {
        // The book is closed to release it, the partial file is removed and the original error is
        // rethrown.
        workbook_close(book);
        QFile::remove(tempPath);
        throw;
    }
    // workbook_close is where the file is written, so save errors surface only here.
    const lxw_error err = workbook_close(book);
    if (err != LXW_NO_ERROR) {
        QFile::remove(tempPath);
        throw SpreadsheetError(QStringLiteral("Cannot save %1: %2").arg(path, QString::fromUtf8(lxw_strerror(err))));
    }
    // The target is replaced only after the workbook was closed without error.
    if (std::rename(tempName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        QFile::remove(tempPath);
        throw SpreadsheetError(QStringLiteral("Cannot save %1").arg(path));
    }
}

void ExcelSetCell(Spreadsheet& sheet, int row, int col, const QString& text, bool wrap, bool bold, int hAlign,
                  int fontSize) {
    CellStyle s;
    s.bold = bold;
    // Sizes of zero or below become 1.
    s.fontSize = fontSize <= 0 ? 1 : fontSize;
    s.hAlign = HAlignFromExcel(hAlign);
    s.vAlign = VAlign::Centre;
    s.wrap = wrap;
    sheet.setText(row, col, text, s);
}

// The unit is trimmed and its double quotes are removed, so it cannot end the quoted literal
// early. For example, " руб. " gives 0.00" руб.", and an empty unit gives plain 0.00.
QString MoneyNumberFormat(const QString& unit) {
    const QString u = unit.trimmed();
    if (u.isEmpty())
        return QStringLiteral("0.00");
    return QStringLiteral("0.00\" ") + QString(u).remove(u'"') + u'"';
}
