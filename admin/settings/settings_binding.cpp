/*
 * Ties each stored setting to one named control on the settings pages, and moves values both ways
 * between the settings, one model field and those controls. One static table lists every row with
 * its setting name, control name, kind of control, page section, spin limits, take-back rule and
 * radio or box values. Controls are looked up by object name below a root widget, checked against
 * the row's kind and cached in g_resolved; a different root rebuilds the cache. ApplyBindingLimits
 * should run before FillBoundControls so spin values are not clamped by default ranges, and
 * TakeBackRow or TakeBackSection write the page back, applying each row's rule. Work times are
 * stored as fractions of a day and shown as HH:MM.
 */
#include "admin/settings/settings_binding.h"

#include "admin/settings/page_controls.h"
#include "admin/settings/settings_controls.h"
#include "admin/settings/settings_page.h"
#include "core/base/program_state.h"
#include "core/db/db_common.h"
#include "core/model/model.h"
#include "core/settings/settings.h"
#include "core/text/card_codes.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QPointer>
#include <QWidget>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {
using K = BindKind;
using B = BindSection;
using R = BindRule;

// Builds the table once for SettingBindings. Each row holds the setting name, the control's object
// name, the kind, the section, the member pointer, low and high limits, the rule and the radio
// list. The limits are read only for Spin rows; other rows carry zeros. A radio list pairs a
// control name with the value it stands for, which need not follow the radio order: KolKlik stores
// 1 for its first radio and 0 for its second. For a RoleMask row the list gives the bit of each
// box and must rise from the lowest bit, as the fill walks it from the end.
std::vector<SettingBinding> MakeBindings() {
    // Row order is load-bearing: RowIndex turns a row's position into the index of its resolved
    // control, and TakeBackSection writes rows back in this order. IspSensor comes before Kursor
    // in HallFirst, so the Kursor rule reads the value just taken back. The NomCheta row has an
    // empty member, which sends its value to the model instead of the settings.
    return {
        // Main page: the language
        {"LangIndex", "OfficeComboBox_lang", K::ComboData, B::Language, &Settings::LangIndex, 0, 0, R::ShownOnly, {}},
        {"LangFile", "Edit_lang", K::Text, B::Language, &Settings::LangFile, 0, 0, R::ShownOnly, {}},
        // Main page
        {"Name_Firm", "Edit_Name_Firm", K::Text, B::Main, &Settings::Name_Firm, 0, 0, R::Sanitize, {}},
        {"Name_Zavd", "Edit_Name_Zavd", K::Text, B::Main, &Settings::Name_Zavd, 0, 0, R::Sanitize, {}},
        {"INN_Zavd", "Edit_INN_Zavd", K::Text, B::Main, &Settings::INN_Zavd, 0, 0, R::Sanitize, {}},
        {"Adr_Zavd", "Edit_Adr_Zavd", K::Text, B::Main, &Settings::Adr_Zavd, 0, 0, R::Sanitize, {}},
        {"Dolz1", "Edit_Dolz1", K::Text, B::Main, &Settings::Dolz1, 0, 0, R::Sanitize, {}},
        {"FIO1", "Edit_FIO1", K::Text, B::Main, &Settings::FIO1, 0, 0, R::Sanitize, {}},
        {"Dolz2", "Edit_Dolz2", K::Text, B::Main, &Settings::Dolz2, 0, 0, R::Sanitize, {}},
        {"FIO2", "Edit_FIO2", K::Text, B::Main, &Settings::FIO2, 0, 0, R::Sanitize, {}},
        {"Dolz3", "Edit_Dolz3", K::Text, B::Main, &Settings::Dolz3, 0, 0, R::Sanitize, {}},
        {"FIO3", "Edit_FIO3", K::Text, B::Main, &Settings::FIO3, 0, 0, R::Sanitize, {}},
        {"NachRab", "TimeEdit_NachRab", K::Time, B::Main, &Settings::NachRab, 0, 0, R::StartTime, {}},
        {"KonRab", "TimeEdit_KonRab", K::Time, B::Main, &Settings::KonRab, 0, 0, R::EndTime, {}},
        {"PNLogin", "Edit_PNLogin", K::Text, B::Main, &Settings::PNLogin, 0, 0, R::Trim, {}},
        {"PNParol", "PasswordEdit_PNParol", K::Password, B::Main, &Settings::PNParol, 0, 0, R::None, {}},
        {"PNEmail", "Edit_PNEmail", K::Text, B::Main, &Settings::PNEmail, 0, 0, R::Trim, {}},
        {"PNHost", "Edit_PNHost", K::Text, B::Main, &Settings::PNHost, 0, 0, R::Trim, {}},
        {"PNPort", "SpinEdit_PNPort", K::Spin, B::Main, &Settings::PNPort, 1, 65535, R::None, {}},
        {"PokPriv", "CheckBox_PokPriv", K::Check, B::Main, &Settings::PokPriv, 0, 0, R::None, {}},
        {"FotoPriv", "Edit_FotoPriv", K::Text, B::Main, &Settings::FotoPriv, 0, 0, R::None, {}},
        {"IspolZvuk", "IspolZvuk", K::Check, B::Main, &Settings::IspolZvuk, 0, 0, R::None, {}},
        {"PokazHint", "PokazHint", K::Check, B::Main, &Settings::PokazHint, 0, 0, R::None, {}},
        {"Pok_Predupr", "Pok_Predupr", K::Check, B::Main, &Settings::Pok_Predupr, 0, 0, R::None, {}},
        {"PanelUprvl", "CheckBox_PanelUprvl", K::Check, B::Main, &Settings::PanelUprvl, 0, 0, R::None, {}},
        {"PorcEdIzm", "CheckBox_PorcEdIzm", K::Check, B::Main, &Settings::PorcEdIzm, 0, 0, R::None, {}},
        {"DatPoslProfIsp",
         "CheckRadio_DatPoslProfIsp",
         K::Check,
         B::Main,
         &Settings::DatPoslProfIsp,
         0,
         0,
         R::None,
         {}},
        {"RoundingMode",
         "RadioBox_do001",
         K::Radio,
         B::Main,
         &Settings::RoundingMode,
         0,
         0,
         R::None,
         {{"RadioBox_do001", 1},
          {"RadioBox_do010", 2},
          {"RadioBox_do1", 3},
          {"RadioBox_do10", 4},
          {"RadioBox_do100", 5},
          {"RadioBox_do1000", 6}}},
        // Check page
        {"IspFisReg", "Check_IspFisReg", K::Check, B::Check, &Settings::IspFisReg, 0, 0, R::None, {}},
        {"VibFisReg",
         "Radio_VibFisReg0",
         K::Radio,
         B::Check,
         &Settings::VibFisReg,
         0,
         0,
         R::None,
         {{"Radio_VibFisReg0", 0}, {"Radio_VibFisReg1", 1}}},
        {"RazrIgnorFisReg", "Check_RazrIgnorFisReg", K::Check, B::Check, &Settings::RazrIgnorFisReg, 0, 0, R::None, {}},
        {"PechFisRegKasir",
         "CheckBox_PechFisRegKasir",
         K::Check,
         B::Check,
         &Settings::PechFisRegKasir,
         0,
         0,
         R::None,
         {}},
        {"Kl", "EditF_Kl", K::Text, B::Check, &Settings::Kl, 0, 0, R::None, {}},
        {"Dost", "EditF_Dost", K::Text, B::Check, &Settings::Dost, 0, 0, R::None, {}},
        {"Ost", "EditF_Ost", K::Text, B::Check, &Settings::Ost, 0, 0, R::None, {}},
        {"ChekOplatZal", "CheckBox_ChekOplatZal", K::Check, B::Check, &Settings::ChekOplatZal, 0, 0, R::None, {}},
        {"ChekOplatKuh", "CheckBox_ChekOplatKuh", K::Check, B::Check, &Settings::ChekOplatKuh, 0, 0, R::None, {}},
        {"VtorPechParol", "CheckBox_VtorPechParol", K::Check, B::Check, &Settings::VtorPechParol, 0, 0, R::None, {}},
        {"PorcOtr",
         "RadioBox_PorcOtr1",
         K::Radio,
         B::Check,
         &Settings::PorcOtr,
         0,
         0,
         R::None,
         {{"RadioBox_PorcOtr1", 1}, {"RadioBox_PorcOtr2", 2}}},
        {"PetDanDK", "CheckBox_PetDanDK", K::Check, B::Check, &Settings::PetDanDK, 0, 0, R::None, {}},
        {"Dob_DE", "CheckBox_Dob_DE", K::Check, B::Check, &Settings::Dob_DE, 0, 0, R::None, {}},
        {"Dob_DE_Text", "Edit_Dob_DE", K::Text, B::Check, &Settings::Dob_DE_Text, 0, 0, R::None, {}},
        {"PoslNadpB", "CheckBox_PoslNadpB", K::Check, B::Check, &Settings::PoslNadpB, 0, 0, R::None, {}},
        {"PoslNadp", "Edit_PoslNadp", K::Text, B::Check, &Settings::PoslNadp, 0, 0, R::None, {}},
        {"KolCopChek", "SpinEdit_KolCopChek", K::Spin, B::Check, &Settings::KolCopChek, 0, 100, R::None, {}},
        {"NomCheta", "SpinEdit_NomCheta", K::Spin, B::Check, {}, 0, 999999, R::None, {}},
        {"NNomChetaB", "Check_NNomChetaB", K::Check, B::Check, &Settings::NNomChetaB, 0, 0, R::None, {}},
        {"NNomCheta", "SpinEdit_NNomCheta", K::Spin, B::Check, &Settings::NNomCheta, 1, 999999, R::None, {}},
        {"NNomChetaZK", "Check_NNomChetaZK", K::Check, B::Check, &Settings::NNomChetaZK, 0, 0, R::None, {}},
        {"PecPSZ", "CheckBox_PecPSZ", K::Check, B::Check, &Settings::PecPSZ, 0, 0, R::None, {}},
        {"ChekUdlBl", "CheckBox_ChekUdlBl", K::Check, B::Check, &Settings::ChekUdlBl, 0, 0, R::None, {}},
        {"PausMChek", "SpinEdit_PausMChek", K::Spin, B::Check, &Settings::PausMChek, 0, 9999, R::None, {}},
        {"COb", "CheckBox_COb", K::Check, B::Check, &Settings::COb, 0, 0, R::None, {}},
        {"CK", "CheckBox_CK", K::Check, B::Check, &Settings::CK, 0, 0, R::None, {}},
        {"CB", "CheckBox_CB", K::Check, B::Check, &Settings::CB, 0, 0, R::None, {}},
        {"CO", "CheckBox_CO", K::Check, B::Check, &Settings::CO, 0, 0, R::None, {}},
        {"CKs", "CheckBox_CKs", K::Check, B::Check, &Settings::CKs, 0, 0, R::None, {}},
        {"COb2", "CheckBox_COb2", K::Check, B::Check, &Settings::COb2, 0, 0, R::None, {}},
        {"CK2", "CheckBox_CK2", K::Check, B::Check, &Settings::CK2, 0, 0, R::None, {}},
        {"CB2", "CheckBox_CB2", K::Check, B::Check, &Settings::CB2, 0, 0, R::None, {}},
        {"CO2", "CheckBox_CO2", K::Check, B::Check, &Settings::CO2, 0, 0, R::None, {}},
        {"CKs2", "CheckBox_CKs2", K::Check, B::Check, &Settings::CKs2, 0, 0, R::None, {}},
        // Bartender / waiter page, up to the caption above the orders
        {"IspDispPok", "Check_IspDispPok", K::Check, B::HallFirst, &Settings::IspDispPok, 0, 0, R::None, {}},
        {"VibDispPok",
         "Radio_VibDispPok0",
         K::Radio,
         B::HallFirst,
         &Settings::VibDispPok,
         0,
         0,
         R::None,
         {{"Radio_VibDispPok0", 0}, {"Radio_VibDispPok1", 1}}},
        {"IspSensor", "CheckBox_IspSensor", K::Check, B::HallFirst, &Settings::IspSensor, 0, 0, R::None, {}},
        {"Kursor", "CheckBox_Kursor", K::Check, B::HallFirst, &Settings::Kursor, 0, 0, R::KursorForced, {}},
        {"EkranKL", "CheckBox_EkranKL", K::Check, B::HallFirst, &Settings::EkranKL, 0, 0, R::None, {}},
        {"ProzKl", "SpinEdit_ProzKl", K::Spin, B::HallFirst, &Settings::ProzKl, 20, 100, R::None, {}},
        {"IspStrih", "CheckBox_IspStrih", K::Check, B::HallFirst, &Settings::IspStrih, 0, 0, R::None, {}},
        {"KolCfVK", "SpinEdit_KolCfVK", K::Spin, B::HallFirst, &Settings::KolCfVK, 3, 19, R::None, {}},
        {"CtepVes", "SpinEdit_CtepVes", K::Spin, B::HallFirst, &Settings::CtepVes, 0, 6, R::None, {}},
        {"IspRFID_BL", "Check_IspRFID_BL", K::Check, B::HallFirst, &Settings::IspRFID_BL, 0, 0, R::None, {}},
        {"ZaprDobOtdel", "CheckBox_ZaprDobOtdel", K::Check, B::HallFirst, &Settings::ZaprDobOtdel, 0, 0, R::None, {}},
        {"DobBlKol", "CheckBox_DobBlKol", K::Check, B::HallFirst, &Settings::DobBlKol, 0, 0, R::None, {}},
        {"IspDanBO", "Panel_IspDanBO", K::Check, B::HallFirst, &Settings::IspDanBO, 0, 0, R::None, {}},
        {"IspCvOfPar", "CheckBox_IspCvOfPar", K::Check, B::HallFirst, &Settings::IspCvOfPar, 0, 0, R::None, {}},
        {"IspCvOf", "CheckBox_IspCvOf", K::Check, B::HallFirst, &Settings::IspCvOf, 0, 0, R::None, {}},
        {"AutVihStols", "CheckBox_AutVihStols", K::Check, B::HallFirst, &Settings::AutVihStols, 0, 0, R::None, {}},
        {"AutVihStolsI", "SpinEdit_AutVihStolsI", K::Spin, B::HallFirst, &Settings::AutVihStolsI, 10, 600, R::None, {}},
        {"VihPechChek", "CheckBox_VihPechChek", K::Check, B::HallFirst, &Settings::VihPechChek, 0, 0, R::None, {}},
        {"NeOchRab", "CheckBox_NeOchRab", K::Check, B::HallFirst, &Settings::NeOchRab, 0, 0, R::None, {}},
        {"ZaprKasZakz", "CheckBox_ZaprKasZakz", K::Check, B::HallFirst, &Settings::ZaprKasZakz, 0, 0, R::None, {}},
        {"Klient", "CheckBox_Klient", K::Check, B::HallFirst, &Settings::Klient, 0, 0, R::None, {}},
        {"KlientMax", "SpinEdit_Klient", K::Spin, B::HallFirst, &Settings::KlientMax, 2, 99, R::None, {}},
        {"NadZ", "Edit_NadZ", K::Text, B::HallFirst, &Settings::NadZ, 0, 0, R::None, {}},
        // Bartender / waiter page: the number of tables
        {"KolStolik", "SpinEdit_KolStolik", K::Spin, B::TableCount, &Settings::KolStolik, 1, 300, R::ShownOnly, {}},
        // Bartender / waiter page: the rest
        {"PokStoli", "Check_PokStoli", K::Check, B::HallRest, &Settings::PokStoli, 0, 0, R::None, {}},
        {"PokStoliBO", "Check_PokStoliBO", K::Check, B::HallRest, &Settings::PokStoliBO, 0, 0, R::None, {}},
        {"IspDopStol", "Panel_IspDopStol", K::Check, B::HallRest, &Settings::IspDopStol, 0, 0, R::None, {}},
        {"IspFonStol", "Check_IspFonStol", K::Check, B::HallRest, &Settings::IspFonStol, 0, 0, R::None, {}},
        {"UmenRazmSriftB", "Check_UmenRazmSriftB", K::Check, B::HallRest, &Settings::UmenRazmSriftB, 0, 0, R::None, {}},
        {"UmenRazmSrift", "SpinEdit_UmenRazmSrift", K::Spin, B::HallRest, &Settings::UmenRazmSrift, 5, 70, R::None, {}},
        {"ZapOBStol", "CheckBox_ZapOBStol", K::Check, B::HallRest, &Settings::ZapOBStol, 0, 0, R::None, {}},
        {"IspFotoBl", "CheckBox_IspFotoBl", K::Check, B::HallRest, &Settings::IspFotoBl, 0, 0, R::None, {}},
        {"IspFotoBl_Naim",
         "CheckBox_IspFotoBl_Naim",
         K::Check,
         B::HallRest,
         &Settings::IspFotoBl_Naim,
         0,
         0,
         R::None,
         {}},
        {"IspGridLine", "CheckBox_IspGridLine", K::Check, B::HallRest, &Settings::IspGridLine, 0, 0, R::None, {}},
        {"IspFontUmolt", "Check_IspFontUmolt", K::Check, B::HallRest, &Settings::IspFontUmolt, 0, 0, R::None, {}},
        {"VidItogSum", "CheckBox_VidItogSum", K::Check, B::HallRest, &Settings::VidItogSum, 0, 0, R::None, {}},
        {"PokOtdeItogo", "CheckBox_PokOtdeItogo", K::Check, B::HallRest, &Settings::PokOtdeItogo, 0, 0, R::None, {}},
        {"KolKlik",
         "RadioBox_KolKlik1",
         K::Radio,
         B::HallRest,
         &Settings::KolKlik,
         0,
         0,
         R::None,
         {{"RadioBox_KolKlik1", 1}, {"RadioBox_KolKlik2", 0}}},
        {"NeSumBlDoZk", "CheckBox_NeSumBlDoZk", K::Check, B::HallRest, &Settings::NeSumBlDoZk, 0, 0, R::None, {}},
        {"NeSumBlDoZkI", "SpinEdit_NeSumBlDoZkI", K::Spin, B::HallRest, &Settings::NeSumBlDoZkI, 1, 300, R::None, {}},
        {"IfBO", "CheckBox_IfBO", K::Check, B::HallRest, &Settings::IfBO, 0, 0, R::None, {}},
        {"CvK2", "ColorButton_K2", K::Colour, B::HallRest, &Settings::CvK2, 0, 0, R::None, {}},
        {"CvB2", "ColorButton_B2", K::Colour, B::HallRest, &Settings::CvB2, 0, 0, R::None, {}},
        {"CvO2", "ColorButton_O2", K::Colour, B::HallRest, &Settings::CvO2, 0, 0, R::None, {}},
        {"CvKs2", "ColorButton_Ks2", K::Colour, B::HallRest, &Settings::CvKs2, 0, 0, R::None, {}},
        {"IPrim", "CheckBox_IPrim", K::Check, B::HallRest, &Settings::IPrim, 0, 0, R::None, {}},
        {"IPrimIP", "ColorButton_IPrimIP", K::Colour, B::HallRest, &Settings::IPrimIP, 0, 0, R::None, {}},
        {"IPrimIV", "ColorButton_IPrimIV", K::Colour, B::HallRest, &Settings::IPrimIV, 0, 0, R::None, {}},
        {"IPrimGotov", "ColorButton_IPrimGotov", K::Colour, B::HallRest, &Settings::IPrimGotov, 0, 0, R::None, {}},
        {"IPrimPodano", "ColorButton_IPrimPodano", K::Colour, B::HallRest, &Settings::IPrimPodano, 0, 0, R::None, {}},
        {"IspSposOpl", "CheckBox_IspSposOpl", K::Check, B::HallRest, &Settings::IspSposOpl, 0, 0, R::None, {}},
        {"IspPayCARD", "Check_IspPayCARD", K::Check, B::HallRest, &Settings::IspPayCARD, 0, 0, R::None, {}},
        {"KodVal", "Edit_KodVal", K::Text, B::HallRest, &Settings::KodVal, 0, 0, R::None, {}},
        {"IspDostavka", "CheckBox_IspDostavka", K::Check, B::HallRest, &Settings::IspDostavka, 0, 0, R::None, {}},
        {"Dostavka", "ColorButton_Dostavka", K::Colour, B::HallRest, &Settings::Dostavka, 0, 0, R::None, {}},
        {"IspBronStol", "CheckBox_IspBronStol", K::Check, B::HallRest, &Settings::IspBronStol, 0, 0, R::None, {}},
        {"CvBron", "ColorButton_CvBron", K::Colour, B::HallRest, &Settings::CvBron, 0, 0, R::None, {}},
        {"IspParolBron", "CheckBox_ParolBron", K::Check, B::HallRest, &Settings::IspParolBron, 0, 0, R::None, {}},
        {"ParolBron", "Password_ParolBron", K::Password, B::HallRest, &Settings::ParolBron, 0, 0, R::Digits, {}},
        {"PredBron", "SpinEdit_PredBron", K::Spin, B::HallRest, &Settings::PredBron, 1, 180, R::None, {}},
        {"DobCenaLB", "CheckBox_DobCenaLB", K::Check, B::HallRest, &Settings::DobCenaLB, 0, 0, R::None, {}},
        {"NadbObsluz", "CheckBox_NadbObsluz", K::Check, B::HallRest, &Settings::NadbObsluz, 0, 0, R::None, {}},
        {"NadbObsluzVel", "SpinEdit_NadbObsluz", K::Real, B::HallRest, &Settings::NadbObsluzVel, 0, 0, R::None, {}},
        {"NadbRub",
         "RadioBox_NadbProc",
         K::Radio,
         B::HallRest,
         &Settings::NadbRub,
         0,
         0,
         R::PerGuestNeedsGuests,
         {{"RadioBox_NadbProc", 1}, {"RadioBox_NadbRub", 0}, {"RadioBox_NadbKolKl", 2}}},
        {"MetdRashObs",
         "Radio_MetdRashObs1",
         K::Radio,
         B::HallRest,
         &Settings::MetdRashObs,
         0,
         0,
         R::None,
         {{"Radio_MetdRashObs1", 1}, {"Radio_MetdRashObs2", 0}}},
        {"IspObsluzOf", "CheckBox_IspObsluzOf", K::Check, B::HallRest, &Settings::IspObsluzOf, 0, 0, R::None, {}},
        {"IzmNadbObsluz", "CheckBox_IzmNadbObsluz", K::Check, B::HallRest, &Settings::IzmNadbObsluz, 0, 0, R::None, {}},
        {"NadbObslu_NV", "CheckBox_NadbObslu_NV", K::Check, B::HallRest, &Settings::NadbObslu_NV, 0, 0, R::None, {}},
        {"Neopl", "ColorButton_Neopl", K::Colour, B::HallRest, &Settings::Neopl, 0, 0, R::None, {}},
        {"PslPetServis",
         "ColorButton_PslPetServis",
         K::Colour,
         B::HallRest,
         &Settings::PslPetServis,
         0,
         0,
         R::None,
         {}},
        {"PslPet", "ColorButton_PslPet", K::Colour, B::HallRest, &Settings::PslPet, 0, 0, R::None, {}},
        {"SoobKyh", "CheckBox_SoobKyh", K::Check, B::HallRest, &Settings::SoobKyh, 0, 0, R::None, {}},
        {"SoobBuhg", "CheckBox_SoobBuhg", K::Check, B::HallRest, &Settings::SoobBuhg, 0, 0, R::None, {}},
        {"UbrKnOpl", "CheckBox_UbrKnOpl", K::Check, B::HallRest, &Settings::UbrKnOpl, 0, 0, R::None, {}},
        // Kitchen page
        {"SpisKuh", "Panel_SpisKuh", K::Check, B::Kitchen, &Settings::SpisKuh, 0, 0, R::None, {}},
        {"IspCvKuh", "CheckBox_IspCvKuh", K::Check, B::Kitchen, &Settings::IspCvKuh, 0, 0, R::None, {}},
        {"IspCvKuhPar", "CheckBox_IspCvKuhPar", K::Check, B::Kitchen, &Settings::IspCvKuhPar, 0, 0, R::None, {}},
        {"IspParolKuhPril",
         "Check_IspParolKuhPril",
         K::Check,
         B::Kitchen,
         &Settings::IspParolKuhPril,
         0,
         0,
         R::None,
         {}},
        {"PokPolosuK", "CheckBox_PokPolosuK", K::Check, B::Kitchen, &Settings::PokPolosuK, 0, 0, R::None, {}},
        {"KolRad", "SpinEdit_KolRad", K::Spin, B::Kitchen, &Settings::KolRad, 1, 10, R::None, {}},
        {"KuhnRoli",
         "CheckBox_Kuhn",
         K::RoleMask,
         B::Kitchen,
         &Settings::KuhnRoli,
         0,
         0,
         R::None,
         {{"CheckBox_Kuhn", 1}, {"CheckBox_Barmen", 2}, {"CheckBox_Oficent", 4}, {"CheckBox_Kas", 8}}},
        {"OcheredKuh", "CheckBox_OcheredKuh", K::Check, B::Kitchen, &Settings::OcheredKuh, 0, 0, R::None, {}},
        {"SdvZak", "CheckBox_SdvZak", K::Check, B::Kitchen, &Settings::SdvZak, 0, 0, R::None, {}},
        {"CvetStol", "CheckBox_CvetStol", K::Check, B::Kitchen, &Settings::CvetStol, 0, 0, R::None, {}},
        {"StolHV",
         "RadioBox_StolHV2",
         K::Radio,
         B::Kitchen,
         &Settings::StolHV,
         0,
         0,
         R::None,
         {{"RadioBox_StolHV2", 1}, {"RadioBox_StolHV", 0}}},
        {"PokTimSozd", "CheckBox_PokTimSozd", K::Check, B::Kitchen, &Settings::PokTimSozd, 0, 0, R::None, {}},
        {"PokZaved", "CheckBox_PokZaved", K::Check, B::Kitchen, &Settings::PokZaved, 0, 0, R::None, {}},
        {"ZakrZak", "CheckBox_ZakrZak", K::Check, B::Kitchen, &Settings::ZakrZak, 0, 0, R::None, {}},
        {"ZakRZakK",
         "RadioBox_ZakRZakK0",
         K::Radio,
         B::Kitchen,
         &Settings::ZakRZakK,
         0,
         0,
         R::NotClosingNeedsKitchenClose,
         {{"RadioBox_ZakRZakK0", 0}, {"RadioBox_ZakRZakK1", 1}, {"RadioBox_ZakRZakK2", 2}}},
        {"ZakrZakSoob", "CheckBox_ZakrZakSoob", K::Check, B::Kitchen, &Settings::ZakrZakSoob, 0, 0, R::None, {}},
        {"OtmKuh", "CheckBox_OtmKuh", K::Check, B::Kitchen, &Settings::OtmKuh, 0, 0, R::None, {}},
        {"GotBludSoob", "CheckBox_GotBludSoob", K::Check, B::Kitchen, &Settings::GotBludSoob, 0, 0, R::None, {}},
        {"IschZakBl", "CheckBox_IschZakBl", K::Check, B::Kitchen, &Settings::IschZakBl, 0, 0, R::None, {}},
        {"AvtoShir", "CheckBox_AvtoShir", K::Check, B::Kitchen, &Settings::AvtoShir, 0, 0, R::None, {}},
        {"IspFontUmoltK", "Check_IspFontUmoltK", K::Check, B::Kitchen, &Settings::IspFontUmoltK, 0, 0, R::None, {}},
        {"BPrimK", "CheckBox_BPrimK", K::Check, B::Kitchen, &Settings::BPrimK, 0, 0, R::None, {}},
        {"IPrimKP", "ColorButton_IPrimKP", K::Colour, B::Kitchen, &Settings::IPrimKP, 0, 0, R::None, {}},
        {"IPrimKV", "ColorButton_IPrimKV", K::Colour, B::Kitchen, &Settings::IPrimKV, 0, 0, R::None, {}},
        {"IzmenK", "ColorButton_IzmenK", K::Colour, B::Kitchen, &Settings::IzmenK, 0, 0, R::None, {}},
        {"KolonPorc", "CheckBox_KolonPorc", K::Check, B::Kitchen, &Settings::KolonPorc, 0, 0, R::None, {}},
        {"KolonPorcVid",
         "RadioBox_KolonPorc1",
         K::Radio,
         B::Kitchen,
         &Settings::KolonPorcVid,
         0,
         0,
         R::None,
         {{"RadioBox_KolonPorc1", 1}, {"RadioBox_KolonPorc2", 2}}},
        {"KolonIzm", "CheckBox_KolonIzm", K::Check, B::Kitchen, &Settings::KolonIzm, 0, 0, R::None, {}},
        {"DvigZak", "CheckBox_DvigZak", K::Check, B::Kitchen, &Settings::DvigZak, 0, 0, R::None, {}},
        {"IzmRazmZak", "CheckBox_IzmRazmZak", K::Check, B::Kitchen, &Settings::IzmRazmZak, 0, 0, R::None, {}},
        {"SoobZal", "CheckBox_SoobZal", K::Check, B::Kitchen, &Settings::SoobZal, 0, 0, R::None, {}},
        {"ZvukKuh", "CheckBox_ZvukKuh", K::Check, B::Kitchen, &Settings::ZvukKuh, 0, 0, R::None, {}},
        {"FZvukKuh", "Edit_FZvukKuh", K::Text, B::Kitchen, &Settings::FZvukKuh, 0, 0, R::None, {}},
        {"FZvukKuh2", "Edit_FZvukKuh2", K::Text, B::Kitchen, &Settings::FZvukKuh2, 0, 0, R::None, {}},
        {"FZvukKuh3", "Edit_FZvukKuh3", K::Text, B::Kitchen, &Settings::FZvukKuh3, 0, 0, R::None, {}},
        {"FZvukKuh4", "Edit_FZvukKuh4", K::Text, B::Kitchen, &Settings::FZvukKuh4, 0, 0, R::None, {}},
        // Discount cards page
        {"IspDK", "CheckBox_IspDK", K::Check, B::Cards, &Settings::IspDK, 0, 0, R::None, {}},
        {"IspRFID_DK", "Check_IspRFID_DK", K::Check, B::Cards, &Settings::IspRFID_DK, 0, 0, R::None, {}},
        {"AutEntrDK", "CheckBox_AutEntrDK", K::Check, B::Cards, &Settings::AutEntrDK, 0, 0, R::None, {}},
        {"ZaprVdDK", "CheckBox_ZaprVdDK", K::Check, B::Cards, &Settings::ZaprVdDK, 0, 0, R::None, {}},
        {"PokDanDK", "CheckBox_PokDanDK", K::Check, B::Cards, &Settings::PokDanDK, 0, 0, R::None, {}},
        {"ZakrDanDK", "CheckBox_ZakrDanDK", K::Check, B::Cards, &Settings::ZakrDanDK, 0, 0, R::None, {}},
        {"ZakrDanSekDK", "SpinEdit_ZakrDanSekDK", K::Spin, B::Cards, &Settings::ZakrDanSekDK, 1, 255, R::None, {}},
        {"SkidDK",
         "RadioBox_SkidDK1",
         K::Radio,
         B::Cards,
         &Settings::SkidDK,
         0,
         0,
         R::AccumulativeNeedsSteps,
         {{"RadioBox_SkidDK1", 0}, {"RadioBox_SkidDK2", 1}}},
        {"SkidLozNaAvans", "Check_SkidLozNaAvans", K::Check, B::Cards, &Settings::SkidLozNaAvans, 0, 0, R::None, {}},
        {"SbosAutoNarDK", "CheckBox_SbosAutoNarDK", K::Check, B::Cards, &Settings::SbosAutoNarDK, 0, 0, R::None, {}},
        {"SbosNarDK",
         "RadioBox_SbosNarDK1",
         K::Radio,
         B::Cards,
         &Settings::SbosNarDK,
         0,
         0,
         R::None,
         {{"RadioBox_SbosNarDK1", 0}, {"RadioBox_SbosNarDK2", 1}}},
        {"EdinBDDK", "CheckBox_EdinBDDK", K::Check, B::Cards, &Settings::EdinBDDK, 0, 0, R::None, {}},
        {"OtprEmailIspDK", "Check_OtprEmailIspDK", K::Check, B::Cards, &Settings::OtprEmailIspDK, 0, 0, R::None, {}},
        // Administrator page
        {"AutoSohrTipBl", "CheckBox_AutoSohrTipBl", K::Check, B::Admin, &Settings::AutoSohrTipBl, 0, 0, R::None, {}},
        {"IspMultiYzik", "Panel_IspMultiYzik", K::Check, B::Admin, &Settings::IspMultiYzik, 0, 0, R::ShownOnly, {}},
        {"IfAd", "CheckBox_IfAd", K::Check, B::Admin, &Settings::IfAd, 0, 0, R::None, {}},
        {"CvK", "ColorButton_K", K::Colour, B::Admin, &Settings::CvK, 0, 0, R::None, {}},
        {"CvB", "ColorButton_B", K::Colour, B::Admin, &Settings::CvB, 0, 0, R::None, {}},
        {"CvO", "ColorButton_O", K::Colour, B::Admin, &Settings::CvO, 0, 0, R::None, {}},
        {"CvKs", "ColorButton_Ks", K::Colour, B::Admin, &Settings::CvKs, 0, 0, R::None, {}},
        {"IspStopList", "CheckBox_IspStopList", K::Check, B::Admin, &Settings::IspStopList, 0, 0, R::None, {}},
        {"CvtNulBl", "CheckBox_CvtNulBl", K::Check, B::Admin, &Settings::CvtNulBl, 0, 0, R::None, {}},
        {"CvtNulBlC", "ColorButton_CvtNulBlC", K::Colour, B::Admin, &Settings::CvtNulBlC, 0, 0, R::None, {}},
        {"StopListBl",
         "RadioBox_StopListBl",
         K::Radio,
         B::Admin,
         &Settings::StopListBl,
         0,
         0,
         R::None,
         {{"RadioBox_StopListBl", 1}, {"RadioBox_StopListProd", 2}}},
        {"NulOtklBl", "CheckBox_NulOtklBl", K::Check, B::Admin, &Settings::NulOtklBl, 0, 0, R::None, {}},
        {"NormRascht100",
         "CheckRadio_NormRascht100",
         K::Radio,
         B::Admin,
         &Settings::NormRascht100,
         0,
         0,
         R::None,
         {{"CheckRadio_NormRascht100", 1}, {"CheckRadio_NormRascht1", 0}}},
        {"MinProdOtklBl", "CheckBox_MinProdOtklBl", K::Check, B::Admin, &Settings::MinProdOtklBl, 0, 0, R::None, {}},
        {"IspPaswPK", "CheckBox_IspPaswPK", K::Check, B::Admin, &Settings::IspPaswPK, 0, 0, R::None, {}},
        {"IspParolA", "CheckBox_ParolA", K::Check, B::Admin, &Settings::IspParolA, 0, 0, R::None, {}},
        {"ParolA", "PasEdit_ParolA", K::Password, B::Admin, &Settings::ParolA, 0, 0, R::Digits, {}},
        {"ParolA2", "PasEdit_ParolA2", K::Password, B::Admin, &Settings::ParolA2, 0, 0, R::Digits, {}},
        {"IspParolZ", "CheckBox_ParolZ", K::Check, B::Admin, &Settings::IspParolZ, 0, 0, R::None, {}},
        {"ParolZ", "PasEdit_ParolZ", K::Password, B::Admin, &Settings::ParolZ, 0, 0, R::Digits, {}},
        {"ParolZ2", "PasEdit_ParolZ2", K::Password, B::Admin, &Settings::ParolZ2, 0, 0, R::Digits, {}},
        {"IspParolN", "CheckBox_ParolN", K::Check, B::Admin, &Settings::IspParolN, 0, 0, R::None, {}},
        {"ParolN", "PasEdit_ParolN", K::Password, B::Admin, &Settings::ParolN, 0, 0, R::Digits, {}},
        {"ParolN2", "PasEdit_ParolN2", K::Password, B::Admin, &Settings::ParolN2, 0, 0, R::Digits, {}},
        {"IspParolVozvrBl", "CheckBox_ParolVozvrBl", K::Check, B::Admin, &Settings::IspParolVozvrBl, 0, 0, R::None, {}},
        {"ParolVozvrBl", "Password_ParolVozvrBl", K::Password, B::Admin, &Settings::ParolVozvrBl, 0, 0, R::Digits, {}},
        {"ParolVozvrBl2",
         "Password_ParolVozvrBl2",
         K::Password,
         B::Admin,
         &Settings::ParolVozvrBl2,
         0,
         0,
         R::Digits,
         {}},
        {"IspParolPetChek", "CheckBox_ParolPetChek", K::Check, B::Admin, &Settings::IspParolPetChek, 0, 0, R::None, {}},
        {"ParolPetChek", "Password_ParolPetChek", K::Password, B::Admin, &Settings::ParolPetChek, 0, 0, R::Digits, {}},
        {"ParolPetChek2",
         "Password_ParolPetChek2",
         K::Password,
         B::Admin,
         &Settings::ParolPetChek2,
         0,
         0,
         R::Digits,
         {}},
        {"IspParolZakaz", "CheckBox_ParolZakaz", K::Check, B::Admin, &Settings::IspParolZakaz, 0, 0, R::None, {}},
        {"ParolZakaz", "Password_ParolZakaz", K::Password, B::Admin, &Settings::ParolZakaz, 0, 0, R::Digits, {}},
        {"ParolZakaz2", "Password_ParolZakaz2", K::Password, B::Admin, &Settings::ParolZakaz2, 0, 0, R::Digits, {}},
        {"IspParolUdalBl", "CheckBox_ParolUdalBl", K::Check, B::Admin, &Settings::IspParolUdalBl, 0, 0, R::None, {}},
        {"ParolUdalBl", "Password_ParolUdalBl", K::Password, B::Admin, &Settings::ParolUdalBl, 0, 0, R::Digits, {}},
        {"ParolUdalBl2", "Password_ParolUdalBl2", K::Password, B::Admin, &Settings::ParolUdalBl2, 0, 0, R::Digits, {}},
        {"IspParolPerenosBl",
         "CheckBox_ParolPerenosBl",
         K::Check,
         B::Admin,
         &Settings::IspParolPerenosBl,
         0,
         0,
         R::None,
         {}},
        {"ParolPerenosBl",
         "Password_ParolPerenosBl",
         K::Password,
         B::Admin,
         &Settings::ParolPerenosBl,
         0,
         0,
         R::Digits,
         {}},
        {"ParolPerenosBl2",
         "Password_ParolPerenosBl2",
         K::Password,
         B::Admin,
         &Settings::ParolPerenosBl2,
         0,
         0,
         R::Digits,
         {}},
        {"IspParolUstPrim", "CheckBox_ParolUstPrim", K::Check, B::Admin, &Settings::IspParolUstPrim, 0, 0, R::None, {}},
        {"ParolUstPrim", "Password_ParolUstPrim", K::Password, B::Admin, &Settings::ParolUstPrim, 0, 0, R::Digits, {}},
        {"ParolUstPrim2",
         "Password_ParolUstPrim2",
         K::Password,
         B::Admin,
         &Settings::ParolUstPrim2,
         0,
         0,
         R::Digits,
         {}},
        {"IspParolOpZak", "CheckBox_ParolOpZak", K::Check, B::Admin, &Settings::IspParolOpZak, 0, 0, R::None, {}},
        {"ParolOpZak", "Password_ParolOpZak", K::Password, B::Admin, &Settings::ParolOpZak, 0, 0, R::Digits, {}},
        {"ParolOpZak2", "Password_ParolOpZak2", K::Password, B::Admin, &Settings::ParolOpZak2, 0, 0, R::Digits, {}},
        {"IspIgnorFisReg", "Check_IgnorFisReg", K::Check, B::Admin, &Settings::IspIgnorFisReg, 0, 0, R::None, {}},
        {"IgnorFisReg", "Password_IgnorFisReg", K::Password, B::Admin, &Settings::IgnorFisReg, 0, 0, R::Digits, {}},
        {"IgnorFisReg2", "Password_IgnorFisReg2", K::Password, B::Admin, &Settings::IgnorFisReg2, 0, 0, R::Digits, {}},
        {"IspParolZakProg", "CheckBox_ParolZakProg", K::Check, B::Admin, &Settings::IspParolZakProg, 0, 0, R::None, {}},
        {"ParolZakProg", "Password_ParolZakProg", K::Password, B::Admin, &Settings::ParolZakProg, 0, 0, R::Digits, {}},
        {"ParolZakProg2",
         "Password_ParolZakProg2",
         K::Password,
         B::Admin,
         &Settings::ParolZakProg2,
         0,
         0,
         R::Digits,
         {}},
        {"IspParolZakDen", "CheckBox_ParolZakDen", K::Check, B::Admin, &Settings::IspParolZakDen, 0, 0, R::None, {}},
        {"ParolZakDen", "Password_ParolZakDen", K::Password, B::Admin, &Settings::ParolZakDen, 0, 0, R::Digits, {}},
        {"ParolZakDen2", "Password_ParolZakDen2", K::Password, B::Admin, &Settings::ParolZakDen2, 0, 0, R::Digits, {}},
        {"IspParolSkidkObsl",
         "CheckBox_ParolSkidkObsl",
         K::Check,
         B::Admin,
         &Settings::IspParolSkidkObsl,
         0,
         0,
         R::None,
         {}},
        {"ParolSkidkObsl",
         "Password_ParolSkidkObsl",
         K::Password,
         B::Admin,
         &Settings::ParolSkidkObsl,
         0,
         0,
         R::Digits,
         {}},
        {"ParolSkidkObsl2",
         "Password_ParolSkidkObsl2",
         K::Password,
         B::Admin,
         &Settings::ParolSkidkObsl2,
         0,
         0,
         R::Digits,
         {}},
        {"IstorZakz", "CheckBox_IstorZakz", K::Check, B::Admin, &Settings::IstorZakz, 0, 0, R::None, {}},
        {"IstorZakzD", "SpinEdit_IstorZakz", K::Spin, B::Admin, &Settings::IstorZakzD, 1, 180, R::None, {}},
        {"VUchetUdal", "CheckBox_VUchetUdal", K::Check, B::Admin, &Settings::VUchetUdal, 0, 0, R::None, {}},
        {"VUchetUdalK", "CheckBox_VUchetUdalK", K::Check, B::Admin, &Settings::VUchetUdalK, 0, 0, R::None, {}},
        {"VUchetUdalB", "CheckBox_VUchetUdalB", K::Check, B::Admin, &Settings::VUchetUdalB, 0, 0, R::None, {}},
        {"VUchetUdalO", "CheckBox_VUchetUdalO", K::Check, B::Admin, &Settings::VUchetUdalO, 0, 0, R::None, {}},
        {"VUchetUdalKs", "CheckBox_VUchetUdalKs", K::Check, B::Admin, &Settings::VUchetUdalKs, 0, 0, R::None, {}},
        {"VnUdBlChek", "CheckBox_VnUdBlChek", K::Check, B::Admin, &Settings::VnUdBlChek, 0, 0, R::None, {}},
        {"VUchetUdalPS", "CheckBox_VUchetUdalPS", K::Check, B::Admin, &Settings::VUchetUdalPS, 0, 0, R::None, {}},
        {"TabelVrem", "Check_TabelVrem", K::Check, B::Admin, &Settings::TabelVrem, 0, 0, R::None, {}},
        {"TabelVremI", "Spin_TabelVremI", K::Spin, B::Admin, &Settings::TabelVremI, 1, 180, R::None, {}},
        {"VestiLog", "CheckBox_VestiLog", K::Check, B::Admin, &Settings::VestiLog, 0, 0, R::None, {}},
        {"VestiLogD", "SpinEdit_VestiLogD", K::Spin, B::Admin, &Settings::VestiLogD, 1, 60, R::None, {}},
        {"VestiFotoLog", "CheckBox_VestiFotoLog", K::Check, B::Admin, &Settings::VestiFotoLog, 0, 0, R::None, {}},
        {"FotoLogRejim",
         "RadioBox_FotoLog0",
         K::Radio,
         B::Admin,
         &Settings::FotoLogRejim,
         0,
         0,
         R::None,
         {{"RadioBox_FotoLog0", 0}, {"RadioBox_FotoLog1", 1}}},
        {"FotoLogTimer", "SpinEdit_FotoLogTimer", K::Spin, B::Admin, &Settings::FotoLogTimer, 2, 60, R::None, {}},
        {"FotoLogChustv",
         "TrackEdit_FotoLogChustv",
         K::Spin,
         B::Admin,
         &Settings::FotoLogChustv,
         100,
         10000,
         R::None,
         {}},
        {"FotoLogKamera",
         "ComboBox_FotoLogKamera",
         K::ComboText,
         B::Admin,
         &Settings::FotoLogKamera,
         0,
         0,
         R::None,
         {}},
        {"FotoLogMesto", "Edit_FotoLogMesto", K::Text, B::Admin, &Settings::FotoLogMesto, 0, 0, R::None, {}},
        {"LogSvoi", "CheckBox_LogSvoi", K::Check, B::Admin, &Settings::LogSvoi, 0, 0, R::None, {}},
        {"RazrIzyt_Deneg", "CheckBox_RazrIzyt_Deneg", K::Check, B::Admin, &Settings::RazrIzyt_Deneg, 0, 0, R::None, {}},
        {"NapomPerdZD", "Check_NapomPerdZD", K::Check, B::Admin, &Settings::NapomPerdZD, 0, 0, R::None, {}},
        {"HranKas", "CheckBox_HranKas", K::Check, B::Admin, &Settings::HranKas, 0, 0, R::None, {}},
        {"ZaprZDpOZ", "CheckBox_ZaprZDpOZ", K::Check, B::Admin, &Settings::ZaprZDpOZ, 0, 0, R::None, {}},
        {"ZaprZakPustKas", "CheckBox_ZaprZakPustKas", K::Check, B::Admin, &Settings::ZaprZakPustKas, 0, 0, R::None, {}},
        {"ZK2",
         "RadioBox_ZK1",
         K::Radio,
         B::Admin,
         &Settings::ZK2,
         0,
         0,
         R::None,
         {{"RadioBox_ZK1", 0}, {"RadioBox_ZK2", 1}}},
        {"ZK", "EditF_ZK", K::Text, B::Admin, &Settings::ZK, 0, 0, R::None, {}},
        {"OtprOtchMail", "CheckBox_OtprOtchMail", K::Check, B::Admin, &Settings::OtprOtchMail, 0, 0, R::None, {}},
        {"OtchMail", "Edit_OtchMail", K::Text, B::Admin, &Settings::OtchMail, 0, 0, R::Trim, {}},
        {"ShriftOtch", "FontComboBox_ShriftOtch", K::ComboIndex, B::Admin, &Settings::ShriftOtch, 0, 0, R::None, {}},
        {"Cenik", "EditF_Cenik", K::Text, B::Admin, &Settings::Cenik, 0, 0, R::None, {}},
        {"VozvraTov", "EditF_VozvraTov", K::Text, B::Admin, &Settings::VozvraTov, 0, 0, R::None, {}},
        {"RabM", "CheckBox_RabM", K::Check, B::Admin, &Settings::RabM, 0, 0, R::None, {}},
        {"RabMTip",
         "RadioBox_RabM1",
         K::Radio,
         B::Admin,
         &Settings::RabMTip,
         0,
         0,
         R::None,
         {{"RadioBox_RabM1", 1}, {"RadioBox_RabM2", 2}}},
        {"BorderIcon", "CheckBox_BorderIcon", K::Check, B::Admin, &Settings::BorderIcon, 0, 0, R::ShownOnly, {}},
        // Database page (the storage mode and the server: the page's own fill)
        {"IspEdinMenu", "CheckBox_IspEdinMenu", K::Check, B::Database, &Settings::IspEdinMenu, 0, 0, R::None, {}},
        {"ZaprRabProg", "CheckBox_ZaprRabProg", K::Check, B::Database, &Settings::ZaprRabProg, 0, 0, R::None, {}},
        {"ObnovDan", "CheckBox_ObnovDan", K::Check, B::Database, &Settings::ObnovDan, 0, 0, R::None, {}},
        {"ObnovDanBO", "CheckBox_ObnovDanBO", K::Check, B::Database, &Settings::ObnovDanBO, 0, 0, R::None, {}},
        {"FotoBD", "CheckBox_FotoBD", K::Check, B::Database, &Settings::FotoBD, 0, 0, R::None, {}},
        {"RabAntiKafe", "CheckBox_RabAntiKafe", K::Check, B::Database, &Settings::RabAntiKafe, 0, 0, R::None, {}},
        {"AvtoDobav", "CheckBox_AvtoDobav", K::Check, B::Database, &Settings::AvtoDobav, 0, 0, R::None, {}},
        {"MVremZaderzh", "SpinEdit_MVremZaderzh", K::Spin, B::Database, &Settings::MVremZaderzh, 5, 60, R::None, {}},
        {"AvtoObovK", "CheckBox_AvtoObovK", K::Check, B::Database, &Settings::AvtoObovK, 0, 0, R::None, {}},
        {"AvtoObovKI", "SpinEdit_AvtoObovKI", K::Spin, B::Database, &Settings::AvtoObovKI, 10, 600, R::None, {}},
        {"PoluSoob",
         "RadioBox_PoluSoob1",
         K::Radio,
         B::Database,
         &Settings::PoluSoob,
         0,
         0,
         R::None,
         {{"RadioBox_PoluSoob1", 1}, {"RadioBox_PoluSoob2", 2}}},
    };
}

