/*
 * Builds and drives the hall's menu columns (dish types, and dishes shown as names or as picture
 * thumbnails) and the menu editor page (a checkable type list beside a dish table).
 * BuildMenuWidgets creates a holder owned by the form, points the file's shared pointer at its
 * MenuWidgets, and builds both views. It connects every button, list and action to free handler
 * functions, which reach the widgets again through TheMenuWidgets. Choosing a type runs
 * FillShownDishes, which rebuilds the model's ListBlVid from the in-use dishes of that type, and
 * then FillDishThumbnails, which shows pictures when at least one loads and names otherwise. The
 * stepping and paging handlers move the selection, and the page buttons appear only in touch mode
 * (IspSensor).
 */
#include "hall/menu/menu_browse.h"

#include "core/base/program_state.h"
#include "core/db/db_common.h"
#include "core/db/reference_db.h"
#include "core/model/model.h"
#include "core/settings/settings.h"
#include "core/text/numbers.h"
#include "hall/menu/picture_list.h"
#include "hall/adding/add_dish.h"
#include "hall/adding/function_keys.h"
#include "hall/hall_state.h"
#include "hall/hall_widgets.h"
#include "hall/menu/menu_state.h"
#include "hall/orderview/order_guard.h"
#include "hall/menu/picture_cache.h"
#include "hall/dialogs/touch_menu_dialog.h"
#include "hall/editing/order_adjustments.h"
#include "hall/editing/order_moves.h"
#include "hall/entry/entry_install.h"
#include "hall/hall_layout.h"
#include "shell/lang/lang.h"
#include "shell/main_window.h"
#include "shell/named_widget.h"
#include "shell/modes.h"
#include "platform/widgets/plain_text.h"
#include "core/settings/money.h"

#include <QAbstractButton>
#include <QMimeData>
#include <QAction>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSplitter>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The pointer every handler reads through TheMenuWidgets: null until BuildMenuWidgets sets it, and
// null again once its holder is destroyed.
MenuWidgets* g_widgets = nullptr;
KAVIO_PROGRAM_STATE(g_widgets, g_widgets = nullptr);

// Owns the MenuWidgets by value and is a child of the form, so it is deleted with the form. Its
// destructor clears the shared pointer only while that pointer still points here, so a set
// installed later with SetMenuWidgets stays in place.
class MenuWidgetsHolder : public QObject {
public:
    explicit MenuWidgetsHolder(QObject* parent) : QObject(parent) {
        setObjectName(QStringLiteral("MenuWidgetsHolder"));
    }
    ~MenuWidgetsHolder() override {
        if (g_widgets == &widgets)
            g_widgets = nullptr;
    }
    MenuWidgets widgets;
};

// Resizing the picture group makes the cells as wide as the list.
class PictureGroupResizeFilter : public QObject {
public:
    using QObject::QObject;
    // Only resize events act, and the event still goes on to the base handler, so the group box
    // handles it as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            GroupBoxPicListResize();
        return QObject::eventFilter(watched, event);
    }
};

// A flat arrow button that never takes keyboard focus, so pressing it leaves focus where it was.
QToolButton* StepButton(QWidget* parent, const char* name, Qt::ArrowType arrow) {
    auto* b = Named(new QToolButton(parent), name);
    b->setArrowType(arrow);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Page buttons start hidden; FillDishThumbnails shows the dish pair only when paging is needed in
// touch mode.
QPushButton* PageButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = Named(new QPushButton(text, parent), name);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumHeight(32);
    b->hide();
    return b;
}

// A column of the hall's menu (types or dishes): a panel of the stored
// width (at least 80) with its vertical layout.
QWidget* MenuPanel(QWidget* area, const char* name, int width) {
    auto* panel = Named(new QWidget(area), name);
    // Inside a splitter the user sets the width (within the splitter's limits).
    if (qobject_cast<QSplitter*>(area)) {
        // Below the splitters' lower limits, which their handlers then restore.
        panel->setMinimumWidth(80);
        panel->resize(std::max(80, width), panel->height());
    } else
        panel->setFixedWidth(std::max(80, width));
    // Callers later fetch this layout with static_cast<QVBoxLayout*>(panel->layout()), so it must
    // stay a QVBoxLayout.
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    return panel;
}

