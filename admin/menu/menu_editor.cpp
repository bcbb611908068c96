/*
 * Wires the hall menu's type list and dish table into a menu editor and carries out its commands.
 * Attach runs once per dish table and installs one event filter on both lists and their viewports.
 * That filter turns Insert, Enter, Delete, double clicks, pop-up menus and drops into the command
 * functions below. Each command edits TheModel's ListTip, mirrors the change to the database
 * through WriteMenuChange, refills the lists from the model and raises the change marks. Commands
 * that open a dialog or question first record a TypeRef or DishRef and look the record up again
 * afterwards.
 */
#include "admin/menu/menu_editor.h"

#include "admin/menu/dish_import.h"
#include "admin/menu/price_tags.h"

#include "admin/menu/dish_dialog.h"
#include "admin/menu/dish_type_dialog.h"
#include "admin/menu/editor_seams.h"
#include "admin/menu/menu_db.h"
#include "admin/menu/menu_rules.h"
#include "admin/settings/record_again.h"
#include "core/db/db_common.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/settings/work_modes.h"
#include "core/text/numbers.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "platform/desktop/colors.h"
#include "platform/dialogs/dialog_service.h"
#include "platform/widgets/empty_hint.h"
#include "shell/lang/program_texts.h"
#include "shell/keypad_dialog.h"
#include "shell/list_steps.h"
#include "shell/main_window.h"
#include "shell/messages.h"
#include "shell/services.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QBoxLayout>
#include <QHeaderView>
#include <QSplitter>
#include <QToolButton>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace {

// The mime type that names the list a drag started in (set by our drags and
// by synthesized ones; a real drag also carries its source widget).
const QString kDragSourceMime = QStringLiteral("application/x-kavio-drag-source");

// The editor's lists are built with the hall's menu.
QListWidget* Types() { return HallMenuService() ? HallMenuService()->typeCheckList() : nullptr; }
QTreeWidget* Dishes() { return HallMenuService() ? HallMenuService()->dishTable() : nullptr; }

void FillTypeCheckList(int index) {
    if (HallMenu* menu = HallMenuService())
        menu->fillTypeCheckList(index);
}

void ShowTypeDishes(int index) {
    if (HallMenu* menu = HallMenuService())
        menu->showTypeDishes(index);
}

bool BackOffice() { return TheSettings().WorkMode == WorkMode::BackOffice; }

// The type commands work in the back office while the menu is not shared.
bool TypeCommandsOn() { return BackOffice() && !SharedMenuOn(); }

// The icon the type dialog chose, within the icons there are.
quint8 DialogIcon() { return quint8(std::clamp(TheDialogExchange().DialogMode, 0, kDishTypeIconCount - 1)); }

// Returns nullptr for any row outside the list, including the -1 that SelectedTypeRow gives when
// nothing is selected, so callers need only test the result.
AListTip* TypeAt(int row) {
    auto& types = TheModel().ListTip;
    return row >= 0 && row < int(types.size()) ? types[size_t(row)].get() : nullptr;
}

// A row outside the table clears the selection instead. Callers rely on this after removing the
// last dish of a type, where min(dishRow, size - 1) is -1.
void SelectDishRow(int row) {
    QTreeWidget* list = Dishes();
    if (!list)
        return;
    if (row < 0 || row >= list->topLevelItemCount()) {
        list->clearSelection();
        return;
    }
    QTreeWidgetItem* item = list->topLevelItem(row);
    list->setCurrentItem(item);
    item->setSelected(true);
    list->scrollToItem(item);
}

// Both lists again with type `typeRow` selected.
void RefreshLists(int typeRow) {
    FillTypeCheckList(typeRow);
    ShowTypeDishes(typeRow);
}

// Refills the dish table for the type, then selects dishRow; -1 leaves nothing selected.
void RefreshDishes(int typeRow, int dishRow) {
    ShowTypeDishes(typeRow);
    SelectDishRow(dishRow);
}

// Finds the dish by pointer identity within its type, or returns -1 when it is not there.
int DishIndex(const AListTip& type, const AListBl* dish) {
    for (int i = 0; i < int(type.Bludi.size()); ++i)
        if (type.Bludi[size_t(i)].get() == dish)
            return i;
    return -1;
}

// While a dialog or question of the editor is open, the menu may be
// refreshed from the database with another workstation's changes, which
// moves or frees types and dishes. What a command took before is found again
// afterwards: a stored one by its key, one not stored yet by its record
// (the refresh frees only stored ones). Nullptr when it is gone.
struct TypeRef {
    qint32 id = 0;
    const AListTip* at = nullptr;
};
struct DishRef {
    qint32 id = 0;
    const AListBl* at = nullptr;
};

