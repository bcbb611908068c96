// The day-close report and workbook: the workbook read back with a
// spreadsheet reader and compared cell by cell, its file name in the
// documents folder, a failed save, the report's variables and rows, and the
// menu sheet.
#include "reports_fixture.h"
#include "core/text/ui_line_ids.h"

#include "cashdesk/reports/day_close_report.h"
#include "cashdesk/reports/menu_sheet.h"
#include "core/settings/money.h"
#include "core/text/dates.h"
#include "platform/desktop/special_folders.h"
#include "platform/spreadsheet/sheet_viewer.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "shell/lang/program_texts.h"
#include "support/documents_home.h"
#include "support/workbook_reader.h"

#include <QDir>
#include <QDialog>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QStyle>
#include <QTableWidget>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

namespace {
// Sheet viewer that only records calls: each open and each print request is stored, and
// available() reports whatever installed holds, so tests can reach the branch without a
// spreadsheet program.
class RecordingViewer : public SheetViewer {
public:
    bool installed = true;
    // Paths in call order; a print entry is the path and the printer name joined by '|', for
    // example first + "|Reports".
    QStringList opened, printed;
    bool available() override { return installed; }
    bool open(const QString& path) override {
        opened << path;
        return true;
    }
    bool print(const QString& path, const QString& printer) override {
        printed << path + "|" + printer;
        return true;
    }
};

// Goes through QVariant so numbers and strings read back from the workbook compare as QString; a
// key the cell lacks yields an empty string.
QString Str(const QJsonValue& v) { return v.toVariant().toString(); }

class DayCloseTest : public ReportsTest {
protected:
    // The base fixture runs first, then the viewer is installed so every report in a test reaches
    // it; the fixed font name lets each cell's font be checked, and Name_Zavd is the title written
    // to A1.
    void SetUp() override {
        ReportsTest::SetUp();
        ASSERT_TRUE(home.isValid());
        SetSheetViewer(&viewer);
        ReportFontName() = QStringLiteral("DejaVu Sans");
        TheSettings().Name_Zavd = QStringLiteral("Кафе «Ромашка»");
    }
    // The viewer is unset before the base teardown, so no report code keeps a pointer to this
    // member once the fixture is gone.
    void TearDown() override {
        SetSheetViewer(nullptr);
        ReportsTest::TearDown();
    }
    // One shift close used by most tests: 5 March 2026, shift 1, 10:00 to 23:15, total 12345.67,
    // close sum 12000 with 7000 cash, so the non-cash part is 12000 − 7000 = 5000 (D15 and
    // ZakKsSumbn).
    static AListZDen Close() {
        AListZDen z;
        // The cash day is the date value from T stored as qint32; the workbook shows it as
        // 05.03.2026 in A3 and in the file name.
        z.KasDen = qint32(T(2026, 3, 5));
        z.Smena = 1;
        z.VremNach = T(2026, 3, 5, 10, 0);
        z.VremZkr = T(2026, 3, 5, 23, 15);
        z.Chekov = 12;
        z.Gostey = 30;
        z.ChekSkid = 2;
        z.GostSkid = 5;
        z.SummSkid = 150.5;
        z.ChekObsl = 3;
        z.GostObsl = 7;
        z.SummObsl = 80;
        z.Summa = 12345.67;
        z.SummaZkr = 12000;
        z.Nalich = 7000;
        z.Zakril = QStringLiteral("Ольга");
        return z;
    }
    // An empty object means the read failed; the reader's error is printed with the failed
    // expectation, but the empty object is still returned, so later lookups just find no cells.
    QJsonObject read(const QString& path) {
        QString error;
        const QJsonObject sheet = ReadWorkbook(path, &error);
        EXPECT_FALSE(sheet.isEmpty()) << error.toStdString();
        return sheet;
    }

    // Home folder whose Documents and Desktop subfolders the workbook code writes into; the tests
    // build expected paths from path().
    DocumentsHome home;
    RecordingViewer viewer;
};
} // namespace

