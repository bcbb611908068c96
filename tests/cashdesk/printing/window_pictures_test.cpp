// Pictures of the preview and the designer on the client check, written
// when KAVIO_REPORT_PICTURES names a folder (for a person to look at); the
// test itself checks that both windows paint their page.
#include "printing_fixture.h"

#include "platform/report/report_designer.h"
#include "platform/report/report_preview.h"

#include <QLabel>
#include <QPixmap>

TEST_F(PrintingTest, PreviewAndDesignerPictures) {
    const QString folder = qEnvironmentVariable("KAVIO_REPORT_PICTURES");
    AListStol& o = FullOrder();
    TheSettings().COb2 = false;
    Report& r = TheReportComponents().frxReport_ChekZal;
    FillCheckReport(o, r, true, false);
    ReportPreviewDialog preview(r);
    preview.resize(900, 760);
    preview.show();
    EXPECT_GT(preview.PageView->pixmap().width(), 280); // 80 mm at 96 dots an inch
    ReportDesignerDefaults d;
    ReportDesignerDialog designer(r, d);
    designer.resize(1280, 800);
    designer.selectObject(r.layout().pages.empty() ? nullptr
                                                   : designer.workLayout().pages[0]->bands[2]->objects[5].get());
    designer.show();
    EXPECT_FALSE(designer.LivePreview->pixmap().isNull());
    if (!folder.isEmpty()) {
        preview.grab().save(folder + QStringLiteral("/preview.png"));
        designer.grab().save(folder + QStringLiteral("/designer.png"));
    }
}
