/*
 * Shows a Report's prepared pages one at a time as an image in a scroll area, with a toolbar for
 * page moves, zoom, print and export. The page index page_ and the zoom factor zoom_ are the state
 * every control changes. showPage and setZoom update them and call render, which redraws the page
 * and enables the move buttons. Print and export pass the same prepared pages to the current print
 * sink or to ExportReport, and any ReportError appears in a message box.
 */
#include "platform/report/report_preview.h"

#include "platform/dialogs/dialog_service.h"
#include "platform/report/report.h"
#include "platform/report/report_export.h"
#include "platform/report/report_print.h"
#include "platform/report/report_texts.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Screen scale at 100 %: 96 dots an inch.
constexpr double kScreenDpi = 96;
// The fixed zoom choices, in combo order. The page-width and whole-page entries follow them at
// indexes 6 and 7.
const double kZooms[] = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0};
} // namespace

ReportPreviewDialog::ReportPreviewDialog(Report& report, QWidget* parent) : QDialog(parent), report_(report) {
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(ReportText("preview.title") +
                   (report.ReportName.isEmpty() ? QString() : QStringLiteral(" - ") + report.ReportName));
    resize(900, 700);
    auto* bar = new QHBoxLayout;
    // Creates a button, stores it in the given member, names it and adds it to the bar. Turning
    // autoDefault off keeps Enter in the page spin box from pressing it.
    auto button = [&](QPushButton*& b, const char* name, const char* key) {
        b = new QPushButton(ReportText(key), this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        bar->addWidget(b);
    };
    button(ButtonFirst, "ButtonFirst", "preview.first");
    button(ButtonPrior, "ButtonPrior", "preview.prior");
    EditPage = new QSpinBox(this);
    EditPage->setObjectName(QStringLiteral("EditPage"));
    // The range is at least 1, so an empty report still gives the spin box a valid range.
    EditPage->setRange(1, std::max(1, pageCount()));
    bar->addWidget(new QLabel(ReportText("preview.page"), this));
    bar->addWidget(EditPage);
    LabelPages = new QLabel(ReportText("preview.of").arg(pageCount()), this);
    LabelPages->setObjectName(QStringLiteral("LabelPages"));
    bar->addWidget(LabelPages);
    button(ButtonNext, "ButtonNext", "preview.next");
    button(ButtonLast, "ButtonLast", "preview.last");
    bar->addSpacing(12);
    bar->addWidget(new QLabel(ReportText("preview.zoom"), this));
    ComboZoom = new QComboBox(this);
    ComboZoom->setObjectName(QStringLiteral("ComboZoom"));
    for (double z : kZooms)
        ComboZoom->addItem(QStringLiteral("%1 %").arg(int(z * 100)));
    ComboZoom->addItem(ReportText("preview.pagewidth"));
    ComboZoom->addItem(ReportText("preview.wholepage"));
    // Index 2 is 100 %. It is chosen before the signal is connected, so it triggers no zoomChosen;
    // the render at the end draws page 0 at the initial zoom of 1.
    ComboZoom->setCurrentIndex(2);
    bar->addWidget(ComboZoom);
    bar->addStretch();
    button(ButtonPrint, "ButtonPrint", "preview.print");
    button(ButtonExport, "ButtonExport", "preview.export");
    button(ButtonClose, "ButtonClose", "preview.close");

    scroll_ = new QScrollArea(this);
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    PageView = new QLabel;
    PageView->setObjectName(QStringLiteral("PageView"));
    scroll_->setWidget(PageView);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(scroll_, 1);

    connect(ButtonFirst, &QPushButton::clicked, this, [this] { showPage(0); });
    connect(ButtonPrior, &QPushButton::clicked, this, [this] { showPage(page_ - 1); });
    connect(ButtonNext, &QPushButton::clicked, this, [this] { showPage(page_ + 1); });
    connect(ButtonLast, &QPushButton::clicked, this, [this] { showPage(pageCount() - 1); });
    // The spin box counts from 1, while the page index counts from 0.
    connect(EditPage, &QSpinBox::valueChanged, this, [this](int v) { showPage(v - 1); });
    connect(ComboZoom, &QComboBox::currentIndexChanged, this, [this](int i) { zoomChosen(i); });
    connect(ButtonPrint, &QPushButton::clicked, this, [this] { printReport(); });
    connect(ButtonExport, &QPushButton::clicked, this, [this] { exportReport(); });
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::accept);
    render();
}

int ReportPreviewDialog::pageCount() const { return int(report_.prepared().pages.size()); }

void ReportPreviewDialog::showPage(int index) {
    const int n = pageCount();
    if (n == 0)
        return;
    index = std::clamp(index, 0, n - 1);
    // The page is already shown, so only the spin box is brought in line.
    if (index == page_ && PageView->pixmap().isNull() == false) {
        EditPage->setValue(index + 1);
        return;
    }
    page_ = index;
    // Signals are blocked so that setting the spin box does not call showPage again through
    // valueChanged.
    EditPage->blockSignals(true);
    EditPage->setValue(index + 1);
    EditPage->blockSignals(false);
    render();
}

void ReportPreviewDialog::setZoom(double zoom) {
    // The zoom is limited to 0.1 to 8; at 8 a page renders at 768 dots an inch.
    zoom_ = std::clamp(zoom, 0.1, 8.0);
    render();
}

