#pragma once
// Menu browsing: the dish-type list ListBox1 and the dish list ListBox2 (or
// the picture list) of the hall with their paging buttons, and the menu
// editor's type check list CheckListBox1 and dish table ListView1. The dishes
// shown are ListBlVid, so a row of either dish list is an index into it.
#include "shell/list_steps.h"

#include <QListWidget>
#include <QString>

class QGroupBox;
class QLabel;
class QMimeData;
class QMenu;
class QAction;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QWidget;
class TAForm1;
class TPictureList;
struct AListBl;

// A list box of the hall's menu with a caption above it (set through its
// "title") and a press signal that tells where the press fell.
class MenuListBox : public QListWidget {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
public:
    explicit MenuListBox(QWidget* parent = nullptr);
    QString title() const;
    void setTitle(const QString& title);
    void setCaptionLabel(QLabel* label) { caption_ = label; }
    // Height of one row (the rows share it).
    int itemHeight() const;
    // Height of the caption above the list.
    int captionHeight() const;
    // The press that may start a drag added its dish already (a single
    // click adds): the drag carries that, so its drop adds nothing more.
    void setPressAdded(bool added) { pressAdded_ = added; }

signals:
    void pressed(QPoint pos, bool onItem);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;

public:
    // The caption row belongs to the list: it shows and hides with it.
    void setVisible(bool visible) override;

private:
    QLabel* caption_ = nullptr;
    QString title_;
    bool pressAdded_ = false;
};

// Whether a drag of a dish from the dish list is one whose press added the
// dish already; false for any other drag.
bool DishDragAddedOnPress(const QMimeData* data);

struct MenuWidgets {
    // The hall (inside HallWidgets::MenuArea).
    QWidget* PanelTipOB = nullptr;     // the type list with its paging buttons
    MenuListBox* ListBox1 = nullptr;   // type names
    QToolButton* ListBox1Up = nullptr; // the list box's own step buttons
    QToolButton* ListBox1Down = nullptr;
    QPushButton* ButtonTipUp = nullptr; // touch paging
    QPushButton* ButtonTipDown = nullptr;
    QWidget* PanelBlOB = nullptr;    // the dish list
    MenuListBox* ListBox2 = nullptr; // dish names
    QToolButton* ListBox2Up = nullptr;
    QToolButton* ListBox2Down = nullptr;
    QToolButton* ListBox2Check = nullptr; // the list's check button: add the dish
    QGroupBox* GroupBoxPicList = nullptr;
    TPictureList* PictureList = nullptr;
    QPushButton* ButtonBlUp = nullptr;
    QPushButton* ButtonBlDown = nullptr;
    // The dish-list pop-up: four dish items, a separator, the key items.
    QMenu* PopupMenuCLB22 = nullptr;
    QAction* DobZakz = nullptr;
    QAction* DobZakzPorc = nullptr;
    QAction* PoiskBlZak = nullptr;
    QAction* FotoBlM = nullptr;
    QAction* MM_F[12] = {};
    // The menu editor (on the back-office page).
    QWidget* MenuEditorArea = nullptr;
    QListWidget* CheckListBox1 = nullptr;
    QTreeWidget* ListView1 = nullptr;
};

// Builds the menu widgets into the main window (the hall's menu area and the
// back-office page), connects their handlers and installs the hooks of the
// modes and the hall that lead here. The window owns the widgets.
MenuWidgets* BuildMenuWidgets(TAForm1* form);
MenuWidgets* TheMenuWidgets();
void SetMenuWidgets(MenuWidgets* widgets);
// The type and dish lists take their stored widths (CheckListBox1Width,
// ListBox2Width) in their splitters: at the build and after the data file.
void ApplyMenuPanelWidths(TAForm1* form);

// The types in use, in menu order.
int TypesInUseCount();
// The type in use at position `pos` (beyond the last: the last), or nullptr.
struct AListTip* TypeInUse(int pos);
// ListBlVid := the dishes on sale of the type in use at `pos` (see TypeInUse).
void FillShownDishes(int pos);

void FillTypeList(int index);
void SelectDishType();
void FillDishThumbnails();
// The caption of a dish in both dish lists.
QString DishListCaption(const AListBl& dish);

// Paging steps (pure; WrapStep in shell/list_steps.h).
struct PageResult {
    int top = 0;
    int selected = 0;
};
PageResult PageUp(int top, int selected, int page);
PageResult PageDown(int top, int selected, int page, int count);

// Handlers.
void ListBox1UpButtonClick();
void ListBox1DownButtonClick();
void ListBox2UpButtonClick();
void ListBox2DownButtonClick();
void ButtonTipUpClick();
void ButtonTipDownClick();
void ButtonBlUpClick();
void ButtonBlDownClick();
void ListBox1ListBoxMouseDown();
void ListBox2ListBoxMouseDown(bool onItem);
void ListBox2ListBoxDblClick();
void ListBox2CheckButtonClick();
void PictureListClick();
void PictureListDblClick();
void GroupBoxPicListResize();

// The menu editor's lists.
void FillTypeCheckList(int index);
void ShowTypeDishes(int index);
