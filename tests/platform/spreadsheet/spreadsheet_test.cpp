/*
 * Tests of building, saving, showing and printing sheets. Sheets are filled through Spreadsheet
 * and the ExcelSetCell helper and saved as .xlsx. They are read back through ReadWorkbook into
 * JSON: cells keyed by names such as B5, with value, type, font, alignment, wrap, borders and
 * number format, plus merges, widths, heights and margins. A FakeViewer registered through
 * SetSheetViewer decides whether opening and printing succeed. The last group registers no viewer,
 * so it goes through the program's own window and PDF output.
 */
#include "platform/spreadsheet/sheet_viewer.h"
#include "platform/spreadsheet/sheet_render.h"
#include "platform/spreadsheet/spreadsheet.h"

#include "core/settings/settings.h"
#include "core/text/ui_text.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "support/workbook_reader.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QDialog>
#include <QLabel>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <cmath>

namespace {

// Goes through QVariant so that a value stored as a number or as a string compares as text.
QString Str(const QJsonValue& v) { return v.toVariant().toString(); }

class SpreadsheetTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString path(const QString& name) const { return QDir(dir_.path()).filePath(name); }
    // Fails the current test, with the reader's message, when the file gives no sheet.
    QJsonObject readBack(const QString& file) {
        QString error;
        const QJsonObject sheet = ReadWorkbook(file, &error);
        EXPECT_FALSE(sheet.isEmpty()) << error.toStdString();
        return sheet;
    }
    QTemporaryDir dir_;
};