TEST_F(DayCloseTest, WorkbookReadsBackCellByCell) {
    Settings& s = TheSettings();
    s.IspSposOpl = true;
    s.IspDanBO = true;
    s.Dob_DE = true;
    s.Dob_DE_Text = QStringLiteral("руб.");
    // A default ListOB entry; together with the settings above it goes with rows 14 to 18, which
    // the next test, lacking both, finds absent.
    TheModel().ListOB.push_back(std::make_unique<AListOB>());
    AListZDen z = Close();
    z.Avans = 25;
    Period(z.VremNach, z.VremZkr);
    // One check at 12:00 in shift 1 with Klient 3: the worker's row shows 1 check in B20, 3 in
    // C20, and 2 × 150 = 300 in D20.
    AListKas& k = Check(T(2026, 3, 5, 12), 1, 1, 0, "Анна");
    k.Klient = 3;
    Line(k, 1, "Суп", 2, 150);
    // A removed dish at 13:40 on table 4, check 17: B24 joins them as "4 - 17" and C24 holds time
    // then date.
    Removed(T(2026, 3, 5, 13, 40), 4, 17, "Чай", 1, "ошибка", 1);

    // true makes the close's own workbook; false makes a copy with "_copy" in its name, as the
    // file-name test shows.
    const QString path = MakeDayCloseWorkbook(z, true);
    // On failure the dialog messages are printed, since they carry the save error.
    ASSERT_FALSE(path.isEmpty()) << messages().join("|").toStdString();
    EXPECT_EQ(TheDialogExchange().DialogText2, path);
    EXPECT_EQ(viewer.opened, QStringList{path});
    const QJsonObject sheet = read(path);
    const QJsonObject cells = sheet["cells"].toObject();
    // Expected text, font size, bold and horizontal alignment; every cell is also checked for the
    // report font and vertical centering.
    struct Cell {
        const char* ref;
        QString value;
        double size;
        bool bold;
        const char* h;
    };
    // Start and end each as HH:MM, two spaces and the long date, joined by " - ".
    const QString period = FormatTimeHM(z.VremNach) + "  " + FormatDateLong(z.VremNach) + " - " +
                           FormatTimeHM(z.VremZkr) + "  " + FormatDateLong(z.VremZkr);
    // A3 carries the shift as "№1"; the close date on its own goes to DatZ in the printed report.
    const Cell expected[] = {
        {"A1", "Кафе «Ромашка»", 12, true, "center"},
        {"A2", UiLine(UiLineId::BalanceReport), 11, false, "center"},
        {"A3", UiLine(UiLineId::CashDay) + ": 05.03.2026 №1", 11, false, "center"},
        {"A4", period, 11, false, "center"},
        {"B6", UiLine(UiLineId::OrderCount), 12, true, "center"},
        {"D6", UiLine(UiLineId::Sum), 12, true, "center"},
        {"A7", UiLine(132), 12, true, "left"}, // "Оплачено"
        {"B7", "12", 12, false, "center"},
        {"C7", "30", 12, false, "center"},
        {"A8", UiLine(505), 12, true, "left"}, // "Скидки на чек"
        {"A10", UiLine(UiLineId::CashIn), 12, true, "left"},
        {"B10", "0", 12, false, "center"},
        {"A13", UiLine(UiLineId::ClosedBy) + " Ольга", 12, true, "left"},
        {"A14", UiLine(UiLineId::Cash), 10, true, "left"},
        {"A16", UiLine(UiLineId::AdvanceBonus), 10, true, "left"},
        {"A18", UiLine(UiLineId::OrdersByWorker), 12, true, "left"},
        {"A19", UiLine(UiLineId::Worker), 12, true, "center"},
        {"A20", "Анна", 12, false, "left"},
        {"B20", "1", 12, false, "center"},
        {"C20", "3", 12, false, "center"},
        {"A22", UiLine(UiLineId::RemovedDishesList), 12, true, "left"},
        {"B23", UiLine(UiLineId::Table) + "   " + UiLine(UiLineId::CheckNumber), 10, true, "center"},
        {"A24", "Чай", 10, false, "left"},
        {"B24", "4 - 17", 10, false, "center"},
        {"C24", "13:40 05.03.2026", 10, false, "center"},
        {"H24", UiLine(UiLineId::Yes), 10, false, "center"},
    };
    // SCOPED_TRACE names the cell in each failure; a missing cell reads as an empty object, so its
    // value "" and size 0 fail the checks.
    for (const Cell& c : expected) {
        SCOPED_TRACE(c.ref);
        const QJsonObject cell = cells[QLatin1String(c.ref)].toObject();
        EXPECT_EQ(Str(cell["value"]), c.value);
        EXPECT_DOUBLE_EQ(cell["size"].toDouble(), c.size);
        EXPECT_EQ(cell["bold"].toBool(), c.bold);
        EXPECT_EQ(Str(cell["h"]), QLatin1String(c.h));
        EXPECT_EQ(Str(cell["font"]), "DejaVu Sans");
        EXPECT_EQ(Str(cell["v"]), "center");
    }
    // Money cells are numbers with a money format: a spreadsheet sums them.
    const struct {
        const char* ref;
        double amount;
        double size;
        bool bold;
        const char* format;
    } money[] = {
        {"D7", 12345.67, 12, false, "0.00"},
        {"D8", 150.5, 12, false, "0.00"},
        {"D11", 0, 12, false, "0.00"},
        {"D13", 12000, 14, true, "0.00\" руб.\""},
        {"D14", 7000, 10, true, "0.00\" руб.\""},
        {"D15", 5000, 10, true, "0.00\" руб.\""},
        {"D20", 300, 12, false, "0.00"},
    };
    // Each amount must be a JSON double, not text; the currency unit appears only in the formats
    // of the bold close rows D13 to D15, and D13 alone is size 14.
    for (const auto& c : money) {
        SCOPED_TRACE(c.ref);
        const QJsonObject cell = cells[QLatin1String(c.ref)].toObject();
        EXPECT_TRUE(cell["value"].isDouble());
        EXPECT_DOUBLE_EQ(cell["value"].toDouble(), c.amount);
        EXPECT_EQ(Str(cell["numfmt"]), QString::fromUtf8(c.format));
        EXPECT_DOUBLE_EQ(cell["size"].toDouble(), c.size);
        EXPECT_EQ(cell["bold"].toBool(), c.bold);
        EXPECT_EQ(Str(cell["h"]), "right");
    }
    // The row caption in A7 wraps instead of widening column A.
    EXPECT_TRUE(cells["A7"].toObject()["wrap"].toBool());
    EXPECT_FALSE(cells.contains("A12"));
    // The first entry of A6's border list and the fourth of H24's are hair lines.
    EXPECT_EQ(cells["A6"].toObject()["border"].toArray()[0].toString(), "hair");
    EXPECT_EQ(cells["H24"].toObject()["border"].toArray()[3].toString(), "hair");
    QStringList merges;
    for (const QJsonValue& m : sheet["merges"].toArray())
        merges << m.toString();
    // Merges in written order: the four title rows over A:D, then C:D in the removed-dishes header
    // and row.
    EXPECT_EQ(merges, (QStringList{"A1:D1", "A2:D2", "A3:D3", "A4:D4", "C23:D23", "C24:D24"}));
    const QJsonObject widths = sheet["widths"].toObject();
    // Widths are compared within one unit, as they follow from measured text.
    EXPECT_NEAR(widths["A"].toDouble(), 32, 1);
    EXPECT_NEAR(widths["G"].toDouble(), 17, 1);
    const QJsonObject margins = sheet["margins"].toObject();
    // Margins are stored in inches; × 72 gives points, here 12 pt left and 71 pt top.
    EXPECT_NEAR(margins["left"].toDouble() * 72, 12, 0.01);
    EXPECT_NEAR(margins["top"].toDouble() * 72, 71, 0.01);
    // The report's rows are freed afterwards.
    EXPECT_TRUE(TheModel().ListOtch2.empty());
    EXPECT_TRUE(TheModel().ListUdalBlZDen.empty());
}

