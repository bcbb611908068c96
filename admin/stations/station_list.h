#pragma once
// The cook-station list of the kitchen page: the list ListViewKuh ("№",
// name, password as asterisks, printer, template) with its editors (name
// Edit_OtvKuh, colour Color_Kuh, password Edit_IspCvKuhPar, template
// Edit_Fail_OtK), the buttons to add, save and delete a station, choose its
// printer and its template file, the column sort, the row colours and the
// reorder by drag and drop. Every change goes to the data file and, in
// network mode, to the database.
#include <QPointer>
#include <QTreeWidget>

#include <array>

class ColorButton;
class QCheckBox;
class QFileDialog;
class QLineEdit;
class QPushButton;
class QWidget;

// The list: a drop moves the dragged station to the row under the cursor
// (to the end below the last row).
class StationTreeWidget : public QTreeWidget {
public:
    explicit StationTreeWidget(QWidget* parent = nullptr);

protected:
    void dropEvent(QDropEvent* event) override;
};

// The list and its editors as a build of the panel made them.
struct StationPanelControls {
    QPointer<StationTreeWidget> ListViewKuh;
    QPointer<QLineEdit> Edit_OtvKuh;
    QPointer<ColorButton> Color_Kuh;
    QPointer<QLineEdit> Edit_IspCvKuhPar;
    QPointer<QPushButton> Button_Kuh_Print;
    QPointer<QLineEdit> Edit_Fail_OtK;
    QPointer<QPushButton> Button_Fail_OtK;
    QPointer<QPushButton> Button_Kuh_Dobav;
    QPointer<QPushButton> Button_Kuh_Korrk;
    QPointer<QPushButton> Button_Kuh_Udal;
};

// Builds the list and its editors into `place` (the kitchen page's spot) and
// returns them.
const StationPanelControls& BuildStationPanel(QWidget* place);
// The controls of the last build (null where there was none).
const StationPanelControls& StationPanelOfLastBuild();
// Connects the buttons and the list of the last build while `root` lives,
// and keeps the kitchen page's colour box (CheckBox_IspCvKuh) and its four
// sound boxes (Edit_FZvukKuh … Edit_FZvukKuh4; each may be missing).
void ConnectStationHandlers(QWidget* root, QCheckBox* colours, const std::array<QLineEdit*, 4>& sounds);

// The rows of the list from ListKuh, with the row colours; the selection at
// `select` (cut to the last row; -1 keeps none).
void FillStationList(QTreeWidget* list, int select = -1);

// The button handlers (also for tests).
void Button_Kuh_DobavClick();
void Button_Kuh_KorrkClick();
void Button_Kuh_UdalClick();
void Button_Kuh_PrintClick();
void Button_Fail_OtKClick();
void ListViewKuhColumnClick(int column);
// The drop of row `from` onto row `to` (-1: below the last row).
void ListViewKuhDragDrop(int from, int to);
// Picks kitchen sound `n` (1..4) into its box.
void ChooseKitchenSoundFile(QWidget* root, int n);
// The sound dialog `OpenSoundDialog`, titled `title`, at the file `start`: the
// chosen file, or empty. Its play button plays the file selected in it.
QString ChooseSoundFile(const QString& title, const QString& start);
void OpenSoundDialogPlayButtonClick(QFileDialog& dialog);
