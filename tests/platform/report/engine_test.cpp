// Preparing reports: the band kinds and their order, master/detail over
// cursor data sets, groups, page breaks and endless pages, hidden and
// growing memos, line breaks, values evaluated as each band is made.
#include "report_fixture.h"

#include "platform/report/report_expression.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {
QString Memo(const QString& name, double y, const QString& text, const QString& extra = {}, double x = 0) {
    return QStringLiteral("<memo name=\"%1\" x=\"%5\" y=\"%2\" width=\"25\" height=\"5\" %4>%3</memo>")
        .arg(name)
        .arg(y)
        .arg(text.toHtmlEscaped(), extra)
        .arg(x);
}
} // namespace

TEST(ReportEngine, BandOrderGroupsAndFooters) {
    Report r;
    RowsDataSet rows(QStringLiteral("Rows"),
                     {{{"g", "A"}, {"n", "1"}}, {{"g", "A"}, {"n", "2"}}, {{"g", "B"}, {"n", "3"}}});
    r.addDataSet(&rows.ds);
    r.setVariable(QStringLiteral("Title"), QuoteExprString(QStringLiteral("T")));
    LoadXml(r,
            Wrap(QStringLiteral("height=\"0\""),
                 QStringLiteral(
                     "<band kind=\"summary\" name=\"S\" height=\"5\">%1</band>"
                     "<band kind=\"report-title\" name=\"RT\" height=\"5\">%2</band>"
                     "<band kind=\"header\" name=\"H\" height=\"5\">%3</band>"
                     "<band kind=\"group-header\" name=\"GH\" height=\"5\" condition=\"Rows.&quot;g&quot;\">%4</band>"
                     "<band kind=\"master-data\" name=\"MD\" height=\"5\" dataset=\"Rows\">%5</band>"
                     "<band kind=\"group-footer\" name=\"GF\" height=\"5\">%6</band>"
                     "<band kind=\"footer\" name=\"F\" height=\"5\">%7</band>")
                     .arg(Memo("s", 0, "sum"), Memo("t", 0, "[Title]"), Memo("h", 0, "head"),
                          Memo("gh", 0, "group [Rows.\"g\"]"), Memo("md", 0, "[Line]:[Rows.\"n\"]"),
                          Memo("gf", 0, "end [Rows.\"g\"] at [Rows.\"n\"]"), Memo("f", 0, "foot"))));
    const auto& p = r.Prepare();
    EXPECT_EQ(Texts(p), (QStringList{"T", "head", "group A", "1:1", "2:2", "end A at 2", "group B", "3:3", "end B at 3",
                                     "foot", "sum"}));
    ASSERT_EQ(p.pages.size(), 1u);
    // Endless page: the height follows the content (11 bands of 5 mm, 10 mm margins).
    EXPECT_NEAR(p.pages[0].height, 10 + 55 + 10, 0.01);
}

TEST(ReportEngine, MasterDetailWithCursorDataSets) {
    // Master rows 0..1; each has details while the detail key matches.
    struct Detail {
        int key;
        QString text;
    };
    const std::vector<Detail> details = {{0, "a"}, {0, "b"}, {1, "c"}};
    int master = 0, cursor = 0, key = 0;
    ReportDataSet m(QStringLiteral("M")), d(QStringLiteral("D"));
    m.RangeEndCount = 2;
    m.OnFirst = [&] {
        master = 0;
        cursor = 0;
        key = 0;
    };
    m.OnNext = [&] {
        ++master;
        key = cursor < int(details.size()) ? details[size_t(cursor)].key : -1;
    };
    m.OnGetValue = [&](const QString&) { return QVariant(QStringLiteral("M%1").arg(master)); };
    d.OnCheckEOF = [&] { return cursor >= int(details.size()) || details[size_t(cursor)].key != key; };
    d.OnNext = [&] { ++cursor; };
    d.OnGetValue = [&](const QString&) { return QVariant(details[size_t(cursor)].text); };
    Report r;
    r.addDataSet(&m);
    r.addDataSet(&d);
    LoadXml(r, Wrap(QStringLiteral("height=\"0\""),
                    QStringLiteral("<band kind=\"master-data\" name=\"MB\" height=\"5\" dataset=\"M\">%1</band>"
                                   "<band kind=\"detail-data\" name=\"DB\" height=\"5\" dataset=\"D\">%2</band>")
                        .arg(Memo("m", 0, "[M.\"x\"]"), Memo("d", 0, "- [D.\"x\"]"))));
    EXPECT_EQ(Texts(r.Prepare()), (QStringList{"M0", "- a", "- b", "M1", "- c"}));
}

