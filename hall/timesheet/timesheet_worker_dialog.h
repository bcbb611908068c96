#pragma once
// The time sheet's worker dialog (TAForm20, TabelVr, "Табель"): picks the
// worker who clocks in or out when workers do not log in personally.
// Out: DialogOk (true on OK), DialogWorker (the name), DialogIndex (the
// worker's ID in network mode).
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

class TAForm20 : public QDialog {
    Q_OBJECT
public:
    explicit TAForm20(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QComboBox* OfficeComboBoxOB = nullptr; // "  " + name, the role as item data
    QPushButton* Button_OK = nullptr;
    QPushButton* Button_Cansel = nullptr;

    void Button_OKClick();
    void Button_CanselClick();
};

// Creates the dialog, shows it modally, frees it; answers DialogOk.
bool ShowTimesheetWorkerDialog();
