#pragma once
// The menu editor of the back office: the handlers of the type check list
// CheckListBox1 and the dish table ListView1 (their pop-up menus, keys, double
// clicks, check boxes, column sort, drag and drop and row colours), the type
// and dish commands, and the type discount. The lists themselves are built
// and filled by the hall's menu (the HallMenu service of shell/services.h).
#include <QPoint>
#include <QString>

struct AListBl;
struct AListTip;
class QDropEvent;
class QDragMoveEvent;
class QWidget;

// Connects the handlers to the lists of the main window's menu widgets
// (once per window) and gives the editor's seams their defaults. Called at
// start once the main window exists.
void RegisterMenuEditor();

// Commands of the type list's pop-up menu.
void DobvTipClick();      // "Добавить тип блюда"
void KorrTipClick();      // "Корректировать тип блюда"
void UdalTipClick();      // "Удалить тип блюда"
void IzmSkidkaTipClick(); // "Постоянная скидка"
// Commands of the dish list's pop-up menu.
void AddDish();       // "Добавить блюдо"
void EditDish();      // "Корректировать блюдо"
void UdalBludClick(); // "Удалить блюдо"

// List events.
void CheckListBox1ClickCheck(int row, bool checked); // a type's box
void ListView1ItemChecked(int row, bool checked);    // a dish's box
void ListView1DblClick();                            // edit the dish, or add one
void CheckListBox1DblClick();
void ListView1ColumnClick(int column);
void CheckListBox1UpButtonClick();
void CheckListBox1DownButtonClick();
// Drops: within the dish list onto row `targetRow` (-1 below the last row),
// and onto the type list at row `targetRow` (-1 no row under the point) from
// the type list itself (`fromTypes`) or from the dish list, with Ctrl held.
void ListView1DragDrop(int targetRow);
void CheckListBox1DragDrop(int targetRow, bool fromTypes, bool ctrl);
// Whether the type list takes a drag at `pos` (its own coordinates).
bool CheckListBox1DragOver(QPoint pos, bool fromTypes);

// The type and dish rows selected now (-1 none).
int SelectedTypeRow();
int SelectedDishRow();
// The selected type and dish; `dish` is set only when both are selected.
struct DishPlace {
    int typeRow = -1;
    int dishRow = -1;
    AListTip* type = nullptr;
    AListBl* dish = nullptr;
};
DishPlace SelectedDishPlace();
