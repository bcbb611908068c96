#pragma once
// A small sheet layer: one worksheet held in memory (cells with their fonts,
// alignment, wrap, number formats and borders; merges, column widths, row
// heights, page margins) and saved as an XLSX workbook with libxlsxwriter.
// Rows and columns count from 1, as the cells of a spreadsheet program do.
#include <QString>
#include <map>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

class SpreadsheetError : public std::runtime_error {
public:
    // What went wrong in reading a workbook, for the user's message (the
    // text itself is for the log).
    enum class Fault { Other, Unreadable, NotWorkbook, Damaged, NoSheet };
    explicit SpreadsheetError(const QString& what, Fault fault = Fault::Other)
        : std::runtime_error(what.toStdString()), fault_(fault) {}
    Fault fault() const { return fault_; }

private:
    Fault fault_;
};

enum class HAlign { General, Left, Centre, Right };
enum class VAlign { Bottom, Centre, Top };
// Border lines, named after the spreadsheet program's weights.
enum class BorderWeight { None, Hairline, Thin, Medium, Thick };

// The spreadsheet program's alignment constants (-4131 left, -4108 centre,
// -4152 right) as our alignment; any other value is the general alignment.
HAlign HAlignFromExcel(int constant);
// The spreadsheet program's border weights (1 hairline, 2 thin, -4138 medium,
// 4 thick) as ours; any other value is no border.
BorderWeight BorderFromExcel(int weight);

struct CellStyle {
    QString fontName; // empty: the sheet's font
    double fontSize = 11;
    bool bold = false;
    bool italic = false;
    HAlign hAlign = HAlign::General;
    VAlign vAlign = VAlign::Bottom;
    bool wrap = false;
    QString numberFormat;                     // empty: general; "@" text; "0.00" ...
    BorderWeight border = BorderWeight::None; // all four sides
    bool operator==(const CellStyle&) const = default;
};

// Page margins in points (72 to the inch); a negative value keeps the default.
struct PageMargins {
    double left = -1, right = -1, top = -1, bottom = -1;
};

class Spreadsheet {
public:
    explicit Spreadsheet(QString sheetName = QStringLiteral("Sheet1"));

    // The font of every cell that names none.
    void setFontName(const QString& name) { fontName_ = name; }
    const QString& fontName() const { return fontName_; }

    // Writes a text or a number with its style (the cell's border and number
    // format set before are kept when the style names none).
    void setText(int row, int col, const QString& text, const CellStyle& style = {});
    void setNumber(int row, int col, double value, const CellStyle& style = {});

    // Range formats: every cell of rows r1..r2 and columns c1..c2.
    void setNumberFormat(int r1, int c1, int r2, int c2, const QString& format);
    void setBorders(int r1, int c1, int r2, int c2, BorderWeight weight);
    // Merges a range: the first cell's value and style fill it.
    void merge(int r1, int c1, int r2, int c2);

    void setColumnWidth(int col, double width); // in characters
    void setColumnWidths(int firstCol, int lastCol, double width);
    void setRowHeight(int row, double height); // in points
    void setRowHeights(int firstRow, int lastRow, double height);
    void setMargins(const PageMargins& margins) { margins_ = margins; }
    const PageMargins& margins() const { return margins_; }

    // Cells as they stand (tests and callers that read back what they wrote).
    QString text(int row, int col) const;
    std::optional<CellStyle> style(int row, int col) const;
    int lastRow() const;

    // What the program's own sheet view and printing read: every cell
    // written, in row and column order; the merged ranges; the width of a
    // column in characters and the height of a row in points (the defaults of
    // a spreadsheet program where none was set).
    struct CellEntry {
        int row, col;
        bool isNumber;
        QString text;
        double number;
        CellStyle style;
    };
    struct MergedRange {
        int r1, c1, r2, c2;
    };
    std::vector<CellEntry> cellEntries() const;
    std::vector<MergedRange> mergedRanges() const;
    double columnWidth(int col) const;
    double rowHeight(int row) const;
    int lastColumn() const;

    // Writes the workbook to `path` through a temporary file beside it, so an
    // old file is replaced only by a whole new one. Raises SpreadsheetError.
    void save(const QString& path) const;

private:
    struct Cell {
        enum Kind { Blank, Text, Number } kind = Blank;
        QString text;
        double number = 0;
        CellStyle style;
    };
    struct Range {
        int r1, c1, r2, c2;
    };
    Cell& cell(int row, int col);

    QString sheetName_;
    QString fontName_ = QStringLiteral("Arial");
    std::map<std::pair<int, int>, Cell> cells_;
    std::vector<Range> merges_;
    std::map<int, double> columnWidths_;
    std::map<int, double> rowHeights_;
    PageMargins margins_;
};

// A cell the way the spreadsheet program's automation wrote one: the text,
// wrap and bold flags, an alignment constant and the font size (0 taken as 1),
// vertically centred, in the sheet's font.
// The number format of money cells: two decimals, then the currency unit
// when one is given ("0.00", "0.00\" руб.\"").
QString MoneyNumberFormat(const QString& unit = {});

void ExcelSetCell(Spreadsheet& sheet, int row, int col, const QString& text, bool wrap, bool bold, int hAlign,
                  int fontSize);