// A null record gives a ref whose at is nullptr; FindAgain of such a dish ref finds nothing.
TypeRef RefOf(const AListTip* t) { return t ? TypeRef{t->ID, t} : TypeRef{}; }
DishRef RefOf(const AListBl* d) { return d ? DishRef{d->ID, d} : DishRef{}; }

// The row is written to *row when asked for. When the type is gone the row is -1 and the result is
// nullptr.
AListTip* FindAgain(const TypeRef& ref, int* row = nullptr) {
    const int at = RowAgain(TheModel().ListTip, ref.id, ref.at);
    if (row)
        *row = at;
    return at >= 0 ? TheModel().ListTip[size_t(at)].get() : nullptr;
}

// The dish, its type and its row, wherever it is now.
DishPlace FindAgain(const DishRef& ref) {
    DishPlace place;
    auto& types = TheModel().ListTip;
    // An empty ref (at null) skips the search and returns the default place.
    for (int i = 0; ref.at && i < int(types.size()); ++i) {
        AListTip& t = *types[size_t(i)];
        for (int j = 0; j < int(t.Bludi.size()); ++j) {
            AListBl* d = t.Bludi[size_t(j)].get();
            // A stored dish (ID > 0) matches by ID alone, so a copy re-created by a refresh is
            // still found. An unstored one matches only by address, and only while its ID is 0 or
            // below, so a stored dish that happens to reuse a freed address is not taken for it.
            if (ref.id > 0 ? d->ID == ref.id : d == ref.at && d->ID <= 0)
                return DishPlace{i, j, &t, d};
        }
    }
    return place;
}

// An edit whose type or dish another workstation removed meanwhile.
void TellEditLost() { ShowInfo(UiLine(UiLineId::DataNotSaved), true); }

// A drag from a widget of this process names its source by object name. Without a source widget
// the name comes from kDragSourceMime; with neither, the name is empty.
QString DragSourceName(const QDropEvent* event) {
    if (auto* w = qobject_cast<QWidget*>(event->source()))
        return w->objectName();
    if (event->mimeData() && event->mimeData()->hasFormat(kDragSourceMime))
        return QString::fromUtf8(event->mimeData()->data(kDragSourceMime));
    return {};
}

// Ctrl counts when the drop event carries it or when the keyboard state says it is held now.
bool CtrlOf(const QDropEvent* event) { return event->modifiers().testFlag(Qt::ControlModifier) || EditorCtrlHeld(); }

// The row colours of the dish table, from the texts of the row.
class DishRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // DishRowColor gets the display texts of columns 2, 3, 5 and 6 of the row. A colour above 0 is
    // read as 0xBBGGRR, so 0x0000FF paints red; 0 leaves the style's own background.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        auto cell = [&](int c) { return index.sibling(index.row(), c).data(Qt::DisplayRole).toString(); };
        const TColor c = DishRowColor(cell(2), cell(3), cell(5), cell(6));
        if (c > 0)
            option->backgroundBrush = QBrush(QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
    }
};

// Keys, double clicks, pop-up menus and drops of the two lists.
// The lists are held by guarded pointers: when the main window closes, one
// list may be gone while the other still sends the events of its own end.
class MenuEditorFilter : public QObject {
public:
    // The filter is parented to the dish table, so it is destroyed together with that table.
    MenuEditorFilter(QListWidget* types, QTreeWidget* dishes)
        : QObject(dishes), types_(types), typesView_(types->viewport()), dishes_(dishes),
          dishesView_(dishes->viewport()) {}

    // Set by Attach after construction. A null menu still consumes the context-menu event.
    QMenu* typeMenu = nullptr;
    QMenu* dishMenu = nullptr;