// Values of the member of a row, as a whole number, a real or a text.
qint64 GetInt(const SettingBinding& b) {
    // The one row with no member pointer, NomCheta, reads the model's field rather than a settings
    // member.
    if (std::holds_alternative<std::monostate>(b.member))
        return TheModel().NomCheta;
    // Only bool, quint8, quint16, qint32 and TColor members are read as numbers. Double and
    // QString members give 0 here, so Time, Real and text rows must go through RealRef or TextRef
    // instead.
    return std::visit(
        [](auto m) -> qint64 {
            using T = decltype(m);
            // TColor is widened like the integers, so a colour travels through the same qint64
            // path as a spin value.
            if constexpr (std::is_same_v<T, bool Settings::*> || std::is_same_v<T, quint8 Settings::*> ||
                          std::is_same_v<T, quint16 Settings::*> || std::is_same_v<T, qint32 Settings::*> ||
                          std::is_same_v<T, TColor Settings::*>)
                return qint64(TheSettings().*m);
            else
                return 0;
        },
        b.member);
}

// Writes a whole number back to the member GetInt reads, or to the model for the NomCheta row. The
// value is cut to the member's type by the cast, so 300 written to a quint8 member becomes 44.
// Spin ranges and radio values keep real input inside each member's type.
void SetInt(const SettingBinding& b, qint64 v) {
    if (std::holds_alternative<std::monostate>(b.member)) {
        TheModel().NomCheta = qint32(v);
        return;
    }
    std::visit(
        [v](auto m) {
            using T = decltype(m);
            // Any nonzero value stores true. A double or QString member matches no branch, so the
            // call does nothing for it.
            if constexpr (std::is_same_v<T, bool Settings::*>)
                TheSettings().*m = v != 0;
            else if constexpr (std::is_same_v<T, quint8 Settings::*>)
                TheSettings().*m = quint8(v);
            else if constexpr (std::is_same_v<T, quint16 Settings::*>)
                TheSettings().*m = quint16(v);
            else if constexpr (std::is_same_v<T, qint32 Settings::*>)
                TheSettings().*m = qint32(v);
            else if constexpr (std::is_same_v<T, TColor Settings::*>)
                TheSettings().*m = TColor(v);
        },
        b.member);
}

