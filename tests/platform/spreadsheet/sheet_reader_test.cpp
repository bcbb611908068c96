// Workbooks written by other programs read back cell by cell: an .xlsx with
// shared strings (libxlsxwriter's default) and one with inline strings (its
// constant-memory mode), the .xls fixture of the dish import, and files that
// are not workbooks or are damaged, which are refused with a reason.
#include "platform/spreadsheet/sheet_reader.h"

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class SheetReader : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const char* name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)); }

    // A workbook of two sheets; the first holds the cells below.
    QString write(const char* name, bool inlineStrings) {
        const QString file = path(name);
        // constant_memory makes libxlsxwriter write strings inline in each cell rather than
        // through the shared-string table.
        lxw_workbook_options options{};
        options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
        lxw_workbook* book = workbook_new_opt(QFile::encodeName(file).constData(), &options);
        lxw_worksheet* first = workbook_add_worksheet(book, "Блюда");
        lxw_worksheet* second = workbook_add_worksheet(book, "Другой");
        // Rows and columns count from 0 here. The cells are A1, B1 and D1, with C1 left empty,
        // then A2 and B2 (a boolean), then column 27 of row 3, which is AB3.
        worksheet_write_string(first, 0, 0, "Борщ", nullptr);
        worksheet_write_number(first, 0, 1, 150.5, nullptr);
        worksheet_write_string(first, 0, 3, "гр", nullptr);
        worksheet_write_number(first, 1, 0, 42, nullptr);
        worksheet_write_boolean(first, 1, 1, 1, nullptr);
        worksheet_write_string(first, 2, 27, "AB3", nullptr);
        // The reader must not return this text, since it reads only the first sheet.
        worksheet_write_string(second, 0, 0, "не этот лист", nullptr);
        EXPECT_EQ(workbook_close(book), LXW_NO_ERROR);
        return file;
    }

    QTemporaryDir dir;
};

TEST_F(SheetReader, XlsxCellsReadAsWrittenWithSharedAndInlineStrings) {
    for (bool inlineStrings : {false, true}) {
        SCOPED_TRACE(inlineStrings);
        const SheetData sheet = ReadFirstSheet(write(inlineStrings ? "inline.xlsx" : "shared.xlsx", inlineStrings));
        // The reader counts from 1, so cell(1, 1) is A1 and cell(3, 28) is AB3. The last row
        // written, 3, sets the row count.
        EXPECT_EQ(sheet.rowCount(), 3);
        EXPECT_EQ(sheet.cell(1, 1).kind, SheetCell::Kind::Text);
        EXPECT_EQ(sheet.cell(1, 1).text, "Борщ");
        EXPECT_EQ(sheet.cell(1, 2).kind, SheetCell::Kind::Number);
        EXPECT_DOUBLE_EQ(sheet.cell(1, 2).number, 150.5);
        EXPECT_EQ(sheet.cell(1, 2).text, "150.5");
        EXPECT_TRUE(sheet.cell(1, 3).isEmpty()); // a gap in the row
        EXPECT_EQ(sheet.cell(1, 4).text, "гр");
        EXPECT_EQ(sheet.cell(2, 1).text, "42"); // a whole number reads without a fraction
        // The boolean in B2 reads as the number 1.
        EXPECT_DOUBLE_EQ(sheet.cell(2, 2).number, 1);
        EXPECT_EQ(sheet.cell(3, 28).text, "AB3");
        EXPECT_TRUE(sheet.cell(4, 1).isEmpty());
        // A row past the last one and row 0 both give an empty cell instead of failing.
        EXPECT_TRUE(sheet.cell(0, 1).isEmpty());
    }
}

TEST_F(SheetReader, XlsFixtureReadsThroughFreexl) {
    const SheetData sheet =
        ReadFirstSheet(QStringLiteral(KAVIO_SOURCE_DIR) + QStringLiteral("/tests/fixtures/spreadsheet/dishes.xls"));
    EXPECT_EQ(sheet.cell(1, 1).text, "Борщ");
    EXPECT_DOUBLE_EQ(sheet.cell(1, 2).number, 150.5);
    // Codes with and without a dash come back as the text shown. Row 4 is empty, with more data
    // after it in row 5.
    EXPECT_EQ(sheet.cell(1, 6).text, "46-0012");
    EXPECT_EQ(sheet.cell(2, 2).text, "abc");
    EXPECT_EQ(sheet.cell(2, 6).text, "4600013");
    EXPECT_TRUE(sheet.cell(4, 1).isEmpty());
    EXPECT_EQ(sheet.cell(5, 1).text, "Лишнее");
}

TEST_F(SheetReader, FilesThatAreNoWorkbookOrDamagedAreRefused) {
    // The bytes of a valid workbook, so that one case can be a file cut off in its middle.
    const QByteArray good = [&] {
        QFile f(write("good.xlsx", false));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // None of these is a readable workbook: plain text under an .xlsx name, an empty file, half of
    // a real workbook, and two files that begin with a header followed only by filler.
    const Case cases[] = {
        {"text.xlsx", "Борщ;150\n"},
        {"empty.xls", {}},
        {"cut.xlsx", good.left(good.size() / 2)},
        {"ole.xls", QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(600, '\0')},
        {"zip.xlsx", QByteArray("PK\x03\x04", 4) + QByteArray(100, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile f(path(c.name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        EXPECT_THROW(ReadFirstSheet(f.fileName()), SpreadsheetError);
    }
    // A path with no file throws the same error.
    EXPECT_THROW(ReadFirstSheet(path("missing.xlsx")), SpreadsheetError);
}

} // namespace
