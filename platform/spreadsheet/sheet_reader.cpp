/*
 * Reads a workbook file into a SheetData grid. ReadFirstSheet opens the file only to look at its
 * first eight bytes, then hands the path to ReadXlsx or ReadXls, which each reopen it with their
 * own library. The .xlsx path reads the shared strings part first, finds the first worksheet
 * through the workbook and its relationships, and streams that sheet's XML into cells. The .xls
 * path walks every cell libfreexl reports for the first sheet. Both build cells through NumberCell
 * and TextCell, and both report a failure by throwing SpreadsheetError through Fail.
 */
#include "platform/spreadsheet/sheet_reader.h"

#include <QFile>
#include <QXmlStreamReader>

#include <freexl.h>
#include <minizip/unzip.h>

#include <cmath>
#include <memory>

namespace {

// A part bigger than this is refused (a damaged or hostile file).
constexpr quint64 kMaxPartSize = 256ull * 1024 * 1024;
// Rows and columns beyond what a spreadsheet program can hold are refused.
constexpr int kMaxRow = 1048576;
// CellPlace refuses a reference past either limit, and ReadXls stops reading rows at kMaxRow.
constexpr int kMaxCol = 16384;

// The one empty cell that SheetData::cell returns by reference for any place outside the stored
// rows.
const SheetCell kEmptyCell;

// An integral value under 1e15 in size prints without a fraction, so 42.0 gives "42".
QString NumberText(double x) {
    if (std::isfinite(x) && x == std::floor(x) && std::fabs(x) < 1e15)
        return QString::number(qint64(x));
    // A value that shows an exponent even at 17 digits uses Qt's default form. Any other is
    // rounded to 15 significant digits, so 0.1, which is 0.10000000000000001 at 17 digits, prints
    // as "0.1".
    return QString::number(x, 'g', 17).contains(u'e') ? QString::number(x) : QString::number(x, 'g', 15);
}

SheetCell NumberCell(double x) {
    SheetCell c;
    c.kind = SheetCell::Kind::Number;
    c.number = x;
    c.text = NumberText(x);
    return c;
}

// Empty text gives an Empty cell, which the readers do not store, so a blank shared or inline
// string leaves no cell behind.
SheetCell TextCell(const QString& text) {
    SheetCell c;
    if (text.isEmpty())
        return c;
    c.kind = SheetCell::Kind::Text;
    c.text = text;
    return c;
}

using Fault = SpreadsheetError::Fault;

// The message is the path, a colon and the reason; the fault is Damaged unless the caller names
// another.
[[noreturn]] void Fail(const QString& path, const QString& why, Fault fault = Fault::Damaged) {
    throw SpreadsheetError(QStringLiteral("%1: %2").arg(path, why), fault);
}

// ---------------------------------------------------------------- .xlsx

struct ZipCloser {
    void operator()(void* z) const { unzClose(static_cast<unzFile>(z)); }
};
using Zip = std::unique_ptr<void, ZipCloser>;

// The part's bytes; false when the archive has no such part.
bool ReadPart(unzFile zip, const QString& path, const QString& name, QByteArray& out) {
    // The 2 asks minizip to compare names without regard to case. A missing part is not an error
    // here; the caller decides what it means.
    if (unzLocateFile(zip, name.toUtf8().constData(), 2) != UNZ_OK)
        return false;
    unz_file_info info{};
    if (unzGetCurrentFileInfo(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        Fail(path, QStringLiteral("the part %1 cannot be read").arg(name));
    // The declared size is checked before reading. The loop below also stops once the bytes read
    // pass the limit, so a wrong declared size cannot make the buffer grow without end.
    if (info.uncompressed_size > kMaxPartSize)
        Fail(path, QStringLiteral("the part %1 is too big").arg(name));
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        Fail(path, QStringLiteral("the part %1 cannot be opened").arg(name));
    out.clear();
    out.reserve(qsizetype(info.uncompressed_size));
    char buffer[65536];
    int n = 0;
    // unzReadCurrentFile gives the bytes read, 0 at the end, or a negative code on error; n keeps
    // that code for the check after the loop.
    while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0) {
        out.append(buffer, n);
        if (quint64(out.size()) > kMaxPartSize)
            break;
    }
    const int closed = unzCloseCurrentFile(zip); // checks the CRC
    // A part is accepted only when reading ended cleanly, the CRC matched and the byte count
    // equals the declared size. A read cut short by the size limit fails here as damaged.
    if (n < 0 || closed != UNZ_OK || quint64(out.size()) != info.uncompressed_size)
        Fail(path, QStringLiteral("the part %1 is damaged").arg(name));
    return true;
}

// The text of a <si> or <is> element: every <t> inside it, phonetic runs
// (<rPh>) left out. The reader stands on the element's start.
QString RichText(QXmlStreamReader& xml) {
    // The name is copied into a QString because the view from name() refers to the reader's
    // current token and does not hold after readNext.
    const QStringView end = xml.name();
    const QString endName = end.toString();
    QString text;
    // skip counts open <rPh> elements, so <t> runs inside phonetic runs are left out at any depth.
    int skip = 0;
    // Stops at the end tag with the start's name, such as </si>, which leaves the reader there for
    // the caller's own loop.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"rPh")
                ++skip;
            else if (xml.name() == u"t" && skip == 0)
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (xml.isEndElement()) {
            if (xml.name() == u"rPh")
                --skip;
            else if (xml.name() == endName)
                break;
        }
    }
    return text;
}

// The position of each <si> is the index that a cell with t="s" stores, so every entry is kept,
// empty ones included.
QStringList SharedStrings(const QString& path, const QByteArray& bytes) {
    QStringList out;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si")
            out << RichText(xml);
    }
    // An XML error ends the loop through atEnd, so this check reports a damaged part instead of
    // returning a short list.
    if (xml.hasError())
        Fail(path, QStringLiteral("the shared strings are damaged: ") + xml.errorString());
    return out;
}

