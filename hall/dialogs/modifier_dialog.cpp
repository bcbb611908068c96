/*
 * A modal dialog for choosing and maintaining the modifier list ListModif, together with the table
 * model its tree view reads. The model holds no copy: rowCount and data read ListModif on every
 * call, so each change to the list is wrapped in a model reset (reload, resetWith or the drop
 * handler) to keep the view in step. MoveModifier, SortModifiers and FindModifier work on the list
 * alone. The dialog's handlers call them, keep the selection on the right row and, on apply, write
 * the chosen text and ID to the dialog exchange before accepting.
 */
#include "hall/dialogs/modifier_dialog.h"

#include "core/db/db_common.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/settings/settings.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "hall/hall_state.h"
#include "hall/menu/menu_state.h"
#include "platform/dialogs/dialog_service.h"
#include "platform/widgets/plain_text.h"
#include "shell/dialog_buttons.h"
#include "shell/lang/caption_pass.h"
#include "shell/main_window.h"
#include "shell/messages.h"
#include "shell/touch_input.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The MIME type carries only the dragged row number; dropMimeData refuses data without this
// format, so drags from elsewhere are ignored.
constexpr char kModifMime[] = "application/x-kavio-modifier-row";

using CP = CaptionPart;
using CF = CaptionForm;
const CaptionRow kCaptions[] = {
    {838, 30, "AForm11", CP::Text, 0, CF::Plain},
    {838, 30, "ListViewM", CP::Column, 1, CF::Plain},
    {840, 30, "LabelModif", CP::Text, 0, CF::Plain},
    {203, 15, "Button_Modif_Dobav", CP::Text, 0, CF::LeadBlank},
    {205, 15, "Button_Modif_Udal", CP::Text, 0, CF::LeadBlank},
    {261, 15, "Button_Modif_Vstav", CP::Text, 0, CF::LeadBlank},
};

// With IspFontUmolt set the application font is used unchanged. Otherwise FonZakaz supplies the
// family (only when not blank), the size (at least 8 points) and the bold and italic bits.
QFont OrderFont() {
    const Settings& s = TheSettings();
    QFont f = QApplication::font();
    if (s.IspFontUmolt)
        return f;
    const TFon& fon = s.FonZakaz;
    if (!fon.Na.trimmed().isEmpty())
        f.setFamily(fon.Na.trimmed());
    f.setPointSize(std::max(8, fon.Si));
    f.setBold(fon.St & fsBold);
    f.setItalic(fon.St & fsItalic);
    return f;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text) {
    QPushButton* b = DialogButton(text, parent, name);
    b->setMinimumHeight(40);
    return b;
}

} // namespace

// The model.

ModifListModel::ModifListModel(QObject* parent)
    : HeadedTableModel({QStringLiteral("№"), QStringLiteral("Модификаторы")}, parent) {}

int ModifListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: child indexes have no rows.
    return parent.isValid() ? 0 : int(TheModel().ListModif.size());
}

QVariant ModifListModel::data(const QModelIndex& index, int role) const {
    const auto& list = TheModel().ListModif;
    if (!index.isValid() || index.row() >= int(list.size()) || role != Qt::DisplayRole)
        return {};
    if (index.column() == 0)
        return QString::number(index.row() + 1);
    return list[size_t(index.row())]->Modif;
}

