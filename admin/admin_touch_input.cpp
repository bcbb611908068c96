/*
 * Hands the back office's text boxes to the on-screen keyboard and its password boxes to the PIN
 * pad on touch screens. The boxes come from the settings page controls registry and from the cook
 * station panel of the last build, read when this runs. Text boxes, including the kitchen role
 * passwords, go to the keyboard, and the admin page's two password sets go to the PIN pad.
 */
#include "admin/admin_touch_input.h"

#include "admin/settings/page_controls.h"
#include "admin/stations/station_list.h"
#include "shell/touch_input.h"

#include <QLineEdit>

void AttachAdminTouchInput() {
    const SettingsPageControls& p = ThePageControls();
    const MainPageControls& m = p.main;
    const CardsPageControls& c = p.cards;
    const DatabasePageControls& d = p.database;
    const StationPanelControls& s = StationPanelOfLastBuild();
    // data() turns each QPointer into a raw pointer, so a page not built yet hands
    // AttachTouchKeyboard a null box.
    for (QLineEdit* box : {m.Edit_Name_Firm.data(),      m.Edit_Name_Zavd.data(),
                           m.Edit_INN_Zavd.data(),       m.Edit_Adr_Zavd.data(),
                           m.Edit_Dolz1.data(),          m.Edit_FIO1.data(),
                           m.Edit_Dolz2.data(),          m.Edit_FIO2.data(),
                           m.Edit_Dolz3.data(),          m.Edit_FIO3.data(),
                           p.check.Edit_Dob_DE.data(),   p.hall.Edit_KodVal.data(),
                           p.check.Edit_PoslNadp.data(), s.Edit_OtvKuh.data(),
                           c.Edit_FIOKientDK.data(),     c.Edit_AdresKientDK.data(),
                           c.Edit_TelKientDK.data(),     c.Edit_EmailKientDK.data(),
                           d.Edit_PREDPR.data(),         d.Edit_ZAVED.data(),
                           p.hall.Edit_NadZ.data(),      p.admin.Edit_OtchMail.data(),
                           d.Edit_FileBD.data(),         c.Edit_KodKientDK.data(),
                           s.Edit_IspCvKuhPar.data(),    p.languages.Edit_NameYzik.data()})
        AttachTouchKeyboard(box);
    // The kitchen page's role passwords: Edit_ParolMKuh, … Edit_ParolMKas.
    for (QWidget* w : p.kitchen.rolePasswords)
        AttachTouchKeyboard(qobject_cast<QLineEdit*>(w));
    // Each box of both admin password sets gets the PIN pad instead of the keyboard.
    for (const auto* fields : {&p.admin.passwordFirst, &p.admin.passwordSecond})
        for (QLineEdit* box : *fields)
            AttachPinPad(box);
}