    // All other event types pass through before any list is looked at.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: break;
        default: return false;
        }
        // The guarded pointers are read once here, so a list already freed reads as null and its
        // events are let through.
        QListWidget* const types = types_;
        QTreeWidget* const dishes = dishes_;
        const bool onTypes = types && (watched == types || watched == typesView_);
        const bool onDishes = dishes && (watched == dishes || watched == dishesView_);
        if (!onTypes && !onDishes)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(event);
            const int key = k->key();
            if (key == Qt::Key_Insert) {
                onTypes ? DobvTipClick() : AddDish();
                return true;
            }
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                onTypes ? KorrTipClick() : ListView1DblClick();
                return true;
            }
            if (key == Qt::Key_Delete) {
                onTypes ? UdalTipClick() : UdalBludClick();
                return true;
            }
            return false;
        }
        case QEvent::MouseButtonDblClick:
            // Only double clicks on a viewport run a command; one on the list widget itself falls
            // through.
            if (watched == (onTypes ? typesView_.data() : dishesView_.data())) {
                onTypes ? CheckListBox1DblClick() : ListView1DblClick();
                return true;
            }
            return false;
        case QEvent::ContextMenu: {
            auto* c = static_cast<QContextMenuEvent*>(event);
            // Returns true even without a menu, so the list's own context-menu handling never
            // runs.
            QMenu* menu = onTypes ? typeMenu : dishMenu;
            if (menu)
                menu->popup(c->globalPos());
            return true;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* e = static_cast<QDragMoveEvent*>(event);
            const QString source = DragSourceName(e);
            bool ok = false;
            // The dish table accepts only drags from itself. The type list accepts its own rows
            // and dish rows, and only where CheckListBox1DragOver allows.
            if (onDishes)
                ok = source == dishes->objectName();
            else
                ok = CheckListBox1DragOver(e->position().toPoint(), source == types->objectName()) &&
                     (source == types->objectName() || source == dishes->objectName());
            // Accepting with CopyAction lets the drop reach the filter without the view moving
            // rows itself.
            if (ok) {
                e->setDropAction(Qt::CopyAction);
                e->accept();
            } else {
                e->ignore();
            }
            return true;
        }
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(event);
            const QString source = DragSourceName(e);
            const QPoint pos = e->position().toPoint();
            // A drop on a dish row moves the selected dish there; -1 (below the rows) makes
            // ListView1DragDrop use the last row.
            if (onDishes && source == dishes->objectName()) {
                const QModelIndex at = dishes->indexAt(pos);
                ListView1DragDrop(at.isValid() ? at.row() : -1);
            } else if (onTypes && (source == types->objectName() || source == dishes->objectName())) {
                const QModelIndex at = types->indexAt(pos);
                // A type row dropped here reorders the types. A dish dropped here is moved into
                // the target type, with the Ctrl state passed on to the move.
                CheckListBox1DragDrop(at.isValid() ? at.row() : -1, source == types->objectName(), CtrlOf(e));
            } else {
                e->ignore();
                return true;
            }
            // Copy: the view must not remove the dragged rows itself; the
            // lists were filled again from the menu.
            e->setDropAction(Qt::CopyAction);
            e->accept();
            return true;
        }
        default: return false;
        }
    }

private:
    QPointer<QListWidget> types_;
    QPointer<QWidget> typesView_;
    QPointer<QTreeWidget> dishes_;
    QPointer<QWidget> dishesView_;
};

// The action gets an object name so it can be found by that name. Its callback lives in a
// connection owned by the menu.
QAction* AddAction(QMenu* menu, const char* name, const QString& text, const QKeySequence& keys,
                   std::function<void()> f) {
    auto* a = menu->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    // The key is shown in the menu; the lists' own key handling runs it.
    if (!keys.isEmpty())
        a->setShortcut(keys);
    // WidgetShortcut ties the shown key to the menu widget alone rather than to the window.
    a->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(a, &QAction::triggered, menu, [f = std::move(f)] { f(); });
    return a;
}

