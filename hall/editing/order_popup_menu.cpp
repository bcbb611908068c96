#include "hall/editing/order_popup_menu.h"

#include "core/base/program_state.h"
#include "core/db/db_common.h"
#include "core/refresh/refresh_timer.h"
#include "core/settings/settings.h"
#include "hall/editing/line_editing.h"
#include "hall/editing/order_adjustments.h"
#include "hall/editing/order_moves.h"
#include "hall/hall_widgets.h"
#include "hall/messages/hall_messages.h"
#include "shell/main_window.h"
#include "shell/services.h"

#include <QAction>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPointer>
#include <QTreeView>
#include <iterator>

const char* const SingleSelectionItems[15] = {"Dobav_Otdel", "VvodStrihRuch", "Vvod_Kol",    "PoiskBlZakT",
                                              "Dobav_Chek",  "SkidkM",        "ObsluzhM",    "PerenesZakaz",
                                              "Udal_Zakaz",  "VozvrBl_Of",    "FotoBlMZ",    "Prim_Stol",
                                              "Bron_Stol",   "OtprSoobKyh",   "OtprSoobBuhg"};

namespace {

QPointer<QMenu> g_menu;
KAVIO_PROGRAM_STATE(g_menu, g_menu = nullptr);

// The returns of goods of the current shift, with the refresh paused.
void VozvrBl_OfClick() {
    GoodsReturns* returns = GoodsReturnsService();
    if (!returns)
        return;
    RefreshPause pause;
    returns->openGoodsReturn();
}

struct Item {
    const char* name;
    const char* text;
    void (*handler)();
    QKeyCombination key;
};

// The items in menu order; items of other screens (barcode entry, returns,
// pictures, reservations, messages) join the menu when they exist.
const Item kItems[] = {
    {"Dobav_Otdel", "Добавить отдельно", &Dobav_OtdelClick, QKeyCombination(Qt::Key_Insert)},
    {"VvodStrihRuch", nullptr, nullptr, {}},
    {"Vvod_Kol", "Коррекция количества", &Vvod_KolClick, QKeyCombination(Qt::Key_Return)},
    {"UdalL3", "Удалить", &UdalL3Click, QKeyCombination(Qt::Key_Delete)},
    {"RazdelBl", "Разделить", &RazdelBlClick, {}},
    {"PoiskBlZakT", "Поиск", &PoiskBlZakTClick, QKeyCombination(Qt::CTRL, Qt::Key_F)},
    {"Dobav_Chek", "Добавить чек", &Dobav_ChekClick, QKeyCombination(Qt::CTRL, Qt::Key_Insert)},
    {"SkidkM", "Скидка", &SkidkMClick, QKeyCombination(Qt::CTRL, Qt::Key_S)},
    {"ObsluzhM", "Обслуживание", &ObsluzhMClick, {}},
    {"PerenesBl", "Перенести блюдо на другой столик", &PerenesBlClick, {}},
    {"PerenesZakaz", "Перенести заказ на другой столик", &PerenesZakazClick, {}},
    {"Udal_Zakaz", "Удалить весь заказ", &Udal_ZakazClick, {}},
    {"VozvrBl_Of", "Возврат блюд", &VozvrBl_OfClick, {}},
    {"Dobav_Modif", "Добавить модификатор", &Dobav_ModifClick, QKeyCombination(Qt::SHIFT, Qt::Key_Insert)},
    {"PrigPozze", "Приготовить попозже", &PrigPozzeClick, {}},
    {"NaVinos", "На вынос", &NaVinosClick, QKeyCombination(Qt::Key_Home)},
    {"Podano", "Подано", &PodanoClick, QKeyCombination(Qt::Key_End)},
    {"Otmen_Prim", "Отмена", &Otmen_PrimClick, {}},
    {"FotoBlMZ", "Фото", &FotoBlMZClick, {}},
    {"Prim_Stol", nullptr, nullptr, {}},
    {"Bron_Stol", nullptr, nullptr, {}},
    {"OtprSoobKyh", nullptr, nullptr, {}},
    {"OtprSoobBuhg", nullptr, nullptr, {}},
};

QAction* FindItem(const char* name) {
    TAForm1* form = AForm1();
    return form ? form->findChild<QAction*>(QString::fromLatin1(name)) : nullptr;
}

// Items of other screens made after the menu was built join it when it opens.
void AdoptForeignItems() {
    if (!g_menu)
        return;
    const size_t count = std::size(kItems);
    for (size_t i = 0; i < count; ++i) {
        if (kItems[i].handler)
            continue;
        QAction* a = FindItem(kItems[i].name);
        if (!a || g_menu->actions().contains(a))
            continue;
        // In its place: before the next item of the menu that is there.
        QAction* before = nullptr;
        for (size_t j = i + 1; j < count && !before; ++j)
            if (QAction* next = FindItem(kItems[j].name); next && g_menu->actions().contains(next))
                before = next;
        g_menu->insertAction(before, a);
    }
}

} // namespace

