/*
 * Stores the settings block as one long fixed sequence of fields. Fields() lists each entry with
 * its name, a kind, a count or text limit, and a member pointer or span accessor.
 * WriteSettingsBlock and ReadSettingsBlock walk that list in order through PutField and GetField.
 * Some kinds reach past Settings into the model: the check number, the function-key dish IDs, and
 * the hall tables, which are stored as a counted list of table records. Reserved kinds fill fixed
 * space on write and are read and dropped. After every read, even a failed one,
 * ApplySettingsReadRules pulls values back within their bounds.
 */
#include "core/storage/settings_block.h"

#include "core/model/model.h"
#include "core/model/records.h"
#include "core/settings/settings.h"
#include "core/storage/codec/field_codec.h"
#include "core/storage/field_layout.h"

#include <algorithm>

namespace {

using K = SettingKind;

// Limits of the texts inside the block's records.
constexpr int kFontNameLimit = 50;
constexpr int kTableNameLimit = 30;
constexpr int kTableWorkerLimit = 150;
// This is the limit passed with each filler text of the reserved-text slots.
constexpr int kReservedTextLimit = 30;

// Built on first use, so no other file's start-up code can see it unbuilt.
const std::vector<SettingField>& Fields() {
    // The order of entries is the stored order: inserting, removing or moving one shifts every
    // later field, and files written before would be read wrongly. The third value is the text
    // limit for Text and the repeat count for reserved kinds and function keys. For the array
    // kinds PutField and GetField walk the accessor's whole span and do not use it. Entries with
    // an empty member are the kinds handled without a Settings member.
    static const std::vector<SettingField> fields = {
        {"AvtoDobav", K::Flag, 0, &Settings::AvtoDobav},
        {"MVremZaderzh", K::Word, 0, &Settings::MVremZaderzh},
        {"AvtoObovK", K::Flag, 0, &Settings::AvtoObovK},
        {"AvtoObovKI", K::Word, 0, &Settings::AvtoObovKI},
        {"BorderIcon", K::Flag, 0, &Settings::BorderIcon},
        {"RabM", K::Flag, 0, &Settings::RabM},
        {"RabMTip", K::Byte, 0, &Settings::RabMTip},
        {"NachRab", K::Time, 0, &Settings::NachRab},
        {"KonRab", K::Time, 0, &Settings::KonRab},
        {"AvtoShir", K::Flag, 0, &Settings::AvtoShir},
        {"PokPolosuK", K::Flag, 0, &Settings::PokPolosuK},
        {"ShirPanK", K::Word, 0, &Settings::ShirPanK},
        {"ShirKolK", K::WordArray, 7, +[](Settings& s) { return std::span<quint16>(s.ShirKolK); }},
        {"KolRad", K::Byte, 0, &Settings::KolRad},
        {"SoobKyh", K::Flag, 0, &Settings::SoobKyh},
        {"SoobZal", K::Flag, 0, &Settings::SoobZal},
        {"PoluSoob", K::Byte, 0, &Settings::PoluSoob},
        {"FonKuh", K::Font, 0, &Settings::FonKuh},
        {"FonKuhZ", K::Font, 0, &Settings::FonKuhZ},
        {"OtmKuh", K::Flag, 0, &Settings::OtmKuh},
        {"OcheredKuh", K::Flag, 0, &Settings::OcheredKuh},
        {"CvetStol", K::Flag, 0, &Settings::CvetStol},
        {"StolHV", K::Flag, 0, &Settings::StolHV},
        {"IschZakBl", K::Flag, 0, &Settings::IschZakBl},
        {"KolonIzm", K::Flag, 0, &Settings::KolonIzm},
        {"KolonPorc", K::Flag, 0, &Settings::KolonPorc},
        {"PorcEdIzm", K::Flag, 0, &Settings::PorcEdIzm},
        {"KolonPorcVid", K::Byte, 0, &Settings::KolonPorcVid},
        {"ZakrZak", K::Flag, 0, &Settings::ZakrZak},
        {"ZakrZakSoob", K::Flag, 0, &Settings::ZakrZakSoob},
        {"PokTimSozd", K::Flag, 0, &Settings::PokTimSozd},
        {"PokZaved", K::Flag, 0, &Settings::PokZaved},
        {"SdvZak", K::Flag, 0, &Settings::SdvZak},
        {"DvigZak", K::Flag, 0, &Settings::DvigZak},
        {"IzmRazmZak", K::Flag, 0, &Settings::IzmRazmZak},
        {"ZvukKuh", K::Flag, 0, &Settings::ZvukKuh},
        {"FZvukKuh", K::Text, 300, &Settings::FZvukKuh},
        {"FZvukKuh2", K::Text, 300, &Settings::FZvukKuh2},
        {"FZvukKuh3", K::Text, 300, &Settings::FZvukKuh3},
        {"FZvukKuh4", K::Text, 300, &Settings::FZvukKuh4},
        {"Name_Zavd", K::Text, 150, &Settings::Name_Zavd},
        {"INN_Zavd", K::Text, 150, &Settings::INN_Zavd},
        {"Adr_Zavd", K::Text, 150, &Settings::Adr_Zavd},
        {"KolStolik", K::Integer, 0, &Settings::KolStolik},
        {"IspolZvuk", K::Flag, 0, &Settings::IspolZvuk},
        {"PokazHint", K::Flag, 0, &Settings::PokazHint},
        {"Pok_Predupr", K::Flag, 0, &Settings::Pok_Predupr},
        {"RoundingMode", K::Byte, 0, &Settings::RoundingMode},
        {"PrinterOb", K::Text, 300, &Settings::PrinterOb},
        {"PrinterK", K::Text, 300, &Settings::PrinterK},
        {"PrinterB", K::Text, 300, &Settings::PrinterB},
        {"PrinterOf", K::Text, 300, &Settings::PrinterOf},
        {"PrinterKs", K::Text, 300, &Settings::PrinterKs},
        {"PrinterOb2", K::Text, 300, &Settings::PrinterOb2},
        {"PrinterK2", K::Text, 300, &Settings::PrinterK2},
        {"PrinterB2", K::Text, 300, &Settings::PrinterB2},
        {"PrinterOf2", K::Text, 300, &Settings::PrinterOf2},
        {"PrinterKs2", K::Text, 300, &Settings::PrinterKs2},
        {"Klient", K::Flag, 0, &Settings::Klient},
        {"KlientMax", K::Byte, 0, &Settings::KlientMax},
        {"IspCvOf", K::Flag, 0, &Settings::IspCvOf},
        {"IspCvOfPar", K::Flag, 0, &Settings::IspCvOfPar},
        {"IspParolA", K::Flag, 0, &Settings::IspParolA},
        {"IspParolZakaz", K::Flag, 0, &Settings::IspParolZakaz},
        {"IspParolOpZak", K::Flag, 0, &Settings::IspParolOpZak},
        {"PecPSZ", K::Flag, 0, &Settings::PecPSZ},
        {"HranKas", K::Flag, 0, &Settings::HranKas},
        {"IspParolPetChek", K::Flag, 0, &Settings::IspParolPetChek},
        {"IstorZakz", K::Flag, 0, &Settings::IstorZakz},
        {"IstorZakzD", K::Integer, 0, &Settings::IstorZakzD},
        {"Kl", K::Text, 300, &Settings::Kl},
        {"Ost", K::Text, 300, &Settings::Ost},
        {"IspParolUstPrim", K::Flag, 0, &Settings::IspParolUstPrim},
        {"KolKlik", K::Flag, 0, &Settings::KolKlik},
        {"VidItogSum", K::Flag, 0, &Settings::VidItogSum},
        {"KuhnRoli", K::Byte, 0, &Settings::KuhnRoli},
        {"ObnovDan", K::Flag, 0, &Settings::ObnovDan},
        {"NadbObsluz", K::Flag, 0, &Settings::NadbObsluz},
        {"NadbObsluzVel", K::Real, 0, &Settings::NadbObsluzVel},
        {"NadbRub", K::Byte, 0, &Settings::NadbRub},
        {"CheckListBox1Width", K::Integer, 0, &Settings::CheckListBox1Width},
        {"ListBox2Width", K::Integer, 0, &Settings::ListBox2Width},
        {"VnUdBlChek", K::Flag, 0, &Settings::VnUdBlChek},
        {"ZaprZDpOZ", K::Flag, 0, &Settings::ZaprZDpOZ},
        {"SpisKuh", K::Flag, 0, &Settings::SpisKuh},
        {"IspCvKuh", K::Flag, 0, &Settings::IspCvKuh},
        {"IspCvKuhPar", K::Flag, 0, &Settings::IspCvKuhPar},
        {"reserved real", K::ReservedReal, 1, {}},
        {"CvtNulBl", K::Flag, 0, &Settings::CvtNulBl},
        {"CvtNulBlC", K::Colour, 0, &Settings::CvtNulBlC},
        {"IspStopList", K::Flag, 0, &Settings::IspStopList},
        {"NulOtklBl", K::Flag, 0, &Settings::NulOtklBl},
        {"VUchetUdal", K::Flag, 0, &Settings::VUchetUdal},
        {"VUchetUdalK", K::Flag, 0, &Settings::VUchetUdalK},
        {"VUchetUdalB", K::Flag, 0, &Settings::VUchetUdalB},
        {"VUchetUdalO", K::Flag, 0, &Settings::VUchetUdalO},
        {"VUchetUdalKs", K::Flag, 0, &Settings::VUchetUdalKs},
        {"VUchetUdalPS", K::Flag, 0, &Settings::VUchetUdalPS},
        {"IspDK", K::Flag, 0, &Settings::IspDK},
        {"AutEntrDK", K::Flag, 0, &Settings::AutEntrDK},
        {"PokDanDK", K::Flag, 0, &Settings::PokDanDK},
        {"ZakrDanDK", K::Flag, 0, &Settings::ZakrDanDK},
        {"ZakrDanSekDK", K::Byte, 0, &Settings::ZakrDanSekDK},
        {"SkidDK", K::Flag, 0, &Settings::SkidDK},
        {"SbosAutoNarDK", K::Flag, 0, &Settings::SbosAutoNarDK},
        {"SbosNarDK", K::Flag, 0, &Settings::SbosNarDK},
        {"SbosNarDat", K::Time, 0, &Settings::SbosNarDat},
        {"IspPaswPK", K::Flag, 0, &Settings::IspPaswPK},
        {"FotoBD", K::Flag, 0, &Settings::FotoBD},
        {"EdinBDDK", K::Flag, 0, &Settings::EdinBDDK},
        {"PetDanDK", K::Flag, 0, &Settings::PetDanDK},
        {"ZaprVdDK", K::Flag, 0, &Settings::ZaprVdDK},
        {"IspParolZakProg", K::Flag, 0, &Settings::IspParolZakProg},
        {"IspParolZakDen", K::Flag, 0, &Settings::IspParolZakDen},
        {"IspParolUdalBl", K::Flag, 0, &Settings::IspParolUdalBl},
        {"IspParolSkidkObsl", K::Flag, 0, &Settings::IspParolSkidkObsl},
        {"ParolZakaz", K::Text, 30, &Settings::ParolZakaz},
        {"ParolUdalBl", K::Text, 30, &Settings::ParolUdalBl},
        {"ParolSkidkObsl", K::Text, 30, &Settings::ParolSkidkObsl},
        {"ParolUstPrim", K::Text, 30, &Settings::ParolUstPrim},
        {"ParolOpZak", K::Text, 30, &Settings::ParolOpZak},
        {"ParolZakProg", K::Text, 30, &Settings::ParolZakProg},
        {"ParolZakDen", K::Text, 30, &Settings::ParolZakDen},
        {"ChekOplatZal", K::Flag, 0, &Settings::ChekOplatZal},
        {"PanelUprvl", K::Flag, 0, &Settings::PanelUprvl},
        {"ToolPanelRollUp", K::Flag, 0, &Settings::ToolPanelRollUp},
        {"FonTipBl", K::Font, 0, &Settings::FonTipBl},
        {"FonNamBl", K::Font, 0, &Settings::FonNamBl},
        {"FonZakaz", K::Font, 0, &Settings::FonZakaz},
        {"FonItogo", K::Font, 0, &Settings::FonItogo},
        {"IspSensor", K::Flag, 0, &Settings::IspSensor},
        {"Kursor", K::Flag, 0, &Settings::Kursor},
        {"IspGridLine", K::Flag, 0, &Settings::IspGridLine},
        {"Panel_StolBOHeight", K::Integer, 0, &Settings::Panel_StolBOHeight},
        {"ProzKl", K::Byte, 0, &Settings::ProzKl},
        {"IPrim", K::Flag, 0, &Settings::IPrim},
        {"IPrimIP", K::Colour, 0, &Settings::IPrimIP},
        {"IPrimIV", K::Colour, 0, &Settings::IPrimIV},
        {"BPrimK", K::Flag, 0, &Settings::BPrimK},
        {"IPrimKP", K::Colour, 0, &Settings::IPrimKP},
        {"IPrimKV", K::Colour, 0, &Settings::IPrimKV},
        {"IzmenK", K::Colour, 0, &Settings::IzmenK},
        {"ZakRZakK", K::Byte, 0, &Settings::ZakRZakK},
        {"IPrimGotov", K::Colour, 0, &Settings::IPrimGotov},
        {"ParolPetChek", K::Text, 30, &Settings::ParolPetChek},
        {"IspDanBO", K::Flag, 0, &Settings::IspDanBO},
        {"LangIndex", K::Byte, 0, &Settings::LangIndex},
        {"LangFile", K::Text, 300, &Settings::LangFile},
        {"PokPriv", K::Flag, 0, &Settings::PokPriv},
        {"WorkMode", K::Byte, 0, &Settings::WorkMode},
        {"ListView1Widths", K::IntegerArray, 7, +[](Settings& s) { return std::span<qint32>(s.ListView1Widths); }},
        {"ListView3Widths", K::IntegerArray, 8, +[](Settings& s) { return std::span<qint32>(s.ListView3Widths); }},
        {"ListView_DKWidths", K::IntegerArray, 12, +[](Settings& s) { return std::span<qint32>(s.ListView_DKWidths); }},
        {"MainLeft", K::Integer, 0, &Settings::MainLeft},
        {"MainTop", K::Integer, 0, &Settings::MainTop},
        {"MainHeight", K::Integer, 0, &Settings::MainHeight},
        {"MainWidth", K::Integer, 0, &Settings::MainWidth},
        {"reserved integer", K::ReservedInteger, 1, {}},
        {"function-key dishes", K::FunctionKeys, 12, {}},
        {"NadZ", K::Text, 30, &Settings::NadZ},
        {"Neopl", K::Colour, 0, &Settings::Neopl},
        {"PslPet", K::Colour, 0, &Settings::PslPet},
        {"IfAd", K::Flag, 0, &Settings::IfAd},
        {"CvK", K::Colour, 0, &Settings::CvK},
        {"CvB", K::Colour, 0, &Settings::CvB},
        {"CvO", K::Colour, 0, &Settings::CvO},
        {"CvKs", K::Colour, 0, &Settings::CvKs},
        {"IfBO", K::Flag, 0, &Settings::IfBO},
        {"CvK2", K::Colour, 0, &Settings::CvK2},
        {"CvB2", K::Colour, 0, &Settings::CvB2},
        {"CvO2", K::Colour, 0, &Settings::CvO2},
        {"CvKs2", K::Colour, 0, &Settings::CvKs2},
        {"Name_Firm", K::Text, 150, &Settings::Name_Firm},
        {"Dolz1", K::Text, 150, &Settings::Dolz1},
        {"FIO1", K::Text, 150, &Settings::FIO1},
        {"Dolz2", K::Text, 150, &Settings::Dolz2},
        {"FIO2", K::Text, 150, &Settings::FIO2},
        {"Dolz3", K::Text, 150, &Settings::Dolz3},
        {"FIO3", K::Text, 150, &Settings::FIO3},
        {"VivodEkran", K::Flag, 0, &Settings::VivodEkran},
        {"CK", K::Flag, 0, &Settings::CK},
        {"CB", K::Flag, 0, &Settings::CB},
        {"CO", K::Flag, 0, &Settings::CO},
        {"CKs", K::Flag, 0, &Settings::CKs},
        {"COb", K::Flag, 0, &Settings::COb},
        {"CK2", K::Flag, 0, &Settings::CK2},
        {"CB2", K::Flag, 0, &Settings::CB2},
        {"CO2", K::Flag, 0, &Settings::CO2},
        {"CKs2", K::Flag, 0, &Settings::CKs2},
        {"COb2", K::Flag, 0, &Settings::COb2},
        {"Dob_DE", K::Flag, 0, &Settings::Dob_DE},
        {"Dob_DE_Text", K::Text, 30, &Settings::Dob_DE_Text},
        {"PoslNadpB", K::Flag, 0, &Settings::PoslNadpB},
        {"PoslNadp", K::Text, 100, &Settings::PoslNadp},
        {"KolCopChek", K::Integer, 0, &Settings::KolCopChek},
        {"NomCheta", K::CheckNumber, 0, {}},
        {"NNomChetaB", K::Flag, 0, &Settings::NNomChetaB},
        {"NNomCheta", K::Integer, 0, &Settings::NNomCheta},
        {"SkinIndex", K::Integer, 0, &Settings::SkinIndex},
        {"IspFotoBl", K::Flag, 0, &Settings::IspFotoBl},
        {"ObnovDanBO", K::Flag, 0, &Settings::ObnovDanBO},
        {"PorcOtr", K::Byte, 0, &Settings::PorcOtr},
        {"IspParolN", K::Flag, 0, &Settings::IspParolN},
        {"IspParolZ", K::Flag, 0, &Settings::IspParolZ},
        {"NadbObslu_NV", K::Flag, 0, &Settings::NadbObslu_NV},
        {"ShriftOtch", K::Integer, 0, &Settings::ShriftOtch},
        {"ParolA", K::Text, 30, &Settings::ParolA},
        {"ParolN", K::Text, 30, &Settings::ParolN},
        {"ParolZ", K::Text, 30, &Settings::ParolZ},
        {"IspFotoBl_Naim", K::Flag, 0, &Settings::IspFotoBl_Naim},
        {"FotoPriv", K::Text, 300, &Settings::FotoPriv},
        {"MinProdOtklBl", K::Flag, 0, &Settings::MinProdOtklBl},
        {"StopListBl", K::Byte, 0, &Settings::StopListBl},
        {"VestiLog", K::Flag, 0, &Settings::VestiLog},
        {"LogSvoi", K::Flag, 0, &Settings::LogSvoi},
        {"PrinterOtchet", K::Text, 300, &Settings::PrinterOtchet},
        {"OtprOtchMail", K::Flag, 0, &Settings::OtprOtchMail},
        {"OtchMail", K::Text, 100, &Settings::OtchMail},
        {"VestiLogD", K::Integer, 0, &Settings::VestiLogD},
        {"DatPoslProfIsp", K::Flag, 0, &Settings::DatPoslProfIsp},
        {"IspFontUmolt", K::Flag, 0, &Settings::IspFontUmolt},
        {"ZaprZakPustKas", K::Flag, 0, &Settings::ZaprZakPustKas},
        {"NeOchRab", K::Flag, 0, &Settings::NeOchRab},
        {"IzmNadbObsluz", K::Flag, 0, &Settings::IzmNadbObsluz},
        {"AutoSohrTipBl", K::Flag, 0, &Settings::AutoSohrTipBl},
        {"ChekUdlBl", K::Flag, 0, &Settings::ChekUdlBl},
        {"UbrKnOpl", K::Flag, 0, &Settings::UbrKnOpl},
        {"AutVihStols", K::Flag, 0, &Settings::AutVihStols},
        {"ZapOBStol", K::Flag, 0, &Settings::ZapOBStol},
        {"AutVihStolsI", K::Integer, 0, &Settings::AutVihStolsI},
        {"ZaprRabProg", K::Flag, 0, &Settings::ZaprRabProg},
        {"IspFontUmoltK", K::Flag, 0, &Settings::IspFontUmoltK},
        {"ZaprKasZakz", K::Flag, 0, &Settings::ZaprKasZakz},
        {"VihPechChek", K::Flag, 0, &Settings::VihPechChek},
        {"PausMChek", K::Integer, 0, &Settings::PausMChek},
        {"IspEdinMenu", K::Flag, 0, &Settings::IspEdinMenu},
        {"IspSposOpl", K::Flag, 0, &Settings::IspSposOpl},
        {"IspDostavka", K::Flag, 0, &Settings::IspDostavka},
        {"Dostavka", K::Colour, 0, &Settings::Dostavka},
        {"IspBronStol", K::Flag, 0, &Settings::IspBronStol},
        {"PredBron", K::Integer, 0, &Settings::PredBron},
        {"CvBron", K::Colour, 0, &Settings::CvBron},
        {"IspParolBron", K::Flag, 0, &Settings::IspParolBron},
        {"ParolBron", K::Text, 30, &Settings::ParolBron},
        {"RassilTekst", K::Text, 300, &Settings::RassilTekst},
        {"RassilTekstDR", K::Text, 300, &Settings::RassilTekstDR},
        {"RassilTekstDR7", K::Text, 300, &Settings::RassilTekstDR7},
        {"NormRascht100", K::Flag, 0, &Settings::NormRascht100},
        {"RabAntiKafe", K::Flag, 0, &Settings::RabAntiKafe},
        {"DobCenaLB", K::Flag, 0, &Settings::DobCenaLB},
        {"PslPetServis", K::Colour, 0, &Settings::PslPetServis},
        {"PokOtdeItogo", K::Flag, 0, &Settings::PokOtdeItogo},
        {"VisOtdeItogo", K::Integer, 0, &Settings::VisOtdeItogo},
        {"IspStrih", K::Flag, 0, &Settings::IspStrih},
        {"KolCfVK", K::Byte, 0, &Settings::KolCfVK},
        {"CtepVes", K::Byte, 0, &Settings::CtepVes},
        {"VtorPechParol", K::Flag, 0, &Settings::VtorPechParol},
        {"SoobBuhg", K::Flag, 0, &Settings::SoobBuhg},
        {"EkranKL", K::Flag, 0, &Settings::EkranKL},
        {"EkranKlTop", K::Integer, 0, &Settings::EkranKlTop},
        {"EkranKlLeft", K::Integer, 0, &Settings::EkranKlLeft},
        {"EkranKlHeight", K::Integer, 0, &Settings::EkranKlHeight},
        {"EkranKlWidth", K::Integer, 0, &Settings::EkranKlWidth},
        {"hall tables", K::HallTables, 0, {}},
        {"IspDopStol", K::Flag, 0, &Settings::IspDopStol},
        {"IspFonStol", K::Flag, 0, &Settings::IspFonStol},
        {"UmenRazmSriftB", K::Flag, 0, &Settings::UmenRazmSriftB},
        {"UmenRazmSrift", K::Byte, 0, &Settings::UmenRazmSrift},
        {"RazrIzyt_Deneg", K::Flag, 0, &Settings::RazrIzyt_Deneg},
        {"IspFisReg", K::Flag, 0, &Settings::IspFisReg},
        {"GotBludSoob", K::Flag, 0, &Settings::GotBludSoob},
        {"ZK2", K::Flag, 0, &Settings::ZK2},
        {"ChekOplatKuh", K::Flag, 0, &Settings::ChekOplatKuh},
        {"ZK", K::Text, 300, &Settings::ZK},
        {"Cenik", K::Text, 300, &Settings::Cenik},
        {"NeSumBlDoZk", K::Flag, 0, &Settings::NeSumBlDoZk},
        {"ZaprDobOtdel", K::Flag, 0, &Settings::ZaprDobOtdel},
        {"IspObsluzOf", K::Flag, 0, &Settings::IspObsluzOf},
        {"IPrimPodano", K::Colour, 0, &Settings::IPrimPodano},
        {"Dost", K::Text, 300, &Settings::Dost},
        {"VestiFotoLog", K::Flag, 0, &Settings::VestiFotoLog},
        {"FotoLogRejim", K::Byte, 0, &Settings::FotoLogRejim},
        {"FotoLogTimer", K::Byte, 0, &Settings::FotoLogTimer},
        {"FotoLogChustv", K::Integer, 0, &Settings::FotoLogChustv},
        {"FotoLogKamera", K::Text, 300, &Settings::FotoLogKamera},
        {"FotoLogMesto", K::Text, 300, &Settings::FotoLogMesto},
        {"ParolA2", K::Text, 30, &Settings::ParolA2},
        {"ParolZ2", K::Text, 30, &Settings::ParolZ2},
        {"ParolZakDen2", K::Text, 30, &Settings::ParolZakDen2},
        {"ParolN2", K::Text, 30, &Settings::ParolN2},
        {"ParolZakaz2", K::Text, 30, &Settings::ParolZakaz2},
        {"ParolUdalBl2", K::Text, 30, &Settings::ParolUdalBl2},
        {"ParolSkidkObsl2", K::Text, 30, &Settings::ParolSkidkObsl2},
        {"ParolUstPrim2", K::Text, 30, &Settings::ParolUstPrim2},
        {"ParolPetChek2", K::Text, 30, &Settings::ParolPetChek2},
        {"ParolOpZak2", K::Text, 30, &Settings::ParolOpZak2},
        {"ParolZakProg2", K::Text, 30, &Settings::ParolZakProg2},
        {"PechFisRegKasir", K::Flag, 0, &Settings::PechFisRegKasir},
        {"reserved byte", K::ReservedByte, 1, {}},
        {"CompName", K::Text, 20, &Settings::CompName},
        {"PokStoli", K::Flag, 0, &Settings::PokStoli},
        {"PokStoliBO", K::Flag, 0, &Settings::PokStoliBO},
        {"IspMultiYzik", K::Flag, 0, &Settings::IspMultiYzik},
        {"MultiYzikTek", K::Integer, 0, &Settings::MultiYzikTek},
        {"VibFisReg", K::Byte, 0, &Settings::VibFisReg},
        {"DobBlKol", K::Flag, 0, &Settings::DobBlKol},
        {"IspPayCARD", K::Flag, 0, &Settings::IspPayCARD},
        {"NeSumBlDoZkI", K::Integer, 0, &Settings::NeSumBlDoZkI},
        {"PNPort", K::Integer, 0, &Settings::PNPort},
        {"KodVal", K::Text, 4, &Settings::KodVal},
        {"PNLogin", K::Text, 100, &Settings::PNLogin},
        {"PNParol", K::Text, 100, &Settings::PNParol},
        {"PNEmail", K::Text, 100, &Settings::PNEmail},
        {"PNHost", K::Text, 100, &Settings::PNHost},
        {"IspRFID_DK", K::Flag, 0, &Settings::IspRFID_DK},
        {"IspRFID_BL", K::Flag, 0, &Settings::IspRFID_BL},
        {"SkidLozNaAvans", K::Flag, 0, &Settings::SkidLozNaAvans},
        {"OtprEmailIspDK", K::Flag, 0, &Settings::OtprEmailIspDK},
        {"MetdRashObs", K::Flag, 0, &Settings::MetdRashObs},
        {"NNomChetaZK", K::Flag, 0, &Settings::NNomChetaZK},
        {"SposOplNal", K::Byte, 0, &Settings::SposOplNal},
        {"IspParolKuhPril", K::Flag, 0, &Settings::IspParolKuhPril},
        {"IspIgnorFisReg", K::Flag, 0, &Settings::IspIgnorFisReg},
        {"IgnorFisReg", K::Text, 30, &Settings::IgnorFisReg},
        {"IgnorFisReg2", K::Text, 30, &Settings::IgnorFisReg2},
        {"RazrIgnorFisReg", K::Flag, 0, &Settings::RazrIgnorFisReg},
        {"TabelVrem", K::Flag, 0, &Settings::TabelVrem},
        {"TabelVremI", K::Integer, 0, &Settings::TabelVremI},
        {"IspDispPok", K::Flag, 0, &Settings::IspDispPok},
        {"VibDispPok", K::Byte, 0, &Settings::VibDispPok},
        {"IspParolPerenosBl", K::Flag, 0, &Settings::IspParolPerenosBl},
        {"ParolPerenosBl", K::Text, 30, &Settings::ParolPerenosBl},
        {"ParolPerenosBl2", K::Text, 30, &Settings::ParolPerenosBl2},
        {"IspParolVozvrBl", K::Flag, 0, &Settings::IspParolVozvrBl},
        {"ParolVozvrBl", K::Text, 30, &Settings::ParolVozvrBl},
        {"ParolVozvrBl2", K::Text, 30, &Settings::ParolVozvrBl2},
        {"VozvraTov", K::Text, 300, &Settings::VozvraTov},
        {"reserved reals", K::ReservedServiceReals, 10, {}},
        {"NapomPerdZD", K::Flag, 0, &Settings::NapomPerdZD},
        {"reserved bytes", K::ReservedByte, 12, {}},
        {"reserved integers", K::ReservedInteger, 9, {}},
        {"reserved texts", K::ReservedText, 7, {}},
    };
    return fields;
}

// The seven font fields go out in a fixed order that GetFont mirrors. The colour is stored as a
// 32-bit integer, and the pitch and style pass through the byte mappings at the end of this file.
void PutFont(FieldWriter& w, TFon& f) {
    w.PutByte(f.Ch);
    w.PutInteger(static_cast<qint32>(f.Co));
    w.PutInteger(f.He);
    w.PutText(f.Na, kFontNameLimit);
    w.PutByte(FontPitchToByte(f.Pi));
    w.PutInteger(f.Si);
    w.PutByte(FontStyleToByte(f.St));
}

// Fields are read in PutFont's order. An unknown pitch byte becomes kPitchDefault, and a style
// byte outside 1 to 15 becomes 0.
void GetFont(FieldReader& r, TFon& f) {
    f.Ch = r.GetByte();
    f.Co = static_cast<TColor>(r.GetInteger());
    f.He = r.GetInteger();
    f.Na = r.GetText();
    f.Pi = ByteToFontPitch(r.GetByte());
    f.Si = r.GetInteger();
    f.St = ByteToFontStyle(r.GetByte());
}

// Tables whose index is above KolStolik are not shown; saving puts them back
// to an empty place so that a hall made smaller starts clean when it grows.
void ResetHiddenTables() {
    auto& tables = TheModel().ListStolK;
    for (qsizetype i = 0; i < qsizetype(tables.size()); ++i) {
        // Indexes up to and including KolStolik are kept. For example, with KolStolik 20, tables
        // 21 and above are reset. Empty slots are skipped.
        if (i <= TheSettings().KolStolik || !tables[i])
            continue;
        AListStolK& t = *tables[i];
        t.NameStol.clear();
        t.Left = 0;
        t.Top = 0;
        // A reset table gets a 50 by 50 place at the top-left corner, with no name, discount or
        // worker.
        t.Width = 50;
        t.Height = 50;
        t.Skidka = 0;
        t.ID_OB = 0;
        t.Naim_OB.clear();
    }
}

// The stored fields of a hall table.
template <class IO>
void TableLayout(IO& io, AListStolK& t) {
    // This one list serves writing, reading and MinSize, so the three stay in step.
    io.Text(t.NameStol, kTableNameLimit);
    io.Int(t.Left);
    io.Int(t.Top);
    io.Int(t.Width);
    io.Int(t.Height);
    io.Colour(t.Color);
    io.Text(t.Naim_OB, kTableWorkerLimit);
    io.Byte(t.Skidka);
}

void PutHallTables(FieldWriter& w) {
    // This runs before anything is written, so hidden tables are stored reset and a save also
    // changes the model itself.
    ResetHiddenTables();
    auto& tables = TheModel().ListStolK;
    // The count is stored one less than the number of slots: the 301 hall tables are stored as
    // 300, and GetCountLessOne adds the one back.
    w.PutCountLessOne(qint32(tables.size()));
    fieldlayout::Out out{w};
    for (auto& p : tables) {
        // An empty slot is written as a default record, so the stored count still matches the
        // slots.
        AListStolK empty;
        TableLayout(out, p ? *p : empty);
    }
}

void GetHallTables(FieldReader& r) {
    auto& tables = TheModel().ListStolK;
    // The count is bounded by the smallest table record and by kHallRecordsRead, not by the hall
    // size, so a file with more records than the hall is still accepted.
    const qint32 count =
        r.GetCountLessOne(fieldlayout::MinSize<AListStolK>(TableLayout), recordlimits::kHallRecordsRead);
    fieldlayout::In in{r};
    for (qint32 i = 0; i < count; ++i) {
        AListStolK spare; // records beyond the hall are read and dropped
        // Records land in the existing table objects by index. A record past the hall, or for an
        // empty slot, goes into spare and is dropped. Tables beyond the stored count keep their
        // current values.
        TableLayout(in, (i < qint32(tables.size()) && tables[i]) ? *tables[i] : spare);
    }
}

void EnsureFunctionKeySlots() {
    // Empty slots are filled and the list is grown to at least FunctionKeyCount, so the slots
    // GetField sets IDs on exist and are not null.
    auto& keys = TheModel().ListBlF;
    for (auto& p : keys)
        if (!p)
            p = std::make_unique<AListStolB>();
    while (keys.size() < size_t(FunctionKeyCount))
        keys.push_back(std::make_unique<AListStolB>());
}

// The caller's kind chooses T, so it must match the member pointer the entry holds.
template <class T>
T& Member(Settings& s, const SettingField& f) {
    return s.*std::get<T Settings::*>(f.member);
}

template <class T>
std::span<T> Array(Settings& s, const SettingField& f) {
    // This calls the entry's accessor, which returns a span over the Settings array, so a read
    // writes straight into the array.
    return std::get<std::span<T> (*)(Settings&)>(f.member)(s);
}

// One entry is written according to its kind. The check number, function keys and hall tables come
// from the model rather than from s.
void PutField(FieldWriter& w, Settings& s, const SettingField& f) {
    switch (f.kind) {
    case K::Flag: w.PutFlag(Member<bool>(s, f)); break;
    case K::Byte: w.PutByte(Member<quint8>(s, f)); break;
    case K::Word: w.PutWord(Member<quint16>(s, f)); break;
    case K::Integer: w.PutInteger(Member<qint32>(s, f)); break;
    case K::Colour: w.PutInteger(static_cast<qint32>(Member<TColor>(s, f))); break;
    case K::Real: w.PutReal(Member<double>(s, f)); break;
    case K::Time: w.PutTime(Member<double>(s, f)); break;
    case K::Text: w.PutText(Member<QString>(s, f), f.count); break;
    case K::Font: PutFont(w, Member<TFon>(s, f)); break;
    case K::WordArray:
        for (quint16 v : Array<quint16>(s, f))
            w.PutWord(v);
        break;
    case K::IntegerArray:
        for (qint32 v : Array<qint32>(s, f))
            w.PutInteger(v);
        break;
    // The check number is stored as a setting, but it lives in the model.
    case K::CheckNumber: w.PutInteger(TheModel().NomCheta); break;
    case K::FunctionKeys: {
        const auto& keys = TheModel().ListBlF;
        for (int i = 0; i < f.count; ++i)
            w.PutInteger(i < int(keys.size()) && keys[i] ? keys[i]->ID : 0);
        break;
    }
    case K::HallTables: PutHallTables(w); break;
    case K::ReservedByte:
        for (int i = 0; i < f.count; ++i)
            w.PutByte(0);
        break;
    case K::ReservedInteger:
        for (int i = 0; i < f.count; ++i)
            w.PutInteger(0);
        break;
    case K::ReservedReal:
        for (int i = 0; i < f.count; ++i)
            w.PutReal(0);
        break;
    case K::ReservedServiceReals:
        // Every one of these reals carries NadbObsluzVel on write, while GetField reads and drops
        // them.
        for (int i = 0; i < f.count; ++i)
            w.PutReal(s.NadbObsluzVel);
        break;
    case K::ReservedText:
        for (int i = 0; i < f.count; ++i)
            w.PutTextCopy(QString::fromLatin1(fieldcodec::kVersionString), kReservedTextLimit);
        break;
    }
}

// Entries are read in PutField's order. Flags, reals and times pass through fielddomain before
// they are stored, while other kinds are taken as read.
void GetField(FieldReader& r, Settings& s, const SettingField& f) {
    switch (f.kind) {
    case K::Flag: Member<bool>(s, f) = fielddomain::Flag(r.GetByte()); break;
    case K::Byte: Member<quint8>(s, f) = r.GetByte(); break;
    case K::Word: Member<quint16>(s, f) = r.GetWord(); break;
    case K::Integer: Member<qint32>(s, f) = r.GetInteger(); break;
    case K::Colour: Member<TColor>(s, f) = static_cast<TColor>(r.GetInteger()); break;
    case K::Real: Member<double>(s, f) = fielddomain::Real(r.GetReal(), true); break;
    case K::Time: Member<double>(s, f) = fielddomain::Time(r.GetTime()); break;
    case K::Text: Member<QString>(s, f) = r.GetText(); break;
    case K::Font: GetFont(r, Member<TFon>(s, f)); break;
    case K::WordArray:
        for (quint16& v : Array<quint16>(s, f))
            v = r.GetWord();
        break;
    case K::IntegerArray:
        for (qint32& v : Array<qint32>(s, f))
            v = r.GetInteger();
        break;
    // The check number goes into the model, matching where PutField took it from.
    case K::CheckNumber: TheModel().NomCheta = r.GetInteger(); break;
    case K::FunctionKeys:
        EnsureFunctionKeySlots();
        // IDs are set by index on the slots that EnsureFunctionKeySlots has just made sure exist.
        for (int i = 0; i < f.count; ++i)
            TheModel().ListBlF[i]->ID = r.GetInteger();
        break;
    case K::HallTables: GetHallTables(r); break;
    case K::ReservedByte:
        for (int i = 0; i < f.count; ++i)
            r.GetByte();
        break;
    case K::ReservedInteger:
        for (int i = 0; i < f.count; ++i)
            r.GetInteger();
        break;
    case K::ReservedReal:
    // Both real kinds are read and dropped, so the values that ReservedServiceReals wrote are
    // never read back.
    case K::ReservedServiceReals:
        for (int i = 0; i < f.count; ++i)
            r.GetReal();
        break;
    case K::ReservedText:
        for (int i = 0; i < f.count; ++i)
            r.GetText();
        break;
    }
}

// This raises v to floor and leaves larger values alone. For example, a font size of 6 with floor
// 8 becomes 8.
void AtLeast(qint32& v, qint32 floor) {
    if (v < floor)
        v = floor;
}

} // namespace