// The type list's up and down buttons, under the list.
void AddTypeListButtons(QListWidget* types) {
    // The list stands in a splitter (SplitterEx1) or in a row.
    auto* split = qobject_cast<QSplitter*>(types->parentWidget());
    // The box layout is looked up only when the parent is not a splitter. A list in neither kind
    // of parent gets no buttons.
    auto* row = qobject_cast<QBoxLayout*>(types->parentWidget() && !split ? types->parentWidget()->layout() : nullptr);
    const int at = split ? split->indexOf(types) : row ? row->indexOf(types) : -1;
    if (at < 0)
        return;
    auto* column = new QWidget(types->parentWidget());
    column->setObjectName(QStringLiteral("CheckListBox1Column"));
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    // The splitter's sizes are saved before the insert and restored after it, and the new column
    // gets stretch 0, so the panes keep their widths.
    if (split) {
        const QList<int> sizes = split->sizes();
        split->insertWidget(at, column);
        split->setStretchFactor(at, 0);
        split->setSizes(sizes);
    } else {
        row->insertWidget(at, column);
    }
    // The list is reparented only after the column has taken its place. It then leaves the
    // splitter or row and sits above the buttons with all of the column's stretch.
    types->setParent(column);
    v->addWidget(types, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    for (auto [name, arrow] :
         {std::pair{"CheckListBox1Up", Qt::UpArrow}, std::pair{"CheckListBox1Down", Qt::DownArrow}}) {
        auto* b = new QToolButton(column);
        b->setObjectName(QString::fromLatin1(name));
        b->setArrowType(arrow);
        // An Ignored horizontal policy lets the two buttons share the column's width whatever
        // their size hints.
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        buttons->addWidget(b);
        QObject::connect(b, &QToolButton::clicked, column,
                         arrow == Qt::UpArrow ? &CheckListBox1UpButtonClick : &CheckListBox1DownButtonClick);
    }
    v->addLayout(buttons);
    // setParent hides a widget, so the list has to be shown again.
    types->show();
}

// The menuEditorAttached property on the dish table makes a repeated registration do nothing. Both
// lists must exist for anything to be attached.
void Attach(QListWidget* types, QTreeWidget* dishes) {
    if (!types || !dishes || dishes->property("menuEditorAttached").toBool())
        return;
    dishes->setProperty("menuEditorAttached", true);
    auto* filter = new MenuEditorFilter(types, dishes);
    filter->setObjectName(QStringLiteral("MenuEditorFilter"));
    // A new restaurant's empty lists say how to add the first type and dish.
    AttachEmptyHint(types, [] { return ProgramText(ProgramTextId::EmptyDishTypes); });
    AttachEmptyHint(dishes, [] { return ProgramText(ProgramTextId::EmptyDishes); });

    filter->typeMenu = new QMenu(types);
    filter->typeMenu->setObjectName(QStringLiteral("PopupMenuTip"));
    AddAction(filter->typeMenu, "Dobv_Tip", QStringLiteral("Добавить тип блюда"), QKeySequence(Qt::Key_Insert),
              DobvTipClick);
    AddAction(filter->typeMenu, "Korr_Tip", QStringLiteral("Корректировать тип блюда"), QKeySequence(Qt::Key_Return),
              KorrTipClick);
    AddAction(filter->typeMenu, "Udal_Tip", QStringLiteral("Удалить тип блюда"), QKeySequence(Qt::Key_Delete),
              UdalTipClick);
    AddAction(filter->typeMenu, "IzmSkidka_Tip", QStringLiteral("Постоянная скидка"), {}, IzmSkidkaTipClick);
    AddAction(filter->typeMenu, "Cenniki_Tip", QStringLiteral("Ценники"), {}, Cenniki_TipClick);
    AddAction(filter->typeMenu, "Import_E", QStringLiteral("Импортировать из Excel"), {}, Import_EClick);
    filter->dishMenu = new QMenu(dishes);
    filter->dishMenu->setObjectName(QStringLiteral("PopupMenuBlud"));
    AddAction(filter->dishMenu, "Dobv_Blud", QStringLiteral("Добавить блюдо"), QKeySequence(Qt::Key_Insert), AddDish);
    AddAction(filter->dishMenu, "Izmen_Blud", QStringLiteral("Корректировать блюдо"), QKeySequence(Qt::Key_Return),
              EditDish);
    AddAction(filter->dishMenu, "Udal_Blud", QStringLiteral("Удалить блюдо"), QKeySequence(Qt::Key_Delete),
              UdalBludClick);

    // The viewports are filtered as well, because mouse and drag-and-drop events are delivered to
    // them rather than to the list widgets.
    for (QObject* o : {static_cast<QObject*>(types), static_cast<QObject*>(types->viewport()),
                       static_cast<QObject*>(dishes), static_cast<QObject*>(dishes->viewport())})
        o->installEventFilter(filter);

    // Drag and drop: both lists start drags, the drops are ours.
    for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(types), static_cast<QAbstractItemView*>(dishes)}) {
        v->setDragEnabled(true);
        v->setAcceptDrops(true);
        v->viewport()->setAcceptDrops(true);
        v->setDragDropMode(QAbstractItemView::DragDrop);
        // With Copy as the default drop action the views never delete the dragged rows; after each
        // drop the filter's commands rebuild the lists from the model.
        v->setDefaultDropAction(Qt::CopyAction);
        v->setSelectionMode(QAbstractItemView::SingleSelection);
    }
    dishes->setItemDelegate(new DishRowDelegate(dishes));
    dishes->header()->setSectionsClickable(true);
    QObject::connect(dishes->header(), &QHeaderView::sectionClicked, dishes, [](int c) { ListView1ColumnClick(c); });
    AddTypeListButtons(types);
    // A type's check box puts the type on or off the menu. CheckListBox1ClickCheck ignores a state
    // the type already has, so refilling the list writes nothing.
    QObject::connect(types, &QListWidget::itemChanged, types, [types](QListWidgetItem* item) {
        CheckListBox1ClickCheck(types->row(item), item->checkState() == Qt::Checked);
    });
    // A click on a dish row compares its box with the dish (the fill of the
    // list sets the boxes too, so their change signal is not used).
    QObject::connect(dishes, &QTreeWidget::itemClicked, dishes, [dishes](QTreeWidgetItem* item, int) {
        ListView1ItemChecked(dishes->indexOfTopLevelItem(item), item->checkState(0) == Qt::Checked);
    });
}

} // namespace

