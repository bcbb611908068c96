#pragma once
// The booking dialog (TAForm16, "Бронирование столика"): the reservations of
// one table or of all, sorted by a column, a new reservation with its checks,
// and deleting one. In: CurStol, ListBron. Out: DialogOk (true after a
// reservation was added).
#include "core/model/records.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QTreeWidget;

class TAForm16 : public QDialog {
    Q_OBJECT
public:
    explicit TAForm16(QWidget* parent = nullptr);

    QTreeWidget* ListView_Bron = nullptr;
    QComboBox* ComboBox_Stol = nullptr;   // "1".."KolStolik"
    QCheckBox* CheckBox_PokVse = nullptr; // "Показать все"
    QDateEdit* DateEdit_Dat = nullptr;
    QLineEdit* Edit_Vrem = nullptr;       // "hh:nn"
    QSpinBox* SpinEdit_Prodolz = nullptr; // hours 1..24
    QComboBox* ComboBox_KGost = nullptr;  // 1..KlientMax
    QLineEdit* Edit_Prim = nullptr;
    QPushButton* Button_OK = nullptr;
    QPushButton* Button_Cansel = nullptr;
    QMenu* PopupMenu_Bron = nullptr; // holds Udal_Bron

    // The copies shown (ListBronStol) of one table, or of all.
    void FillReservationList(int table, bool all);
    // A click on column `column` (1..5) of the list.
    void SortByColumn(int column);
    // The selected row's reservation into the boxes.
    void ShowSelectedRow();
    void Button_OKClick();
    void Udal_BronClick();

    int sortColumn() const { return sortColumn_; }
    bool sortDescending() const { return descending_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void sortCopies();
    void showRows(int select);
    int sortColumn_ = 2;
    bool descending_ = false;
};

// The order of two reservations by list column 1..5 (table, date and time,
// duration, guests, note without case): negative, 0 or positive.
int CompareReservations(const AListBron& a, const AListBron& b, int column);

// Shows the dialog modally; answers DialogOk.
bool ShowBookingDialog();