// A caption row above a list: the caption and the list's own buttons.
QWidget* CaptionRowOf(QWidget* parent, MenuListBox* list, const QString& caption,
                      std::initializer_list<QToolButton*> buttons, QLabel** labelOut) {
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(2, 0, 2, 0);
    auto* label = MakeLabel(caption, row);
    label->setObjectName(list->objectName() + QStringLiteral("Caption"));
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    // A caption longer than its list breaks into lines rather than being cut.
    label->setWordWrap(true);
    h->addWidget(label, 1);
    // The buttons are reparented into the row, so they sit to the right of the stretching caption.
    for (QToolButton* b : buttons) {
        b->setParent(row);
        h->addWidget(b);
    }
    // The list keeps its caption label, so title(), setTitle, captionHeight and setVisible all
    // work through it.
    list->setCaptionLabel(label);
    *labelOut = label;
    return row;
}

// Uses the type list's row once it exists, and the stored TypeIndex before that; the row is -1
// when nothing is selected, so callers clamp it with std::max(0, …).
int CurrentTypePos() {
    MenuWidgets* w = TheMenuWidgets();
    if (w && w->ListBox1)
        return w->ListBox1->currentRow();
    return TheMenuState().TypeIndex;
}

// The top row of a list (the first row shown).
int TopRow(QListWidget* list) {
    // Probes the item just inside the viewport's top-left corner; an empty area or an empty list
    // gives row 0.
    const QModelIndex i = list->indexAt(QPoint(2, 2));
    return i.isValid() ? i.row() : 0;
}

void SetTopRow(QListWidget* list, int row) {
    if (QListWidgetItem* item = list->item(row))
        list->scrollToItem(item, QAbstractItemView::PositionAtTop);
}

// The row height that paging divides by. A MenuListBox gives its own height, the picture list
// gives its thumbnail size (at least 1), and any other list gives its first row's hint or the font
// height plus 2.
int ItemHeightOf(QListWidget* list) {
    if (auto* m = qobject_cast<MenuListBox*>(list))
        return m->itemHeight();
    if (auto* p = qobject_cast<TPictureList*>(list))
        return std::max(1, p->ThumbnailSize());
    const int h = list->sizeHintForRow(0);
    return h > 0 ? h : list->fontMetrics().height() + 2;
}

// Pages a list by one page of whole rows, when its rows do not fit.
void PageList(QListWidget* list, bool up, bool thenSelectType) {
    if (!list)
        return;
    const int count = list->count();
    const int itemHeight = ItemHeightOf(list);
    const int client = list->viewport()->height();
    // Nothing happens when the list is empty or all rows fit: 10 rows of 20 px in a 250 px
    // viewport need no paging.
    if (count == 0 || client >= count * itemHeight)
        return;
    // A page is the number of whole rows visible, at least 1; a 250 px viewport with 40 px rows
    // gives 6.
    const int page = std::max(1, client / itemHeight);
    const int top = TopRow(list);
    const PageResult r = up ? PageUp(top, list->currentRow(), page) : PageDown(top, list->currentRow(), page, count);
    list->setCurrentRow(r.selected);
    // The scroll comes after the selection, so setCurrentRow's own scrolling cannot leave a
    // different row at the top.
    SetTopRow(list, r.top);
    // Paging the type list also reloads the dish column for the new type.
    if (thenSelectType)
        SelectDishType();
}

void StepList(QListWidget* list, int delta) {
    if (!list || list->count() == 0)
        return;
    // An empty list is left alone above, so WrapStep always gets a positive count.
    list->setCurrentRow(WrapStep(list->currentRow(), list->count(), delta));
}

void SetStatusText(const QString& text) {
    if (TAForm1* f = AForm1())
        if (f->StatusPanel1)
            f->StatusPanel1->setText(text);
}

