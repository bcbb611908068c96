// Exports: every format writes a readable file holding the report's texts;
// the table exports keep rows and columns; a file that cannot be written
// raises.
#include "report_fixture.h"

#include "platform/report/report_export.h"
#include "platform/report/report_expression.h"
#include "support/workbook_reader.h"

#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

namespace {
// TwoColumnReport builds a report of `rows` rows from dataset D: a header band with two titles,
// then one master-data band per row with two memos and a line under them. pageHeight goes into the
// page's height attribute. Prepare is called before returning, while ds, whose address was given
// to the report, still exists.
PreparedReport TwoColumnReport(int rows, double pageHeight = 0) {
    Report r(QStringLiteral("frxReport_Export"));
    r.ReportName = QStringLiteral("Отчёт");
    Rows data;
    for (int i = 0; i < rows; ++i)
        data.push_back({{"a", QStringLiteral("Блюдо \"%1\"; <b>").arg(i)}, {"b", QString::number(i * 10 + 0.5)}});
    RowsDataSet ds(QStringLiteral("D"), data);
    r.addDataSet(&ds.ds);
    // In the memo texts, &quot; is the XML-escaped quote around the field name, so the memo reads
    // [D."a"]. The header memo h2 and the data memo b are right-aligned.
    LoadXml(
        r,
        Wrap(QStringLiteral("height=\"%1\"").arg(pageHeight),
             QStringLiteral(
                 "<band kind=\"header\" name=\"H\" height=\"6\">"
                 "<memo name=\"h1\" x=\"0\" y=\"0\" width=\"60\" height=\"6\">Наименование</memo>"
                 "<memo name=\"h2\" x=\"70\" y=\"0\" width=\"30\" height=\"6\" align=\"right\">Сумма</memo></band>"
                 "<band kind=\"master-data\" name=\"MD\" height=\"6\" dataset=\"D\">"
                 "<memo name=\"a\" x=\"0\" y=\"0\" width=\"60\" height=\"6\">[D.&quot;a&quot;]</memo>"
                 "<memo name=\"b\" x=\"70\" y=\"0\" width=\"30\" height=\"6\" align=\"right\">[D.&quot;b&quot;]</memo>"
                 "<line name=\"l\" x=\"0\" y=\"5.9\" width=\"100\" height=\"0\"/></band>")));
    return r.Prepare();
}

// A file that cannot be opened gives an empty array. A missing export then fails the content
// checks that follow instead of throwing.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST(ReportExport, EveryFormatWritesItsFile) {
    QTemporaryDir dir;
    const PreparedReport report = TwoColumnReport(3, 40); // 40 mm pages: two pages
    ASSERT_EQ(report.pages.size(), 2u);
    auto path = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };

    ExportPdf(report, path("r.pdf"));
    EXPECT_TRUE(ReadAll(path("r.pdf")).startsWith("%PDF"));

    // ExportImages writes one file per page, with _1, _2, ... put before the suffix, and returns
    // their paths in page order.
    const QStringList pngs = ExportImages(report, path("r.png"), "PNG", 100);
    ASSERT_EQ(pngs, (QStringList{path("r_1.png"), path("r_2.png")}));
    const QImage page1(pngs[0]);
    // The third argument acts as dots per inch. A 210 mm wide page at 100 dpi is ceil(210 / 25.4 ×
    // 100) = ceil(826.77) = 827 pixels.
    EXPECT_EQ(page1.width(), int(std::ceil(210 / 25.4 * 100)));
    EXPECT_EQ(ExportImages(report, path("r.jpg"), "JPG", 50).size(), 2);
    EXPECT_FALSE(QImage(path("r_2.jpg")).isNull());

    ExportHtml(report, path("r.html"));
    const QString html = QString::fromUtf8(ReadAll(path("r.html")));
    // HTML turns the quote, < and > of the row text into entities. There is one element of class
    // "page" per prepared page.
    EXPECT_TRUE(html.contains(QStringLiteral("Блюдо &quot;0&quot;; &lt;b&gt;")));
    EXPECT_EQ(html.count(QStringLiteral("class=\"page\"")), 2);

    ExportCsv(report, path("r.csv"));
    // The first three bytes of the file are skipped before decoding and splitting.
    const QString csv = QString::fromUtf8(ReadAll(path("r.csv")).mid(3));
    // Rows end in CRLF and cells are split by ';'. A text with ';' or '"' is quoted, with its
    // inner quotes doubled, while the numbers stay bare. The header titles come out once, as the
    // first row.
    EXPECT_EQ(csv.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts),
              (QStringList{"Наименование;Сумма", "\"Блюдо \"\"0\"\"; <b>\";0.5", "\"Блюдо \"\"1\"\"; <b>\";10.5",
                           "\"Блюдо \"\"2\"\"; <b>\";20.5"}));

    ExportText(report, path("r.txt"));
    const QString text = QString::fromUtf8(ReadAll(path("r.txt")));
    EXPECT_TRUE(text.contains(QStringLiteral("Наименование")));
    EXPECT_TRUE(text.contains(u'\f')); // pages apart

    ExportRtf(report, path("r.rtf"));
    const QByteArray rtf = ReadAll(path("r.rtf"));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.contains("\\u1041?")); // Б as a Unicode escape

    ExportXlsx(report, path("r.xlsx"));
    const QByteArray xlsx = ReadAll(path("r.xlsx"));
    EXPECT_TRUE(xlsx.startsWith("PK"));
    // The shared strings are checked only when unzip runs and succeeds. Otherwise the workbook is
    // checked only for the PK signature of its zip.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"),
                {QStringLiteral("-p"), path("r.xlsx"), QStringLiteral("xl/sharedStrings.xml")});
    if (unzip.waitForFinished(5000) && unzip.exitCode() == 0) {
        const QString strings = QString::fromUtf8(unzip.readAllStandardOutput());
        EXPECT_TRUE(strings.contains(QStringLiteral("Наименование")));
        EXPECT_FALSE(strings.contains(QStringLiteral(">10.5<"))); // numbers are numbers
    }
}

