#pragma once
// The report engine's preview window: the prepared pages with page
// navigation, zoom, print and export. Modal, shown through the dialog
// service. Its texts follow the report language (report_texts.h).
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;
class Report;

class ReportPreviewDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreviewDialog(Report& report, QWidget* parent = nullptr);

    int pageIndex() const { return page_; }
    int pageCount() const;
    double zoom() const { return zoom_; }
    void showPage(int index);
    void setZoom(double zoom);
    // Prints the pages to the report's printer (the system's default one
    // when none is named); a failure is shown in a message box.
    void printReport();
    // Asks for a file and exports the pages in the format of its type.
    void exportReport();

    QPushButton* ButtonFirst = nullptr;
    QPushButton* ButtonPrior = nullptr;
    QPushButton* ButtonNext = nullptr;
    QPushButton* ButtonLast = nullptr;
    QSpinBox* EditPage = nullptr;
    QLabel* LabelPages = nullptr;
    QComboBox* ComboZoom = nullptr;
    QPushButton* ButtonPrint = nullptr;
    QPushButton* ButtonExport = nullptr;
    QPushButton* ButtonClose = nullptr;
    QLabel* PageView = nullptr;

private:
    Report& report_;
    QScrollArea* scroll_ = nullptr;
    int page_ = 0;
    double zoom_ = 1.0;
    void render();
    void zoomChosen(int index);
};

// Prepares nothing: shows the report's prepared pages modally.
void ShowReportPreview(Report& report);
