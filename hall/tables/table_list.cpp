/*
 * Shows the tables of TheModel().ListStolK as a list model and lets the hall widgets edit the
 * chosen one. A click on a row fills the name edit, colour button, discount spin box and worker
 * combo box from that table. The apply handler writes those editors back into the table at the
 * view's current row, repaints that row and sets PoslChanged. The colour lives as a property on
 * the colour button, shown as a swatch icon. The model caches its row count, so reload must run
 * after KolStolik or the list changes.
 */
#include "hall/tables/table_list.h"

#include "core/db/db_common.h"
#include "core/model/model.h"
#include "core/settings/settings.h"
#include "hall/hall_widgets.h"
#include "platform/desktop/colors.h"
#include "shell/main_window.h"
#include "shell/messages.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeView>

namespace {

// Dynamic property on Color_FonStol that holds the raw colour; an unset property reads back as 0,
// meaning no colour.
const char* const ColourProperty = "tableColour";

// Null unless the row is inside both KolStolik and the list, so a -1 from ChosenRow yields no
// table.
AListStolK* TableAt(int row) {
    if (row < 0 || row >= TheSettings().KolStolik || size_t(row) >= TheModel().ListStolK.size())
        return nullptr;
    return TheModel().ListStolK[size_t(row)].get();
}

int ChosenRow() {
    HallWidgets* w = TheHallWidgets();
    if (!w || !w->ListView_NStol || !w->ListView_NStol->selectionModel())
        return -1;
    const QModelIndex i = w->ListView_NStol->selectionModel()->currentIndex();
    return i.isValid() ? i.row() : -1;
}

} // namespace

TableListModel::TableListModel(QObject* parent)
    : HeadedTableModel(
          {QStringLiteral("№"), QStringLiteral("Наименование"), QStringLiteral("ФИО"), QStringLiteral("Скидка")},
          parent) {
    setObjectName(QStringLiteral("ListView_NStolModel"));
}

int TableListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

void TableListModel::reload() {
    beginResetModel();
    // Smaller of KolStolik and the list size, never negative: KolStolik 12 with 10 tables gives 10
    // rows.
    rows_ = std::clamp<int>(TheSettings().KolStolik, 0, int(TheModel().ListStolK.size()));
    endResetModel();
}

void TableListModel::rowChanged(int row) {
    if (row >= 0 && row < rows_)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

QVariant TableListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_)
        return {};
    const AListStolK* t = TableAt(index.row());
    if (!t)
        return {};
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case 0: return QString::number(index.row() + 1);
        case 1: return t->NameStol;
        case 2: return t->Naim_OB;
        // A discount of 0 shows an empty cell.
        case 3: return t->Skidka == 0 ? QString() : QString::number(t->Skidka);
        default: return {};
        }
    }
    // Colour 0 leaves the view's default background.
    if (role == Qt::BackgroundRole && t->Color != 0)
        return ToQColor(t->Color);
    return {};
}

quint32 TableColourButtonValue() {
    HallWidgets* w = TheHallWidgets();
    if (!w || !w->Color_FonStol)
        return 0;
    return w->Color_FonStol->property(ColourProperty).toUInt();
}

void SetTableColourButtonValue(quint32 colour) {
    HallWidgets* w = TheHallWidgets();
    if (!w || !w->Color_FonStol)
        return;
    w->Color_FonStol->setProperty(ColourProperty, colour);
    QPixmap swatch(16, 16);
    // With no colour the swatch is transparent; the gray 0..15 frame keeps its edge visible.
    swatch.fill(colour ? ToQColor(colour) : QColor(Qt::transparent));
    QPainter p(&swatch);
    p.setPen(Qt::gray);
    p.drawRect(0, 0, 15, 15);
    w->Color_FonStol->setIcon(QIcon(swatch));
}

void ListView_NStolClick(int row) {
    HallWidgets* w = TheHallWidgets();
    const AListStolK* t = TableAt(row);
    if (!w || !t)
        return;
    if (w->Edit_NameStol)
        w->Edit_NameStol->setText(t->NameStol);
    SetTableColourButtonValue(t->Color);
    if (w->SpinEdit_SkidStol)
        w->SpinEdit_SkidStol->setValue(t->Skidka);
    if (QComboBox* box = w->ComboBoxEx_FIO_Rab) {
        int found = -1;
        // Exact text match; with none, index -1 clears the combo box.
        for (int i = 0; i < box->count(); ++i)
            if (box->itemText(i) == t->Naim_OB) {
                found = i;
                break;
            }
        box->setCurrentIndex(found);
    }
}

void Button_IspDopStolClick() {
    HallWidgets* w = TheHallWidgets();
    const int row = ChosenRow();
    AListStolK* t = TableAt(row);
    if (!w || !t)
        return;
    if (w->Edit_NameStol)
        t->NameStol = SanitizeSqlText(w->Edit_NameStol->text());
    t->Color = TableColourButtonValue();
    if (w->SpinEdit_SkidStol)
        t->Skidka = quint8(std::clamp(w->SpinEdit_SkidStol->value(), 0, 100));
    QComboBox* box = w->ComboBoxEx_FIO_Rab;
    // No worker chosen clears both the id and the name.
    if (!box || box->currentIndex() < 0) {
        t->ID_OB = 0;
        t->Naim_OB.clear();
    } else {
        t->Naim_OB = box->currentText().trimmed();
        // The id comes from the first ListOB entry with the same name, 0 when none matches.
        t->ID_OB = 0;
        for (const auto& ob : TheModel().ListOB)
            if (ob->Naim_OB == t->Naim_OB) {
                t->ID_OB = ob->ID;
                break;
            }
    }
    // Repaints only the edited row; rowChanged ignores rows outside the current count.
    if (w->ListView_NStolModel)
        w->ListView_NStolModel->rowChanged(row);
    TheModel().PoslChanged = true;
    ClickBeep();
}

void Check_IspFonStolClick(bool checked) {
    if (HallWidgets* w = TheHallWidgets())
        if (w->Color_FonStol)
            w->Color_FonStol->setEnabled(checked);
}
