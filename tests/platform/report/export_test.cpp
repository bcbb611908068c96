// Exports: every format writes a readable file holding the report's texts;
// the table exports keep rows and columns; a file that cannot be written
// raises.
#include "report_fixture.h"

#include "platform/report/report_export.h"
#include "platform/report/report_expression.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace {
PreparedReport TwoColumnReport(int rows, double pageHeight = 0) {
    Report r(QStringLiteral("frxReport_Export"));
    r.ReportName = QStringLiteral("Отчёт");
    Rows data;
    for (int i = 0; i < rows; ++i)
        data.push_back({{"a", QStringLiteral("Блюдо \"%1\"; <b>").arg(i)}, {"b", QString::number(i * 10 + 0.5)}});
    RowsDataSet ds(QStringLiteral("D"), data);
    r.addDataSet(&ds.ds);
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

    const QStringList pngs = ExportImages(report, path("r.png"), "PNG", 100);
    ASSERT_EQ(pngs, (QStringList{path("r_1.png"), path("r_2.png")}));
    const QImage page1(pngs[0]);
    EXPECT_EQ(page1.width(), int(std::ceil(210 / 25.4 * 100)));
    EXPECT_EQ(ExportImages(report, path("r.jpg"), "JPG", 50).size(), 2);
    EXPECT_FALSE(QImage(path("r_2.jpg")).isNull());

    ExportHtml(report, path("r.html"));
    const QString html = QString::fromUtf8(ReadAll(path("r.html")));
    EXPECT_TRUE(html.contains(QStringLiteral("Блюдо &quot;0&quot;; &lt;b&gt;")));
    EXPECT_EQ(html.count(QStringLiteral("class=\"page\"")), 2);

    ExportCsv(report, path("r.csv"));
    const QString csv = QString::fromUtf8(ReadAll(path("r.csv")).mid(3));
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
    EXPECT_EQ(ExportFormatOfSuffix(QStringLiteral("XLSX"), ok), ExportFormat::Xlsx);
    EXPECT_TRUE(ok);
    ExportFormatOfSuffix(QStringLiteral("doc"), ok);
    EXPECT_FALSE(ok);
    const PreparedReport report = TwoColumnReport(1);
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
    ASSERT_TRUE(p.waitForFinished(10000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* shown : {"Пн", "Вт", "1250", "87.50"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << ": " << text.toStdString();
}

TEST(ReportExport, CsvCellsAreQuotedAndNeverRunAsFormulas) {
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