void RegisterMenuEditor() { Attach(Types(), Dishes()); }

// Returns -1 when there is no list, no current row, or a current row past the model's types.
int SelectedTypeRow() {
    QListWidget* list = Types();
    if (!list)
        return -1;
    const int row = list->currentRow();
    return row >= 0 && row < int(TheModel().ListTip.size()) ? row : -1;
}

// Collects the type row, dish row and both records. The dish stays null unless a valid dish row is
// selected in a found type.
DishPlace SelectedDishPlace() {
    DishPlace place;
    place.typeRow = SelectedTypeRow();
    place.dishRow = SelectedDishRow();
    place.type = TypeAt(place.typeRow);
    if (place.type && place.dishRow >= 0)
        place.dish = place.type->Bludi[size_t(place.dishRow)].get();
    return place;
}

// Uses the first selected item and checks its row against the selected type's dish count, so a
// table not yet refilled cannot give a row outside Bludi.
int SelectedDishRow() {
    QTreeWidget* list = Dishes();
    AListTip* type = TypeAt(SelectedTypeRow());
    if (!list || !type || list->selectedItems().isEmpty())
        return -1;
    const int row = list->indexOfTopLevelItem(list->selectedItems().front());
    return row >= 0 && row < int(type->Bludi.size()) ? row : -1;
}

// A new type starts with ID 0 (not yet stored), marked changed and on sale, and goes to the end of
// the list. Its database position is row + 1, so positions count from 1.
void DobvTipClick() {
    if (!TypeCommandsOn())
        return;
    DialogExchange& d = TheDialogExchange();
    d.DialogText = UiLine(UiLineId::NewDishType);
    d.DialogMode = 0;
    d.DialogIndex = -1;
    // DialogIndex -1 tells the dialog's name check that the name is for a new type.
    ShowDishTypeDialog();
    if (!d.DialogOk)
        return;
    auto type = std::make_unique<AListTip>();
    type->ID = 0;
    type->Tip_Izm = true;
    type->Tip_Isp = true;
    type->Naim_Tip = d.DialogText;
    type->N_Yarl = DialogIcon();
    AListTip* t = type.get();
    TheModel().ListTip.push_back(std::move(type));
    const int row = int(TheModel().ListTip.size()) - 1;
    WriteMenuChange([t, row] { StoreDishTypeRow(*t, row + 1); });
    RefreshLists(row);
    MarkMenuChangedAndAutoSave();
}

// With no type selected, the command adds a type instead.
void KorrTipClick() {
    if (!TypeCommandsOn())
        return;
    const int selected = SelectedTypeRow();
    AListTip* type = TypeAt(selected);
    if (!type) {
        DobvTipClick();
        return;
    }
    DialogExchange& d = TheDialogExchange();
    d.DialogIndex = selected;
    d.DialogText = type->Naim_Tip;
    d.DialogMode = type->N_Yarl;
    const TypeRef ref = RefOf(type);
    ShowDishTypeDialog();
    if (!d.DialogOk)
        return;
    int row = -1;
    // The type is looked up again after the dialog. Its row may have moved, and the new row is the
    // one stored and reselected.
    type = FindAgain(ref, &row);
    if (!type) {
        TellEditLost();
        return;
    }
    type->Naim_Tip = d.DialogText;
    type->N_Yarl = DialogIcon();
    type->Tip_Izm = true;
    WriteMenuChange([type, row] { StoreDishTypeRow(*type, row + 1); });
    RefreshLists(row);
    MarkMenuChangedAndAutoSave();
}

void UdalTipClick() {
    AListTip* type = TypeCommandsOn() ? TypeAt(SelectedTypeRow()) : nullptr;
    if (!type)
        return;
    const TypeRef ref = RefOf(type);
    // UI line 87: "Вы хотите удалить тип"
    if (TheSettings().Pok_Predupr && !ConfirmYesNo(UiLine(UiLineId::DeleteTypeQuestion) + QStringLiteral(" ") +
                                                   type->Naim_Tip + QStringLiteral(" ?")))
        return;
    int row = -1;
    type = FindAgain(ref, &row);
    if (!type)
        return; // removed meanwhile by another workstation
    // A type the database still holds stays: removed here alone, it would
    // stay on every other workstation's menu.
    if (!WriteMenuChange([type] { RemoveDishTypeRow(*type); }))
        return;
    auto& types = TheModel().ListTip;
    TheModel().ListBlVid.clear(); // the hall's shown dishes may point into the type
    // row comes from FindAgain, so the erase removes the type where it sits now.
    types.erase(types.begin() + row);
    // The type that took the deleted row becomes current, or the new last type. Deleting row 2 of
    // 3 gives min(2, 1) = 1; with no types left next is -1 and the dish table is emptied.
    const int next = std::min(row, int(types.size()) - 1);
    FillTypeCheckList(next);
    if (next >= 0)
        ShowTypeDishes(next);
    else if (Dishes())
        Dishes()->clear();
    // Deleting is an edit like adding and changing: the data file keeps it.
    MarkMenuChangedAndAutoSave();
}