// "BC12" as (row 12, column 55); false for anything else.
bool CellPlace(QStringView ref, int& row, int& col) {
    // The letters are read as a base-26 number with A as 1. For "BC12", B gives 2 and C gives 2 ×
    // 26 + 3 = 55. Lower-case letters count as upper-case.
    int i = 0;
    col = 0;
    while (i < ref.size() && ref[i].isLetter()) {
        col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        // Checked after each letter, so a long run of letters fails before col can overflow.
        if (col > kMaxCol)
            return false;
        ++i;
    }
    bool ok = false;
    // The rest must be a whole number: "BC" alone, "12" alone (col 0), or a row past kMaxRow gives
    // false.
    row = ref.mid(i).toInt(&ok);
    return col > 0 && ok && row > 0 && row <= kMaxRow;
}

// The first worksheet's part: the first <sheet> of the workbook through its
// relationship, else the usual name.
QString FirstSheetPart(unzFile zip, const QString& path) {
    QByteArray workbook, rels;
    if (!ReadPart(zip, path, QStringLiteral("xl/workbook.xml"), workbook))
        Fail(path, QStringLiteral("no workbook in the file"), Fault::NotWorkbook);
    // relId is taken from the first <sheet>'s id attribute in a prefixed namespace, such as r:id;
    // the loop stops once it is found.
    QString relId;
    {
        QXmlStreamReader xml(workbook);
        while (!xml.atEnd() && relId.isEmpty()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"sheet")
                for (const QXmlStreamAttribute& a : xml.attributes())
                    if (a.name() == u"id" && a.prefix() != u"")
                        relId = a.value().toString();
        }
    }
    // Without an id, without the relationships part, or without a matching Relationship, the usual
    // name at the end is used.
    if (!relId.isEmpty() && ReadPart(zip, path, QStringLiteral("xl/_rels/workbook.xml.rels"), rels)) {
        QXmlStreamReader xml(rels);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"Relationship" &&
                xml.attributes().value(QStringLiteral("Id")) == relId) {
                QString target = xml.attributes().value(QStringLiteral("Target")).toString();
                // A Target that starts with / is counted from the archive's root. Any other is
                // relative to the xl folder, so "worksheets/sheet1.xml" gives
                // "xl/worksheets/sheet1.xml".
                if (target.startsWith(u'/'))
                    return target.mid(1);
                return QStringLiteral("xl/") + target;
            }
        }
    }
    return QStringLiteral("xl/worksheets/sheet1.xml");
}

