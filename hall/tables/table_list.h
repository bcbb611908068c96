#pragma once
// The table list of the settings (ListView_NStol): number, name, worker and
// discount of every table in use, with the editors of the chosen table's
// name, colour, discount and worker, written back by "Применить".
#include "hall/orderview/headed_table_model.h"

class TableListModel : public HeadedTableModel {
    Q_OBJECT
public:
    explicit TableListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The row count follows KolStolik.
    void reload();
    void rowChanged(int row);

private:
    int rows_ = 0;
};

// A click on row `row`: the editors show that table.
void ListView_NStolClick(int row);
// "Применить": the editors are written back into the chosen table.
void Button_IspDopStolClick();
// The enabling handler of the colour box.
void Check_IspFonStolClick(bool checked);

// The colour shown by the colour button (0: none) and its setter.
quint32 TableColourButtonValue();
void SetTableColourButtonValue(quint32 colour);