// A sheet laid out like the menu sheet, read back cell by cell.
TEST_F(SpreadsheetTest, WorkbookReadsBackAsWritten) {
    Spreadsheet sheet(QStringLiteral("Меню"));
    sheet.setFontName(QStringLiteral("DejaVu Sans"));
    // After the text come wrap, bold, an alignment code and the size. The expected table below
    // gives the alignment each code reads back as.
    ExcelSetCell(sheet, 1, 2, QStringLiteral("Кафе \"Ромашка\""), false, true, -4131, 12);
    ExcelSetCell(sheet, 1, 4, QStringLiteral("15 декабря 2026 г."), false, true, -4152, 12);
    ExcelSetCell(sheet, 3, 3, QStringLiteral("М Е Н Ю"), false, true, -4108, 20);
    ExcelSetCell(sheet, 5, 2, QStringLiteral("Выход, граммы"), true, true, -4108, 12);
    ExcelSetCell(sheet, 5, 3, QStringLiteral("Наименование блюда или изделия"), true, true, -4108, 12);
    ExcelSetCell(sheet, 5, 4, QStringLiteral("Цена"), true, true, -4108, 0); // size 0 is taken as 1
    // BorderFromExcel(1) reads back as hairlines on all four sides.
    sheet.setBorders(5, 2, 5, 4, BorderFromExcel(1));
    sheet.setNumberFormat(6, 4, 6, 4, QStringLiteral("@"));
    // The cell is given format @ before the text 120.50 goes in, and it reads back as a string
    // that keeps its trailing zero.
    ExcelSetCell(sheet, 6, 4, QStringLiteral("120.50"), true, false, -4108, 12);
    sheet.setBorders(6, 2, 6, 4, BorderWeight::Thin);
    CellStyle money;
    money.numberFormat = QStringLiteral("0.00");
    money.italic = true;
    money.hAlign = HAlign::Right;
    sheet.setNumber(7, 4, 1234.5, money);
    CellStyle total;
    total.bold = true;
    total.hAlign = HAlign::Centre;
    sheet.setText(8, 2, QStringLiteral("Итого за смену"), total);
    // The merged B8:C8 keeps the text and bold of B8, its top-left cell.
    sheet.merge(8, 2, 8, 3);
    sheet.setColumnWidth(1, 1);
    sheet.setColumnWidth(2, 12);
    sheet.setColumnWidth(3, 60);
    sheet.setColumnWidth(4, 12);
    PrepareSheetForFinish(sheet, true, sheet.lastRow()); // margins and rows 1..8
    // PrepareSheetForFinish gives rows 1 to 8 a height of 12.75; row 3 is set after it, so its 30
    // is the value kept.
    sheet.setRowHeight(3, 30);
    const QString file = path(QStringLiteral("menu.xlsx"));
    sheet.save(file);

    const QJsonObject book = readBack(file);
    EXPECT_EQ(book["sheet"].toString(), QStringLiteral("Меню"));
    const QJsonObject cells = book["cells"].toObject();
    struct Expected {
        const char* cell;
        QString value;
        double size;
        bool bold;
        const char* h;
        bool wrap;
    };
    // Each entry gives the cell, text, size, bold, horizontal alignment and wrap. Every cell also
    // has the sheet font and vertical centring.
    const Expected expected[] = {
        {"B1", QStringLiteral("Кафе \"Ромашка\""), 12, true, "left", false},
        {"D1", QStringLiteral("15 декабря 2026 г."), 12, true, "right", false},
        {"C3", QStringLiteral("М Е Н Ю"), 20, true, "center", false},
        {"B5", QStringLiteral("Выход, граммы"), 12, true, "center", true},
        {"C5", QStringLiteral("Наименование блюда или изделия"), 12, true, "center", true},
        {"D5", QStringLiteral("Цена"), 1, true, "center", true},
        {"D6", QStringLiteral("120.50"), 12, false, "center", true},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.cell);
        const QJsonObject c = cells[QLatin1String(e.cell)].toObject();
        EXPECT_EQ(Str(c["value"]), e.value);
        EXPECT_EQ(c["type"].toString(), QStringLiteral("str"));
        EXPECT_EQ(c["font"].toString(), QStringLiteral("DejaVu Sans"));
        EXPECT_DOUBLE_EQ(c["size"].toDouble(), e.size);
        EXPECT_EQ(c["bold"].toBool(), e.bold);
        EXPECT_EQ(c["h"].toString(), QLatin1String(e.h));
        EXPECT_EQ(c["v"].toString(), QStringLiteral("center"));
        EXPECT_EQ(c["wrap"].toBool(), e.wrap);
    }
    // Borders: hairlines on the header row, thin on the dish row, none above.
    for (const char* c : {"B5", "C5", "D5"})
        EXPECT_EQ(cells[QLatin1String(c)]["border"].toArray(), (QJsonArray{"hair", "hair", "hair", "hair"})) << c;
    for (const char* c : {"B6", "C6", "D6"})
        EXPECT_EQ(cells[QLatin1String(c)]["border"].toArray(), (QJsonArray{"thin", "thin", "thin", "thin"})) << c;
    // B1 got no border, so all four sides read back as null.
    EXPECT_EQ(cells["B1"]["border"].toArray(), (QJsonArray{QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue()}));
    EXPECT_EQ(cells["D6"]["numfmt"].toString(), QStringLiteral("@"));

    const QJsonObject number = cells["D7"].toObject();
    EXPECT_EQ(number["type"].toString(), QStringLiteral("float"));
    EXPECT_DOUBLE_EQ(number["value"].toDouble(), 1234.5);
    EXPECT_EQ(number["numfmt"].toString(), QStringLiteral("0.00"));
    EXPECT_TRUE(number["italic"].toBool());
    EXPECT_EQ(number["h"].toString(), QStringLiteral("right"));
    EXPECT_EQ(number["font"].toString(), QStringLiteral("DejaVu Sans"));

    EXPECT_EQ(book["merges"].toArray(), QJsonArray{"B8:C8"});
    EXPECT_EQ(Str(cells["B8"]["value"]), QStringLiteral("Итого за смену"));
    EXPECT_TRUE(cells["B8"]["bold"].toBool());

    const QJsonObject widths = book["widths"].toObject();
    const QPair<const char*, double> cols[] = {{"A", 1}, {"B", 12}, {"C", 60}, {"D", 12}};
    for (const auto& [col, w] : cols) // the stored width carries the program's cell padding
        EXPECT_NEAR(widths[QLatin1String(col)].toDouble(), w, 0.75) << col;
    const QJsonObject heights = book["heights"].toObject();
    EXPECT_DOUBLE_EQ(heights["1"].toDouble(), 12.75);
    EXPECT_DOUBLE_EQ(heights["3"].toDouble(), 30);
    EXPECT_DOUBLE_EQ(heights["8"].toDouble(), 12.75);

    const QJsonObject margins = book["margins"].toObject();
    EXPECT_NEAR(margins["top"].toDouble(), 71.0 / 72, 1e-6);
    EXPECT_NEAR(margins["bottom"].toDouble(), 71.0 / 72, 1e-6);
    EXPECT_NEAR(margins["right"].toDouble(), 12.0 / 72, 1e-6);
    EXPECT_NEAR(margins["left"].toDouble(), 0.7, 1e-6); // the default kept
}

TEST_F(SpreadsheetTest, SaveReplacesWholeOrReportsAndLeavesNothing) {
    const QString file = path(QStringLiteral("day.xlsx"));
    Spreadsheet first;
    first.setText(1, 1, QStringLiteral("first"));
    // The second sheet has nothing in A1, so finding no A1 shows that the file was replaced whole,
    // not updated.
    first.save(file);
    Spreadsheet second;
    second.setText(2, 3, QStringLiteral("second"));
    second.save(file);
    const QJsonObject cells = readBack(file)["cells"].toObject();
    EXPECT_FALSE(cells.contains(QStringLiteral("A1")));
    EXPECT_EQ(Str(cells["C2"]["value"]), QStringLiteral("second"));
    // Listing hidden files too shows that no temporary file is left beside the saved one.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("day.xlsx")});

    // A missing folder and a folder standing where the file should be both throw, and neither
    // leaves a file behind.
    EXPECT_THROW(second.save(path(QStringLiteral("no/such/folder.xlsx"))), SpreadsheetError);
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("taken.xlsx"))); // a folder where the file should go
    EXPECT_THROW(second.save(path(QStringLiteral("taken.xlsx"))), SpreadsheetError);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("day.xlsx")});
}

