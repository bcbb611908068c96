#pragma once
// Reads the cells of the first worksheet of a workbook that another program
// wrote: .xlsx (Office Open XML: a zip read with minizip, its parts with Qt's
// XML stream reader; shared strings, inline strings, numbers, booleans and
// formula results) and .xls (the older binary format, through libfreexl).
// The kind is told by the file's first bytes, not by its name. Rows and
// columns count from 1; a cell that is missing reads as empty.
#include "platform/spreadsheet/spreadsheet.h"

#include <QString>

#include <vector>

struct SheetCell {
    enum class Kind { Empty, Number, Text };
    Kind kind = Kind::Empty;
    double number = 0; // Number
    QString text;      // Text; for a Number the shortest text that reads back as it
    bool isEmpty() const { return kind == Kind::Empty; }
};

class SheetData {
public:
    // The cell (row, col), empty when there is none.
    const SheetCell& cell(int row, int col) const;
    // The number of the last row that holds a cell (0 for an empty sheet).
    int rowCount() const { return int(rows_.size()); }
    void set(int row, int col, SheetCell cell);

private:
    std::vector<std::vector<SheetCell>> rows_;
};

// The first worksheet of the file. Throws SpreadsheetError (with the reason)
// when the file cannot be opened, is neither kind of workbook, or is damaged.
SheetData ReadFirstSheet(const QString& path);