SheetData ReadXlsx(const QString& path) {
    Zip zip(unzOpen64(QFile::encodeName(path).constData()));
    if (!zip)
        Fail(path, QStringLiteral("not a workbook (the zip cannot be read)"), Fault::NotWorkbook);
    unzFile z = static_cast<unzFile>(zip.get());
    QStringList shared;
    QByteArray bytes;
    // The shared strings part is optional. Without it, any cell with t="s" fails below because the
    // list is empty.
    if (ReadPart(z, path, QStringLiteral("xl/sharedStrings.xml"), bytes))
        shared = SharedStrings(path, bytes);
    const QString sheetPart = FirstSheetPart(z, path);
    if (!ReadPart(z, path, sheetPart, bytes))
        Fail(path, QStringLiteral("no worksheet in the file"), Fault::NoSheet);

    SheetData data;
    QXmlStreamReader xml(bytes);
    // row and col hold the last place seen, so a row or cell without an r attribute takes the next
    // place.
    int row = 0, col = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"row") {
            bool ok = false;
            const int r = xml.attributes().value(QStringLiteral("r")).toInt(&ok);
            // A <row> without a usable r is the row after the last one. col goes back to 0, so the
            // row's first cell without r lands in column 1.
            row = ok && r > 0 ? r : row + 1;
            col = 0;
            continue;
        }
        if (xml.name() != u"c")
            continue;
        const QXmlStreamAttributes attrs = xml.attributes();
        // A cell without r is the next column of the current row. With r, its own place wins, and
        // row is raised to it so that later cells without r follow on from it.
        int r = row, c = col + 1;
        if (attrs.hasAttribute(QStringLiteral("r")) && !CellPlace(attrs.value(QStringLiteral("r")), r, c))
            Fail(path, QStringLiteral("a cell has a wrong place"));
        row = std::max(row, r);
        col = c;
        const QString type = attrs.value(QStringLiteral("t")).toString();
        QString value;
        bool haveValue = false;
        SheetCell cell;
        // Reads the cell's children up to </c>: the last <v> gives the stored value, and an <is>
        // gives inline text at once.
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement() && xml.name() == u"c")
                break;
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"v") {
                value = xml.readElementText();
                haveValue = true;
            } else if (xml.name() == u"is") {
                cell = TextCell(RichText(xml));
            }
        }
        // The t attribute picks the meaning. s is an index into the shared strings; str and e are
        // texts taken as they are; b reads as 1 or 0; no type, or any other, is a number.
        if (type == u"inlineStr") {
            // the cell came from <is>
        } else if (!haveValue) {
            // A cell with no <v>, such as one that holds only a style, leaves nothing in the grid.
            continue;
        } else if (type == u"s") {
            bool ok = false;
            const int i = value.toInt(&ok);
            if (!ok || i < 0 || i >= shared.size())
                Fail(path, QStringLiteral("a cell names a text that is not there"));
            cell = TextCell(shared[i]);
        } else if (type == u"str" || type == u"e") {
            cell = TextCell(value);
        } else if (type == u"b") {
            cell = NumberCell(value.trimmed() == u"1" ? 1 : 0);
        } else {
            bool ok = false;
            const double x = value.trimmed().toDouble(&ok);
            // A value that does not read as a number is kept as text instead of being dropped.
            cell = ok ? NumberCell(x) : TextCell(value);
        }
        if (!cell.isEmpty())
            data.set(r, c, std::move(cell));
    }
    if (xml.hasError())
        Fail(path, QStringLiteral("the worksheet is damaged: ") + xml.errorString());
    return data;
}

// ---------------------------------------------------------------- .xls

struct XlsCloser {
    void operator()(const void* h) const { freexl_close(h); }
};

SheetData ReadXls(const QString& path) {
    const void* handle = nullptr;
    // A failed open can still leave a handle, so it is closed here; the guard does not own it yet.
    if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK || !handle) {
        if (handle)
            freexl_close(handle);
        Fail(path, QStringLiteral("not a workbook the reader knows"), Fault::NotWorkbook);
    }
    std::unique_ptr<const void, XlsCloser> guard(handle);
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK)
        Fail(path, QStringLiteral("the workbook has no worksheet"), Fault::NoSheet);
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &cols) != FREEXL_OK)
        Fail(path, QStringLiteral("the worksheet cannot be read"));
    SheetData data;
    // libfreexl counts rows and columns from 0, and SheetData counts from 1. Rows past kMaxRow are
    // not read.
    for (unsigned int r = 0; r < rows && r < unsigned(kMaxRow); ++r)
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue v{};
            if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK)
                Fail(path, QStringLiteral("a cell cannot be read"));
            SheetCell cell;
            switch (v.type) {
            case FREEXL_CELL_INT: cell = NumberCell(v.value.int_value); break;
            case FREEXL_CELL_DOUBLE: cell = NumberCell(v.value.double_value); break;
            // Texts, dates and times all arrive as text from libfreexl and are kept as text; a
            // null text gives an empty cell.
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                cell = TextCell(v.value.text_value ? QString::fromUtf8(v.value.text_value) : QString());
                break;
            default: break;
            }
            if (!cell.isEmpty())
                data.set(int(r) + 1, int(c) + 1, std::move(cell));
        }
    return data;
}

} // namespace

// Rows are ragged: each row vector is only as long as its last set cell, so the column is checked
// against that row's own size.
const SheetCell& SheetData::cell(int row, int col) const {
    if (row < 1 || row > int(rows_.size()))
        return kEmptyCell;
    const auto& r = rows_[size_t(row - 1)];
    return col >= 1 && col <= int(r.size()) ? r[size_t(col - 1)] : kEmptyCell;
}

// Places below 1 are dropped. The grid grows with empty cells up to the place, and setting a place
// again replaces its cell.
void SheetData::set(int row, int col, SheetCell cell) {
    if (row < 1 || col < 1)
        return;
    if (int(rows_.size()) < row)
        rows_.resize(size_t(row));
    auto& r = rows_[size_t(row - 1)];
    if (int(r.size()) < col)
        r.resize(size_t(col));
    r[size_t(col - 1)] = std::move(cell);
}

// Only the first eight bytes are read. The file is closed before the chosen reader opens it again
// by path.
SheetData ReadFirstSheet(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Fail(path, file.errorString(), Fault::Unreadable);
    const QByteArray head = file.read(8);
    file.close();
    // A zip's local file header marks .xlsx.
    if (head.startsWith("PK\x03\x04"))
        return ReadXlsx(path);
    // The eight-byte signature of the older binary compound format marks .xls.
    if (head == QByteArray::fromHex("d0cf11e0a1b11ae1"))
        return ReadXls(path);
    Fail(path, QStringLiteral("not a workbook"), Fault::NotWorkbook);
}