const std::vector<SettingField>& SettingsBlockFields() { return Fields(); }

// Every entry is written in Fields() order. The hall-tables entry also resets hidden tables in the
// model.
void WriteSettingsBlock(FieldWriter& w) {
    Settings& s = TheSettings();
    for (const SettingField& f : Fields())
        PutField(w, s, f);
}

// If any field throws, the rules still run on what was read so far and the exception is rethrown.
// Fields past the failure keep their earlier values, and the settings stay within their bounds.
void ReadSettingsBlock(FieldReader& r, QSize screen) {
    Settings& s = TheSettings();
    try {
        for (const SettingField& f : Fields())
            GetField(r, s, f);
    } catch (...) {
        // Keep the values that did come in within their bounds.
        ApplySettingsReadRules(screen);
        throw;
    }
    ApplySettingsReadRules(screen);
}

// This may run with partly read values, so every rule depends only on the current settings and the
// screen size.
void ApplySettingsReadRules(QSize screen) {
    Settings& s = TheSettings();
    if (s.KonRab == 0)
        s.KonRab = 1.0; // midnight at the end of the day

    // Font sizes below a floor are raised: 10 for FonTipBl and FonNamBl, 8 for the others.
    // FonItogo instead copies FonZakaz's size, which has already been raised, so the order
    // matters: with FonZakaz 5 and FonItogo 6, both end at 8.
    AtLeast(s.FonKuh.Si, 8);
    AtLeast(s.FonKuhZ.Si, 8);
    AtLeast(s.FonTipBl.Si, 10);
    AtLeast(s.FonNamBl.Si, 10);
    AtLeast(s.FonZakaz.Si, 8);
    if (s.FonItogo.Si < 8)
        s.FonItogo.Si = s.FonZakaz.Si;

    // Dependent flags are forced to agree: no ToolPanelRollUp without PanelUprvl, and Kursor
    // switched on whenever IspSensor is off.
    if (!s.PanelUprvl)
        s.ToolPanelRollUp = false;
    if (!s.IspSensor)
        s.Kursor = true;
    // The check-printing password is a pair: only both empty switch it off.
    if (s.ParolPetChek.isEmpty() && s.ParolPetChek2.isEmpty())
        s.IspParolPetChek = false;

    // Only a main-window position beyond 1200 left or 800 top is reset to 0.
    if (s.MainLeft > 1200)
        s.MainLeft = 0;
    if (s.MainTop > 800)
        s.MainTop = 0;

    // This window is checked against the screen that is passed in. A corner less than 100 pixels
    // from the right or bottom edge, or negative, goes to 0. A size larger than the screen or
    // below 700 by 350 becomes 700 by 350. For example, on a 1280 by 1024 screen a top of 950 is
    // reset because 950 > 924.
    if (s.EkranKlTop > screen.height() - 100 || s.EkranKlTop < 0)
        s.EkranKlTop = 0;
    if (s.EkranKlLeft > screen.width() - 100 || s.EkranKlLeft < 0)
        s.EkranKlLeft = 0;
    if (s.EkranKlHeight > screen.height() || s.EkranKlHeight < 350)
        s.EkranKlHeight = 350;
    if (s.EkranKlWidth > screen.width() || s.EkranKlWidth < 700)
        s.EkranKlWidth = 700;
}

// Only the four style flags are kept, and any other bit is dropped before storing.
quint8 FontStyleToByte(quint8 style) { return style & (fsBold | fsItalic | fsUnderline | fsStrikeOut); }

// Only stored bytes from 1 to 15 are accepted, and anything else reads back as 0.
quint8 ByteToFontStyle(quint8 stored) { return (stored >= 1 && stored <= 15) ? stored : 0; }

// The stored bytes are 2 for variable, 4 for fixed and 1 for anything else. ByteToFontPitch
// reverses this, and turns 1 or any unknown byte into kPitchDefault.
quint8 FontPitchToByte(quint8 pitch) {
    switch (pitch) {
    case kPitchVariable: return 2;
    case kPitchFixed: return 4;
    default: return 1;
    }
}

quint8 ByteToFontPitch(quint8 stored) {
    switch (stored) {
    case 4: return kPitchFixed;
    case 2: return kPitchVariable;
    default: return kPitchDefault;
    }
}
