#pragma once
// The modifier dialog (TAForm11, "Модификаторы"): the waiter picks a
// modifier (a preparation remark) from ListModif and maintains the list. In:
// ListModif, ModifIndex. Out: DialogText2 (the modifier text) and DialogId
// (its ID) when one is applied; nothing is written when the dialog is left
// without choosing.
#include "hall/orderview/headed_table_model.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QLabel;
class QTreeView;

// The owner-data model of ListViewM over ListModif: "№" and the text.
class ModifListModel : public HeadedTableModel {
    Q_OBJECT
public:
    explicit ModifListModel(QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    void reload();
    // Runs `change` on ListModif inside a model reset.
    template <class F>
    void resetWith(F&& change) {
        beginResetModel();
        change();
        endResetModel();
    }

signals:
    // A modifier was moved by drag and drop to this row.
    void moved(int row);
};

// List operations of the dialog (pure on ListModif).
// Moves the modifier at `from` to `to` (to >= count: the end); returns its new row.
int MoveModifier(int from, int to);
// Sorts by column 0 (ID) or 1 (text, case-insensitive), ascending or not;
// returns the new row of the modifier that was at `keepRow`.
int SortModifiers(int column, bool descending, int keepRow);
// The row of the modifier with exactly this text, or -1.
int FindModifier(const QString& text);

class TAForm11 : public QDialog {
    Q_OBJECT
public:
    explicit TAForm11(QWidget* parent = nullptr);

    QTreeView* ListViewM = nullptr;
    ModifListModel* ListViewMModel = nullptr;
    QLabel* LabelModif = nullptr;
    QLineEdit* Edit_Modif = nullptr;
    QPushButton* Button_Modif_Dobav = nullptr; // add
    QPushButton* Button_Modif_Udal = nullptr;  // delete
    QPushButton* Button_Modif_Vstav = nullptr; // apply

    int selectedRow() const;
    void selectRow(int row);

    void ListViewMClick(int row);
    void Button_Modif_DobavClick();
    void Button_Modif_UdalClick();
    void Button_Modif_VstavClick();
    void ListViewMColumnClick(int column);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Shows the dialog modally; true when a modifier was applied.
bool ShowModifiersDialog();