// With only payment ways on, 0.004 cash and no ListOB entry, D10 and D11 read 0 and D11 is still a
// number; rows 14 to 18 are not written.
TEST_F(DayCloseTest, WorkbookLeavesOutWhatTheCloseDoesNotHave) {
    TheSettings().IspSposOpl = true;
    AListZDen z = Close();
    z.Nalich = 0.004;
    Period(z.VremNach, z.VremZkr);
    const QString path = MakeDayCloseWorkbook(z, true);
    const QJsonObject cells = read(path)["cells"].toObject();
    EXPECT_DOUBLE_EQ(cells["D10"].toObject()["value"].toDouble(), 0);
    EXPECT_DOUBLE_EQ(cells["D11"].toObject()["value"].toDouble(), 0);
    EXPECT_TRUE(cells["D11"].toObject()["value"].isDouble());
    for (const char* gone : {"A14", "A15", "A16", "A17", "A18"})
        EXPECT_FALSE(cells.contains(gone)) << gone;
}

// File names: the first shift has no number, shift 2 gets " №2", and a copy gets "_copy"; all go
// to the program's folder under Documents.
TEST_F(DayCloseTest, FileNamesOfShiftsAndCopies) {
    const QString folder = home.path() + "/Documents/" + DocumentsFolderName();
    AListZDen z = Close();
    Period(z.VremNach, z.VremZkr);
    const QString first = MakeDayCloseWorkbook(z, true);
    z.Smena = 2;
    const QString second = MakeDayCloseWorkbook(z, true);
    // Back to shift 1, so the copy's name carries no shift number.
    z.Smena = 1;
    const QString copy = MakeDayCloseWorkbook(z, false);
    EXPECT_EQ(first, folder + "/" + UiLine(UiLineId::CashDayClose) + " 05.03.2026.xlsx");
    EXPECT_EQ(second, folder + "/" + UiLine(UiLineId::CashDayClose) + " 05.03.2026 №2.xlsx");
    EXPECT_EQ(copy, folder + "/" + UiLine(UiLineId::CashDayClose) + " 05.03.2026_copy.xlsx");
    for (const QString& p : {first, second, copy})
        EXPECT_TRUE(QFile::exists(p)) << p.toStdString();
    // Saving also places a .desktop link named after the folder on the Desktop.
    EXPECT_TRUE(QFile::exists(home.path() + "/Desktop/" + QFileInfo(folder).fileName() + ".desktop"));

    // Printed instead of shown when reports go to the printer.
    TheSettings().VivodEkran = false;
    TheSettings().PrinterOtchet = QStringLiteral("Reports");
    // Messages are cleared before each step so only that step's messages are compared.
    dialogs.messages.clear();
    MakeDayCloseWorkbook(z, true);
    EXPECT_EQ(viewer.printed, QStringList{first + "|Reports"});
    // The user reads where the printed workbook was saved.
    const QString savedAt = ProgramText(ProgramTextId::FileSavedAt).arg(QDir::toNativeSeparators(first));
    EXPECT_EQ(savedAt, "Файл сохранён: " + first);
    EXPECT_EQ(messages(), QStringList{savedAt});
    // No spreadsheet program: the workbook is still saved, and the user told.
    viewer.installed = false;
    dialogs.messages.clear();
    // The file is removed first, so the assertion that it exists proves a new save.
    QFile::remove(first);
    EXPECT_EQ(MakeDayCloseWorkbook(z, true), first);
    EXPECT_TRUE(QFile::exists(first));
    // Without a spreadsheet program, the notice comes before the saved-at line.
    EXPECT_EQ(messages(), (QStringList{UiLine(UiLineId::ExcelNeeded), savedAt}));
    // Shown on the screen: the sheet window names the file, no message.
    viewer.installed = true;
    TheSettings().VivodEkran = true;
    dialogs.messages.clear();
    MakeDayCloseWorkbook(z, true);
    EXPECT_TRUE(messages().isEmpty());
}