// The discount comes from the numeric keypad in touch mode (KeypadMode "s") or from an input box
// otherwise. It is clamped to -1..100 and cut to a whole number: 150 becomes 100, 2.7 becomes 2,
// and -5 becomes -1.
void IzmSkidkaTipClick() {
    AListTip* type = TypeCommandsOn() ? TypeAt(SelectedTypeRow()) : nullptr;
    if (!type)
        return;
    const TypeRef ref = RefOf(type);
    DialogExchange& d = TheDialogExchange();
    double value = 0;
    if (TheSettings().IspSensor) {
        d.KeypadMode = QStringLiteral("s");
        d.DialogValue = 0;
        ShowNumericKeypad();
        if (!d.DialogOk)
            return;
        value = d.DialogValue;
    } else {
        QString text = QStringLiteral("0");
        if (!Dialogs().inputQuery(UiLine(821), UiLine(UiLineId::EnterDiscount), text)) // "Постоянная скидка"
            return;
        value = ParseFloatLenient(text);
    }
    int row = -1;
    type = FindAgain(ref, &row);
    if (!type) {
        TellEditLost();
        return;
    }
    // When ApplyTypeDiscount answers false, the command ends with nothing stored or refreshed.
    if (!ApplyTypeDiscount(*type, qint64(std::clamp(value, -1.0, 100.0))))
        return;
    // Every dish of the type is rewritten with its position 1, 2, 3 and so on.
    WriteMenuChange([type] {
        int pos = 0;
        for (auto& dish : type->Bludi)
            StoreDishRow(*dish, *type, ++pos);
    });
    ShowTypeDishes(row);
    // The change is marked, but the data-file auto-save that the add, change and delete commands
    // run is not triggered here.
    MarkMenuChanged();
    ClickBeep();
}

// Adding is refused while MultiYzikTek is non-zero. The dialog edits CurBl, and a null CurBlOrig
// presents it as a new dish.
void AddDish() {
    AListTip* type = TypeAt(SelectedTypeRow());
    if (!type || TheSettings().MultiYzikTek != 0)
        return;
    const TypeRef ref = RefOf(type);
    Model& m = TheModel();
    // CurBl is reset and given ID 0 before the dialog opens, so the dialog starts from a blank
    // unstored dish.
    InitNewDish(*m.CurBl, true);
    m.CurBl->ID = 0;
    TheMenuEditState().CurBlOrig = nullptr;
    ShowDishDialog();
    if (!TheDialogExchange().DialogOk)
        return;
    int typeRow = -1;
    type = FindAgain(ref, &typeRow);
    if (!type) {
        TellEditLost();
        return;
    }
    // The base name Naim_nBl is set from the entered name before the record is copied into the
    // list.
    m.CurBl->Naim_nBl = m.CurBl->Naim_Bl;
    auto dish = std::make_unique<AListBl>();
    CopyDish(*dish, *m.CurBl);
    AListBl* added = dish.get();
    type->Bludi.push_back(std::move(dish));
    m.NewBlPorciy = added->Porciy;
    m.NewBlOtvets = added->Otvets;
    m.NewBlEdIzm = added->Naim_ED;
    const int row = int(type->Bludi.size()) - 1;
    WriteMenuChange([added, type, row] { StoreDishRow(*added, *type, row + 1); });
    RefreshDishes(typeRow, row);
    MarkMenuChangedAndAutoSave();
}