TEST(SpreadsheetCells, BadPlacesAreRefused) {
    Spreadsheet sheet;
    // Rows and columns start at 1, and 16385 is one past the last column a sheet can have.
    EXPECT_THROW(sheet.setText(0, 1, QStringLiteral("x")), SpreadsheetError);
    EXPECT_THROW(sheet.setText(1, 16385, QStringLiteral("x")), SpreadsheetError);
    // A merge of a single cell is refused. Then 2,2 to 3,4 covers B2:D3, and 3,4 to 5,5 would
    // share D3 with it.
    EXPECT_THROW(sheet.merge(2, 2, 2, 2), SpreadsheetError);
    sheet.merge(2, 2, 3, 4);
    EXPECT_THROW(sheet.merge(3, 4, 5, 5), SpreadsheetError); // overlaps the first
    // A style without a number format or border keeps the ones set before.
    sheet.setNumberFormat(4, 4, 4, 4, QStringLiteral("@"));
    sheet.setBorders(4, 4, 4, 4, BorderWeight::Medium);
    CellStyle bold;
    bold.bold = true;
    sheet.setText(4, 4, QStringLiteral("12"), bold);
    ASSERT_TRUE(sheet.style(4, 4));
    EXPECT_EQ(sheet.style(4, 4)->numberFormat, QStringLiteral("@"));
    EXPECT_EQ(sheet.style(4, 4)->border, BorderWeight::Medium);
    EXPECT_TRUE(sheet.style(4, 4)->bold);
    // The last row is 4, the highest row written.
    EXPECT_EQ(sheet.lastRow(), 4);
}

// A desktop whose spreadsheet program can be there or missing.
class FakeViewer : public SheetViewer {
public:
    // Registering in the constructor and unregistering in the destructor tie the fake to the
    // lifetime of the fixture that holds it.
    FakeViewer() { SetSheetViewer(this); }
    ~FakeViewer() override { SetSheetViewer(nullptr); }
    // installed decides what available, open and print return; every open and print call is logged
    // in order.
    bool installed = true;
    QStringList calls;
    bool available() override { return installed; }
    bool open(const QString& path) override {
        calls << QStringLiteral("open ") + path;
        return installed;
    }
    bool print(const QString& path, const QString& printer) override {
        calls << QStringLiteral("print ") + path + QStringLiteral(" to ") + printer;
        return installed;
    }
};

class SheetViewerTest : public SpreadsheetTest {
protected:
    void SetUp() override {
        SpreadsheetTest::SetUp();
        ResetSettings();
        TheSettings().IspolZvuk = false;
        // Only text number 1066 has a line; every other number gives an empty string.
        SetUiLineProvider(
            [](int n) { return n == 1066 ? QStringLiteral("Необходимо установить Microsoft Excel") : QString(); });
    }
    void TearDown() override {
        SetUiLineProvider({});
        ResetSettings();
    }
    // As members, the dialog service and the viewer are in place for the whole test and gone when
    // it ends.
    ScriptedDialogService dialogs_;
    FakeViewer viewer_;
};

TEST_F(SheetViewerTest, NoProgramShowsLine1066) {
    viewer_.installed = false;
    // With no program, ExcelStart fails and shows text 1066. FinishSheet then shows a second
    // message and returns no path.
    EXPECT_FALSE(ExcelStart());
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_EQ(dialogs_.messages[0].text.trimmed(), QStringLiteral("Необходимо установить Microsoft Excel"));

    Spreadsheet sheet;
    sheet.setText(1, 1, QStringLiteral("x"));
    EXPECT_TRUE(FinishSheet(sheet, true, QString(), path(QStringLiteral("a.xlsx"))).isEmpty());
    EXPECT_EQ(dialogs_.messages.size(), 2);
}