void BuildHallMenu(MenuWidgets& w, TAForm1* form) {
    HallWidgets* hall = TheHallWidgets();
    // The hall's MenuArea is used when present, and TabSheet_Ad_Of otherwise. A splitter takes the
    // panels as its own children, while any other widget takes them in its layout, with a
    // horizontal one made when it has none.
    QWidget* area = hall && hall->MenuArea ? hall->MenuArea : form->TabSheet_Ad_Of;
    auto* split = qobject_cast<QSplitter*>(area);
    QLayout* areaLayout = split ? nullptr : area->layout();
    if (!split && !areaLayout)
        areaLayout = new QHBoxLayout(area);
    auto addPanel = [&](QWidget* panel) {
        if (split)
            split->addWidget(panel);
        else
            areaLayout->addWidget(panel);
    };

    // Dish types.
    w.PanelTipOB = MenuPanel(area, "PanelTipOB", TheSettings().CheckListBox1Width);
    // MenuPanel always gives the panel a QVBoxLayout, so this cast holds.
    auto* types = static_cast<QVBoxLayout*>(w.PanelTipOB->layout());
    w.ListBox1 = Named(new MenuListBox(w.PanelTipOB), "ListBox1");
    w.ListBox1Up = StepButton(w.PanelTipOB, "ListBox1Up", Qt::UpArrow);
    w.ListBox1Down = StepButton(w.PanelTipOB, "ListBox1Down", Qt::DownArrow);
    QLabel* label = nullptr;
    types->addWidget(
        CaptionRowOf(w.PanelTipOB, w.ListBox1, QStringLiteral("Тип блюд"), {w.ListBox1Up, w.ListBox1Down}, &label));
    // From top to bottom the type panel stacks the caption row, the page-up button, the stretching
    // list and the page-down button.
    w.ButtonTipUp = PageButton(w.PanelTipOB, "ButtonTipUp", QStringLiteral("▲"));
    types->addWidget(w.ButtonTipUp);
    types->addWidget(w.ListBox1, 1);
    w.ButtonTipDown = PageButton(w.PanelTipOB, "ButtonTipDown", QStringLiteral("▼"));
    types->addWidget(w.ButtonTipDown);
    addPanel(w.PanelTipOB);

    // Dishes: the name list or the picture list.
    w.PanelBlOB = MenuPanel(area, "PanelBlOB", TheSettings().ListBox2Width);
    auto* dishes = static_cast<QVBoxLayout*>(w.PanelBlOB->layout());
    w.ListBox2 = Named(new MenuListBox(w.PanelBlOB), "ListBox2");
    // A dish is dragged from here onto the order view, which adds it.
    w.ListBox2->setDragEnabled(true);
    w.ListBox2->setDragDropMode(QAbstractItemView::DragOnly);
    w.ListBox2->setDefaultDropAction(Qt::CopyAction);
    w.ListBox2Up = StepButton(w.PanelBlOB, "ListBox2Up", Qt::UpArrow);
    w.ListBox2Down = StepButton(w.PanelBlOB, "ListBox2Down", Qt::DownArrow);
    w.ListBox2Check = StepButton(w.PanelBlOB, "ListBox2Check", Qt::NoArrow);
    w.ListBox2Check->setText(QStringLiteral("✓"));
    QWidget* dishCaption = CaptionRowOf(w.PanelBlOB, w.ListBox2, QStringLiteral("Наименование блюд"),
                                        {w.ListBox2Up, w.ListBox2Down, w.ListBox2Check}, &label);
    w.ButtonBlUp = PageButton(w.PanelBlOB, "ButtonBlUp", QStringLiteral("▲"));
    dishes->addWidget(w.ButtonBlUp);
    dishes->addWidget(dishCaption);
    dishes->addWidget(w.ListBox2, 1);
    // The picture list lives in a group box in the same panel as ListBox2; FillDishThumbnails
    // shows one and hides the other.
    w.GroupBoxPicList = Named(new QGroupBox(QStringLiteral("Наименование блюд"), w.PanelBlOB), "GroupBoxPicList");
    auto* group = new QVBoxLayout(w.GroupBoxPicList);
    group->setContentsMargins(2, 2, 2, 2);
    w.PictureList = new TPictureList(w.GroupBoxPicList);
    QPalette white = w.PictureList->palette();
    white.setColor(QPalette::Base, Qt::white);
    w.PictureList->setPalette(white);
    w.PictureList->setShowSelection(false);
    w.PictureList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    group->addWidget(w.PictureList);
    // The filter is parented to the group box, so it is deleted with it.
    w.GroupBoxPicList->installEventFilter(new PictureGroupResizeFilter(w.GroupBoxPicList));
    w.GroupBoxPicList->hide();
    dishes->addWidget(w.GroupBoxPicList, 1);
    w.ButtonBlDown = PageButton(w.PanelBlOB, "ButtonBlDown", QStringLiteral("▼"));
    dishes->addWidget(w.ButtonBlDown);
    addPanel(w.PanelBlOB);
    if (split) {
        // The type list keeps its width when the menu area changes.
        split->setStretchFactor(0, 0);
        split->setStretchFactor(1, 1);
    }

    // The dish-list pop-up.
    w.PopupMenuCLB22 = Named(new QMenu(w.ListBox2), "PopupMenuCLB22");
    w.DobZakz = Named(w.PopupMenuCLB22->addAction(QStringLiteral("Добавить в заказ")), "DobZakz");
    w.DobZakzPorc =
        Named(w.PopupMenuCLB22->addAction(QStringLiteral("Добавить в заказ с указанием количества")), "DobZakzPorc");
    // With this context, and the action added to ListBox2 below, Ctrl+Return works only while
    // focus is inside the dish list.
    w.DobZakzPorc->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    w.DobZakzPorc->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    w.PoiskBlZak = Named(w.PopupMenuCLB22->addAction(QStringLiteral("Поиск")), "PoiskBlZak");
    w.FotoBlM = Named(w.PopupMenuCLB22->addAction(QStringLiteral("Фото")), "FotoBlM");
    w.PopupMenuCLB22->addSeparator();
    // Action n (1 to 12) is named MM_F<n>, stored at MM_F[n - 1] and triggers
    // BindDishToKeyPaused(n); the caption table gives the 11th and 12th actions the captions "1"
    // and "2" again.
    static const char* const keyCaptions[12] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "1", "2"};
    for (int n = 1; n <= 12; ++n) {
        QAction* a = w.PopupMenuCLB22->addAction(QString::fromLatin1(keyCaptions[n - 1]));
        a->setObjectName(QStringLiteral("MM_F%1").arg(n));
        a->setCheckable(true);
        w.MM_F[n - 1] = a;
        QObject::connect(a, &QAction::triggered, form, [n] { BindDishToKeyPaused(n); });
    }
    QObject::connect(w.DobZakz, &QAction::triggered, form, [] { AddSelectedDishPaused(false); });
    QObject::connect(w.DobZakzPorc, &QAction::triggered, form, [] { AddSelectedDishPaused(true); });
    QObject::connect(w.PoiskBlZak, &QAction::triggered, form, [] { PoiskBlZakTClick(); });
    QObject::connect(w.FotoBlM, &QAction::triggered, form, [] { FotoBlMClick(); });
    w.ListBox2->addAction(w.DobZakzPorc);
    // Both dish views open the same pop-up at the click point; PopupMenuCLB22Popup prepares it
    // first, and exec blocks until it closes.
    for (QListWidget* list : {static_cast<QListWidget*>(w.ListBox2), static_cast<QListWidget*>(w.PictureList)}) {
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(list, &QWidget::customContextMenuRequested, list, [list](const QPoint& pos) {
            MenuWidgets* mw = TheMenuWidgets();
            if (!mw)
                return;
            PopupMenuCLB22Popup(mw->PopupMenuCLB22);
            mw->PopupMenuCLB22->exec(list->viewport()->mapToGlobal(pos));
        });
    }

    // Handlers.
    QObject::connect(w.ListBox1Up, &QToolButton::clicked, form, [] { ListBox1UpButtonClick(); });
    QObject::connect(w.ListBox1Down, &QToolButton::clicked, form, [] { ListBox1DownButtonClick(); });
    QObject::connect(w.ListBox2Up, &QToolButton::clicked, form, [] { ListBox2UpButtonClick(); });
    QObject::connect(w.ListBox2Down, &QToolButton::clicked, form, [] { ListBox2DownButtonClick(); });
    QObject::connect(w.ListBox2Check, &QToolButton::clicked, form, [] { ListBox2CheckButtonClick(); });
    QObject::connect(w.ButtonTipUp, &QPushButton::clicked, form, [] { ButtonTipUpClick(); });
    QObject::connect(w.ButtonTipDown, &QPushButton::clicked, form, [] { ButtonTipDownClick(); });
    QObject::connect(w.ButtonBlUp, &QPushButton::clicked, form, [] { ButtonBlUpClick(); });
    QObject::connect(w.ButtonBlDown, &QPushButton::clicked, form, [] { ButtonBlDownClick(); });
    // pressed is emitted only for the left button (see mousePressEvent), so a right click opens
    // the pop-up without reloading dishes.
    QObject::connect(w.ListBox1, &MenuListBox::pressed, form, [](QPoint, bool) { ListBox1ListBoxMouseDown(); });
    QObject::connect(w.ListBox2, &MenuListBox::pressed, form,
                     [](QPoint, bool onItem) { ListBox2ListBoxMouseDown(onItem); });
    QObject::connect(w.ListBox2, &QListWidget::itemDoubleClicked, form,
                     [](QListWidgetItem*) { ListBox2ListBoxDblClick(); });
    QObject::connect(w.PictureList, &QListWidget::itemClicked, form, [](QListWidgetItem*) { PictureListClick(); });
    QObject::connect(w.PictureList, &QListWidget::itemDoubleClicked, form,
                     [](QListWidgetItem*) { PictureListDblClick(); });
}

