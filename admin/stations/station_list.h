#pragma once
// The cook-station list of the kitchen page: the list ListViewKuh ("№",
// name, password as asterisks, printer, template) with its editors (name
// Edit_OtvKuh, colour Color_Kuh, password Edit_IspCvKuhPar, template
// Edit_Fail_OtK), the buttons to add, save and delete a station, choose its
// printer and its template file, the column sort, the row colours and the
// reorder by drag and drop. Every change goes to the data file and, in
// network mode, to the database.
#include <QTreeWidget>

class QFileDialog;
class QWidget;

// The list: a drop moves the dragged station to the row under the cursor
// (to the end below the last row).
class StationTreeWidget : public QTreeWidget {
public:
    explicit StationTreeWidget(QWidget* parent = nullptr);

protected:
    void dropEvent(QDropEvent* event) override;
};

// Builds the list and its editors into `place` (the kitchen page's spot).
void BuildStationPanel(QWidget* place);
// Connects the buttons and the list of the last build, and takes the kitchen
// page's colour box (CheckBox_IspCvKuh) and sound boxes below root.
void ConnectStationHandlers(QWidget* root);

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