// std::get throws std::bad_variant_access when the row's member is not a double. Only Time and
// Real rows call it.
double& RealRef(const SettingBinding& b) { return TheSettings().*std::get<double Settings::*>(b.member); }
// Same as RealRef but for QString members, used by Text, Password and ComboText rows. Calling it
// for any other row throws.
QString& TextRef(const SettingBinding& b) { return TheSettings().*std::get<QString Settings::*>(b.member); }

// The controls of the rows below the pages' root, resolved once the pages are
// built: each row's control and its radios or boxes, and the box of each
// password pair. A name the table gives without its control (or with a
// control of another kind) is a fault of the build of the pages.
struct ResolvedControls {
    // A QPointer, so a destroyed root reads as null and can no longer match a caller's root in
    // ResolvedFor.
    QPointer<QWidget> root;
    std::vector<QPointer<QWidget>> controls;            // by row
    std::vector<std::vector<QPointer<QWidget>>> radios; // by row, by radio
    std::vector<QPointer<QWidget>> pairBoxes;           // by password pair
};
// A single cache shared by every public function here. A call with another root replaces it
// wholesale.
ResolvedControls g_resolved;
// The pages stay built across a reset, as the settings tab that holds them.
KAVIO_PROGRAM_STATE_BY(g_resolved, ResetSettingsPageState);