void EditDish() {
    const DishPlace selected = SelectedDishPlace();
    if (!selected.dish)
        return;
    Model& m = TheModel();
    CopyDish(*m.CurBl, *selected.dish);
    TheMenuEditState().CurBlOrig = selected.dish;
    const DishRef ref = RefOf(selected.dish);
    ShowDishDialog();
    // CurBlOrig is cleared as soon as the dialog returns, before anything else runs, because the
    // dish it points at may have been freed during the dialog.
    TheMenuEditState().CurBlOrig = nullptr;
    if (!TheDialogExchange().DialogOk)
        return;
    const auto [typeRow, dishRow, type, dish] = FindAgain(ref);
    if (!dish) {
        TellEditLost();
        return;
    }
    const Settings& s = TheSettings();
    // With MultiYzikTek > 0 the edited name goes to ListMYBl as a second name, and only outside
    // network mode. The entry for this base name and MultiYzikId is updated, or a new one is
    // added; Naim_nBl is left as it was copied from the dish. Otherwise the edited name also
    // becomes the base name.
    if (s.MultiYzikTek > 0) {
        if (!IsNetworkMode()) {
            AListMYBl* entry = nullptr;
            for (auto& t : m.ListMYBl)
                if (t->Name_Bl == m.CurBl->Naim_nBl && t->ID == TheMenuEditState().MultiYzikId) {
                    entry = t.get();
                    break;
                }
            if (entry) {
                entry->Name_MY = m.CurBl->Naim_Bl;
            } else {
                auto t = std::make_unique<AListMYBl>();
                t->ID = TheMenuEditState().MultiYzikId;
                t->Name_Bl = m.CurBl->Naim_nBl;
                t->Name_MY = m.CurBl->Naim_Bl;
                m.ListMYBl.push_back(std::move(t));
            }
        }
    } else {
        m.CurBl->Naim_nBl = m.CurBl->Naim_Bl; // the base name is the one edited
    }
    // The whole record is copied back over the found dish and marked changed. It keeps row dishRow
    // and is stored at position dishRow + 1.
    CopyDish(*dish, *m.CurBl);
    dish->Blud_Izm = true;
    WriteMenuChange([d = dish, t = type, row = dishRow] { StoreDishRow(*d, *t, row + 1); });
    RefreshDishes(typeRow, dishRow);
    MarkMenuChangedAndAutoSave();
}

void UdalBludClick() {
    const DishPlace selected = SelectedDishPlace();
    if (!selected.dish)
        return;
    const DishRef ref = RefOf(selected.dish);
    // UI line 89: "Вы хотите удалить блюдо"
    if (TheSettings().Pok_Predupr && !ConfirmYesNo(UiLine(UiLineId::DeleteDishQuestion) + QStringLiteral(" ") +
                                                   selected.dish->Naim_Bl + QStringLiteral(" ?")))
        return;
    const auto [typeRow, dishRow, type, dish] = FindAgain(ref);
    if (!dish)
        return; // removed meanwhile by another workstation
    if (!WriteMenuChange([d = dish] { RemoveDishRow(*d); }))
        return;                   // the database still holds the dish: it stays on the menu
    TheModel().ListBlVid.clear(); // the hall's shown dishes may point at it
    type->Bludi.erase(type->Bludi.begin() + dishRow);
    // The dish that took the deleted row is selected, or the new last dish. After the only dish of
    // a type is deleted the row is -1 and the selection is cleared.
    RefreshDishes(typeRow, std::min(dishRow, int(type->Bludi.size()) - 1));
    MarkMenuChangedAndAutoSave();
}

// A state the type already has is ignored. A real change marks the type changed and stores it at
// position row + 1.
void CheckListBox1ClickCheck(int row, bool checked) {
    AListTip* type = TypeAt(row);
    if (!type || type->Tip_Isp == checked)
        return;
    type->Tip_Isp = checked;
    type->Tip_Izm = true;
    WriteMenuChange([type, row] { StoreDishTypeRow(*type, row + 1); });
    MarkMenuChanged();
}

// SetDishOnSale may refuse the change; then nothing is stored, and the box is set back to the
// dish's actual state below.
void ListView1ItemChecked(int row, bool checked) {
    const int typeRow = SelectedTypeRow();
    AListTip* type = TypeAt(typeRow);
    if (!type || row < 0 || row >= int(type->Bludi.size()))
        return;
    AListBl& dish = *type->Bludi[size_t(row)];
    if (dish.Blud_Isp != checked && SetDishOnSale(dish, checked)) {
        TheModel().PoslChanged = true;
        WriteMenuChange([&dish, type, row] { StoreDishRow(dish, *type, row + 1); });
    }
    // The box shows what the dish is (a dish with nothing left stays unticked).
    if (QTreeWidget* list = Dishes())
        if (QTreeWidgetItem* item = list->topLevelItem(row)) {
            // Signals are blocked while the box and its UserRole value (0 on sale, 1 not) are
            // reset, so the reset raises no item signals.
            const QSignalBlocker block(list);
            item->setCheckState(0, dish.Blud_Isp ? Qt::Checked : Qt::Unchecked);
            item->setData(0, Qt::UserRole, dish.Blud_Isp ? 0 : 1);
        }
    SelectDishRow(row);
}

// Enter or a double click on the dish table edits the selected dish, or adds one when none is
// selected.
void ListView1DblClick() {
    if (SelectedDishRow() >= 0)
        EditDish();
    else
        AddDish();
}

void CheckListBox1DblClick() { KorrTipClick(); }

