#pragma once
// The period dialog (TAForm9, "Период"): the start and end of a report
// period, dates and times, the grouping of the report and, in network mode,
// the box "Показать все". In and out: the period values of TheDialogExchange().
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Reads a date box ("dd.mm.yyyy") and a time box ("hh:nn", blanks read as
// 0) into a day number; false when either does not convert.
bool ReadPeriodField(const QString& date, const QString& time, double& value);

class TAForm9 : public QDialog {
    Q_OBJECT
public:
    explicit TAForm9(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QRadioButton* RadioBox_TD1 = nullptr; // days
    QRadioButton* RadioBox_TD2 = nullptr; // weeks
    QRadioButton* RadioBox_TD3 = nullptr; // months
    QRadioButton* RadioBox_TD4 = nullptr; // cash days
    QRadioButton* RadioBox_TD5 = nullptr; // hours
    QRadioButton* RadioBox_TD6 = nullptr; // weekdays
    QCheckBox* CheckBox_TD4 = nullptr;    // cash days (without the grouping)
    QCheckBox* CheckBox_PokVseComp = nullptr;
    QLabel* LabelS = nullptr;
    QLabel* LabelPO = nullptr;
    QLineEdit* DateEdit_S = nullptr;
    QLineEdit* TimeEdit_S = nullptr;
    QLineEdit* DateEdit_PO = nullptr;
    QLineEdit* TimeEdit_PO = nullptr;
    QPushButton* Button_OK = nullptr;
    QPushButton* Button_Cansel = nullptr;

    void Button_OKClick();
    void updateTimeBoxes();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