// Tells whether a found widget can serve the row's kind. Check and RoleMask rows accept any button
// or a group box, since both can be ticked. Time, Text and Password rows all need a line edit. The
// final return false covers a kind value outside the enumerators.
bool HasKind(QWidget* w, BindKind kind) {
    switch (kind) {
    case K::Check:
    case K::RoleMask: return qobject_cast<QAbstractButton*>(w) || qobject_cast<QGroupBox*>(w);
    case K::Radio: return qobject_cast<QAbstractButton*>(w);
    case K::Spin: return qobject_cast<QSpinBox*>(w);
    case K::Text:
    case K::Password:
    case K::Time: return qobject_cast<QLineEdit*>(w);
    case K::Colour: return qobject_cast<ColorButton*>(w);
    case K::Real: return qobject_cast<QDoubleSpinBox*>(w);
    case K::ComboData:
    case K::ComboText:
    case K::ComboIndex: return qobject_cast<QComboBox*>(w);
    }
    return false;
}

// findChild searches all descendants, not only direct children, and returns the first widget with
// that object name. A missing name, or a widget of the wrong class, throws std::logic_error naming
// the control, so a page built without one of the table's names stops here and not at a later null
// use.
QWidget* Resolve(QWidget* root, const char* name, BindKind kind) {
    auto* w = root->findChild<QWidget*>(QString::fromLatin1(name));
    if (!w || !HasKind(w, kind))
        throw std::logic_error(std::string("The settings pages have no control ") + name + " of its row's kind");
    return w;
}

