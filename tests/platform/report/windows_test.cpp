// The preview (navigation, zoom, export, print failure, language texts) and
// the designer (memos added, moved, edited, hidden, saved, reopened; OK and
// Cancel).
#include "report_fixture.h"

#include "platform/dialogs/scripted_dialogs.h"
#include "platform/report/report_designer.h"
#include "platform/report/report_preview.h"
#include "platform/report/report_print.h"
#include "platform/report/report_texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>
#include <vector>
#include <QDoubleSpinBox>
#include <QGraphicsView>
#include <QTest>
#include <QTreeWidget>

namespace {
// Registers the rows' data set with the report, then loads a page 100 wide and 40 high holding one
// master-data band, 10 high, over data set D. The band's memo m shows field n of the current row.
void ThreePages(Report& r, RowsDataSet& ds) {
    r.addDataSet(&ds.ds);
    LoadXml(r, Wrap(QStringLiteral("width=\"100\" height=\"40\""),
                    QStringLiteral(
                        "<band kind=\"master-data\" name=\"MD\" height=\"10\" dataset=\"D\">"
                        "<memo name=\"m\" x=\"0\" y=\"0\" width=\"50\" height=\"5\">[D.&quot;n&quot;]</memo></band>")));
}
} // namespace

TEST(ReportWindows, PreviewNavigatesZoomsExportsAndPrints) {
    ScriptedDialogService dialogs;
    RecordingPrintSink sink;
    sink.printers = {QStringLiteral("P")};
    SetPrintSink(&sink);
    Report r;
    // With two rows a page, five rows give pages of 2, 2 and 1 rows, so three pages.
    RowsDataSet ds(QStringLiteral("D"), {{{"n", "1"}}, {{"n", "2"}}, {{"n", "3"}}, {{"n", "4"}}, {{"n", "5"}}});
    ThreePages(r, ds); // two rows a page
    r.Prepare();
    ReportPreviewDialog preview(r);
    EXPECT_EQ(preview.pageCount(), 3);
    // Prior is off on the first page; two Next clicks reach index 2, the last page, where Next is
    // off as well.
    EXPECT_FALSE(preview.ButtonPrior->isEnabled());
    QTest::mouseClick(preview.ButtonNext, Qt::LeftButton);
    QTest::mouseClick(preview.ButtonNext, Qt::LeftButton);
    EXPECT_EQ(preview.pageIndex(), 2);
    EXPECT_FALSE(preview.ButtonNext->isEnabled());
    QTest::mouseClick(preview.ButtonFirst, Qt::LeftButton);
    EXPECT_EQ(preview.pageIndex(), 0);
    // The page view's width at 100 % is the reference; at 200 % it must be about twice that,
    // within 2 pixels of rounding.
    const int width100 = preview.PageView->width();
    preview.ComboZoom->setCurrentIndex(5); // 200 %
    EXPECT_NEAR(preview.PageView->width(), width100 * 2, 2);

    QTemporaryDir dir;
    // The scripted dialog service answers the next file dialog with this path. The suffix chooses
    // the export: .csv is written, .doc is refused with a message.
    dialogs.files.push_back(dir.filePath(QStringLiteral("out.csv")));
    QTest::mouseClick(preview.ButtonExport, Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("out.csv"))));
    dialogs.files.push_back(dir.filePath(QStringLiteral("out.doc")));
    QTest::mouseClick(preview.ButtonExport, Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 1); // an unknown type is said, not written
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("out.doc"))));

    // The sink knows only printer P, so the first print makes one job of all 3 pages. The second
    // print goes to an unknown printer and makes a message that names it. That message is the
    // second one because the .doc export made the first.
    r.PrinterName = QStringLiteral("P");
    QTest::mouseClick(preview.ButtonPrint, Qt::LeftButton);
    ASSERT_EQ(sink.jobs.size(), 1u);
    EXPECT_EQ(sink.jobs[0].pages, 3);
    r.PrinterName = QStringLiteral("Gone");
    QTest::mouseClick(preview.ButtonPrint, Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_TRUE(dialogs.messages[1].text.contains(QStringLiteral("Gone")));
    // The sink is a local of this test, so it is unset before it goes out of scope.
    SetPrintSink(nullptr);
}