QMenu* PopupMenu3() { return g_menu; }

void ApplyOrderMenuSettings() {
    const Settings& s = TheSettings();
    const bool network = IsNetworkMode();
    const struct {
        const char* item;
        bool shown;
    } items[] = {
        {"ObsluzhM", s.IzmNadbObsluz && s.NadbObsluz},
        {"OtprSoobKyh", network && s.SoobKyh},
        {"OtprSoobBuhg", network && s.SoobBuhg},
        {"VvodStrihRuch", s.IspStrih},
        {"Dobav_Otdel", !s.ZaprDobOtdel},
        {"Bron_Stol", s.IspBronStol},
    };
    for (const auto& i : items)
        if (QAction* a = FindItem(i.item))
            a->setVisible(i.shown);
}

QMenu* BuildOrderPopupMenu(TAForm1* form) {
    HallWidgets* w = TheHallWidgets();
    auto* menu = new QMenu(form);
    menu->setObjectName(QStringLiteral("PopupMenu3"));
    g_menu = menu;
    QTreeView* view = w ? w->ListView3 : nullptr;
    for (const Item& item : kItems) {
        if (!item.handler)
            continue;
        auto* action = new QAction(QString::fromUtf8(item.text), menu);
        action->setObjectName(QString::fromLatin1(item.name));
        if (item.key.key() != Qt::Key_unknown && item.key.toCombined() != 0) {
            QList<QKeySequence> keys{QKeySequence(item.key)};
            if (item.key.key() == Qt::Key_Return)
                keys << QKeySequence(Qt::Key_Enter);
            action->setShortcuts(keys);
            action->setShortcutContext(Qt::WidgetShortcut);
        }
        QObject::connect(action, &QAction::triggered, form, [h = item.handler] { h(); });
        menu->addAction(action);
        if (view)
            view->addAction(action);
    }
    AdoptForeignItems();
    if (view) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(view, &QWidget::customContextMenuRequested, menu, [view](const QPoint& pos) {
            PopupMenu3Popup();
            if (g_menu)
                g_menu->popup(view->viewport()->mapToGlobal(pos));
        });
        QObject::connect(view, &QAbstractItemView::doubleClicked, form, [] { Vvod_KolClick(); });
        // The guest list of the order panel.
        if (w->OfficeComboBox_Klient)
            QObject::connect(w->OfficeComboBox_Klient, &QComboBox::activated, form,
                             [] { OfficeComboBox_KlientCloseUp(); });
        // The shortcuts follow the selection as the menu does.
        if (view->selectionModel())
            QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, menu,
                             [] { PopupMenu3Popup(); });
        // A rebuilt view drops its selection without a word.
        if (view->model())
            QObject::connect(view->model(), &QAbstractItemModel::modelReset, menu, [] { PopupMenu3Popup(); });
    }
    PopupMenu3Popup();
    return menu;
}

void PopupMenu3Popup() {
    AdoptForeignItems();
    if (TAForm1* form = AForm1())
        ShowHallMessageItems(*form);
    const Settings& s = TheSettings();
    int selected = 0;
    if (HallWidgets* w = TheHallWidgets(); w && w->ListView3 && w->ListView3->selectionModel())
        selected = int(w->ListView3->selectionModel()->selectedRows().size());
    for (const char* name : SingleSelectionItems)
        if (QAction* a = FindItem(name))
            a->setEnabled(selected < 2);
    if (QAction* a = FindItem("Dobav_Otdel"))
        a->setVisible(!s.ZaprDobOtdel);
    if (QAction* a = FindItem("VvodStrihRuch"))
        a->setVisible(s.IspStrih);
    if (QAction* a = FindItem("ObsluzhM"))
        a->setVisible(s.NadbObsluz && s.IzmNadbObsluz);
}