TEST(ReportEngine, PageBreaksHeadersFootersAndPageNumbers) {
    Report r;
    Rows data;
    for (int i = 0; i < 25; ++i)
        data.push_back({{"n", QString::number(i)}});
    RowsDataSet rows(QStringLiteral("Rows"), data);
    r.addDataSet(&rows.ds);
    // 100 mm page, 10 mm margins: 80 mm less the 10 mm page footer and 10 mm header = 6 rows of 10 mm.
    LoadXml(r, Wrap(QStringLiteral("width=\"100\" height=\"100\""),
                    QStringLiteral("<band kind=\"page-header\" name=\"PH\" height=\"10\">%1</band>"
                                   "<band kind=\"master-data\" name=\"MD\" height=\"10\" dataset=\"Rows\">%2</band>"
                                   "<band kind=\"page-footer\" name=\"PF\" height=\"10\">%3</band>")
                        .arg(Memo("ph", 0, "head"), Memo("md", 0, "[Rows.\"n\"]"),
                             Memo("pf", 0, "[Page#] / [TotalPages#]"))));
    const auto& p = r.Prepare();
    ASSERT_EQ(p.pages.size(), 5u); // 25 rows, 6 a page
    for (size_t i = 0; i < p.pages.size(); ++i) {
        const QStringList t = [&] {
            PreparedReport one;
            one.pages.push_back(p.pages[i]);
            return Texts(one);
        }();
        EXPECT_EQ(t.front(), QStringLiteral("head"));
        EXPECT_EQ(t.back(), QStringLiteral("%1 / 5").arg(i + 1));
        EXPECT_NEAR(Item(p, QStringLiteral("pf"), int(i))->rect.top(), 80, 0.01); // at the page's foot
    }
    EXPECT_EQ(Item(p, QStringLiteral("md"), 1)->text, QStringLiteral("6"));
}

TEST(ReportEngine, HiddenRowsCloseUpAndStretchedMemosPushDown) {
    Report r;
    // A value with CR, LF and CR LF breaks: four lines.
    LoadXml(r, Wrap(QStringLiteral("height=\"0\" margin-top=\"0\""),
                    QStringLiteral("<band kind=\"report-title\" name=\"Band1\" height=\"25\">"
                                   "%1%2%3%4%5</band>")
                        .arg(Memo("a", 0, "A"), Memo("b", 5, "B"), Memo("b2", 5, "B2", {}, 30), Memo("c", 10, "C"),
                             Memo("d", 15, "[Lines]", "stretch=\"true\""))));
    r.setVariable(QStringLiteral("Lines"), QuoteExprString(QStringLiteral("line1\rline2\nline3\r\nline4")));
    auto topOf = [&](const char* n) { return Item(r.prepared(), QString::fromLatin1(n))->rect.top(); };

    r.Prepare();
    const double stretched = Item(r.prepared(), QStringLiteral("d"))->rect.height();
    EXPECT_GT(stretched, 14); // four lines: CR, LF and CR LF each break the line
    EXPECT_EQ(Item(r.prepared(), QStringLiteral("d"))->text, QStringLiteral("line1\nline2\nline3\nline4"));
    EXPECT_NEAR(r.prepared().pages[0].height, 25 - 5 + stretched + 10, 0.01); // the band grows by as much

    // A hidden memo beside a visible one in its row moves nothing.
    r.setVisible(QStringLiteral("b"), false);
    r.Prepare();
    EXPECT_NEAR(topOf("c"), 10, 0.01);
    // Its whole row hidden: the rows below move up by its height.
    r.setVisible(QStringLiteral("b2"), false);
    r.Prepare();
    EXPECT_EQ(Item(r.prepared(), QStringLiteral("b")), nullptr);
    EXPECT_NEAR(topOf("c"), 5, 0.01);
    EXPECT_NEAR(topOf("d"), 10, 0.01);
    // A hidden band takes no room at all; a missing name is no error.
    EXPECT_TRUE(r.setVisible(QStringLiteral("Band1"), false));
    EXPECT_FALSE(r.setVisible(QStringLiteral("NoSuchObject"), false));
    EXPECT_TRUE(Texts(r.Prepare()).isEmpty());
}