// Returns the cached controls when the root is the same non-null widget. Otherwise it resolves
// every row again.
const ResolvedControls& ResolvedFor(QWidget* root) {
    if (g_resolved.root == root && root)
        return g_resolved;
    // The new cache is built in a local and moved in only after every lookup has succeeded. If
    // Resolve throws partway, the previous cache stays in g_resolved unchanged.
    ResolvedControls r;
    r.root = root;
    // A null root yields an empty cache. Every Control lookup then gives nullptr, and because the
    // hit test needs a non-null root, each later null call rebuilds the same empty cache.
    if (root) {
        for (const SettingBinding& b : SettingBindings()) {
            // Pushed in table order, so controls[i] belongs to row i as RowIndex counts it. For a
            // Radio row this is the row's first radio, resolved a second time just below.
            r.controls.emplace_back(Resolve(root, b.control, b.kind));
            std::vector<QPointer<QWidget>> radios;
            for (const RadioValue& v : b.radios)
                radios.emplace_back(Resolve(root, v.control, b.kind));
            r.radios.push_back(std::move(radios));
        }
        for (const PasswordPair& p : PasswordPairs())
            r.pairBoxes.emplace_back(Resolve(root, p.name, K::Check));
    }
    g_resolved = std::move(r);
    return g_resolved;
}