// Builds the editor on TabSheet_Admin as a splitter holding the type checklist and a seven-column
// table whose column widths come from ListView1Widths[0..6]. MenuEditorArea is set before
// ApplyMenuPanelWidths runs, because that function finds the splitter through it.
void BuildMenuEditor(MenuWidgets& w, TAForm1* form) {
    QWidget* page = form->TabSheet_Admin;
    // The type list and the dish table with the splitter SplitterEx1 between them.
    auto* split = Named(new QSplitter(Qt::Horizontal, page), "SplitterEx1");
    split->setChildrenCollapsible(false);
    w.MenuEditorArea = split;
    w.CheckListBox1 = Named(new QListWidget(w.MenuEditorArea), "CheckListBox1");
    w.CheckListBox1->setMinimumWidth(100);
    split->addWidget(w.CheckListBox1);
    w.ListView1 = Named(new QTreeWidget(w.MenuEditorArea), "ListView1");
    w.ListView1->setColumnCount(7);
    w.ListView1->setHeaderLabels({QStringLiteral("№"), QStringLiteral("Наименование"), QStringLiteral("Порция"),
                                  QStringLiteral("Количество"), QStringLiteral("Цена"), QStringLiteral("Ответственный"),
                                  QStringLiteral("Ответственный")});
    w.ListView1->setRootIsDecorated(false);
    w.ListView1->setUniformRowHeights(true);
    w.ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int i = 0; i < 7; ++i)
        w.ListView1->setColumnWidth(i, TheSettings().ListView1Widths[size_t(i)]);
    split->addWidget(w.ListView1);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    ApplyMenuPanelWidths(form);
    if (QLayout* layout = page->layout())
        layout->addWidget(w.MenuEditorArea);
    else
        (new QVBoxLayout(page))->addWidget(w.MenuEditorArea);
    // The row is -1 when the list is cleared, and that case is skipped.
    QObject::connect(w.CheckListBox1, &QListWidget::currentRowChanged, form, [](int r) {
        if (r >= 0 && TheMenuWidgets() && TheMenuWidgets()->ListView1)
            ShowTypeDishes(r);
    });
}