TEST(ReportEngine, ValuesAreTakenAsEachBandIsMade) {
    // The data set's value callback hides the second memo of odd rows and
    // sets a variable the next memo shows.
    Report r;
    ReportDataSet ds(QStringLiteral("D"));
    ds.RangeEndCount = 3;
    ds.OnGetValue = [&](const QString&) {
        r.setVisible(QStringLiteral("odd"), ds.RecNo % 2 == 1);
        r.setVariable(QStringLiteral("Row"), QuoteExprString(QStringLiteral("row %1").arg(ds.RecNo)));
        return QVariant(ds.RecNo);
    };
    r.addDataSet(&ds);
    LoadXml(r, Wrap(QStringLiteral("height=\"0\""),
                    QStringLiteral("<band kind=\"master-data\" name=\"MD\" height=\"10\" dataset=\"D\">%1%2</band>")
                        .arg(Memo("v", 0, "[D.\"x\"] [Row]"), Memo("odd", 5, "odd"))));
    const auto& p = r.Prepare();
    EXPECT_EQ(Texts(p), (QStringList{"0 row 0", "1 row 1", "odd", "2 row 2"}));
    // Rows 0 and 2 close up to 5 mm, row 1 keeps 10 mm.
    EXPECT_NEAR(p.pages[0].height, 10 + 5 + 10 + 5 + 10, 0.01);
}

TEST(ReportEngine, VariablesKeepValuesAndCreateUnknownNames) {
    Report r;
    EXPECT_FALSE(r.hasVariable(QStringLiteral("x")));
    r.setVariable(QStringLiteral("X"), QStringLiteral("'1'"));
    r.setVariable(QStringLiteral("x"), QStringLiteral("'2'"));
    EXPECT_EQ(r.variable(QStringLiteral("X")), QStringLiteral("'2'"));
    EXPECT_EQ(r.variableNames(), QStringList{QStringLiteral("X")});
    LoadXml(r, Wrap(QString(),
                    QStringLiteral("<band kind=\"report-title\" name=\"B\">%1</band>").arg(Memo("m", 0, "[x]"))));
    r.Prepare();
    // Another prepare without setting anything shows the kept value.
    EXPECT_EQ(Texts(r.Prepare()), QStringList{QStringLiteral("2")});
}

TEST(ReportEngine, PicturesFromRowPathsAndBarCharts) {
    QTemporaryDir dir;
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(Qt::red);
    const QString photo = dir.filePath(QStringLiteral("2026_03_05__12_00_00.jpg"));
    ASSERT_TRUE(img.save(photo, "JPG"));
    QFile broken(dir.filePath(QStringLiteral("broken.jpg")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    RowsDataSet rows(QStringLiteral("Log"),
                     {{{"Foto", photo}, {"n", "3"}, {"x", "Пн"}},
                      {{"Foto", QString()}, {"n", "1,5"}, {"x", "Вт"}},
                      {{"Foto", broken.fileName()}, {"n", "x"}, {"x", "Ср"}},
                      {{"Foto", dir.filePath(QStringLiteral("missing.jpg"))}, {"n", "2"}, {"x", "Чт"}}});
    Report r;
    r.addDataSet(&rows.ds);
    LoadXml(
        r,
        Wrap(
            QStringLiteral("height=\"0\""),
            QStringLiteral(
                "<band kind=\"master-data\" name=\"MD\" height=\"10\" dataset=\"Log\">"
                "<picture name=\"Foto\" width=\"20\" height=\"10\" source=\"[Log.&quot;Foto&quot;]\"/></band>"
                "<band kind=\"summary\" name=\"S\" height=\"40\">"
                "<chart name=\"Chart\" width=\"100\" height=\"40\" dataset=\"Log\" label-field=\"x\" value-field=\"n\"/>"
                "</band>")));
    const auto& p = r.Prepare();
    int pictures = 0;
    const PreparedItem* chart = nullptr;
    for (const auto& item : p.pages[0].items) {
        if (item.kind == ItemKind::Picture) {
            ++pictures;
            EXPECT_EQ(item.image.size(), QSize(20, 10));
            EXPECT_NEAR(item.rect.top(), 10, 0.01); // the first row only
        }
        if (item.kind == ItemKind::Chart)
            chart = &item;
    }
    EXPECT_EQ(pictures, 1); // an empty, unreadable or missing path leaves the picture out
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->bars.size(), 4u);
    EXPECT_EQ(chart->bars[0], std::make_pair(QStringLiteral("Пн"), 3.0));
    EXPECT_EQ(chart->bars[1].second, 1.5); // a comma is read as the decimal separator
    EXPECT_EQ(chart->bars[2].second, 0.0); // not a number: no bar
}
