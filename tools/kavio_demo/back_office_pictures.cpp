// Pictures of the back office: the menu with dishes of every role, stop-list
// remainders and a type off sale, the dish dialog with a picture and a
// barcode, and the staff list on the settings' waiter page.
#include "tools/kavio_demo/demo.h"
#include "tools/kavio_demo/demo_setup.h"

#include "admin/menu/dish_dialog.h"
#include "admin/staff/staff_list.h"
#include "core/base/paths.h"
#include "core/model/model.h"
#include "core/model/records.h"
#include "core/settings/settings.h"
#include "hall/menu/menu_browse.h"
#include "shell/lang/lang.h"
#include "shell/main_window.h"
#include "shell/program_state.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QListWidget>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <memory>
#include <tuple>

namespace {

// The new type's ID is one past the current count: the first type gets 1 and the third gets 3. IDs
// stay distinct only while types are added and none are removed. The return value refers to the
// object owned by the model's list.
AListTip& AddType(const QString& name, bool inUse = true) {
    auto tip = std::make_unique<AListTip>();
    tip->ID = int(TheModel().ListTip.size()) + 1;
    tip->Naim_Tip = name;
    tip->Tip_Isp = inUse;
    TheModel().ListTip.push_back(std::move(tip));
    return *TheModel().ListTip.back();
}

// Makes an in-use dish with Porciy 100 and both name fields the same. The caller picks the ID and
// the role, and gets back the stored dish so it can set further fields.
AListBl& AddDish(AListTip& tip, qint32 id, const QString& name, double price, quint8 role) {
    auto dish = std::make_unique<AListBl>();
    dish->ID = id;
    dish->Naim_Bl = dish->Naim_nBl = name;
    dish->Cena = price;
    dish->Porciy = 100;
    dish->Blud_Isp = true;
    dish->Otvets = role;
    tip.Bludi.push_back(std::move(dish));
    return *tip.Bludi.back();
}

// Pending events are processed first so that layout and painting reach the widget before the grab.
// Returns false when the PNG cannot be written.
bool Save(QWidget* w, const QDir& out, const char* name) {
    QApplication::processEvents();
    return w->grab().save(out.filePath(QString::fromLatin1(name)), "PNG");
}

} // namespace