// Pointer difference from the start of the table's vector. It is only valid for a reference into
// SettingBindings() itself; a copy of a row held elsewhere would give a meaningless index.
size_t RowIndex(const SettingBinding& b) { return size_t(&b - SettingBindings().data()); }

// Looks up a row's cached control and casts it to the wanted class.
template <typename T>
T* Control(const ResolvedControls& r, const SettingBinding& b) {
    const size_t i = RowIndex(b);
    // Three cases give nullptr: an index beyond the cache (as after a null root), a control of
    // another class, or a widget since destroyed (QPointer::data is then null). Callers skip the
    // row on null.
    return i < r.controls.size() ? qobject_cast<T*>(r.controls[i].data()) : nullptr;
}

// Ticks the radio of `value`; with no radio for it, none is ticked.
void TickRadio(const ResolvedControls& r, const SettingBinding& b, qint64 value) {
    // Ticks the radio whose value matches and unticks every other one. A stored 7 for
    // RoundingMode, whose radios stand for 1 to 6, leaves all six unticked.
    const size_t row = RowIndex(b);
    for (size_t i = 0; row < r.radios.size() && i < b.radios.size(); ++i) {
        auto* radio = qobject_cast<QAbstractButton*>(r.radios[row][i].data());
        if (!radio)
            continue;
        // Auto-exclusion is switched off around setChecked because Qt will not untick the last
        // ticked button of an exclusive group. Without this, the old choice could stay ticked next
        // to the new one or be impossible to clear. The button's own setting is then put back.
        const bool exclusive = radio->autoExclusive();
        radio->setAutoExclusive(false);
        radio->setChecked(b.radios[i].value == value);
        radio->setAutoExclusive(exclusive);
    }
}

