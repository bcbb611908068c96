// The pictures of the help (docs/help/<language>/*.png): the screens of every
// work mode, entered by the mode tool bar as a user does, and the dialogs the
// pages explain, in Russian and in English, with the program's own lines of
// the language, on a small restaurant with a menu, staff, cook stations and
// busy tables.
#include "tools/kavio_demo/demo.h"
#include "tools/kavio_demo/demo_setup.h"

#include "admin/cards/card_page.h"
#include "admin/menu/dish_dialog.h"
#include "admin/settings/settings_page.h"
#include "admin/staff/staff_list.h"
#include "cashdesk/payment/payment_dialog.h"
#include "core/base/paths.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/connection_choice.h"
#include "core/settings/local_config.h"
#include "core/settings/settings.h"
#include "core/text/dates.h"
#include "hall/hall_layout.h"
#include "hall/hall_widgets.h"
#include "hall/menu/menu_browse.h"
#include "hall/tables/table_buttons.h"
#include "kitchen/kitchen_screen.h"
#include "platform/desktop/help_file.h"
#include "shell/lang/lang.h"
#include "shell/main_window.h"
#include "shell/modes.h"
#include "shell/program_state.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>
#include <memory>

namespace {

// A text in the picture's language: Russian for index 0, English otherwise.
struct Text {
    // Both spellings are kept as UTF-8 and turned into a QString only once the picture's language
    // is known.
    const char* ru;
    const char* en;
    QString in(int lang) const { return QString::fromUtf8(lang == 0 ? ru : en); }
};

// A dish of the shared menu. Its role picks the portion, KolSL and Beskon values in
// FillRestaurant, and station becomes OtvKuh: 2 for the salads, 1 for the hot dishes, 0 for
// drinks, matching the ids of the two cook stations made there.
struct MenuDish {
    Text name;
    double price;
    quint8 role;
    qint32 station;
};

struct MenuType {
    Text name;
    std::initializer_list<MenuDish> dishes;
};

const MenuType kMenu[] = {
    {{"Салаты", "Salads"},
     {{{"Цезарь с курицей", "Chicken Caesar"}, 390, RoleKitchen, 2},
      {{"Греческий", "Greek salad"}, 320, RoleKitchen, 2},
      {{"Оливье", "Olivier salad"}, 250, RoleKitchen, 2}}},
    {{"Горячее", "Main courses"},
     {{{"Борщ украинский", "Borscht"}, 250, RoleKitchen, 1},
      {{"Стейк рибай", "Rib-eye steak"}, 1200, RoleKitchen, 1},
      {{"Котлета по-киевски", "Chicken Kiev"}, 460, RoleKitchen, 1},
      {{"Пельмени", "Pelmeni"}, 340, RoleKitchen, 1}}},
    {{"Напитки", "Drinks"},
     {{{"Чай чёрный", "Black tea"}, 60, RoleBar, 0},
      {{"Кофе", "Coffee"}, 150, RoleBar, 0},
      {{"Морс клюквенный", "Cranberry juice"}, 120, RoleBar, 0},
      {{"Вино красное, бокал", "Red wine, glass"}, 350, RoleBar, 0}}},
};

// Each worker is a one-element row, read as kStaff[i][0]. kStaffRoles gives the role of the worker
// at the same index, so the two arrays have to stay the same length.
const Text kStaff[][1] = {{{"Иванова Анна", "Anna Ivanova"}},
                          {{"Петров Борис", "Boris Petrov"}},
                          {{"Сидорова Вера", "Vera Sidorova"}},
                          {{"Кузнецов Глеб", "Gleb Kuznetsov"}}};
const quint8 kStaffRoles[] = {RoleWaiter, RoleWaiter, RoleCashier, RoleKitchen};

// Fills the settings, one AListZav under the current CurZavedId, the menu, two cook stations and
// four workers, all in the language `lang`. Everything is appended to the global settings and
// model, so a reset is expected before it.
void FillRestaurant(int lang) {
    Settings& s = TheSettings();
    s.IspolZvuk = false;
    s.PokPriv = true;
    s.Name_Firm = Text{"ООО Ромашка", "Romashka Ltd"}.in(lang);
    s.Name_Zavd = Text{"Кафе Ромашка", "Romashka Café"}.in(lang);
    s.Adr_Zavd = Text{"ул. Садовая, 12", "12 Garden Street"}.in(lang);
    s.KolStolik = 20;
    s.DobCenaLB = true;
    s.IspDanBO = true;
    s.Klient = true;
    s.IspSposOpl = true;
    s.IspStopList = true;
    s.StopListBl = 1;
    s.IspStrih = true;
    s.SpisKuh = true;
    s.IspDK = true;
    s.NadZ = Text{"Заказ столика №", "Table"}.in(lang);
    s.KolRad = 2;
    s.ShirPanK = 260;
    auto zav = std::make_unique<AListZav>();
    zav->ID = s.CurZavedId;
    zav->PREDPR = s.Name_Firm;
    zav->ZAVED = s.Name_Zavd;
    zav->ADR = s.Adr_Zavd;
    TheModel().ListZav.push_back(std::move(zav));

    Model& m = TheModel();
    // Dish ids run 2 to 12 across the three types, while type ids follow the list's size.
    qint32 id = 1;
    for (const MenuType& t : kMenu) {
        auto tip = std::make_unique<AListTip>();
        tip->ID = qint32(m.ListTip.size() + 1);
        tip->Naim_Tip = t.name.in(lang);
        tip->Tip_Isp = true;
        for (const MenuDish& d : t.dishes) {
            auto dish = std::make_unique<AListBl>();
            InitNewDish(*dish, false);
            dish->ID = ++id;
            dish->Naim_Bl = dish->Naim_nBl = d.name.in(lang);
            dish->Cena = d.price;
            // Drinks get portion 200, KolSL 0 and Beskon set; the other dishes get portion 300 and
            // KolSL 12.
            dish->Porciy = d.role == RoleBar ? 200 : 300;
            dish->Naim_ED = Text{"г", "g"}.in(lang);
            dish->Blud_Isp = true;
            dish->Otvets = d.role;
            dish->OtvKuh = d.station;
            dish->Beskon = d.role == RoleBar;
            dish->KolSL = d.role == RoleBar ? 0 : 12;
            tip->Bludi.push_back(std::move(dish));
        }
        m.ListTip.push_back(std::move(tip));
    }
    for (auto [sid, name, color] : {std::tuple{1, Text{"Горячий цех", "Hot kitchen"}, TColor(0xCCE5FF)},
                                    std::tuple{2, Text{"Холодный цех", "Cold kitchen"}, TColor(0xE5FFCC)}}) {
        auto k = std::make_unique<AListKuh>();
        k->ID = sid;
        k->Povar = name.in(lang);
        k->Color = color;
        m.ListKuh.push_back(std::move(k));
    }
    for (size_t i = 0; i < std::size(kStaff); ++i) {
        auto ob = std::make_unique<AListOB>();
        // Workers get ids 11 to 14 in kStaff order.
        ob->ID = qint32(11 + i);
        ob->Naim_OB = kStaff[i][0].in(lang);
        ob->Otvets = kStaffRoles[i];
        ob->Parol = QString::number(1234 + int(i) * 1111);
        ob->Color = 0x80E0FF;
        m.ListOB.push_back(std::move(ob));
    }
}

// This takes indexes, not ids: DishNamed(1, 1) is the second hot dish, the rib-eye steak.
AListBl& DishNamed(int type, int index) { return *TheModel().ListTip[size_t(type)]->Bludi[size_t(index)]; }

// Busy tables: 2 with two checks, 3, 6 and 9; the orders have the first
// waiter and their dishes as the menu gives them.
void FillOrders() {
    Model& m = TheModel();
    const struct {
        int table, order;
        std::initializer_list<std::tuple<int, int, double>> lines; // type, dish, quantity
    } busy[] = {{1, 0, {{1, 0, 2}, {2, 0, 3}}},
                {1, 1, {{1, 1, 1}, {2, 3, 2}}},
                {2, 0, {{0, 0, 2}, {1, 2, 2}, {2, 1, 2}}},
                {5, 0, {{1, 3, 4}, {0, 2, 1}}},
                {8, 0, {{2, 2, 1}}}};
    // Orders are dated a little before now, and each one is a step later than the one before it,
    // by its check number.
    const TDateTime start = NowDateTime() - 0.04;
    int check = 0;
    // Table and order are zero-based: {1, 1} is the second check on the second table. The line {1,
    // 0, 2} orders two of DishNamed(1, 0), the borscht.
    for (const auto& b : busy) {
        AListStol& order = *m.ListStolK[size_t(b.table)]->PLStol[size_t(b.order)];
        // Every order goes to the first worker in ListOB, whom FillRestaurant makes a waiter.
        order.Naim_OB = m.ListOB.front()->Naim_OB;
        order.ID_OB = m.ListOB.front()->ID;
        order.Otvets = RoleWaiter;
        order.NChek = ++check;
        // Klient cycles with the check number: checks 1 to 5 get 3, 4, 2, 3 and 4.
        order.Klient = quint8(2 + check % 3);
        order.DAT_SOZD = order.DAT_IZM = start + check * 0.004;
        for (const auto& [type, dish, kol] : b.lines) {
            auto line = std::make_unique<AListStolB>();
            InitOrderLine(*line);
            OrderLineFromDish(*line, DishNamed(type, dish));
            line->Kol = kol;
            line->NotSkid = false;
            order.PLStol.push_back(std::move(line));
        }
    }
    m.ListStolK[1]->PLStol[0]->PLStol[0]->BilPet = 2; // sent to the kitchen
    m.ListStolK[5]->PLStol[0]->BPChek = true;         // the bill printed
    m.NomCheta = check;
}

// Events are processed first so the widget is laid out and painted before the grab. A null widget
// or a failed save prints the name to stderr and gives false.
bool Save(QWidget* w, const QDir& out, const char* name) {
    QApplication::processEvents();
    const bool ok = w && w->grab().save(out.filePath(QString::fromLatin1(name)), "PNG");
    if (!ok)
        std::fprintf(stderr, "kavio_demo: %s not saved\n", name);
    return ok;
}

// The whole of a settings page, also what lies beyond its visible part.
bool SavePage(QWidget* page, const QDir& out, const char* name) {
    // A null page still goes through Save, so its failure is reported the same way.
    if (!page)
        return Save(nullptr, out, name);
    QApplication::processEvents();
    // When the page has a scroll area, its content widget is grabbed instead, so the picture holds
    // the whole page.
    auto* scroll = page->findChild<QScrollArea*>();
    return Save(scroll && scroll->widget() ? scroll->widget() : page, out, name);
}

// Makes one language's screens on one main window, each reached through the mode tool bar. Every
// save runs even after a failed one, and state is reset at both ends so the two languages do not
// mix.
bool SaveScreens(int lang, const QDir& out) {
    ResetProgramState();
    ResetSettingsPageState();
    // The program's folder is a temporary one that lasts only for this call.
    QTemporaryDir exe;
    if (!exe.isValid())
        return false;
    SetExeDir(exe.path());
    FillRestaurant(lang);
    bool ok = true;
    {
        TAForm1 form;
        form.resize(1100, 700);
        // The language is set on the form before the table buttons and orders are made.
        UseUiLanguage(&form, lang);
        CreateTableButtons();
        FillOrders();
        ApplyTableHints();
        form.show();
        form.resize(1100, 700);
        QApplication::processEvents();

        form.PageControl1->setCurrentIndex(TAForm1::PageWelcome);
        ok = Save(&form, out, "welcome.png") && ok;

        ModeToolBarClick(ModeHall);
        TheModel().ListStolK[1]->PozZak = 0;
        SelectTableByIndex(1);
        // Every table's button is refreshed with the order at its PozZak, and only index 1 is
        // drawn as the current table.
        for (int i = 0; i < TheSettings().KolStolik; ++i) {
            const AListStolK& t = *TheModel().ListStolK[size_t(i)];
            RefreshTableButton(i, i == 1, t, *t.PLStol[size_t(t.PozZak)]);
        }
        QApplication::processEvents();
        LayoutOrderPanel();
        ok = Save(&form, out, "hall.png") && ok;

        form.PageControl1->setCurrentIndex(TAForm1::PageScheme);
        for (int i = 0; i < TheSettings().KolStolik; ++i)
            TheHallWidgets()->TableButtonsS[size_t(i)]->setGeometry(30 + (i % 5) * 150, 30 + (i / 5) * 120, 110, 90);
        ok = Save(&form, out, "scheme.png") && ok;

        ModeToolBarClick(ModeKitchen);
        QApplication::processEvents();
        LayoutKitchenPanels(false);
        ok = Save(&form, out, "kitchen.png") && ok;

        ModeToolBarClick(ModeCashDesk);
        ok = Save(&form, out, "cashdesk.png") && ok;

        ModeToolBarClick(ModeBackOffice);
        ShowTypeDishes(1);
        // The second dish of the shown type is selected when the list has one, so the back-office
        // picture has a chosen dish.
        if (QTreeWidget* dishes = TheMenuWidgets() ? TheMenuWidgets()->ListView1 : nullptr;
            dishes && dishes->topLevelItemCount() > 1) {
            dishes->setCurrentItem(dishes->topLevelItem(1));
            dishes->topLevelItem(1)->setSelected(true);
        }
        ok = Save(&form, out, "back_office.png") && ok;

        QDir().mkpath(ThePaths().FotoDir);
        QImage picture(400, 300, QImage::Format_RGB32);
        picture.fill(QColor(150, 60, 40));
        AListBl& steak = DishNamed(1, 1);
        steak.Foto = QStringLiteral("steak.jpg");
        ok = picture.save(ThePaths().FotoDirBS + steak.Foto, "JPG") && ok;
        *TheModel().CurBl = steak;
        TheModel().CurBl->Strih = QStringLiteral("4600123000017");
        {
            TAForm4 dialog;
            dialog.show();
            ok = Save(&dialog, out, "dish_dialog.png") && ok;
            dialog.close();
        }

        ModeToolBarClick(ModeSettings);
        // A current page other than PageSettings after the click counts as a failure.
        ok = form.PageControl1->currentIndex() == TAForm1::PageSettings && ok;
        auto* pages = form.findChild<QTabWidget*>(QStringLiteral("PageControl_Nastr"));
        ok = Save(form.TabSheet_Nastr, out, "settings.png") && ok;
        if (pages) {
            pages->setCurrentWidget(form.findChild<QWidget*>(QStringLiteral("TabSheet_NBO")));
            StaffWidgets* staff = TheStaffWidgets();
            // The staff picture is of the group box around StaffPanel. The box is checked and the
            // panel shown with the first worker; if there is no box, Save reports a failure.
            auto* group =
                staff && staff->StaffPanel ? qobject_cast<QGroupBox*>(staff->StaffPanel->parentWidget()) : nullptr;
            if (group) {
                group->setChecked(true);
                staff->StaffPanel->show();
                ShowStaffItem(0);
            }
            ok = Save(group, out, "staff.png") && ok;

            pages->setCurrentWidget(form.findChild<QWidget*>(QStringLiteral("TabSheet_DK")));
            ok = SavePage(pages->currentWidget(), out, "cards.png") && ok;

            // The database page is refilled by ShowSettingsPage after the credentials and the
            // server connection are set, and only then grabbed.
            ok = SetDbCredentials(QStringLiteral("KAVIO"), QStringLiteral("secret")) && ok;
            ChooseConnection({2, QStringLiteral("192.168.1.10"), 3050, QStringLiteral("kavio.fdb")});
            ok = ShowSettingsPage(false) && ok;
            pages->setCurrentWidget(form.findChild<QWidget*>(QStringLiteral("TabSheet_BD")));
            ok = SavePage(pages->currentWidget(), out, "database.png") && ok;
        } else {
            // Without the settings tab widget, none of the staff, cards or database pictures is
            // made, and this language counts as failed.
            ok = false;
        }

        // The payment dialog: 1500 in cash for 1234.50, with the fiscal register.
        TheDialogExchange().OplSumma = 1234.5;
        TheSettings().SposOplNal = 1;
        TheSettings().IspFisReg = true;
        TheSettings().RazrIgnorFisReg = true;
        // The payment dialog is declared after the form, so it is destroyed first.
        TAForm14 dialog;
        dialog.show();
        QApplication::processEvents();
        dialog.Edit_NalClick();
        dialog.Edit_Nal->setText(QStringLiteral("1500"));
        ok = Save(&dialog, out, "payment.png") && ok;
    }
    ResetSettingsPageState();
    ResetLangState();
    ResetProgramState();
    return ok;
}

} // namespace

// Russian (0) and English (1) each go to help/<HelpLanguage(lang)>. A folder that can't be made
// ends the run at once, while a failed screen only makes the result false.
bool SaveHelpPictures(const QString& folder) {
    bool ok = true;
    for (int lang : {0, 1}) {
        const QDir out(QDir(folder).filePath(QStringLiteral("help/") + HelpLanguage(lang)));
        if (!QDir().mkpath(out.path()))
            return false;
        ok = SaveScreens(lang, out) && ok;
    }
    return ok;
}