// The dish table is disabled while SortTypeDishes runs; it returns the row to select afterwards.
// Only columns 1 to 4 write the new order to the database.
void ListView1ColumnClick(int column) {
    const int typeRow = SelectedTypeRow();
    AListTip* type = TypeAt(typeRow);
    if (!type || type->Bludi.empty())
        return;
    const int dishRow = SelectedDishRow();
    // A dishRow of -1 reads as row 0 here, so with nothing selected the first dish's name is
    // passed.
    const QString keep = type->Bludi[size_t(std::max(0, dishRow))]->Naim_Bl;
    QTreeWidget* list = Dishes();
    if (list)
        list->setEnabled(false);
    const int again = SortTypeDishes(typeRow, column, keep);
    if (list)
        list->setEnabled(true);
    EditorMarkSettingsChanged();
    if (column >= 1 && column <= 4)
        WriteMenuChange([type] { StoreTypeDishPositions(*type); });
    RefreshDishes(typeRow, again);
}

// Steps the current type row with WrapStep and shows that type's dishes. An empty list does
// nothing.
void CheckListBox1UpButtonClick() {
    QListWidget* list = Types();
    if (!list || list->count() == 0)
        return;
    const int row = WrapStep(list->currentRow(), list->count(), -1);
    list->setCurrentRow(row);
    ShowTypeDishes(row);
}

void CheckListBox1DownButtonClick() {
    QListWidget* list = Types();
    if (!list || list->count() == 0)
        return;
    const int row = WrapStep(list->currentRow(), list->count(), 1);
    list->setCurrentRow(row);
    ShowTypeDishes(row);
}

// Moves the selected dish to the drop row. A drop below the rows (-1) means the last row, so with
// 5 dishes to is 4. A type with fewer than two dishes has nothing to reorder.
void ListView1DragDrop(int targetRow) {
    const int typeRow = SelectedTypeRow();
    AListTip* type = TypeAt(typeRow);
    const int from = SelectedDishRow();
    if (!type || from < 0 || type->Bludi.size() < 2)
        return;
    const int to = targetRow < 0 ? int(type->Bludi.size()) - 1 : targetRow;
    if (!MoveDishWithinType(*type, from, to))
        return;
    // The hall's shown dishes are dropped before the lists are refilled, as after the other moves
    // and deletions.
    TheModel().ListBlVid.clear();
    WriteMenuChange([type] { StoreTypeDishPositions(*type); });
    MarkMenuChanged();
    RefreshDishes(typeRow, std::clamp(to, 0, int(type->Bludi.size()) - 1));
}

// Type rows may be dropped anywhere in the back office. A dish may be dropped only while a dish is
// selected and the point lies within the type list's width.
bool CheckListBox1DragOver(QPoint pos, bool fromTypes) {
    if (!BackOffice())
        return false;
    if (fromTypes)
        return true;
    QListWidget* list = Types();
    return list && pos.x() >= 0 && pos.x() < list->width() && SelectedDishRow() >= 0;
}

// The target is held to the last type: -1 and any row past the end both mean the last row, so with
// 4 types row 9 becomes 3.
void CheckListBox1DragDrop(int targetRow, bool fromTypes, bool ctrl) {
    if (!TypeCommandsOn())
        return;
    auto& types = TheModel().ListTip;
    if (types.empty())
        return;
    const int last = int(types.size()) - 1;
    const int target = targetRow < 0 ? last : std::min(targetRow, last);
    const int typeRow = SelectedTypeRow();
    if (fromTypes) {
        // After a type move every type's position is stored, and the type is reselected at its new
        // row.
        if (typeRow < 0 || !MoveType(typeRow, target))
            return;
        TheModel().ListBlVid.clear();
        WriteMenuChange([] { StoreTypePositions(); });
        RefreshLists(target);
        MarkMenuChanged();
        ClickBeep();
        return;
    }
    const int dishRow = SelectedDishRow();
    AListTip* source = TypeAt(typeRow);
    AListTip* into = TypeAt(target);
    // Moving a dish into another type needs at least two types.
    if (!source || !into || dishRow < 0 || types.size() < 2)
        return;
    AListBl* moved = MoveDishToType(*source, dishRow, *into, ctrl);
    if (!moved)
        return;
    TheModel().ListBlVid.clear();
    // With ctrl only the dish now last in the target type is stored, at position equal to its
    // size. Without it, the dish positions of both types are rewritten.
    WriteMenuChange([source, into, moved, ctrl] {
        if (ctrl)
            StoreDishRow(*moved, *into, int(into->Bludi.size()));
        else {
            StoreTypeDishPositions(*into);
            StoreTypeDishPositions(*source);
        }
    });
    MarkMenuChanged();
    RefreshLists(target);
    // The moved dish is selected where it now sits in the target type. If it is not there,
    // DishIndex gives -1 and the selection is cleared.
    SelectDishRow(DishIndex(*into, moved));
    ClickBeep();
}