TEST(ReportExport, FormatsBySuffixAndUnwritablePaths) {
    bool ok = false;
    // The suffix is matched without regard to case. The ok flag tells whether the suffix named a
    // format, and the return value is ignored when it did not.
    EXPECT_EQ(ExportFormatOfSuffix(QStringLiteral("XLSX"), ok), ExportFormat::Xlsx);
    EXPECT_TRUE(ok);
    ExportFormatOfSuffix(QStringLiteral("doc"), ok);
    EXPECT_FALSE(ok);
    const PreparedReport report = TwoColumnReport(1);
    // Writing into a folder that does not exist must throw ReportError for each of these formats.
    // The format's number is added to the failure message.
    for (ExportFormat f :
         {ExportFormat::Pdf, ExportFormat::Csv, ExportFormat::Xlsx, ExportFormat::Html, ExportFormat::Png})
        EXPECT_THROW(ExportReport(report, f, QStringLiteral("/nonexistent-folder/x.out")), ReportError) << int(f);
}

TEST(ReportExport, ChartBarsCarryTheirValues) {
    QTemporaryDir dir;
    Report r(QStringLiteral("frxReport_Chart"));
    RowsDataSet ds(QStringLiteral("D"), {{{"a", "Пн"}, {"b", "1250"}}, {{"a", "Вт"}, {"b", "87.5"}}});
    r.addDataSet(&ds.ds);
    LoadXml(r, Wrap(QString(), QStringLiteral("<band kind=\"header\" name=\"H\" height=\"60\">"
                                              "<chart name=\"C\" x=\"0\" y=\"0\" width=\"120\" height=\"60\" "
                                              "dataset=\"D\" label-field=\"a\" value-field=\"b\"/></band>")));
    const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
    ExportPdf(r.Prepare(), pdf);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // Unlike unzip above, pdftotext is required: if it cannot run, waitForFinished fails and so
    // does the test.
    ASSERT_TRUE(p.waitForFinished(10000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // "87.50" expects 87.5 to be printed with two decimals. "1250" would also match a text such as
    // "1250.00".
    for (const char* shown : {"Пн", "Вт", "1250", "87.50"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << ": " << text.toStdString();
}

TEST(ReportExport, CsvCellsAreQuotedAndNeverRunAsFormulas) {
    // Cells with ';', '"', a newline or a carriage return are quoted, with their quotes doubled. A
    // leading =, +, @ or - that could start a formula gets an apostrophe in front, but "-200.00",
    // a plain number, and "1 250,50" stay as they are. The =HYPERLINK case is both prefixed and
    // quoted.
    const std::pair<const char*, const char*> cases[] = {
        {"Борщ", "Борщ"},
        {"a;b", "\"a;b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"one\ntwo", "\"one\ntwo\""},
        {"one\rtwo", "\"one\rtwo\""},
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"+1+cmd", "'+1+cmd"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"-2+3", "'-2+3"},
        {"-200.00", "-200.00"},
        {"+7 900", "'+7 900"},
        {"1 250,50", "1 250,50"},
        {"", ""},
    };
    for (const auto& [cell, written] : cases)
        EXPECT_EQ(CsvCell(QString::fromUtf8(cell)), QString::fromUtf8(written)) << cell;
}

// A page painted as the printer and the exports paint it: each text in its
// own font and colour, every frame edge and line where it lies, whatever
// order the items come in.
TEST(ReportExport, PaintsFramesLinesAndTextsOfEveryItem) {
    PreparedPage page;
    page.width = 100;
    page.height = 40;
    // Each text item lies at y 5 to 15 mm and is 40 mm wide. frame is a bitmask of edges: the
    // checks below read bit 8 as the bottom edge.
    const auto text = [&](double x, const char* t, QColor color, bool bold, int frame) {
        PreparedItem it;
        it.rect = QRectF(x, 5, 40, 10);
        it.text = QString::fromUtf8(t);
        it.fontFamily = QStringLiteral("DejaVu Sans");
        it.fontSize = 14;
        it.bold = bold;
        it.color = color;
        it.frame = frame;
        it.frameWidth = 0.5;
        page.items.push_back(it);
    };
    text(5, "ЖЖЖ", Qt::red, false, 1 | 2 | 4 | 8);
    PreparedItem line;
    line.kind = ItemKind::Line;
    line.rect = QRectF(5, 30, 90, 0);
    line.color = Qt::blue;
    line.lineWidth = 0.5;
    page.items.push_back(line);
    // The second text is added after the line, so the items do not come grouped by kind.
    text(55, "ЖЖЖ", Qt::darkGreen, true, 8);
    const QImage img = RenderPageImage(page, 100);
    // s is pixels per millimetre at 100 dpi, about 3.937. For example, at(50, 30) reads pixel
    // (196, 118).
    const double s = 100 / 25.4;
    const auto at = [&](double xmm, double ymm) { return img.pixelColor(int(xmm * s), int(ymm * s)); };
    const auto count = [&](double x0, double x1, auto test) {
        int n = 0;
        // Rows run from int(19.69) + 2 = 21 to int(59.06) − 2 = 57, which keeps the top and bottom
        // frame edges of each cell out of the count.
        for (int x = int(x0 * s); x < int(x1 * s); ++x)
            for (int y = int(5 * s) + 2; y < int(15 * s) - 2; ++y)
                n += test(img.pixelColor(x, y));
        return n;
    };
    // The frame: all four edges of the first cell, the bottom one of the second.
    for (const auto& [x, y] : {std::pair{5.0, 10.0}, {45.0, 10.0}, {25.0, 5.0}, {25.0, 15.0}, {75.0, 15.0}})
        EXPECT_LT(at(x, y).lightness(), 100) << x << " " << y;
    EXPECT_GT(at(75, 5).lightness(), 200); // the second cell has no top edge
    // The line at y = 30 mm must be blue there, not dark or red.
    EXPECT_GT(at(50, 30).blue(), 150);
    EXPECT_LT(at(50, 30).red(), 100);
    // Each text in its own colour inside its cell.
    EXPECT_GT(count(6, 44, [](QColor c) { return c.red() > 150 && c.green() < 100; }), 20);
    EXPECT_GT(count(56, 94, [](QColor c) { return c.green() > 60 && c.red() < 60 && c.blue() < 60; }), 20);
}

namespace {
// An empty string comes back when the program does not start or does not finish within 30 s. The
// callers' checks then fail on the empty output.
QString RunTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

// A long report is painted in parts on several threads and joined: the file
// is still one document with every page in its place, its fonts embedded,
// and the progress ends at the last page.
TEST(ReportExport, ALongPdfIsOneDocumentWithEveryPageInOrder) {
    // Two report lengths at 40 mm pages, one short and one long, so both a small and a large page
    // count go through the export.
    for (const int rows : {20, 400}) {
        SCOPED_TRACE(rows);
        QTemporaryDir dir;
        const PreparedReport report = TwoColumnReport(rows, 40);
        const int pages = int(report.pages.size());
        const QString pdf = dir.filePath(QStringLiteral("long.pdf"));
        std::vector<std::pair<int, int>> told;
        // The callback records every (done, total) pair in the order it is reported.
        ExportPdf(report, pdf, [&](int done, int total) { told.emplace_back(done, total); });

        EXPECT_TRUE(RunTool(QStringLiteral("pdfinfo"), {pdf})
                        .contains(QRegularExpression(QStringLiteral("\\nPages:\\s+%1\\n").arg(pages))));
        const QStringList fonts =
            RunTool(QStringLiteral("pdffonts"), {pdf}).split(u'\n', Qt::SkipEmptyParts).mid(2); // past the heads
        ASSERT_FALSE(fonts.isEmpty());
        for (const QString& font : fonts)
            EXPECT_TRUE(font.contains(QRegularExpression(QStringLiteral("\\byes\\s+(yes|no)\\s+(yes|no)\\s+\\d+"))))
                << font.toStdString();
        const auto pageText = [&](int page) {
            return RunTool(QStringLiteral("pdftotext"),
                           {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                            pdf, QStringLiteral("-")});
        };
        // Each page holds the rows it was prepared with.
        for (const int page : {1, pages / 2 + 1, pages}) {
            const QString text = pageText(page);
            for (const PreparedItem& item : report.pages[size_t(page - 1)].items) {
                if (item.objectName != u"a")
                    continue;
                EXPECT_TRUE(text.contains(item.text)) << page << ": " << item.text.toStdString();
            }
        }
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.back(), std::make_pair(pages, pages));
        // The pairs compare lexicographically, so the done counts must never go down.
        EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    }
}

// A workbook of a report of several pages: the column heads its page header
// repeats on every page are there once, at the top; money keeps its two
// decimals as a number format, as the report shows it; whole numbers and
// texts stay as they are.
TEST(ReportExport, TheWorkbookHasItsHeadsOnceAndMoneyWithTwoDecimals) {
    Report r(QStringLiteral("frxReport_Journal"));
    r.ReportName = QStringLiteral("Журнал");
    Rows data;
    // 30 rows at 60 mm pages with a repeating page header make more than two pages. The ASSERT at
    // 274 relies on this.
    for (int i = 0; i < 30; ++i)
        data.push_back({{"a", QStringLiteral("Строка %1").arg(i)},
                        {"n", QString::number(i)},
                        {"m", QString::number(i * 10 + 0.5, 'f', 2)}});
    RowsDataSet ds(QStringLiteral("D"), data);
    r.addDataSet(&ds.ds);
    LoadXml(r,
            Wrap(QStringLiteral("height=\"60\""),
                 QStringLiteral("<band kind=\"page-header\" name=\"PH\" height=\"6\">"
                                "<memo name=\"h1\" x=\"0\" y=\"0\" width=\"60\" height=\"6\">Действие</memo>"
                                "<memo name=\"h2\" x=\"60\" y=\"0\" width=\"20\" height=\"6\">№</memo>"
                                "<memo name=\"h3\" x=\"80\" y=\"0\" width=\"30\" height=\"6\">Сумма</memo></band>"
                                "<band kind=\"master-data\" name=\"MD\" height=\"6\" dataset=\"D\">"
                                "<memo name=\"a\" x=\"0\" y=\"0\" width=\"60\" height=\"6\">[D.&quot;a&quot;]</memo>"
                                "<memo name=\"n\" x=\"60\" y=\"0\" width=\"20\" height=\"6\">[D.&quot;n&quot;]</memo>"
                                "<memo name=\"m\" x=\"80\" y=\"0\" width=\"30\" height=\"6\">[D.&quot;m&quot;]</memo>"
                                "</band>")));
    const PreparedReport report = r.Prepare();
    ASSERT_GT(report.pages.size(), 2u);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("journal.xlsx"));
    ExportXlsx(report, path);
    QString error;
    const QJsonObject cells = ReadWorkbook(path, &error)[QStringLiteral("cells")].toObject();
    ASSERT_FALSE(cells.isEmpty()) << error.toStdString();
    int heads = 0;
    // The page header prints on every page, but the workbook may hold its title only once.
    for (auto it = cells.begin(); it != cells.end(); ++it)
        if (it.value().toObject()[QStringLiteral("value")].toString() == QStringLiteral("Действие"))
            ++heads;
    EXPECT_EQ(heads, 1);
    EXPECT_EQ(cells[QStringLiteral("A1")].toObject()[QStringLiteral("value")].toString(), QStringLiteral("Действие"));
    // Row 2 is the first line: 0, 0.50; the last line is row 31.
    const QJsonObject money = cells[QStringLiteral("C31")].toObject();
    // Row 31 is i = 29, so 29 × 10 + 0.5 = 290.5. Its "0.00" format comes from the two decimals of
    // the source text, while the whole number 29 keeps General.
    EXPECT_DOUBLE_EQ(money[QStringLiteral("value")].toDouble(), 290.5);
    EXPECT_EQ(money[QStringLiteral("numfmt")].toString(), QStringLiteral("0.00"));
    const QJsonObject whole = cells[QStringLiteral("B31")].toObject();
    EXPECT_DOUBLE_EQ(whole[QStringLiteral("value")].toDouble(), 29);
    EXPECT_EQ(whole[QStringLiteral("numfmt")].toString(), QStringLiteral("General"));
    EXPECT_EQ(cells[QStringLiteral("A31")].toObject()[QStringLiteral("value")].toString(), QStringLiteral("Строка 29"));
}