TEST_F(SheetViewerTest, FinishedSheetIsOpenedOrPrinted) {
    EXPECT_TRUE(ExcelStart());
    Spreadsheet sheet;
    sheet.setText(1, 1, QStringLiteral("x"));
    ASSERT_TRUE(TheSettings().VivodEkran); // the default: on the screen
    // Shown on the screen, the sheet is saved at the given path and opened there; the printer name
    // is not used.
    const QString shown = ExcelFinish(sheet, false, 1, QStringLiteral("ignored"), path(QStringLiteral("a.xlsx")));
    EXPECT_EQ(shown, path(QStringLiteral("a.xlsx")));
    TheSettings().VivodEkran = false;
    // Printing without a path saves to a file that the code picks and returns. That file must
    // exist and is sent to the named printer.
    const QString printed = ExcelFinish(sheet, false, 1, QStringLiteral("Kitchen HP"));
    ASSERT_FALSE(printed.isEmpty());
    EXPECT_TRUE(QFile::exists(printed));
    EXPECT_EQ(viewer_.calls, (QStringList{QStringLiteral("open ") + shown,
                                          QStringLiteral("print ") + printed + QStringLiteral(" to Kitchen HP")}));
    EXPECT_TRUE(dialogs_.messages.isEmpty());
    QFile::remove(printed);
}

} // namespace

namespace {

// The program's own viewer, with no double installed.
class OwnSheetViewerTest : public SpreadsheetTest {
protected:
    void SetUp() override {
        SpreadsheetTest::SetUp();
        ResetSettings();
        TheSettings().IspolZvuk = false;
        // A bold title in B1, a label in B3, and a money amount in C3 with digit grouping, with
        // thin borders around B3:C3.
        sheet.setColumnWidth(2, 30);
        CellStyle title;
        title.fontSize = 14;
        title.bold = true;
        sheet.setText(1, 2, QStringLiteral("Закрытие кассы"), title);
        sheet.setText(3, 2, QStringLiteral("Наличные"));
        CellStyle money;
        money.numberFormat = QStringLiteral("#,##0.00");
        sheet.setNumber(3, 3, 12500.5, money);
        sheet.setBorders(3, 2, 3, 3, BorderWeight::Thin);
    }
    ScriptedDialogService dialogs;
    Spreadsheet sheet;
};

TEST(SheetCellText, NumbersFollowTheirFormat) {
    // Thousands are separated by a space and the decimal sign is a point. 0.5 with format 0 shows
    // 1, and an empty or General format shows the number as it is.
    const struct {
        double value;
        const char* format;
        const char* shown;
    } cases[] = {{12500.5, "#,##0.00", "12 500.50"},
                 {-1234567, "#,##0.00", "-1 234 567.00"},
                 {3.14159, "0.00", "3.14"},
                 {42, "", "42"},
                 {0.5, "0", "1"},
                 {7.25, "General", "7.25"}};
    for (const auto& c : cases)
        EXPECT_EQ(SheetCellText(true, QString(), c.value, QString::fromLatin1(c.format)), QString::fromUtf8(c.shown))
            << c.value << " " << c.format;
    // A text cell shows its text whatever the format.
    EXPECT_EQ(SheetCellText(false, QStringLiteral("текст"), 0, QStringLiteral("0.00")), QStringLiteral("текст"));
}

TEST_F(OwnSheetViewerTest, TheSheetIsShownInTheProgramsOwnWindowNamingItsFile) {
    EXPECT_TRUE(ExcelStart()); // never "Необходимо установить Microsoft Excel"
    QString savedAt, money;
    // Reads the file label and the table cell at row 2, column 2 counted from 0, which is C3, the
    // money cell, then closes the window.
    dialogs.dialogHandlers.push_back([&](QDialog& d) {
        if (auto* where = d.findChild<QLabel*>(QStringLiteral("SheetSavedAt")))
            savedAt = where->text();
        if (auto* table = d.findChild<QTableWidget*>(QStringLiteral("SheetTable")); table && table->item(2, 2))
            money = table->item(2, 2)->text();
        return int(QDialog::Rejected);
    });
    const QString file = FinishSheet(sheet, true, QString(), path(QStringLiteral("close.xlsx")));
    EXPECT_EQ(file, path(QStringLiteral("close.xlsx")));
    EXPECT_EQ(dialogs.dialogs, QStringList{QStringLiteral("SheetView")});
    EXPECT_EQ(savedAt, file);
    EXPECT_EQ(money, QStringLiteral("12 500.50"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // A printer that is not there: the print fails and says so.
    EXPECT_TRUE(FinishSheet(sheet, false, QStringLiteral("kavio-no-such-printer")).isEmpty());
    // The failed print returns no path, and its one message names the printer.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("kavio-no-such-printer")));
}

TEST_F(OwnSheetViewerTest, ThePrintedPagesCarryTheCells) {
    const QString pdf = path(QStringLiteral("sheet.pdf"));
    ASSERT_TRUE(SheetToPdf(sheet, pdf));
    QProcess p;
    // pdftotext with -layout writes the page text to standard output ("-"), keeping the physical
    // layout, so the grouped amount is found as one string.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Waits up to 10 seconds; if the tool cannot be started, the wait fails as well.
    ASSERT_TRUE(p.waitForFinished(10000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* shown : {"Закрытие кассы", "Наличные", "12 500.50"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << ": " << text.toStdString();
}

} // namespace