// The program state is reset at the start and before every return, so the model and settings
// filled here do not carry over into other pictures. Each save is chained as `... && ok` with ok
// last, so one failed picture does not stop the later ones from being made.
bool SaveBackOfficePictures(const QString& folder) {
    ResetProgramState();
    QTemporaryDir exe;
    if (!exe.isValid())
        return false;
    // The exe folder points into a temporary directory that is deleted when `exe` goes out of
    // scope at the end of this function.
    SetExeDir(exe.path());
    TheModel().RoleNames = {"Кухня", "Бармен", "Официант", "Кассир"};
    Settings& s = TheSettings();
    s.IspolZvuk = false;
    s.WorkMode = 0;
    s.IspStopList = true;
    s.StopListBl = 1;
    s.IspStrih = true;
    const QDir out(folder);
    bool ok = true;
    {
        TAForm1 form;
        form.resize(1100, 600);
        UseUiLanguage(&form, 0); // the program's own Russian lines
        // AddType gives the types IDs 1, 2 and 3 in call order, while the dish IDs are fixed by
        // hand (11 to 14 and 21). The third type is added with Tip_Isp false and has no dishes.
        AListTip& soups = AddType("Супы");
        AListBl& borsch = AddDish(soups, 11, "Борщ", 150, RoleKitchen);
        borsch.KolSL = 12;
        borsch.Naim_ED = "гр";
        AListBl& solyanka = AddDish(soups, 12, "Солянка", 180, RoleKitchen);
        solyanka.KolSL = 0;
        solyanka.Blud_Isp = false;
        AddDish(soups, 13, "Харчо", 210, RoleWaiter).KolSL = 4;
        AddDish(soups, 14, "Хлеб", 15, RoleCashier).Beskon = true;
        AListTip& drinks = AddType("Напитки");
        AddDish(drinks, 21, "Чай", 40, RoleBar);
        AddType("Десерты", false);
        // The unit's name is the same as the Naim_ED set on the first soup above.
        auto unit = std::make_unique<AListEdIzm>();
        unit->ID_ED = 7;
        unit->Naim_ED = "гр";
        TheModel().ListEdIzm.push_back(std::move(unit));
        form.PageControl1->setCurrentIndex(TAForm1::PageBackOffice);
        form.show();
        FillTypeCheckList(0);
        ShowTypeDishes(0);
        // The first row is made current and also selected, so the picture shows a highlighted
        // dish. With no menu widgets or no rows, the picture is saved without a selection.
        if (QTreeWidget* dishes = TheMenuWidgets() ? TheMenuWidgets()->ListView1 : nullptr;
            dishes && dishes->topLevelItemCount() > 0) {
            dishes->setCurrentItem(dishes->topLevelItem(0));
            dishes->topLevelItem(0)->setSelected(true);
        }
        ok = Save(&form, out, "back_office_menu.png") && ok;

        QDir().mkpath(ThePaths().FotoDir);
        QImage picture(400, 300, QImage::Format_RGB32);
        picture.fill(QColor(200, 60, 40));
        // Only the file name is stored on the dish, and the JPEG goes under FotoDirBS. CurBl's
        // record is then overwritten with a copy of the dish, and the barcode is set on that
        // record only.
        ok = picture.save(ThePaths().FotoDirBS + "borsch.jpg", "JPG") && ok;
        borsch.Foto = "borsch.jpg";
        *TheModel().CurBl = borsch;
        TheModel().CurBl->Strih = "4600123000017";
        {
            // The dialog has a scope of its own, so it is destroyed right after its picture and
            // before the staff page is built.
            TAForm4 dialog;
            dialog.show();
            ok = Save(&dialog, out, "dish_dialog.png") && ok;
            dialog.close();
        }

        // Names are read as UTF-8 and codes as Latin-1, so an empty code gives an empty Parol. All
        // four workers get the same Color.
        for (auto [name, role, code] :
             {std::tuple{"Иванова Анна", RoleWaiter, "1234"}, std::tuple{"Петров Борис", RoleWaiter, ""},
              std::tuple{"Сидорова Вера", RoleCashier, "777"}, std::tuple{"Кузнецов Глеб", RoleKitchen, ""}}) {
            auto ob = std::make_unique<AListOB>();
            ob->Naim_OB = QString::fromUtf8(name);
            ob->Otvets = quint8(role);
            ob->Parol = QString::fromLatin1(code);
            ob->Color = 0x80E0FF;
            TheModel().ListOB.push_back(std::move(ob));
        }
        form.PageControl1->setCurrentIndex(TAForm1::PageSettings);
        StaffWidgets* staff = TheStaffWidgets();
        // Without the staff widgets there is nothing to picture. The reset at the end would be
        // skipped by this early return, so it is done here too.
        if (!staff || !staff->StaffPanel) {
            ResetProgramState();
            return false;
        }
        // The staff list in the workers' group of the waiter page.
        auto* pages = form.findChild<QTabWidget*>("PageControl_Nastr");
        auto* group = qobject_cast<QGroupBox*>(staff->StaffPanel->parentWidget());
        // When both the settings tabs and the panel's group box are found, the waiter tab is shown
        // and the group is checked so the list inside it shows. Otherwise the panel is stretched
        // over the whole settings page.
        if (pages && group) {
            pages->setCurrentWidget(form.findChild<QWidget*>("TabSheet_NBO"));
            group->setChecked(true);
        } else {
            staff->StaffPanel->setGeometry(form.TabSheet_Nastr->rect());
        }
        staff->StaffPanel->show();
        ShowStaffItem(0);
        // Only the group box is captured when there is one; otherwise the whole form is.
        ok = Save(group ? static_cast<QWidget*>(group) : static_cast<QWidget*>(&form), out, "staff_page.png") && ok;
    }
    ResetProgramState();
    return ok;
}
