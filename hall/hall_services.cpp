/*
 * Puts the hall's service interfaces into effect for the settings, the back office, the kitchen
 * screen and the cash desk, each as a small class that forwards to the hall's own functions and
 * widgets. Each accessor below returns a function-local static object, built on its first call and
 * living until the program ends, and each is followed by a KAVIO_PROGRAM_STATE_KEPT entry. Many
 * methods look up the hall or menu widgets on every call and return early while those are not
 * built yet.
 */
#include "hall/hall_services.h"

#include "core/base/program_state.h"
#include "core/model/model.h"
#include "core/settings/settings.h"
#include "hall/delivery/delivery_report.h"
#include "hall/editing/order_popup_menu.h"
#include "hall/hall_layout.h"
#include "hall/hall_widgets.h"
#include "hall/languages/menu_languages.h"
#include "hall/menu/menu_browse.h"
#include "hall/menu/picture_cache.h"
#include "hall/messages/hall_messages.h"
#include "hall/orderview/order_view.h"
#include "hall/tables/table_buttons.h"
#include "hall/tables/table_list.h"
#include "shell/services.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>
#include <algorithm>

namespace {

// What the settings and the back office ask of the hall.
class HallLinkImpl : public HallLink {
public:
    void recreateTableButtons() override {
        CreateTableButtons();
        // The rebuilt buttons start with the first table selected.
        SelectTableByIndex(0);
    }
    void hideTableButtons() override {
        HallWidgets* hw = TheHallWidgets();
        if (!hw)
            return;
        // The bound is KolStolik capped by the list-button count, so a setting larger than the
        // built list stays inside it; e.g. KolStolik 30 with 20 list buttons hides 20. The scheme
        // vector is bounds-checked on its own because it may be shorter.
        const int shown = std::min<int>(TheSettings().KolStolik, int(hw->TableButtonsN.size()));
        for (int i = 0; i < shown; ++i) {
            if (hw->TableButtonsN[size_t(i)])
                hw->TableButtonsN[size_t(i)]->hide();
            if (size_t(i) < hw->TableButtonsS.size() && hw->TableButtonsS[size_t(i)])
                hw->TableButtonsS[size_t(i)]->hide();
        }
    }
    void paintTableButtons() override { PaintTableButtons(); }
    void reloadTableList() override {
        if (HallWidgets* hw = TheHallWidgets(); hw && hw->ListView_NStolModel)
            hw->ListView_NStolModel->reload();
    }
    void fillStaffCombo() override { FillStaffCombo(); }
    void layoutOrderPanel() override { LayoutOrderPanel(); }
    void applyTableHints() override { ApplyTableHints(); }
    void showTablesClicked() override { Button_PokStoliClick(); }
    void tableColoursClicked(bool checked) override { Check_IspFonStolClick(checked); }
    QWidget* tableListPanel() override { return TheHallWidgets() ? TheHallWidgets()->TableListPanel : nullptr; }
    void fillTableListWorkers() override {
        QComboBox* workers = TheHallWidgets() ? TheHallWidgets()->ComboBoxEx_FIO_Rab : nullptr;
        if (!workers)
            return;
        workers->clear();
        // The empty first item lets the box show no worker. Unlike FillStaffCombo, every worker is
        // listed here, including those whose Otvets is 0.
        workers->addItem(QString());
        for (const auto& ob : TheModel().ListOB)
            workers->addItem(ob->Naim_OB);
    }
    void rebuildGuestsCombo() override {
        QComboBox* combo = TheHallWidgets() ? TheHallWidgets()->OfficeComboBox_Klient : nullptr;
        if (!combo)
            return;
        const int n = TheSettings().KlientMax;
        combo->clear();
        // Items run from 1 to KlientMax with two leading blanks, as in the staff box; a KlientMax
        // of 0 or less leaves the box empty.
        for (int i = 1; i <= n; ++i)
            combo->addItem(QStringLiteral("  ") + QString::number(i));
        // Below 25 the drop-down shows exactly n rows, e.g. 8 for KlientMax 8; from 25 on it keeps
        // its earlier count. LayoutOrderPanel later sets this count again from the window height.
        if (n < 25)
            combo->setMaxVisibleItems(n);
    }
    void showGuestsCombo(bool shown) override {
        if (HallWidgets* hw = TheHallWidgets(); hw && hw->OfficeComboBox_Klient)
            hw->OfficeComboBox_Klient->setVisible(shown);
    }
    void showFirstMenuLanguage() override {
        if (QComboBox* combo = MenuLanguageSelector())
            combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
    }
    void applyOrderGridLines() override {
        QTreeView* view = TheHallWidgets() ? TheHallWidgets()->ListView3 : nullptr;
        if (!view)
            return;
        // The order view's delegate draws the lines.
        view->setProperty("gridLines", TheSettings().IspGridLine);
        view->viewport()->update();
    }
    QFont listFont(List list) override {
        const MenuWidgets* mw = TheMenuWidgets();
        const HallWidgets* hw = TheHallWidgets();
        QWidget* shown = nullptr;
        if (list == List::Types && mw)
            shown = mw->ListBox1;
        else if (list == List::Dishes && mw)
            shown = mw->ListBox2;
        else if (list == List::Order && hw)
            shown = hw->ListView3;
        // When the list is not built yet, the application font is returned, so callers always get
        // a usable font.
        return shown ? shown->font() : QApplication::font();
    }
    void applyInterfaceSettings() override {
        const Settings& s = TheSettings();
        // The table grid and order menu options go first. The guest box is then rebuilt before its
        // visibility is set, so it shows the new KlientMax range.
        ApplyTableListSettings();
        ApplyOrderMenuSettings();
        // The context menu is only switched off here, when IspEdinMenu is set.
        if (s.IspEdinMenu && TheMenuWidgets() && TheMenuWidgets()->CheckListBox1)
            TheMenuWidgets()->CheckListBox1->setContextMenuPolicy(Qt::NoContextMenu);
        rebuildGuestsCombo();
        showGuestsCombo(s.Klient);
        applyOrderGridLines();
        if (HallWidgets* hw = TheHallWidgets(); hw && hw->ButtonLabel_SensorPM)
            hw->ButtonLabel_SensorPM->setVisible(s.IspSensor);
    }
};

// What the back office and the settings ask of the hall's menu.
class HallMenuImpl : public HallMenu {
public:
    QListWidget* typeCheckList() override { return TheMenuWidgets() ? TheMenuWidgets()->CheckListBox1 : nullptr; }
    QTreeWidget* dishTable() override { return TheMenuWidgets() ? TheMenuWidgets()->ListView1 : nullptr; }
    void fillTypeCheckList(int index) override { FillTypeCheckList(index); }
    void showTypeDishes(int index) override { ShowTypeDishes(index); }
    void loadMenuLanguageFlags() override { LoadMenuLanguageFlags(); }
    bool storeDishPhoto(const QString& source, int maxHeight, QString& fileName) override {
        return StoreDishPhoto(source, maxHeight, fileName);
    }
    void deleteDishPhotos(const AListBl& dish, const QString& fileName) override { DeleteDishPhotos(dish, fileName); }
};

// The kitchen screen sends its messages through the hall's message module.
class KitchenMessagesImpl : public KitchenMessages {
public:
    bool sendReadyOnPanelClose(const AListKuhn& order) override { return SendReadyOnPanelClose(order); }
    void orderReadyClick(const QString& panelName) override { Menu366Click(panelName); }
    void comeToKitchenClick(const QString& panelName) override { Menu367Click(panelName); }
};

// The cash desk's report bar opens the hall's delivery report.
class DeliveryReportImpl : public DeliveryReportLauncher {
public:
    void openDeliveryReport() override { LinkBar_FasReportItems10Click(); }
};

} // namespace

HallLink& TheHallLink() {
    // C++ builds a function-local static once, on the first call, even when several threads call
    // at the same time.
    static HallLinkImpl link;
    return link;
}
KAVIO_PROGRAM_STATE_KEPT(link, "the program's own service object");

HallMenu& TheHallMenu() {
    static HallMenuImpl menu;
    return menu;
}
KAVIO_PROGRAM_STATE_KEPT(menu, "the program's own service object");

KitchenMessages& TheKitchenMessages() {
    static KitchenMessagesImpl messages;
    return messages;
}
KAVIO_PROGRAM_STATE_KEPT(messages, "the program's own service object");

DeliveryReportLauncher& TheDeliveryReportLauncher() {
    static DeliveryReportImpl launcher;
    return launcher;
}
KAVIO_PROGRAM_STATE_KEPT(launcher, "the program's own service object");
