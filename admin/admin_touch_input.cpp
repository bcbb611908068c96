#include "admin/admin_touch_input.h"

#include "shell/touch_input.h"

void AttachAdminTouchInput(QWidget* root) {
    AttachTouchKeyboardByName(root, AdminKeyboardBoxes());
    AttachPinPadByName(root, AdminPinPadBoxes());
}

const QStringList& AdminKeyboardBoxes() {
    static const QStringList names = {"Edit_Name_Firm",    "Edit_Name_Zavd",  "Edit_INN_Zavd",     "Edit_Adr_Zavd",
                                      "Edit_Dolz1",        "Edit_FIO1",       "Edit_Dolz2",        "Edit_FIO2",
                                      "Edit_Dolz3",        "Edit_FIO3",       "Edit_Dob_DE",       "Edit_KodVal",
                                      "Edit_PoslNadp",     "Edit_FIO",        "Edit_OtvKuh",       "Edit_FIOKientDK",
                                      "Edit_AdresKientDK", "Edit_TelKientDK", "Edit_EmailKientDK", "Edit_PREDPR",
                                      "Edit_ZAVED",        "Edit_NadZ",       "Edit_OtchMail",     "Edit_FileBD",
                                      "Edit_IspCvOfPar",   "Edit_KodKientDK", "Edit_IspCvKuhPar",  "Edit_ParolMKuh",
                                      "Edit_ParolMBar",    "Edit_ParolMOfc",  "Edit_ParolMKas",    "Edit_NameYzik"};
    return names;
}

const QStringList& AdminPinPadBoxes() {
    static const QStringList names = {
        "PasEdit_ParolA",          "PasEdit_ParolZ",           "Password_ParolZakDen",     "PasEdit_ParolN",
        "Password_ParolVozvrBl",   "Password_ParolVozvrBl2",   "Password_ParolZakaz",      "Password_ParolUdalBl",
        "Password_ParolPerenosBl", "Password_ParolSkidkObsl",  "Password_ParolUstPrim",    "Password_ParolPetChek",
        "Password_ParolOpZak",     "Password_IgnorFisReg",     "Password_ParolZakProg",    "PasEdit_ParolA2",
        "PasEdit_ParolZ2",         "Password_ParolZakDen2",    "PasEdit_ParolN2",          "Password_ParolZakaz2",
        "Password_ParolUdalBl2",   "Password_ParolPerenosBl2", "Password_ParolSkidkObsl2", "Password_ParolUstPrim2",
        "Password_ParolPetChek2",  "Password_ParolOpZak2",     "Password_IgnorFisReg2",    "Password_ParolZakProg2"};
    return names;
}
