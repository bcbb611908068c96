// Pictures of the back office with the menu, the dish dialog and the staff
// page, for a person to look at: written as PNG files into the folder named
// by KAVIO_SCREENSHOT_DIR (skipped without it).
#include "menu_editor_fixture.h"

#include "admin/staff/staff_list.h"
#include "core/settings/settings.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QTabWidget>
#include <QImage>
#include <QLabel>
#include <QStackedWidget>

// Menu-editor fixture whose pictures go into the folder named by KAVIO_SCREENSHOT_DIR. `save`
// grabs a widget into a PNG there and fails the test when the grab or the write fails.
class Screens : public MenuEditorFixture {
protected:
    QString folder() { return qEnvironmentVariable("KAVIO_SCREENSHOT_DIR"); }
    void save(QWidget* w, const QString& name) {
        // Pending events are handled first, so layout and painting are done before the grab.
        QApplication::processEvents();
        const QPixmap shot = w->grab();
        ASSERT_FALSE(shot.isNull());
        ASSERT_TRUE(shot.save(QDir(folder()).filePath(name), "PNG"));
    }
};

TEST_F(Screens, BackOfficeDishDialogAndStaffPage) {
    // Without the variable the test is skipped, so normal runs write no files.
    if (folder().isEmpty())
        GTEST_SKIP() << "KAVIO_SCREENSHOT_DIR not set";
    QDir().mkpath(folder());
    Settings& s = S();
    // These settings are made before the form is shown, so the pictures reflect them.
    s.IspStopList = true;
    s.StopListBl = 1;
    s.IspStrih = true;
    // Dishes get different roles, counts and flags, so the menu picture shows a range of rows.
    borsch->Otvets = RoleKitchen;
    borsch->KolSL = 12;
    borsch->Naim_ED = "гр";
    solyanka->KolSL = 0;
    solyanka->Blud_Isp = false;
    tea->Otvets = RoleBar;
    AListBl& kharcho = addDish(*soups, 13, "Харчо", 210);
    kharcho.Otvets = RoleWaiter;
    kharcho.KolSL = 4;
    AListBl& bread = addDish(*soups, 14, "Хлеб", 15);
    bread.Otvets = RoleCashier;
    bread.Beskon = true;
    addType("Десерты").Tip_Isp = false;
    form->resize(1100, 600);
    form->PageControl1->setCurrentIndex(TAForm1::PageBackOffice);
    form->show();
    show(0, 0);
    save(form.get(), "back_office_menu.png");

    // A plain 400×300 red JPG named borsch.jpg gives the dish dialog a picture to show.
    QDir().mkpath(P().FotoDir);
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(QColor(200, 60, 40));
    ASSERT_TRUE(picture.save(P().FotoDirBS + "borsch.jpg", "JPG"));
    borsch->Foto = "borsch.jpg";
    *M().CurBl = *borsch;
    M().CurBl->Strih = "4600123000017";
    TAForm4 dialog;
    dialog.show();
    save(&dialog, "dish_dialog.png");
    dialog.close();

    RegisterStaffList();
    // Each worker gets a name, role, code and colour. Two have an empty code, so the page shows
    // both cases.
    auto addWorker = [](const QString& name, quint8 role, const QString& code) {
        auto ob = std::make_unique<AListOB>();
        ob->Naim_OB = name;
        ob->Otvets = role;
        ob->Parol = code;
        ob->Color = 0x80E0FF;
        M().ListOB.push_back(std::move(ob));
    };
    addWorker("Иванова Анна", RoleWaiter, "1234");
    addWorker("Петров Борис", RoleWaiter, "");
    addWorker("Сидорова Вера", RoleCashier, "777");
    addWorker("Кузнецов Глеб", RoleKitchen, "");
    form->PageControl1->setCurrentIndex(TAForm1::PageSettings);
    StaffWidgets& w = *SW();
    // The staff list in the workers' group of the waiter page (when the
    // settings pages are there), else the panel on its own.
    auto* pages = form->findChild<QTabWidget*>("PageControl_Nastr");
    auto* group = qobject_cast<QGroupBox*>(w.StaffPanel->parentWidget());
    // When the settings tabs and the staff panel's group box both exist, the workers' tab is
    // selected and the group ticked. Otherwise the panel is laid over the settings sheet.
    if (pages && group) {
        pages->setCurrentWidget(form->findChild<QWidget*>("TabSheet_NBO"));
        group->setChecked(true);
    } else {
        w.StaffPanel->setGeometry(form->TabSheet_Nastr->rect());
    }
    w.StaffPanel->show();
    ShowStaffItem(0);
    // The picture is of the group box when there is one, else the whole form.
    save(group ? static_cast<QWidget*>(group) : form.get(), "staff_page.png");
}