void InstallMenuHooks() {
    // A negative stored size fetches the photo by ID alone; otherwise the size and extension are
    // passed too. Any exception gives an empty name.
    RefHooks().dishPhoto = [](const AListBl& dish, qint64 storedSize, const QString& extension) {
        QString name;
        try {
            if (storedSize < 0)
                FetchDishPhoto(dish.ID, u'S', name);
            else
                name = FetchDishPhotoOfSize(dish.ID, u'S', storedSize, extension);
        } catch (...) {
            name.clear(); // a picture that cannot be fetched: the dish shows its name only
        }
        return name;
    };
}

} // namespace

// MenuListBox.

MenuListBox::MenuListBox(QWidget* parent) : QListWidget(parent) {
    // Uniform item sizes let sizeHintForRow(0) stand for every row, which itemHeight and the
    // paging math rely on.
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// The text comes from the caption label once one is attached, and from the stored title_ before
// that.
QString MenuListBox::title() const { return caption_ ? caption_->text() : title_; }

void MenuListBox::setTitle(const QString& title) {
    title_ = title;
    if (caption_)
        caption_->setText(title);
}

// sizeHintForRow gives -1 for an empty list, so the font height plus 2 is used instead.
int MenuListBox::itemHeight() const {
    const int h = sizeHintForRow(0);
    return h > 0 ? h : fontMetrics().height() + 2;
}

// The caption row is shown and hidden with the list, so swapping ListBox2 for the picture group
// also swaps the caption. The check skips the case where the caption's parent is the list's own
// parent, so the whole panel is never hidden.
void MenuListBox::setVisible(bool visible) {
    QListWidget::setVisible(visible);
    QWidget* row = caption_ ? caption_->parentWidget() : nullptr;
    if (row && row != parentWidget())
        row->setVisible(visible);
}

int MenuListBox::captionHeight() const { return caption_ ? caption_->height() : 0; }

namespace {
// The mark a drag of the dish list carries when its press added the dish.
const QString kPressAddedFormat = QStringLiteral("application/x-kavio-dish-added-on-press");
} // namespace

// A drag started by a press that already added the dish carries the extra format, so the drop side
// can tell.
QMimeData* MenuListBox::mimeData(const QList<QListWidgetItem*>& items) const {
    QMimeData* data = QListWidget::mimeData(items);
    if (data && pressAdded_)
        data->setData(kPressAddedFormat, QByteArrayLiteral("1"));
    return data;
}

// True only when the drag data carries the press-added mark; a null pointer gives false.
bool DishDragAddedOnPress(const QMimeData* data) { return data && data->hasFormat(kPressAddedFormat); }

// The flag is reset on every press before the pressed signal, and ListBox2ListBoxMouseDown sets it
// during that signal. The base handler runs first, so the current row is already the pressed item
// when handlers read it.
void MenuListBox::mousePressEvent(QMouseEvent* event) {
    pressAdded_ = false;
    QListWidget::mousePressEvent(event);
    // Only the primary button picks: the right one opens the pop-up menu.
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    emit pressed(pos, indexAt(pos).isValid());
}

// Building.

MenuWidgets* BuildMenuWidgets(TAForm1* form) {
    auto* holder = new MenuWidgetsHolder(form);
    MenuWidgets& w = holder->widgets;
    g_widgets = &w;
    BuildHallMenu(w, form);
    BuildMenuEditor(w, form);
    CreateFunctionKeyActions(form);
    if (HallWidgets* hw = TheHallWidgets(); hw && hw->ButtonLabel_SensorPM)
        QObject::connect(hw->ButtonLabel_SensorPM, &QAbstractButton::clicked, form,
                         [] { ButtonLabel_SensorPMClick(); });
    InstallMenuHooks();
    return &w;
}

MenuWidgets* TheMenuWidgets() { return g_widgets; }
void SetMenuWidgets(MenuWidgets* widgets) { g_widgets = widgets; }

// The menu.

int TypesInUseCount() {
    int n = 0;
    for (const auto& tip : TheModel().ListTip)
        if (tip->Tip_Isp)
            ++n;
    return n;
}

// pos counts only in-use types, and past the end the last in-use type is returned; with none in
// use the result is nullptr. For in-use flags yes, no, yes: pos 0 gives the first type, pos 1 and
// pos 5 give the third.
AListTip* TypeInUse(int pos) {
    AListTip* last = nullptr;
    int i = 0;
    for (const auto& tip : TheModel().ListTip) {
        if (!tip->Tip_Isp)
            continue;
        last = tip.get();
        if (i == pos)
            return last;
        ++i;
    }
    return last;
}

// TypeIndex stores pos even when it is negative, but a negative pos reads the first type.
// ListBlVid holds raw pointers into the type's Bludi, only for dishes with Blud_Isp set.
void FillShownDishes(int pos) {
    auto& shown = TheModel().ListBlVid;
    shown.clear();
    TheMenuState().TypeIndex = pos;
    AListTip* tip = TypeInUse(std::max(0, pos));
    if (!tip)
        return;
    for (const auto& dish : tip->Bludi)
        if (dish->Blud_Isp)
            shown.push_back(dish.get());
}

// With DobCenaLB the caption is the name, " - " and the rounded price text.
QString DishListCaption(const AListBl& dish) {
    QString text = dish.Naim_Bl;
    if (TheSettings().DobCenaLB)
        text += QStringLiteral(" - ") + RoundMoneyDotText(dish.Cena);
    return text;
}

// Signals are blocked, so rebuilding fires no selection handlers; an index out of range leaves the
// list with no current row.
void FillTypeList(int index) {
    MenuWidgets* w = TheMenuWidgets();
    if (!w || !w->ListBox1)
        return;
    QSignalBlocker block(w->ListBox1);
    w->ListBox1->clear();
    for (const auto& tip : TheModel().ListTip)
        if (tip->Tip_Isp)
            w->ListBox1->addItem(tip->Naim_Tip);
    if (index >= 0 && index < w->ListBox1->count())
        w->ListBox1->setCurrentRow(index);
}

void SelectDishType() {
    FillShownDishes(std::max(0, CurrentTypePos()));
    FillDishThumbnails();
}

// Nothing changes unless a type is selected and the dish panel is not hidden.
void FillDishThumbnails() {
    MenuWidgets* w = TheMenuWidgets();
    const Settings& s = TheSettings();
    if (!w || TheModel().ListTip.empty() || !w->ListBox1 || w->ListBox1->currentRow() < 0 || !w->PanelBlOB ||
        w->PanelBlOB->isHidden())
        return;
    const auto& shown = TheModel().ListBlVid;
    bool pictures = false;
    if (s.IspFotoBl) {
        TPictureList* list = w->PictureList;
        list->BeginUpdate();
        list->Thumbnails().Clear();
        // With FotoBD in network mode, thumbnails get captions but no picture files.
        const bool fromDbOnly = s.FotoBD && IsNetworkMode();
        for (AListBl* dish : shown) {
            TThumbnail* t = list->Thumbnails().Add();
            if (s.IspFotoBl_Naim)
                t->setCaption(DishListCaption(*dish));
            if (fromDbOnly || dish->Foto.isEmpty())
                continue;
            const QString path = DishPicturePath(dish->Foto);
            if (!path.isEmpty() && QFileInfo::exists(path)) {
                t->setFilename(path);
                if (t->loadFromFile())
                    pictures = true;
            }
        }
        list->EndUpdate();
        // Picture mode needs at least one picture that loaded; the picture list then starts with
        // no selection.
        if (pictures) {
            w->ListBox2->hide();
            w->GroupBoxPicList->show();
            list->setCurrentRow(-1);
        }
    }
    // Otherwise the names are listed with signals blocked, and the first row is selected when
    // there is one.
    if (!pictures) {
        QSignalBlocker block(w->ListBox2);
        w->ListBox2->clear();
        for (AListBl* dish : shown)
            w->ListBox2->addItem(DishListCaption(*dish));
        if (w->ListBox2->count() > 0)
            w->ListBox2->setCurrentRow(0);
        w->GroupBoxPicList->hide();
        w->ListBox2->show();
    }

    // The paging buttons show in touch mode when the list does not fit.
    const int items = int(shown.size());
    const int panel = w->PanelBlOB->height();
    bool paging = false;
    if (s.IspSensor) {
        if (pictures) {
            const int size = w->PictureList->ThumbnailSize();
            // Example: a 400 px panel with 100 px thumbnails and 4 dishes gives 300 < 400, so the
            // page buttons show.
            paging = panel - size < items * size;
        } else {
            paging = panel - w->ListBox2->captionHeight() < items * w->ListBox2->itemHeight();
        }
    }
    w->ButtonBlUp->setVisible(paging);
    // The down button copies the up button's state relative to the panel, so the pair always shows
    // together.
    w->ButtonBlDown->setVisible(w->ButtonBlUp->isVisibleTo(w->PanelBlOB));

    // The status bar shows the type counter, as the editor's does.
    SetStatusText(CounterText(2, w->ListBox1->currentRow() + 1, TypesInUseCount()));
    RestartRefreshTimer(); // while a pause holds, its end restarts it
    FocusInputField();
}

// Paging.

PageResult PageUp(int top, int selected, int page) { return {std::max(0, top - page), std::max(0, selected - page)}; }

// Selects the row just past the current page and makes it the top row; near the end it selects the
// last row and keeps the top. Count 10, page 4: top 4 gives selected 8, top 8; top 7 gives 11 ≥
// 10, so selected 9, top 7.
PageResult PageDown(int top, int selected, int page, int count) {
    (void)selected;
    PageResult r;
    r.selected = top + page;
    if (r.selected >= count) {
        r.selected = count - 1;
        r.top = top;
    } else {
        r.top = r.selected;
    }
    return r;
}

// After the type steps, the dish column is reloaded for it.
void ListBox1UpButtonClick() {
    if (!TheMenuWidgets())
        return;
    StepList(TheMenuWidgets()->ListBox1, -1);
    SelectDishType();
}

void ListBox1DownButtonClick() {
    if (!TheMenuWidgets())
        return;
    StepList(TheMenuWidgets()->ListBox1, 1);
    SelectDishType();
}

void ListBox2UpButtonClick() {
    if (TheMenuWidgets())
        StepList(TheMenuWidgets()->ListBox2, -1);
}

void ListBox2DownButtonClick() {
    if (TheMenuWidgets())
        StepList(TheMenuWidgets()->ListBox2, 1);
}

// The type page buttons act only in touch mode.
void ButtonTipUpClick() {
    if (TheMenuWidgets() && TheSettings().IspSensor)
        PageList(TheMenuWidgets()->ListBox1, true, true);
}

void ButtonTipDownClick() {
    if (TheMenuWidgets() && TheSettings().IspSensor)
        PageList(TheMenuWidgets()->ListBox1, false, true);
}

namespace {
void PageDishes(bool up) {
    MenuWidgets* w = TheMenuWidgets();
    if (!w || !TheSettings().IspSensor)
        return;
    OrderActionGuard guard(OrderActionOptions::PauseOnly());
    // Pages whichever dish view is showing in the panel.
    if (w->GroupBoxPicList->isVisibleTo(w->PanelBlOB))
        PageList(w->PictureList, up, false);
    else
        PageList(w->ListBox2, up, false);
}
} // namespace

void ButtonBlUpClick() { PageDishes(true); }
void ButtonBlDownClick() { PageDishes(false); }

void ListBox1ListBoxMouseDown() { SelectDishType(); }

// With KolKlik a single press on an item adds the dish; a press on empty space does nothing.
void ListBox2ListBoxMouseDown(bool onItem) {
    if (!TheSettings().KolKlik || !onItem)
        return;
    AddSelectedDishPaused(false);
    // One gesture adds one portion: a drag this press starts adds no more.
    if (MenuWidgets* w = TheMenuWidgets())
        w->ListBox2->setPressAdded(true);
}

// Without KolKlik a double click adds instead, and the picture list follows the same split below.
void ListBox2ListBoxDblClick() {
    if (!TheSettings().KolKlik)
        AddSelectedDishPaused(false);
}

void ListBox2CheckButtonClick() { AddSelectedDishPaused(false); }

void PictureListClick() {
    if (TheSettings().KolKlik)
        AddSelectedDishPaused(false);
}

void PictureListDblClick() {
    if (!TheSettings().KolKlik)
        AddSelectedDishPaused(false);
}

// The thumbnail size follows the viewport width, so each cell fills a row. It is reset only when
// it changes, so a resize does not trigger itself again.
void GroupBoxPicListResize() {
    MenuWidgets* w = TheMenuWidgets();
    if (!w || !w->PictureList)
        return;
    const int width = w->PictureList->viewport()->width();
    if (width > 0 && width != w->PictureList->ThumbnailSize())
        w->PictureList->setThumbnailSize(width);
}

// The menu editor.

void FillTypeCheckList(int index) {
    MenuWidgets* w = TheMenuWidgets();
    if (!w || !w->CheckListBox1)
        return;
    QSignalBlocker block(w->CheckListBox1);
    w->CheckListBox1->clear();
    for (const auto& tip : TheModel().ListTip) {
        auto* item = new QListWidgetItem(tip->Naim_Tip, w->CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(tip->Tip_Isp ? Qt::Checked : Qt::Unchecked);
    }
    if (index >= 0 && index < w->CheckListBox1->count())
        w->CheckListBox1->setCurrentRow(index);
}

// index counts all types, not only in-use ones. The checklist row is synced with signals blocked,
// so its handler does not call this again.
void ShowTypeDishes(int index) {
    MenuWidgets* w = TheMenuWidgets();
    auto& types = TheModel().ListTip;
    if (!w || !w->ListView1 || index < 0 || index >= int(types.size()))
        return;
    const Settings& s = TheSettings();
    if (w->CheckListBox1 && w->CheckListBox1->currentRow() != index) {
        QSignalBlocker block(w->CheckListBox1);
        w->CheckListBox1->setCurrentRow(index);
    }
    w->ListView1->clear();
    for (const auto& dish : types[size_t(index)]->Bludi) {
        auto* item = new QTreeWidgetItem(w->ListView1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, dish->Blud_Isp ? Qt::Checked : Qt::Unchecked);
        item->setData(0, Qt::UserRole, dish->Blud_Isp ? 0 : 1); // state image
        item->setText(1, dish->Naim_Bl);
        QString portion = FloatToDotText(dish->Porciy);
        if (s.PorcEdIzm)
            portion += QLatin1Char(' ') + dish->Naim_ED;
        item->setText(2, portion);
        // A quantity shows only with the stop list on, StopListBl equal to 1 and a dish that is
        // not Beskon.
        if (s.IspStopList && s.StopListBl == 1 && !dish->Beskon)
            item->setText(3, QtyTextOf(dish->KolSL));
        item->setText(4, RoundMoneyDotText(dish->Cena));
        // Values above 3 are reset to 0 in the model itself before they index RoleNames.
        if (dish->Otvets > 3)
            dish->Otvets = 0;
        item->setText(5, TheModel().RoleNames[dish->Otvets]);
        // Shows the cook of the kitchen whose ID matches OtvKuh; with no match the column stays
        // empty.
        if (s.SpisKuh)
            for (const auto& kuh : TheModel().ListKuh)
                if (kuh->ID == dish->OtvKuh) {
                    item->setText(6, kuh->Povar);
                    break;
                }
    }
    // The counter reads as the hall's does, "Тип блюда 1 из 3".
    SetStatusText(CounterText(2, index + 1, int(types.size())));
}

// Both widths are at least 80, and the second size of 100000 gives the rest to the wider pane. The
// outer splitter's first pane spans both columns plus the handle: 120 + 5 + 200 = 325.
void ApplyMenuPanelWidths(TAForm1* form) {
    if (!form)
        return;
    const int types = std::max(80, TheSettings().CheckListBox1Width);
    const int dishes = std::max(80, TheSettings().ListBox2Width);
    if (auto* ex1 = TheMenuWidgets() ? qobject_cast<QSplitter*>(TheMenuWidgets()->MenuEditorArea) : nullptr)
        ex1->setSizes({types, 100000});
    if (QSplitter* ex2 = TheHallWidgets() ? TheHallWidgets()->SplitterEx2 : nullptr) {
        ex2->setSizes({types, dishes});
        if (auto* ex3 = qobject_cast<QSplitter*>(ex2->parentWidget()))
            ex3->setSizes({types + ex2->handleWidth() + dishes, 100000});
    }
}
