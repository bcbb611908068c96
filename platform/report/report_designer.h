#pragma once
// The report designer: the pages and bands of a layout, memos added, moved
// (dragged) and resized (dragged by the lower right corner or typed), their
// text and expressions, visibility, font, data-set binding of the bands, a
// live preview, opening and saving template files. Edits a copy of the
// report's layout; OK puts it in force, Cancel drops it. Modal, shown
// through the dialog service.
#include "platform/report/report_model.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QGraphicsScene;
class QGraphicsView;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class Report;

struct ReportDesignerDefaults {
    QString fontFamily = QStringLiteral("Arial");
    int fontPixels = 13;    // the default font of new memos, in pixels
    double margins = 10;    // mm, of a new page
    double pageWidth = 210; // A4 portrait
    double pageHeight = 297;
    QString templateFilter; // file dialog filter of templates
    QString templateSuffix = QStringLiteral("fr3");
    QString startFolder;
};

class ReportDesignerDialog : public QDialog {
    Q_OBJECT
public:
    ReportDesignerDialog(Report& report, const ReportDesignerDefaults& defaults, QWidget* parent = nullptr);

    ReportLayout& workLayout() { return work_; }
    // Selects an object or a band of the work layout (nullptr: none).
    void selectObject(ReportObject* object);
    void selectBand(ReportBand* band);
    ReportObject* selectedObject() const { return object_; }
    ReportBand* selectedBand() const { return band_; }
    // Adds a memo to the selected band (the first band when none is selected).
    ReportObject* addMemo();
    ReportBand* addBand(BandKind kind);
    void deleteSelected();
    bool openTemplate(const QString& path);
    bool saveTemplate(const QString& path);
    // Moves or resizes the selected object (mm, relative to its band).
    void setObjectRect(const QRectF& rect);
    void refreshPreview();

    QTreeWidget* TreeBands = nullptr;
    QGraphicsView* DesignView = nullptr;
    QLabel* LivePreview = nullptr;
    QCheckBox* CheckLivePreview = nullptr;
    QLineEdit* EditName = nullptr;
    QPlainTextEdit* EditText = nullptr;
    QDoubleSpinBox* SpinLeft = nullptr;
    QDoubleSpinBox* SpinTop = nullptr;
    QDoubleSpinBox* SpinWidth = nullptr;
    QDoubleSpinBox* SpinHeight = nullptr;
    QCheckBox* CheckVisible = nullptr;
    QFontComboBox* ComboFont = nullptr;
    QDoubleSpinBox* SpinFontSize = nullptr;
    QCheckBox* CheckBold = nullptr;
    QComboBox* ComboAlign = nullptr;
    QCheckBox* CheckStretch = nullptr;
    QCheckBox* CheckReportFont = nullptr;
    QComboBox* ComboDataSet = nullptr;
    QLineEdit* EditCondition = nullptr;
    QDoubleSpinBox* SpinBandHeight = nullptr;
    QComboBox* ComboNewBand = nullptr;
    QPushButton* ButtonAddMemo = nullptr;
    QPushButton* ButtonAddBand = nullptr;
    QPushButton* ButtonDelete = nullptr;
    QPushButton* ButtonOpen = nullptr;
    QPushButton* ButtonSave = nullptr;
    QPushButton* ButtonSaveAs = nullptr;
    QPushButton* ButtonOk = nullptr;
    QPushButton* ButtonCancel = nullptr;

    // Called by the scene's items when one is pressed and when it was dragged.
    void objectPressed(ReportObject* object);
    void objectDragged(ReportObject* object, const QRectF& rect);

private:
    Report& report_;
    ReportDesignerDefaults defaults_;
    ReportLayout work_;
    QString file_;
    QGraphicsScene* scene_ = nullptr;
    ReportObject* object_ = nullptr;
    ReportBand* band_ = nullptr;
    bool filling_ = false;
    QString filledFontFamily_;

    ReportPage* currentPage();
    ReportBand* bandOf(const ReportObject* object);
    // The steps of the constructor: the band tree, the page and the
    // preview; the property boxes; the tool bar; the window's layout; the
    // handlers of the boxes and of the tools.
    void buildViews();
    QWidget* buildProperties();
    QHBoxLayout* buildTools();
    void layOut(QWidget* props, QHBoxLayout* tools);
    void connectProperties();
    void connectTools();
    void rebuildTree();
    void syncTreeSelection();
    void rebuildScene();
    void fillProperties();
    void propertiesEdited();
    void changed();
    void showError(const QString& text);
};

// Runs the designer modally on the report; true when OK put the edited
// layout in force.
bool RunReportDesigner(Report& report, const ReportDesignerDefaults& defaults);