// Documents is turned into a plain file, so the program's folder cannot be made: an empty path, a
// filled error, no path in DialogText2, one message and nothing opened.
TEST_F(DayCloseTest, AFailedSaveIsReported) {
    // The documents folder is a file: no folder can be made in it.
    QDir(home.path()).rmdir("Documents");
    QFile blocker(home.path() + "/Documents");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    AListZDen z = Close();
    QString error;
    EXPECT_EQ(MakeDayCloseWorkbook(z, true, &error), "");
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(TheDialogExchange().DialogText2, "");
    EXPECT_EQ(messages().size(), 1);
    EXPECT_TRUE(viewer.opened.isEmpty());
}

// With SpisKuh on, soup (2 × 100) and borscht (1 × 90) fall to the kitchen station row: quantity
// 3, sum 290; wine (4 × 50) goes to the bartender row.
TEST_F(DayCloseTest, ReportVariablesAndResponsibleRows) {
    TheSettings().SpisKuh = true;
    TheSettings().IspDanBO = true;
    TheModel().ListOB.push_back(std::make_unique<AListOB>());
    Station(1, "Горячий цех");
    AListZDen z = Close();
    // The period still starts at 10:00, while DatZ below comes from the close time alone.
    z.VremNach = 0; // no start time: the period text is the close alone
    Period(T(2026, 3, 5, 10), z.VremZkr);
    AListKas& k = Check(T(2026, 3, 5, 12), 1, 1, 0, "Анна");
    k.Klient = 3;
    k.Sum_Itg = 440;
    Line(k, 1, "Суп", 2, 100, 0, 0, 1);
    Line(k, 2, "Борщ", 1, 90, 0, 0, 1);
    Line(k, 3, "Вино", 4, 50, 0, 1, 0);
    // Rows are built and freed here by hand; PrintDayCloseReport builds and frees its own, as the
    // empty ListOtchOtv at the end shows.
    BuildDayCloseRows(z);
    EXPECT_EQ(Names(TheModel().ListOtchOtv), (QStringList{"Кухня - Горячий цех", "Бармен"}));
    EXPECT_DOUBLE_EQ(TheModel().ListOtchOtv[0]->Kol, 3);
    EXPECT_DOUBLE_EQ(TheModel().ListOtchOtv[0]->Cena, 290);
    // Dish rows come in the order wine, soup, borscht, not in the order of the check's lines.
    EXPECT_EQ(Names(TheModel().ListOtchBl), (QStringList{"Вино", "Суп", "Борщ"}));
    FreeDayCloseRows();

    PrintDayCloseReport(z);
    ASSERT_EQ(sink.jobs.size(), 1u);
    Report& r = TheReportComponents().frxReport_ZakitKassi;
    EXPECT_EQ(Var(r, "DatZ"), FormatTimeHM(z.VremZkr) + "  " + FormatDateLong(z.VremZkr));
    // Unlike A3 of the workbook, KassDen has no shift number.
    EXPECT_EQ(Var(r, "KassDen"), UiLine(UiLineId::CashDay) + ": 05.03.2026");
    EXPECT_EQ(Var(r, "Summa"), "12345.67");
    EXPECT_EQ(Var(r, "ZakKsSumbn"), "5000.00");
    const QStringList texts = sink.jobs[0].textList();
    for (const char* t : {"Кухня - Горячий цех", "Бармен", "Вино", "12345.67", "Закрыл кассу: Ольга"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
    // The workers' rows of the close: name, checks, guests and sum.
    const qsizetype worker = texts.indexOf("Анна");
    ASSERT_GE(worker, 0) << texts.join("|").toStdString();
    // The worker's sum is 290 + 200 = 490.00 from the lines, not the check's Sum_Itg of 440.
    EXPECT_EQ(texts.mid(worker, 4), (QStringList{"Анна", "1", "3", "490.00"}));
    EXPECT_TRUE(TheModel().ListOtchOtv.empty());
}

TEST_F(DayCloseTest, EarlierCloseShownAgainOrNotFound) {
    // Two shifts of 5 March and one of 6 March; the close's own checks come
    // from the history.
    for (const auto& [day, shift] : {std::pair{5, 1}, {5, 2}, {6, 1}}) {
        auto z = std::make_unique<AListZDen>(Close());
        z->KasDen = qint32(T(2026, 3, day));
        z->Smena = quint8(shift);
        z->VremNach = T(2026, 3, day, shift == 1 ? 10 : 16);
        z->VremZkr = T(2026, 3, day, shift == 1 ? 15 : 23);
        TheModel().ListZDen.push_back(std::move(z));
    }
    auto k = std::make_unique<AListKas>();
    k->Dat = T(2026, 3, 5, 18);
    k->NChek = 3;
    Line(*k, 1, "Солянка", 1, 200);
    TheModel().ListKasIstr.push_back(std::move(k));
    // A period check of 1 March with its PLStol cleared gets the line "Чужое", which must not
    // appear in the earlier close.
    Check(T(2026, 3, 1, 12), 1, 1, 0).PLStol.clear();
    Line(*TheModel().ListKasPeriod.back(), 2, "Чужое", 1, 10);
    // With ZK2 on, an earlier close prints the report instead of a workbook.
    TheSettings().ZK2 = true;
    struct Case {
        int day, shift;
        bool shown;
    } cases[] = {{5, 2, true}, {5, 3, false}, {7, 1, false}};
    // Shift 3 of 5 March and any shift of 7 March have no close, so only the not-found message
    // follows and no job is printed.
    for (const Case& c : cases) {
        sink.jobs.clear();
        dialogs.messages.clear();
        ShowEarlierDayClose(QDate(2026, 3, c.day), c.shift);
        if (!c.shown) {
            EXPECT_TRUE(sink.jobs.empty()) << c.day << " " << c.shift;
            EXPECT_EQ(messages(), QStringList{UiLine(UiLineId::NoSuchCashDate)});
            continue;
        }
        ASSERT_EQ(sink.jobs.size(), 1u);
        EXPECT_TRUE(sink.jobs[0].textList().contains("Солянка"));
        EXPECT_FALSE(sink.jobs[0].textList().contains("Чужое"));
        // Showing an earlier close sets the dialog period to that close's own times.
        EXPECT_DOUBLE_EQ(TheDialogExchange().PeriodStart, T(2026, 3, 5, 16));
        EXPECT_DOUBLE_EQ(TheDialogExchange().PeriodEnd, T(2026, 3, 5, 23));
    }
    // The workbook of an earlier close is a copy, never the close's own file.
    TheSettings().ZK2 = false;
    ShowEarlierDayClose(QDate(2026, 3, 5), 1);
    EXPECT_TRUE(TheDialogExchange().DialogText2.endsWith("_copy.xlsx"));
}

// The day-close workbook in the program's own sheet window shows every
// amount whole: the bold total with its currency unit widens its column.
TEST_F(DayCloseTest, TheWorkbookOnScreenShowsEveryAmountWhole) {
    Settings& s = TheSettings();
    s.Dob_DE = true;
    s.Dob_DE_Text = QStringLiteral("руб.");
    s.IspSposOpl = true;
    s.ZK2 = false;           // the workbook, not the report
    // No viewer is set, so the workbook opens in the program's own sheet window, which the handler
    // below inspects.
    SetSheetViewer(nullptr); // in the program's own sheet window
    auto z = std::make_unique<AListZDen>(Close());
    // A close sum of 5271.5 with its currency unit is the widest amount the total row shows.
    z->SummaZkr = 5271.5;
    z->Nalich = 4271.5;
    TheModel().ListZDen.push_back(std::move(z));
    int amounts = 0;
    // For each single-column cell that holds an amount, its text width plus the focus-frame margin
    // on both sides must fit the column.
    dialogs.dialogHandlers.push_back([&amounts](QDialog& d) {
        auto* table = d.findChild<QTableWidget*>(QStringLiteral("SheetTable"));
        EXPECT_NE(table, nullptr);
        if (!table)
            return int(QDialog::Rejected);
        // The style's horizontal focus-frame margin plus one pixel, taken on both sides of the
        // text.
        const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
        // An optional minus, digits and spaces, a point and two decimals, then a space or the end,
        // so "5 271.50 руб." matches.
        static const QRegularExpression amount(QStringLiteral("^-?[0-9 ]+\\.[0-9]{2}( |$)"));
        for (int r = 0; r < table->rowCount(); ++r)
            for (int c = 0; c < table->columnCount(); ++c) {
                const QTableWidgetItem* item = table->item(r, c);
                if (!item || !amount.match(item->text()).hasMatch() || table->columnSpan(r, c) > 1)
                    continue;
                ++amounts;
                EXPECT_LE(QFontMetrics(item->font()).horizontalAdvance(item->text()) + 2 * margin,
                          table->columnWidth(c))
                    << item->text().toStdString() << (item->font().bold() ? " bold" : "");
            }
        // Rejecting closes the window once every cell has been measured.
        return int(QDialog::Rejected);
    });
    ShowEarlierDayClose(QDate(2026, 3, 5), 1);
    EXPECT_EQ(dialogs.dialogs, QStringList{"SheetView"});
    // At least seven amounts must have been measured, so the check cannot pass on an empty table.
    EXPECT_GE(amounts, 7);
}

TEST_F(DayCloseTest, MenuSheetReadsBack) {
    Settings& s = TheSettings();
    s.Name_Firm = QStringLiteral("ООО «Вкус»");
    s.Dolz1 = QStringLiteral("Директор");
    s.FIO1 = QStringLiteral("Иванов И. И.");
    s.Dolz2 = QString();
    s.Dolz3 = QStringLiteral("Повар");
    s.FIO3 = QStringLiteral("Петров П. П.");
    // Adds a dish type with dishes given as name, portion, price and in-use flag.
    auto tip = [](const char* name, bool inUse, std::vector<std::tuple<const char*, double, double, bool>> dishes) {
        auto t = std::make_unique<AListTip>();
        t->Naim_Tip = QString::fromUtf8(name);
        t->Tip_Isp = inUse;
        for (const auto& [n, porc, price, use] : dishes) {
            auto b = std::make_unique<AListBl>();
            b->Naim_Bl = QString::fromUtf8(n);
            b->Porciy = porc;
            b->Cena = price;
            b->Blud_Isp = use;
            t->Bludi.push_back(std::move(b));
        }
        TheModel().ListTip.push_back(std::move(t));
    };
    // Only dishes in use are listed: "Уха" is skipped; portion 0.25 is written as "0,25" in B8.
    tip("Супы", true, {{"Борщ", 300, 120.5, true}, {"Уха", 250, 200, false}, {"Солянка", 0.25, 180, true}});
    // Neither this type, whose one dish is unused, nor the unused drinks type adds rows, which is
    // why C9 stays empty.
    tip("Закрытые", true, {{"Старое", 1, 1, false}});
    tip("Напитки", false, {{"Чай", 200, 30, true}});
    Spreadsheet sheet;
    // FillMenuSheet returns the last row it wrote, 12 here, after the signature lines.
    const int last = FillMenuSheet(sheet);
    EXPECT_EQ(last, 12);
    const QString path = dir.path() + "/menu.xlsx";
    // The last row is passed on before the sheet is saved and read back.
    PrepareSheetForFinish(sheet, false, last);
    sheet.save(path);
    const QJsonObject cells = read(path)["cells"].toObject();
    const std::pair<const char*, QString> expected[] = {{"B1", "ООО «Вкус»"},
                                                        {"C3", UiLine(UiLineId::MenuTitle)},
                                                        {"B5", UiLine(UiLineId::PortionGrams)},
                                                        {"C5", UiLine(UiLineId::DishOrItemName)},
                                                        {"D5", UiLine(UiLineId::Price)},
                                                        {"C6", "Супы"},
                                                        {"B7", "300"},
                                                        {"C7", "Борщ"},
                                                        {"B8", "0,25"},
                                                        {"C8", "Солянка"},
                                                        {"B10", "Директор  Иванов И. И. _____________"},
                                                        {"B12", "Повар  Петров П. П. _____________"}};
    for (const auto& [ref, value] : expected)
        EXPECT_EQ(Str(cells[QLatin1String(ref)].toObject()["value"]), value) << ref;
    EXPECT_FALSE(cells.contains("C9"));
    // The price is a number with the money format.
    EXPECT_DOUBLE_EQ(cells["D7"].toObject()["value"].toDouble(), 120.5);
    EXPECT_TRUE(cells["D7"].toObject()["value"].isDouble());
    EXPECT_EQ(Str(cells["D7"].toObject()["numfmt"]), "0.00");
    EXPECT_EQ(cells["B6"].toObject()["border"].toArray()[0].toString(), "hair");

    // The launcher shows it; without a spreadsheet program only the line.
    LinkBar_KasItems9Click();
    EXPECT_EQ(viewer.opened.size(), 1);
    viewer.installed = false;
    LinkBar_KasItems9Click();
    EXPECT_EQ(viewer.opened.size(), 1);
}

// A template file named in ZK replaces the built-in day-close layout once the report components
// are recreated and the templates loaded.
TEST_F(DayCloseTest, ATemplateFileReplacesTheBuiltInLayout) {
    // A template of our own with one of the report's variables.
    Report own;
    auto page = std::make_unique<ReportPage>();
    auto band = std::make_unique<ReportBand>();
    band->kind = BandKind::ReportTitle;
    auto memo = std::make_unique<ReportObject>();
    memo->rect = QRectF(0, 0, 100, 6);
    memo->text = QStringLiteral("Итог смены [Summa]");
    band->objects.push_back(std::move(memo));
    page->bands.push_back(std::move(band));
    own.layout().pages.push_back(std::move(page));
    // Only the file name goes into ZK; the template is saved where that name is looked up.
    own.saveToFile(dir.path() + "/zk.fr3");

    TheSettings().ZK = QStringLiteral("zk.fr3");
    DestroyReportComponents();
    CreateReportComponents();
    // Templates are loaded before the report components are prepared.
    LoadCheckTemplates(); // at start, before any report ran
    PrepareReportComponents();
    AListZDen z = Close();
    PrintDayCloseReport(z);
    ASSERT_EQ(sink.jobs.size(), 1u);
    // The template's single text is all that prints, with [Summa] replaced by the close total
    // 12345.67.
    EXPECT_EQ(sink.jobs[0].textList(), QStringList{"Итог смены 12345.67"});
    // Back to the built-in layout, which the report components now hold.
    TheReportComponents().frxReport_ZakitKassi.resetToBuiltIn();
    PrintDayCloseReport(z);
    ASSERT_EQ(sink.jobs.size(), 2u);
    EXPECT_TRUE(sink.jobs[1].textList().contains("Системный балансовый отчёт"));
}
