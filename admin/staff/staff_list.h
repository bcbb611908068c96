#pragma once
// The staff list of the settings: the owner-data list ListViewOB with its
// editors (name, role, password or card code, colour, photo), the add, change
// and delete buttons, the column sort, reordering by drag and drop, the row
// colours and the overview of the tables a worker holds. The panel is built
// into the workers' group (Panel_IspDanBO) of the settings' waiter page, or
// hidden on the settings tab when the pages are not there.
#include <QAbstractTableModel>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
class QWidget;
class TAForm1;

// The rows of ListViewOB: "№", "ФИО", "Должность", "Пароль".
class StaffListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction | Qt::CopyAction; }
    // The list changed (count or contents).
    void reload();

private:
    QString headers_[4] = {QStringLiteral("№"), QStringLiteral("ФИО"), QStringLiteral("Должность"),
                           QStringLiteral("Пароль")};
};

struct StaffWidgets {
    QWidget* StaffPanel = nullptr;
    QTreeView* ListViewOB = nullptr;
    StaffListModel* ListViewOBModel = nullptr;
    QLabel* Label_FIO = nullptr;
    QLineEdit* Edit_FIO = nullptr;
    QLabel* Label_Dolz = nullptr;
    QComboBox* ComboBoxEx_Dolz = nullptr;
    QLineEdit* Edit_IspCvOfPar = nullptr; // password echo: the code is never shown
    QPushButton* Color_Officnt = nullptr;
    QCheckBox* CheckBox_IspCvOf = nullptr;
    QLabel* Label_FotoOB = nullptr;
    QLineEdit* Edit_FotoOB = nullptr;
    QPushButton* Button_FotoOB = nullptr;
    QLabel* Image_OB = nullptr;
    QLabel* Image_NotFoto_OB = nullptr;
    QPushButton* Button_OB_Dobav = nullptr;
    QPushButton* Button_OB_Korrk = nullptr;
    QPushButton* Button_OB_Udal = nullptr;
    unsigned int color = 16777215; // the colour of Color_Officnt (TColor)
};

// Builds the staff panel on the settings page of the main window (once per
// window), connects the order panel's worker box, and gives the seams their
// defaults. Called at start once the main window exists.
void RegisterStaffList();
StaffWidgets* TheStaffWidgets();
// The panel's captions in the UI language in force (after each caption pass).
void ApplyStaffListLanguage();

// Handlers.
void Button_OB_DobavClick();
void Button_OB_KorrkClick();
void Button_OB_UdalClick();
void ListViewOBClick(int row);
void ListViewOBDblClick();
void ListViewOBColumnClick(int column);
void ListViewOBDragDrop(int targetRow);
void CheckBox_IspCvOfClick();
void Button_FotoOBClick();
void Image_OBDblClick(); // the selected member's photo in the picture viewer
void SetStaffColor(unsigned int color);

// The selected row (-1 none) and the list shown again with `row` selected.
int SelectedStaffRow();
void ShowStaffList(int row);
// Selects staff row `index` and fills the editors with its photo (the staff
// part of the settings pages' reference-item display).
void ShowStaffItem(int index);