// Returns the value of the first ticked radio in list order. With none ticked it returns nullopt,
// which TakeBackRow treats as "leave the setting as it is".
std::optional<qint64> TickedRadio(const ResolvedControls& r, const SettingBinding& b) {
    const size_t row = RowIndex(b);
    for (size_t i = 0; row < r.radios.size() && i < b.radios.size(); ++i)
        if (IsTicked(r.radios[row][i]))
            return b.radios[i].value;
    return std::nullopt;
}

// Name of a dynamic property on each time box. It holds the exact text the fill last showed there,
// so the take-back can tell an untouched box from an edited one.
const char* const kShownTime = "shownTime";
} // namespace

// A function-local static, built on first use with the language's one-time initialisation. The
// vector is never changed afterwards, so row addresses stay fixed for the program's life, as
// RowIndex and FindBinding's returned pointers need.
const std::vector<SettingBinding>& SettingBindings() {
    static const std::vector<SettingBinding> rows = MakeBindings();
    return rows;
}

// Linear search by setting name with qstrcmp. Returns the first row of that name, or nullptr when
// there is none.
const SettingBinding* FindBinding(const char* setting) {
    for (const SettingBinding& b : SettingBindings())
        if (qstrcmp(b.setting, setting) == 0)
            return &b;
    return nullptr;
}

// May rebuild the cache when root differs from the last one. Returns null for a row whose control
// is gone or when root is null.
QWidget* BoundControl(QWidget* root, const SettingBinding& row) { return Control<QWidget>(ResolvedFor(root), row); }

// pair is a position in PasswordPairs. An index past the end, or a null root, gives nullptr.
QWidget* PasswordPairBox(QWidget* root, size_t pair) {
    const ResolvedControls& r = ResolvedFor(root);
    return pair < r.pairBoxes.size() ? r.pairBoxes[pair].data() : nullptr;
}

// Sets per-row limits on the controls, and should run before FillBoundControls. QSpinBox clamps on
// setValue, and its default range is 0 to 99, so a stored port of 8080 filled first would show 99.
// For Spin rows the range comes from the table, for example 1 to 65535 for PNPort; a value already
// shown outside the new range is clamped by setRange.
void ApplyBindingLimits(QWidget* root) {
    const ResolvedControls& r = ResolvedFor(root);
    for (const SettingBinding& b : SettingBindings()) {
        switch (b.kind) {
        case K::Spin:
            if (auto* spin = Control<QSpinBox>(r, b))
                spin->setRange(b.lo, b.hi);
            break;
        case K::Password:
            if (auto* e = Control<QLineEdit>(r, b))
                e->setEchoMode(QLineEdit::Password);
            break;
        case K::Time:
            // Five characters is exactly "HH:MM", the form FormatWorkTime writes.
            if (auto* e = Control<QLineEdit>(r, b))
                e->setMaxLength(5);
            break;
        case K::Real:
            if (auto* spin = Control<QDoubleSpinBox>(r, b)) {
                // Real rows get two decimals and 0 to 1e9, whatever the table's zero limits say.
                spin->setDecimals(2);
                spin->setRange(0, 1e9);
            }
            break;
        default: break;
        }
    }
}

// Copies each row's stored value into its control by kind. Rows whose control lookup fails are
// skipped, except for Check rows, which pass the lookup result straight to SetTicked.
void FillBoundControls(QWidget* root) {
    const ResolvedControls& r = ResolvedFor(root);
    for (const SettingBinding& b : SettingBindings()) {
        switch (b.kind) {
        // The control may be a button or a group box; SetTicked handles either.
        case K::Check: SetTicked(Control<QWidget>(r, b), GetInt(b) != 0); break;
        case K::Spin:
            if (auto* spin = Control<QSpinBox>(r, b))
                spin->setValue(int(GetInt(b)));
            break;
        case K::Text:
        case K::Password:
            // Text is shown as stored; the Trim, Sanitize and Digits rules apply only when it is
            // taken back.
            if (auto* e = Control<QLineEdit>(r, b))
                e->setText(TextRef(b));
            break;
        case K::Colour:
            if (auto* c = Control<ColorButton>(r, b))
                c->setColor(TColor(GetInt(b)));
            break;
        case K::Radio: TickRadio(r, b, GetInt(b)); break;
        case K::Time:
            if (auto* e = Control<QLineEdit>(r, b)) {
                // The shown text is remembered next to the box so that an unchanged box keeps the
                // stored time, seconds included, when taken back.
                const QString shown = FormatWorkTime(RealRef(b));
                e->setText(shown);
                e->setProperty(kShownTime, shown);
            }
            break;
        case K::Real:
            if (auto* spin = Control<QDoubleSpinBox>(r, b))
                spin->setValue(RealRef(b));
            break;
        case K::ComboData:
            if (auto* c = Control<QComboBox>(r, b)) {
                // A stored value without an item of its own gets one, so that
                // taking the page back keeps it (a language from a file).
                const int v = int(GetInt(b));
                // findData compares the item data with the stored number, not the item text.
                int i = c->findData(v);
                if (i < 0) {
                    c->addItem(QStringLiteral("(%1)").arg(v), v);
                    i = c->count() - 1;
                }
                c->setCurrentIndex(i);
            }
            break;
        case K::ComboText:
            // A stored name missing from the list is added and selected. An empty name with no
            // item of its own leaves index -1, with nothing selected, and taking the page back
            // then stores an empty name.
            if (auto* c = Control<QComboBox>(r, b)) {
                const QString& name = TextRef(b);
                int i = c->findText(name);
                if (i < 0 && !name.isEmpty()) {
                    c->addItem(name);
                    i = c->count() - 1;
                }
                c->setCurrentIndex(i);
            }
            break;
        case K::ComboIndex:
            if (auto* c = Control<QComboBox>(r, b)) {
                // A stored index beyond the list leaves nothing selected, and taking the page back
                // then stores -1.
                const qint64 i = GetInt(b);
                c->setCurrentIndex(i >= 0 && i < c->count() ? int(i) : -1);
            }
            break;
        case K::RoleMask: {
            // From the highest power of two not above the mask down to 1: each
            // power that fits in the remainder sets its box; with none of the
            // higher roles set, the first role is set.
            qint64 rest = GetInt(b) & 15;
            std::vector<bool> on(b.radios.size(), false);
            for (int i = int(b.radios.size()) - 1; i >= 0; --i)
                if (rest >= b.radios[size_t(i)].value) {
                    on[size_t(i)] = true;
                    rest -= b.radios[size_t(i)].value;
                }
            bool higher = false;
            for (size_t i = 1; i < on.size(); ++i)
                higher = higher || on[i];
            if (!higher)
                on[0] = true;
            // Guarded by the cache size so an empty cache from a null root writes nothing.
            for (size_t i = 0; i < b.radios.size() && RowIndex(b) < r.radios.size(); ++i)
                SetTicked(r.radios[RowIndex(b)][i], on[i]);
            break;
        }
        }
    }
}