void ReportPreviewDialog::zoomChosen(int index) {
    const int fixed = int(std::size(kZooms));
    if (index < fixed) {
        setZoom(kZooms[index]);
        return;
    }
    const auto& pages = report_.prepared().pages;
    if (pages.empty())
        return;
    const auto& p = pages[size_t(page_)];
    const double pxPerMmAt1 = kScreenDpi / 25.4;
    const QSize view = scroll_->viewport()->size();
    // At zoom 1 a millimetre takes 96 / 25.4, about 3.78 pixels. A 210 mm page in an 820-pixel
    // viewport gets (820 - 20) / 793.7, about 1.01. The height is at least 1 mm, so an endless
    // page of height 0 causes no division by zero.
    const double byWidth = (view.width() - 20) / (p.width * pxPerMmAt1);
    const double byHeight = (view.height() - 20) / (std::max(1.0, p.height) * pxPerMmAt1);
    // Index 6 fits the width. Index 7 takes the smaller factor, so the whole page fits.
    setZoom(index == fixed ? byWidth : std::min(byWidth, byHeight));
}

void ReportPreviewDialog::render() {
    // Move buttons are enabled only where a move would change the page.
    ButtonFirst->setEnabled(page_ > 0);
    ButtonPrior->setEnabled(page_ > 0);
    ButtonNext->setEnabled(page_ + 1 < pageCount());
    ButtonLast->setEnabled(page_ + 1 < pageCount());
    const auto& pages = report_.prepared().pages;
    if (pages.empty()) {
        PageView->clear();
        return;
    }
    // The image is drawn at 96 dots an inch times the zoom, truncated: a zoom of 1.25 gives 120.
    const QImage img = RenderPageImage(pages[size_t(page_)], int(kScreenDpi * zoom_));
    PageView->setPixmap(QPixmap::fromImage(img));
    // Sizing the label to the image lets the scroll area scroll over a page larger than the
    // viewport.
    PageView->resize(img.size());
}

void ReportPreviewDialog::printReport() {
    PrintJob job;
    // A blank report printer name means the system's default printer. Copies are at least 1.
    job.printerName =
        report_.PrinterName.trimmed().isEmpty() ? QPrinterInfo::defaultPrinterName() : report_.PrinterName;
    job.copies = std::max(1, report_.Copies);
    job.reportName = report_.ReportName;
    job.showDialog = report_.ShowPrintDialog;
    // With no printer at all and no print dialog to choose one, a warning is shown instead of
    // printing.
    if (job.printerName.trimmed().isEmpty() && !job.showDialog) {
        MessageRequest m;
        m.caption = ReportText("preview.title");
        m.text = NoPrinterText();
        m.icon = MsgIcon::Warning;
        Dialogs().message(m);
        return;
    }
    // Only ReportError is caught and shown; any other exception leaves this method.
    try {
        CurrentPrintSink().print(report_.prepared(), job);
    } catch (const ReportError& e) {
        MessageRequest m;
        m.caption = ReportText("preview.title");
        m.text = ReportText("preview.printfailed").arg(e.message());
        m.icon = MsgIcon::Error;
        Dialogs().message(m);
    }
}

void ReportPreviewDialog::exportReport() {
    const QString path = Dialogs().saveFileName(ReportText("preview.exporttitle"), QDir::homePath(),
                                                ExportFilters().join(QStringLiteral(";;")));
    // An empty path means the file dialog was cancelled.
    if (path.isEmpty())
        return;
    MessageRequest m;
    m.caption = ReportText("preview.title");
    bool ok = false;
    // The format follows the chosen file's suffix. An unknown suffix is reported and nothing is
    // written.
    const ExportFormat format = ExportFormatOfSuffix(QFileInfo(path).suffix(), ok);
    if (!ok) {
        m.text = ReportText("preview.unknownformat").arg(QFileInfo(path).fileName());
        m.icon = MsgIcon::Warning;
        Dialogs().message(m);
        return;
    }
    // A long report takes seconds: a bar shows the pages written, from the
    // first one on.
    const int pages = pageCount();
    // The empty cancel text gives no cancel button. The maximum is at least 1, so an empty report
    // still gives a valid range.
    QProgressDialog progress(ReportText("preview.exporting"), QString(), 0, std::max(1, pages), this);
    progress.setObjectName(QStringLiteral("ExportProgress"));
    progress.setWindowTitle(ReportText("preview.exporttitle"));
    progress.setWindowModality(Qt::WindowModal);
    // A zero minimum duration shows the bar at once. With autoClose off, the dialog is closed
    // explicitly on both the success path and the error path.
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setValue(0);
    try {
        ExportReport(report_.prepared(), format, path, [&](int done, int total) {
            // Every page in a short report; in a long one about every
            // hundredth, which is as often as the bar moves a step.
            if (done == total || total < 100 || done % (total / 100) == 0)
                progress.setValue(done);
        });
        progress.close();
    } catch (const ReportError& e) {
        progress.close();
        m.text = ReportText("preview.exportfailed").arg(e.message());
        m.icon = MsgIcon::Error;
        Dialogs().message(m);
    }
}

void ShowReportPreview(Report& report) {
    // The dialog lives on the stack for the whole modal run of exec.
    ReportPreviewDialog dialog(report);
    Dialogs().exec(dialog);
}