TEST(ReportWindows, PreviewTextsFollowTheLanguageFile) {
    Report r;
    r.Prepare();
    {
        // Before any language file is loaded, the buttons carry their built-in Russian texts.
        ReportPreviewDialog ru(r);
        EXPECT_EQ(ru.ButtonClose->text(), QStringLiteral("Закрыть"));
    }
    // Of the four lines only preview.close is taken. The comment, the unknown key and the line
    // without '=' are skipped, so the count is 1.
    EXPECT_EQ(LoadReportTexts("# English\npreview.close=Close\nno.such.key=x\nbroken line\n"), 1);
    {
        ReportPreviewDialog en(r);
        EXPECT_EQ(en.ButtonClose->text(), QStringLiteral("Close"));
        EXPECT_EQ(en.ButtonNext->text(), QStringLiteral("Следующая")); // keys the file lacks stay Russian
    }
    // Puts back the built-in texts for the tests that follow.
    ResetReportTexts();
}

TEST(ReportWindows, DesignerEditsSavesAndReopens) {
    ScriptedDialogService dialogs;
    QTemporaryDir dir;
    Report r;
    RowsDataSet ds(QStringLiteral("D"), {{{"n", "1"}}});
    ThreePages(r, ds);
    ReportDesignerDefaults defaults;
    const QString file = dir.filePath(QStringLiteral("mine.fr3"));
    // Stands in for the user while RunReportDesigner runs the dialog. Edits go to the designer's
    // work layout, and the handler returns the result that the OK click left on the dialog.
    dialogs.dialogHandlers.push_back([&](QDialog& d) {
        auto& designer = dynamic_cast<ReportDesignerDialog&>(d);
        designer.selectBand(r.layout().pages.empty() ? nullptr : designer.workLayout().pages[0]->bands[0].get());
        // The first memo added is named Memo1.
        ReportObject* memo = designer.addMemo();
        EXPECT_EQ(memo->name, QStringLiteral("Memo1"));
        designer.EditText->setPlainText(QStringLiteral("Итого [D.\"n\"]"));
        designer.setObjectRect(QRectF(55, 1, 40, 6));
        designer.CheckBold->setChecked(true);
        EXPECT_EQ(memo->fontFamily, QStringLiteral("Arial")); // not the family the system substitutes
        // The band's data set is bound through its combo.
        designer.selectBand(designer.workLayout().pages[0]->bands[0].get());
        // Clearing the combo's text unbinds the selected band, and choosing D binds it again; each
        // change shows on the band at once.
        designer.ComboDataSet->setCurrentText(QString());
        EXPECT_EQ(designer.selectedBand()->dataSet, QString());
        designer.ComboDataSet->setCurrentText(QStringLiteral("D"));
        EXPECT_EQ(designer.selectedBand()->dataSet, QStringLiteral("D"));
        designer.selectObject(memo);
        EXPECT_FALSE(designer.LivePreview->pixmap().isNull());
        // The band's data set and a second, hidden memo.
        ReportObject* hidden = designer.addMemo();
        designer.CheckVisible->setChecked(false);
        EXPECT_FALSE(hidden->visible);
        dialogs.files.push_back(file);
        // Save As writes the work layout to the path queued just above. OK then accepts, and the
        // checks after RunReportDesigner show the edits reached the report.
        QTest::mouseClick(designer.ButtonSaveAs, Qt::LeftButton);
        QTest::mouseClick(designer.ButtonOk, Qt::LeftButton);
        return d.result();
    });
    EXPECT_TRUE(RunReportDesigner(r, defaults));
    const ReportObject* m = r.findObject(QStringLiteral("Memo1"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->rect, QRectF(55, 1, 40, 6));
    EXPECT_TRUE(m->bold);
    // There is one row, so m prints 1 and Memo1 prints its text with the field filled in. The
    // hidden memo adds no text item.
    EXPECT_EQ(Texts(r.Prepare()), (QStringList{QStringLiteral("1"), QStringLiteral("Итого 1")}));

    // The saved file holds the same layout; Cancel leaves the report alone.
    Report reopened;
    reopened.loadFromFile(file);
    EXPECT_EQ(WriteReportTemplate(reopened.layout()), WriteReportTemplate(r.layout()));
    // Deletes Memo1 from the work copy (index 1, after m) and cancels, so the report must still
    // hold it.
    dialogs.dialogHandlers.push_back([&](QDialog& d) {
        auto& designer = dynamic_cast<ReportDesignerDialog&>(d);
        designer.selectObject(designer.workLayout().pages[0]->bands[0]->objects[1].get());
        designer.deleteSelected();
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(RunReportDesigner(r, defaults));
    EXPECT_NE(r.findObject(QStringLiteral("Memo1")), nullptr);
    // A damaged file opened in the designer is said and changes nothing.
    QFile bad(dir.filePath(QStringLiteral("bad.fr3")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("<TfrxReport/>");
    bad.close();
    // A file of another format, opened from the designer itself, returns false and shows exactly
    // one message.
    ReportDesignerDialog designer(r, defaults);
    EXPECT_FALSE(designer.openTemplate(bad.fileName()));
    EXPECT_EQ(dialogs.messages.size(), 1);
}

TEST(ReportWindows, DesignerMovesAndResizesByDragging) {
    ScriptedDialogService dialogs;
    Report r;
    RowsDataSet ds(QStringLiteral("D"), {{{"n", "1"}}});
    ThreePages(r, ds);
    // Shown at a fixed size so that scene points map to real viewport positions for the mouse
    // events.
    ReportDesignerDialog designer(r, ReportDesignerDefaults());
    designer.resize(1100, 700);
    designer.show();
    ReportObject* memo = designer.workLayout().pages[0]->bands[0]->objects[0].get(); // 50 x 5 mm at 0, 0
    QWidget* viewport = designer.DesignView->viewport();
    // Pixels per millimetre at 96 dpi, about 3.78; the scene is laid out in these pixels.
    const double k = 96.0 / 25.4;
    auto at = [&](double xMm, double yMm) {
        // The band's caption strip (5 mm) lies above its area.
        return designer.DesignView->mapFromScene(QPointF(xMm * k, (5 + yMm) * k));
    };
    // Drag the middle 10 mm right and 2 mm down: moved, on the half-millimetre grid.
    QTest::mousePress(viewport, Qt::LeftButton, {}, at(25, 2.5));
    // Pressed at (25, 2.5) inside the 50 x 5 memo and released at (35, 4.5), the memo moves by 10
    // and 2. The half-millimetre grid may shift each by up to 0.5, hence the 0.51 tolerance.
    QTest::mouseMove(viewport, at(35, 4.5));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at(35, 4.5));
    EXPECT_EQ(designer.selectedObject(), memo);
    EXPECT_NEAR(memo->rect.x(), 10, 0.51);
    EXPECT_NEAR(memo->rect.y(), 2, 0.51);
    EXPECT_NEAR(memo->rect.width(), 50, 0.01);
    // The left spin box shows the same edge, so the property panel follows the drag.
    EXPECT_DOUBLE_EQ(designer.SpinLeft->value(), memo->rect.x());
    // Drag the lower right corner: resized, the place kept.
    const QRectF before = memo->rect;
    // The memo now lies at about (10, 2, 50, 5). The press is half a millimetre inside its lower
    // right corner near (60, 7), and the move adds 10 and 5 to that point.
    QTest::mousePress(viewport, Qt::LeftButton, {}, at(before.right() - 0.5, before.bottom() - 0.5));
    QTest::mouseMove(viewport, at(before.right() + 9.5, before.bottom() + 4.5));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at(before.right() + 9.5, before.bottom() + 4.5));
    EXPECT_EQ(memo->rect.topLeft(), before.topLeft());
    EXPECT_NEAR(memo->rect.width(), before.width() + 10, 0.51);
    EXPECT_NEAR(memo->rect.height(), before.height() + 5, 0.51);
    // Choosing in the band list selects without rebuilding the list under the click.
    designer.selectBand(designer.workLayout().pages[0]->bands[0].get());
    // The tree lists objects under their bands, hence the recursive search for m.
    const auto found = designer.TreeBands->findItems(QStringLiteral("m"), Qt::MatchRecursive | Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    designer.TreeBands->setCurrentItem(found[0]);
    EXPECT_EQ(designer.selectedObject(), memo);
    // The current item must still be the one clicked, which could not hold if selecting rebuilt
    // the tree.
    EXPECT_EQ(designer.TreeBands->currentItem(), found[0]);
}

TEST(ReportWindows, DesignerStartsAnEmptyReportWithTheDefaults) {
    ScriptedDialogService dialogs;
    Report r;
    ReportDesignerDefaults d;
    // These defaults shape the page that the designer makes for a report that has none.
    d.margins = 10;
    d.pageWidth = 210;
    d.pageHeight = 297;
    ReportDesignerDialog designer(r, d);
    ReportObject* memo = designer.addMemo();
    ASSERT_NE(memo, nullptr);
    const ReportPage& page = *designer.workLayout().pages.at(0);
    EXPECT_EQ(QSizeF(page.width, page.height), QSizeF(210, 297));
    EXPECT_EQ(page.marginLeft, 10);
    EXPECT_EQ(page.bands.at(0)->kind, BandKind::ReportTitle);
    EXPECT_EQ(memo->fontFamily, QStringLiteral("Arial"));
    // 13 pixels at 96 per inch, times 72 points per inch, is 9.75 points.
    EXPECT_NEAR(memo->fontSize, 13 * 72.0 / 96.0, 1e-9); // 13 pixels
}

// A long export shows a bar of the pages written while it runs, reached from
// the preview's export button, and takes it away at the end.
TEST(ReportWindows, ExportShowsItsProgressWhileItRuns) {
    ScriptedDialogService dialogs;
    Report r;
    Rows rows;
    for (int i = 0; i < 600; ++i)
        rows.push_back({{"n", QString::number(i)}});
    RowsDataSet ds(QStringLiteral("D"), rows);
    ThreePages(r, ds); // two rows a page: 300 pages
    r.Prepare();
    ReportPreviewDialog preview(r);
    ASSERT_EQ(preview.pageCount(), 300);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("long.pdf"));
    dialogs.files.push_back(pdf);
    std::vector<int> seen;
    int maximum = 0;
    // A zero-interval timer fires only while the export lets the event loop run, so each value it
    // records was seen during the click, not after it.
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // The bar is looked up by object name on each tick, and values are kept only while it is
        // visible.
        auto* bar = preview.findChild<QProgressDialog*>(QStringLiteral("ExportProgress"));
        if (bar && bar->isVisible()) {
            seen.push_back(bar->value());
            maximum = bar->maximum();
        }
    });
    watch.start();
    QTest::mouseClick(preview.ButtonExport, Qt::LeftButton);
    watch.stop();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    // The bar's maximum is the page count.
    EXPECT_EQ(maximum, 300);
    // Seen on its way, not only at its ends.
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](int v) { return v > 0 && v < 300; }));
    const auto* bar = preview.findChild<QProgressDialog*>(QStringLiteral("ExportProgress"));
    EXPECT_TRUE(!bar || !bar->isVisible());
}