Qt::ItemFlags ModifListModel::flags(const QModelIndex& index) const {
    // The invalid index accepts drops so that a row can be dropped into the empty space below the
    // last one; dropMimeData then gets row -1 and moves it to the end.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

Qt::DropActions ModifListModel::supportedDropActions() const { return Qt::MoveAction; }

QStringList ModifListModel::mimeTypes() const { return {QString::fromLatin1(kModifMime)}; }

QMimeData* ModifListModel::mimeData(const QModelIndexList& indexes) const {
    if (indexes.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    // Only the first index's row is sent; with single row selection that is the dragged row.
    data->setData(QString::fromLatin1(kModifMime), QByteArray::number(indexes.first().row()));
    return data;
}

bool ModifListModel::dropMimeData(const QMimeData* data, Qt::DropAction, int row, int, const QModelIndex& parent) {
    if (!data || !data->hasFormat(QString::fromLatin1(kModifMime)))
        return false;
    bool ok = false;
    const int from = data->data(QString::fromLatin1(kModifMime)).toInt(&ok);
    if (!ok)
        return false;
    // Onto a row: that row; between rows or below the last: that place or the end.
    int to = parent.isValid() ? parent.row() : row;
    // For example, with 5 rows a drop below the last gives to = 5, which MoveModifier turns into
    // row 4.
    if (to < 0)
        to = rowCount();
    beginResetModel();
    const int now = MoveModifier(from, to);
    endResetModel();
    MarkCatalogueChanged();
    // The reset clears the selection, so moved lets the dialog select the modifier again at its
    // new row.
    emit moved(now);
    // The move is done here; the view must not remove the dragged row.
    return false;
}

// The reset is empty because the data already lives in ListModif; it only makes the view reread
// the list after a change made elsewhere.
void ModifListModel::reload() {
    beginResetModel();
    endResetModel();
}

// List operations.

int MoveModifier(int from, int to) {
    auto& list = TheModel().ListModif;
    const int n = int(list.size());
    // An invalid from returns -1 and leaves the list as it was. A negative to, or one past the
    // end, becomes the last row. Example: in 4 items, from 0 to 2 removes the first item, leaving
    // 3, and inserts it at index 2, so it ends last.
    if (from < 0 || from >= n)
        return -1;
    if (to >= n || to < 0)
        to = n - 1;
    auto item = std::move(list[size_t(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(item));
    return to;
}

int SortModifiers(int column, bool descending, int keepRow) {
    auto& list = TheModel().ListModif;
    // The kept modifier is remembered by pointer, not by row, because the rows change; a keepRow
    // out of range keeps nothing.
    const AListModif* kept = keepRow >= 0 && keepRow < int(list.size()) ? list[size_t(keepRow)].get() : nullptr;
    auto less = [column](const std::unique_ptr<AListModif>& a, const std::unique_ptr<AListModif>& b) {
        if (column == 0)
            return a->ID < b->ID;
        // Both texts are upper-cased and then compared case-insensitively. Modifiers added in this
        // dialog all have ID 0, so they tie on column 0.
        return a->Modif.toUpper().compare(b->Modif.toUpper(), Qt::CaseInsensitive) < 0;
    };
    // The descending sort swaps the arguments. Being stable, it keeps equal keys in their current
    // order in either direction.
    if (descending)
        std::stable_sort(list.begin(), list.end(), [&](const auto& a, const auto& b) { return less(b, a); });
    else
        std::stable_sort(list.begin(), list.end(), less);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == kept)
            return int(i);
    return -1;
}

// The comparison is exact and case-sensitive, so "Суп" and "суп" can both be added.
int FindModifier(const QString& text) {
    const auto& list = TheModel().ListModif;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->Modif == text)
            return int(i);
    return -1;
}

// The dialog.

TAForm11::TAForm11(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AForm11"));
    setWindowTitle(QStringLiteral("Модификаторы"));
    resize(460, 520);

    ListViewM = new QTreeView(this);
    ListViewM->setObjectName(QStringLiteral("ListViewM"));
    ListViewMModel = new ModifListModel(ListViewM);
    ListViewM->setModel(ListViewMModel);
    ListViewM->setRootIsDecorated(false);
    ListViewM->setUniformRowHeights(true);
    ListViewM->setSelectionMode(QAbstractItemView::SingleSelection);
    ListViewM->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListViewM->setDragEnabled(true);
    ListViewM->setAcceptDrops(true);
    ListViewM->setDropIndicatorShown(true);
    // Drag and drop stays inside the view as a move; dropMimeData performs the move itself and
    // returns false, so the view deletes no source row.
    ListViewM->setDragDropMode(QAbstractItemView::DragDrop);
    ListViewM->setDefaultDropAction(Qt::MoveAction);
    ListViewM->header()->setSectionsClickable(true);
    ListViewM->header()->setStretchLastSection(true);
    ListViewM->setColumnWidth(0, 50);
    ListViewM->setFont(OrderFont());

    LabelModif = MakeLabel(QStringLiteral("Модификатор"), this);
    LabelModif->setObjectName(QStringLiteral("LabelModif"));
    Edit_Modif = new QLineEdit(this);
    Edit_Modif->setObjectName(QStringLiteral("Edit_Modif"));
    Edit_Modif->setMaxLength(100);
    AttachTouchKeyboard(Edit_Modif);

    Button_Modif_Dobav = MakeButton(this, "Button_Modif_Dobav", QStringLiteral(" Добавить"));
    Button_Modif_Udal = MakeButton(this, "Button_Modif_Udal", QStringLiteral(" Удалить"));
    Button_Modif_Vstav = MakeButton(this, "Button_Modif_Vstav", QStringLiteral(" OK"));

    auto* column = new QVBoxLayout(this);
    column->addWidget(ListViewM, 1);
    column->addWidget(LabelModif);
    column->addWidget(Edit_Modif);
    auto* row = new QHBoxLayout;
    row->addWidget(Button_Modif_Dobav);
    row->addWidget(Button_Modif_Udal);
    row->addWidget(Button_Modif_Vstav);
    column->addLayout(row);

    connect(ListViewM, &QTreeView::clicked, this, [this](const QModelIndex& i) { ListViewMClick(i.row()); });
    connect(ListViewM, &QTreeView::doubleClicked, this, [this](const QModelIndex& i) {
        selectRow(i.row());
        Button_Modif_VstavClick();
    });
    connect(ListViewM->header(), &QHeaderView::sectionClicked, this, [this](int c) { ListViewMColumnClick(c); });
    connect(ListViewMModel, &ModifListModel::moved, this, [this](int r) { selectRow(r); });
    connect(Button_Modif_Dobav, &QPushButton::clicked, this, [this] { Button_Modif_DobavClick(); });
    connect(Button_Modif_Udal, &QPushButton::clicked, this, [this] { Button_Modif_UdalClick(); });
    connect(Button_Modif_Vstav, &QPushButton::clicked, this, [this] { Button_Modif_VstavClick(); });

    // Reselects the row last used, clamped to the list: ModifIndex 7 with 5 modifiers selects row
    // 4.
    const int count = int(TheModel().ListModif.size());
    if (count > 0)
        selectRow(std::clamp(TheMenuState().ModifIndex, 0, count - 1));
    ApplyCaptionRows(this, kCaptions);
    ClickBeep();
}

int TAForm11::selectedRow() const {
    const QModelIndex i = ListViewM->currentIndex();
    // A current index whose row is not selected, as after clearSelection, counts as no selection,
    // so delete, apply and sort do nothing.
    return i.isValid() && ListViewM->selectionModel()->isRowSelected(i.row(), {}) ? i.row() : -1;
}

void TAForm11::selectRow(int row) {
    // Out-of-range rows, including -1 from a sort or an empty list, clear the selection.
    if (row < 0 || row >= ListViewMModel->rowCount()) {
        ListViewM->clearSelection();
        return;
    }
    const QModelIndex i = ListViewMModel->index(row, 0);
    ListViewM->setCurrentIndex(i);
    ListViewM->selectionModel()->select(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ListViewM->scrollTo(i);
}

void TAForm11::ListViewMClick(int row) {
    const auto& list = TheModel().ListModif;
    if (row < 0 || row >= int(list.size()))
        return;
    selectRow(row);
    // The clicked text goes into the edit box so it can be edited and added as a new modifier.
    Edit_Modif->setText(list[size_t(row)]->Modif);
    TheMenuState().ModifIndex = row;
}

void TAForm11::Button_Modif_DobavClick() {
    // The text is cleaned before the duplicate check and before storing, so the check compares
    // cleaned texts; text that cleans to empty adds nothing.
    const QString text = SanitizeSqlText(Edit_Modif->text());
    if (text.isEmpty())
        return;
    if (FindModifier(text) >= 0) {
        ShowInfo(UiLine(841)); // "Такой модификатор уже существует"
        return;
    }
    // The new modifier gets ID 0, is appended at the end, and becomes the selected row and
    // ModifIndex.
    auto modif = std::make_unique<AListModif>();
    modif->ID = 0;
    modif->Modif = text;
    TheModel().ListModif.push_back(std::move(modif));
    ListViewMModel->reload();
    selectRow(int(TheModel().ListModif.size()) - 1);
    TheMenuState().ModifIndex = int(TheModel().ListModif.size()) - 1;
    MarkCatalogueChanged();
    ClickBeep();
}

void TAForm11::Button_Modif_UdalClick() {
    auto& list = TheModel().ListModif;
    const int row = selectedRow();
    if (row < 0 || row >= int(list.size()))
        return;
    const QString text = list[size_t(row)]->Modif;
    // UI line 839: "Удалить модификатор"
    if (!ConfirmYesNo(UiLine(UiLineId::DeleteModifier) + QLatin1Char(' ') + text + QLatin1Char(' ') +
                      UiLine(UiLineId::FromList)))
        return;
    list.erase(list.begin() + row);
    ListViewMModel->reload();
    // Selects the row that took the deleted one's place, or the new last row. Deleting the only
    // modifier gives -1, which clears the selection.
    selectRow(std::min(row, int(list.size()) - 1));
    MarkCatalogueChanged();
    ClickBeep();
}

void TAForm11::Button_Modif_VstavClick() {
    const auto& list = TheModel().ListModif;
    const int row = selectedRow();
    if (row < 0 || row >= int(list.size()))
        return;
    // These exchange fields are written only here, so a dialog left by Esc keeps their earlier
    // values.
    TheDialogExchange().DialogText2 = list[size_t(row)]->Modif;
    TheDialogExchange().DialogId = list[size_t(row)]->ID;
    TheMenuState().ModifIndex = row;
    ClickBeep();
    accept();
}

void TAForm11::ListViewMColumnClick(int column) {
    const int row = selectedRow();
    // A header click sorts only while a row is selected, and the selection follows that modifier
    // to its new row.
    if (row < 0 || (column != 0 && column != 1))
        return;
    HallState& hs = TheHallState();
    // Clicking the same column again reverses the order, while a new column starts ascending; the
    // state lives in HallState, so it outlasts the dialog.
    if (hs.SortColumn == column) {
        hs.SortDescending = !hs.SortDescending;
    } else {
        hs.SortColumn = column;
        hs.SortDescending = false;
    }
    ListViewM->setEnabled(false);
    int now = -1;
    ListViewMModel->resetWith([&] { now = SortModifiers(column, hs.SortDescending, row); });
    ListViewM->setEnabled(true);
    selectRow(now);
    TheModel().PoslChanged = true;
}

void TAForm11::keyPressEvent(QKeyEvent* event) {
    // Enter adds the typed text as a new modifier. Applying the selected one needs the OK button
    // or a double-click.
    if (EnterConfirms(event)) {
        Button_Modif_DobavClick();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event); // Esc rejects
}

bool ShowModifiersDialog() {
    TAForm11 dialog(AForm1());
    // accept is called only by Button_Modif_VstavClick, so a true result means DialogText2 and
    // DialogId were just written.
    return Dialogs().exec(dialog) == QDialog::Accepted;
}