// Writes one row's control back to its member. ShownOnly rows, such as the language, the number of
// tables and the border setting, are never written here.
void TakeBackRow(QWidget* root, const SettingBinding& b) {
    if (b.rule == R::ShownOnly)
        return;
    const ResolvedControls& r = ResolvedFor(root);
    switch (b.kind) {
    case K::Check: {
        QWidget* box = Control<QWidget>(r, b);
        if (!box)
            return;
        // The box's state is read first, then the rule may override it.
        bool on = IsTicked(box);
        // With the sensor setting off in the settings, Kursor is stored as on whatever its box
        // shows. The sensor value read here is whatever IspSensor holds at this moment, which
        // TakeBackSection has already updated because its row comes first in the table.
        if (b.rule == R::KursorForced && !TheSettings().IspSensor)
            on = true;
        SetInt(b, on);
        break;
    }
    case K::Spin:
        // The spin's own range already holds the value within the row's limits.
        if (auto* spin = Control<QSpinBox>(r, b))
            SetInt(b, spin->value());
        break;
    case K::Text:
    case K::Password:
        if (auto* e = Control<QLineEdit>(r, b)) {
            QString text = e->text();
            // Trim drops surrounding blanks, Sanitize passes the text through SanitizeSqlText and
            // Digits through DigitsOnly. Rows with any other rule, such as PNParol, store the text
            // exactly as typed.
            switch (b.rule) {
            case R::Trim: text = text.trimmed(); break;
            case R::Sanitize: text = SanitizeSqlText(text); break;
            case R::Digits: text = DigitsOnly(text); break;
            default: break;
            }
            TextRef(b) = text;
        }
        break;
    case K::Colour:
        if (auto* c = Control<ColorButton>(r, b))
            SetInt(b, c->color());
        break;
    case K::Radio: {
        // Stays nullopt when the whole group is unticked, as after a fill with a value that has no
        // radio.
        std::optional<qint64> v = TickedRadio(r, b);
        if (!v)
            return; // no radio ticked: the setting stays
        // The per-guest choice (value 2) needs the guest box on the hall page ticked. Otherwise 1
        // is stored, which belongs to RadioBox_NadbProc. The guest box is read from the page
        // control, not from the settings, and the radio shown on the page is not changed.
        if (b.rule == R::PerGuestNeedsGuests && *v == 2 && !IsTicked(ThePageControls().hall.CheckBox_Klient))
            v = 1;
        // The third choice of ZakRZakK (value 2) needs the kitchen closing box ticked on the page;
        // without it 0 is stored.
        if (b.rule == R::NotClosingNeedsKitchenClose && *v == 2 &&
            !IsTicked(ThePageControls().kitchen.CheckBox_ZakrZak))
            v = 0;
        // Any nonzero SkidDK needs at least one discount step in the model's list. With the list
        // empty, 0 is stored and the page's radios are ticked to match, so the page shows what was
        // stored.
        if (b.rule == R::AccumulativeNeedsSteps && *v != 0 && TheModel().ListNarSkid.empty()) {
            v = 0;
            TickRadio(r, b, 0);
        }
        SetInt(b, *v);
        break;
    }
    case K::Time:
        // ParseWorkTime falls back to 23:00 for an end time and 10:00 for a start time. Typing
        // "25:00" in the end box therefore stores 23/24, about 0.9583.
        if (auto* e = Control<QLineEdit>(r, b)) {
            // A box left as it was shown keeps the stored time (its seconds
            // are not shown); a changed one is read by the rules of the box.
            if (e->text() == e->property(kShownTime).toString())
                return;
            // End times read "00:00" as a whole day, 1.0, instead of 0.
            const bool end = b.rule == R::EndTime;
            RealRef(b) = ParseWorkTime(e->text(), end ? 23.0 / 24.0 : 10.0 / 24.0, end);
        }
        break;
    case K::Real:
        if (auto* spin = Control<QDoubleSpinBox>(r, b))
            RealRef(b) = spin->value();
        break;
    case K::ComboData:
        // With nothing selected the stored value is left as it was. Otherwise the item's data is
        // stored, including a "(n)" item the fill added for an unknown value.
        if (auto* c = Control<QComboBox>(r, b); c && c->currentIndex() >= 0)
            SetInt(b, c->currentData().toInt());
        break;
    case K::ComboText:
        // No selection stores an empty name, replacing whatever was stored before.
        if (auto* c = Control<QComboBox>(r, b))
            TextRef(b) = c->currentIndex() >= 0 ? c->currentText() : QString();
        break;
    case K::ComboIndex:
        // No selection stores -1.
        if (auto* c = Control<QComboBox>(r, b))
            SetInt(b, c->currentIndex());
        break;
    case K::RoleMask: {
        // The inverse of the fill: the OR of the values of the ticked boxes, so the boxes of 2 and
        // 8 store 10, which fills back to the same two boxes.
        qint64 mask = 0;
        const size_t row = RowIndex(b);
        for (size_t i = 0; i < b.radios.size() && row < r.radios.size(); ++i)
            if (IsTicked(r.radios[row][i]))
                mask |= b.radios[i].value;
        // At least one role is always stored. With every box clear, the first value is stored and
        // its box is ticked on the page to match.
        if (mask == 0) {
            mask = b.radios.front().value;
            if (row < r.radios.size())
                SetTicked(r.radios[row].front(), true);
        }
        SetInt(b, mask);
        break;
    }
    }
}

// Writes back every row of one section in table order, which some rules rely on (see Kursor).
void TakeBackSection(QWidget* root, BindSection section) {
    for (const SettingBinding& b : SettingBindings())
        if (b.section == section)
            TakeBackRow(root, b);
}

// Only the fractional part of t is used, so any whole days in a date are dropped. A negative t
// works the same way: -0.25 has fraction 0.75 and shows as 18:00.
QString FormatWorkTime(TDateTime t) {
    // The nearest minute: a stored 0.41666666 is 10:00 (24:00 shows as 00:00).
    int minutes = int(std::lround((t - std::floor(t)) * 24 * 60));
    // A fraction just below 1 rounds up to 1440 minutes, which shows as 00:00 and not 24:00.
    if (minutes >= 24 * 60)
        minutes = 0;
    return QStringLiteral("%1:%2")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// Reads "H:MM" or "HH:MM" as a fraction of a day, and returns fallback for anything else. Blanks
// count as zeros, so " 9:30" becomes "09:30" and gives 570 / 1440, about 0.3958. "9:30" without
// the blank gives the same.
TDateTime ParseWorkTime(const QString& text, TDateTime fallback, bool endOfDay) {
    QString t = text;
    t.replace(QLatin1Char(' '), QLatin1Char('0'));
    const qsizetype colon = t.indexOf(QLatin1Char(':'));
    // The colon must be the second or third character, leaving one or two characters for the hour.
    if (colon < 1 || colon > 2)
        return fallback;
    bool okH = false, okM = false;
    const QString hourText = t.left(colon);
    const QString minuteText = t.mid(colon + 1);
    // The minutes must be exactly two characters, so "9:5" is refused and returns the fallback.
    if (minuteText.size() != 2)
        return fallback;
    // A blank typed in the hour's place becomes "0" in front of its digit.
    QString digits = hourText;
    // A blank right after the hour's first digit has already become a trailing zero, as in "9 :30"
    // read as "90". The hour is rebuilt as "09" from the original text, which is at least three
    // characters long whenever the hour has two.
    if (digits.size() == 2 && text.at(1) == QLatin1Char(' '))
        digits = QStringLiteral("0") + digits.left(1);
    // Any non-digit left in either part makes toInt fail and returns the fallback.
    const int h = digits.toInt(&okH);
    const int m = minuteText.toInt(&okM);
    // Hours outside 0 to 23 or minutes outside 0 to 59, such as "24:00", return the fallback.
    if (!okH || !okM || h < 0 || h > 23 || m < 0 || m > 59)
        return fallback;
    if (endOfDay && h == 0 && m == 0)
        return 1.0;
    // Minutes since midnight over the minutes of a day: 10:00 gives 600 / 1440 = 0.41666.
    return (h * 60 + m) / (24.0 * 60.0);
}

// Lists the password settings that come in pairs. Each entry holds the member of its enabling box,
// the two password members and the object name of that box. The box names are also Check rows of
// the table, so those controls are resolved once per row and once per pair. The position of an
// entry is the index PasswordPairBox takes and the order of pairBoxes in the cache.
std::span<const PasswordPair> PasswordPairs() {
    static const PasswordPair pairs[] = {
        {&Settings::IspParolA, &Settings::ParolA, &Settings::ParolA2, "CheckBox_ParolA"},
        {&Settings::IspParolZ, &Settings::ParolZ, &Settings::ParolZ2, "CheckBox_ParolZ"},
        {&Settings::IspParolN, &Settings::ParolN, &Settings::ParolN2, "CheckBox_ParolN"},
        {&Settings::IspParolVozvrBl, &Settings::ParolVozvrBl, &Settings::ParolVozvrBl2, "CheckBox_ParolVozvrBl"},
        {&Settings::IspParolPetChek, &Settings::ParolPetChek, &Settings::ParolPetChek2, "CheckBox_ParolPetChek"},
        {&Settings::IspParolZakaz, &Settings::ParolZakaz, &Settings::ParolZakaz2, "CheckBox_ParolZakaz"},
        {&Settings::IspParolUdalBl, &Settings::ParolUdalBl, &Settings::ParolUdalBl2, "CheckBox_ParolUdalBl"},
        {&Settings::IspParolPerenosBl, &Settings::ParolPerenosBl, &Settings::ParolPerenosBl2,
         "CheckBox_ParolPerenosBl"},
        {&Settings::IspParolUstPrim, &Settings::ParolUstPrim, &Settings::ParolUstPrim2, "CheckBox_ParolUstPrim"},
        {&Settings::IspParolOpZak, &Settings::ParolOpZak, &Settings::ParolOpZak2, "CheckBox_ParolOpZak"},
        {&Settings::IspIgnorFisReg, &Settings::IgnorFisReg, &Settings::IgnorFisReg2, "Check_IgnorFisReg"},
        {&Settings::IspParolZakProg, &Settings::ParolZakProg, &Settings::ParolZakProg2, "CheckBox_ParolZakProg"},
        {&Settings::IspParolZakDen, &Settings::ParolZakDen, &Settings::ParolZakDen2, "CheckBox_ParolZakDen"},
        {&Settings::IspParolSkidkObsl, &Settings::ParolSkidkObsl, &Settings::ParolSkidkObsl2,
         "CheckBox_ParolSkidkObsl"},
    };
    // The span points at the static array, so it stays valid for the program's whole life.
    return pairs;
}
