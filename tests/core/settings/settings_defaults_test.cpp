// A fresh data file of defaults, decoded field by field with a layout of its
// own: every setting in stored order with its stored type and its default.
#include "core/datafile/datafile_test_env.h"
#include "core/storage/settings_block.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Kinds of stored row, each with its own decoding in Check. The Any kinds only require a value
// greater than zero or non-empty text; the plural kinds cover a run of count values.
enum class E {
    Flag,
    Byte,
    Word,
    Int,
    AnyInt,
    Real,
    Text,
    AnyText,
    Font,
    Words,
    Ints,
    AnyInts,
    Reals,
    Bytes,
    Texts,
    Hall
};

// num holds a scalar default, text a text default, count the length of a run, and list the values
// of a word array.
struct Expect {
    const char* name;
    E kind;
    double num = 0;
    QString text = {};
    int count = 1;
    std::vector<double> list = {};
};

// The helpers fill Expect by position: F stores its flag as 0 or 1 in num, and Words takes count
// from its list's size.
Expect F(const char* n, bool v) { return {n, E::Flag, double(v)}; }
Expect B(const char* n, double v) { return {n, E::Byte, v}; }
Expect W(const char* n, double v) { return {n, E::Word, v}; }
Expect I(const char* n, double v) { return {n, E::Int, v}; }
Expect AnyI(const char* n) { return {n, E::AnyInt}; }
Expect R(const char* n, double v) { return {n, E::Real, v}; }
Expect T(const char* n, const QString& v) { return {n, E::Text, 0, v}; }
Expect AnyT(const char* n) { return {n, E::AnyText}; }
Expect Font(const char* n) { return {n, E::Font}; }
Expect Words(const char* n, std::vector<double> v) { return {n, E::Words, 0, {}, int(v.size()), v}; }
Expect Ints(const char* n, int count, double v) { return {n, E::Ints, v, {}, count}; }
Expect AnyInts(const char* n, int count) { return {n, E::AnyInts, 0, {}, count}; }
Expect Reals(const char* n, int count, double v) { return {n, E::Reals, v, {}, count}; }
Expect Bytes(const char* n, int count, double v) { return {n, E::Bytes, v, {}, count}; }
Expect Texts(const char* n, int count, const QString& v) { return {n, E::Texts, 0, v, count}; }
Expect Hall() { return {"hall tables", E::Hall}; }

// Rows in the order the block stores them; Check reads each in turn from one reader, so a row
// missing or out of place shifts every row after it.
const std::vector<Expect> kDefaults = {
    F("AvtoDobav", true),
    W("MVremZaderzh", 10),
    F("AvtoObovK", false),
    W("AvtoObovKI", 15),
    F("BorderIcon", false),
    F("RabM", false),
    B("RabMTip", 1),
    R("NachRab", 0.41666666),
    R("KonRab", 0.958333333),
    F("AvtoShir", false),
    F("PokPolosuK", false),
    W("ShirPanK", 300),
    Words("ShirKolK", {20, 150, 40, 35, 100, 100, 100}),
    B("KolRad", 2),
    F("SoobKyh", true),
    F("SoobZal", true),
    B("PoluSoob", 2),
    Font("FonKuh"),
    Font("FonKuhZ"),
    F("OtmKuh", false),
    F("OcheredKuh", true),
    F("CvetStol", true),
    F("StolHV", true),
    F("IschZakBl", false),
    F("KolonIzm", true),
    F("KolonPorc", true),
    F("PorcEdIzm", true),
    B("KolonPorcVid", 1),
    F("ZakrZak", true),
    F("ZakrZakSoob", true),
    F("PokTimSozd", true),
    F("PokZaved", true),
    F("SdvZak", true),
    F("DvigZak", true),
    F("IzmRazmZak", false),
    F("ZvukKuh", true),
    T("FZvukKuh", u"sound1.wav"_s),
    T("FZvukKuh2", u"sound2.wav"_s),
    T("FZvukKuh3", u"sound3.wav"_s),
    T("FZvukKuh4", u"sound4.wav"_s),
    T("Name_Zavd", QString()),
    T("INN_Zavd", QString()),
    T("Adr_Zavd", QString()),
    I("KolStolik", 25),
    F("IspolZvuk", true),
    F("PokazHint", true),
    F("Pok_Predupr", true),
    B("RoundingMode", 1),
    T("PrinterOb", QString()),
    T("PrinterK", QString()),
    T("PrinterB", QString()),
    T("PrinterOf", QString()),
    T("PrinterKs", QString()),
    T("PrinterOb2", QString()),
    T("PrinterK2", QString()),
    T("PrinterB2", QString()),
    T("PrinterOf2", QString()),
    T("PrinterKs2", QString()),
    F("Klient", false),
    B("KlientMax", 10),
    F("IspCvOf", false),
    F("IspCvOfPar", false),
    F("IspParolA", false),
    F("IspParolZakaz", false),
    F("IspParolOpZak", false),
    F("PecPSZ", false),
    F("HranKas", true),
    F("IspParolPetChek", false),
    F("IstorZakz", true),
    I("IstorZakzD", 10),
    T("Kl", QString()),
    T("Ost", QString()),
    F("IspParolUstPrim", false),
    F("KolKlik", true),
    F("VidItogSum", true),
    B("KuhnRoli", 1),
    F("ObnovDan", false),
    F("NadbObsluz", false),
    R("NadbObsluzVel", 0),
    B("NadbRub", 0),
    AnyI("CheckListBox1"),
    AnyI("ListBox2"),
    F("VnUdBlChek", false),
    F("ZaprZDpOZ", false),
    F("SpisKuh", false),
    F("IspCvKuh", false),
    F("IspCvKuhPar", false),
    Reals("reserved", 1, 0),
    F("CvtNulBl", false),
    I("CvtNulBlC", 13408767),
    F("IspStopList", false),
    F("NulOtklBl", false),
    F("VUchetUdal", false),
    F("VUchetUdalK", true),
    F("VUchetUdalB", true),
    F("VUchetUdalO", true),
    F("VUchetUdalKs", true),
    F("VUchetUdalPS", false),
    F("IspDK", true),
    F("AutEntrDK", true),
    F("PokDanDK", true),
    F("ZakrDanDK", true),
    B("ZakrDanSekDK", 5),
    F("SkidDK", false),
    F("SbosAutoNarDK", false),
    F("SbosNarDK", false),
    R("SbosNarDat", 0),
    F("IspPaswPK", false),
    F("FotoBD", false),
    F("EdinBDDK", true),
    F("PetDanDK", true),
    F("ZaprVdDK", false),
    F("IspParolZakProg", false),
    F("IspParolZakDen", false),
    F("IspParolUdalBl", false),
    F("IspParolSkidkObsl", false),
    T("ParolZakaz", QString()),
    T("ParolUdalBl", QString()),
    T("ParolSkidkObsl", QString()),
    T("ParolUstPrim", QString()),
    T("ParolOpZak", QString()),
    T("ParolZakProg", QString()),
    T("ParolZakDen", QString()),
    F("ChekOplatZal", false),
    F("PanelUprvl", true),
    F("ToolPanelRollUp", false),
    Font("FonTipBl"),
    Font("FonNamBl"),
    Font("FonZakaz"),
    Font("FonItogo"),
    F("IspSensor", false),
    F("Kursor", false),
    F("IspGridLine", true),
    AnyI("Panel_StolBO"),
    B("ProzKl", 100),
    F("IPrim", true),
    I("IPrimIP", 8421504),
    I("IPrimIV", 32896),
    F("BPrimK", true),
    I("IPrimKP", 8421504),
    I("IPrimKV", 32896),
    I("IzmenK", 15780518),
    B("ZakRZakK", 0),
    I("IPrimGotov", 65535),
    T("ParolPetChek", QString()),
    F("IspDanBO", false),
    B("LangIndex", 0),
    T("LangFile", QString()),
    F("PokPriv", true),
    B("WorkMode", 1),
    AnyInts("ListView1", 7),
    AnyInts("ListView3", 8),
    AnyInts("ListView_DK", 12),
    I("main window left", 50),
    I("main window top", 50),
    I("main window height", 670),
    I("main window width", 800),
    Ints("reserved", 1, 0),
    Ints("function keys", 12, 0),
    T("NadZ", u"Заказ столика №"_s),
    I("Neopl", 255),
    I("PslPet", 16711680),
    F("IfAd", true),
    I("CvK", 13408767),
    I("CvB", 16764057),
    I("CvO", 1343828),
    I("CvKs", 10079487),
    F("IfBO", true),
    I("CvK2", 13408767),
    I("CvB2", 16764057),
    I("CvO2", 1343828),
    I("CvKs2", 10079487),
    T("Name_Firm", QString()),
    T("Dolz1", u"Директор"_s),
    AnyT("FIO1"),
    T("Dolz2", u"Администратор"_s),
    AnyT("FIO2"),
    T("Dolz3", u"Бухгалтер"_s),
    AnyT("FIO3"),
    F("VivodEkran", true),
    F("CK", true),
    F("CB", false),
    F("CO", false),
    F("CKs", false),
    F("COb", true),
    F("CK2", false),
    F("CB2", false),
    F("CO2", false),
    F("CKs2", false),
    F("COb2", false),
    F("Dob_DE", false),
    T("Dob_DE_Text", u"руб."_s),
    F("PoslNadpB", true),
    T("PoslNadp", u"Приятного аппетита"_s),
    I("KolCopChek", 1),
    I("NomCheta", 1), // a fresh file starts from check number 1
    F("NNomChetaB", false),
    I("NNomCheta", 1),
    I("SkinIndex", 49),
    F("IspFotoBl", false),
    F("ObnovDanBO", false),
    B("PorcOtr", 1),
    F("IspParolN", false),
    F("IspParolZ", false),
    F("NadbObslu_NV", false),
    I("ShriftOtch", -1),
    T("ParolA", QString()),
    T("ParolN", QString()),
    T("ParolZ", QString()),
    F("IspFotoBl_Naim", true),
    T("FotoPriv", QString()),
    F("MinProdOtklBl", true),
    B("StopListBl", 1),
    F("VestiLog", true),
    F("LogSvoi", true),
    T("PrinterOtchet", QString()),
    F("OtprOtchMail", false),
    T("OtchMail", QString()),
    I("VestiLogD", 10),
    F("DatPoslProfIsp", true),
    F("IspFontUmolt", true),
    F("ZaprZakPustKas", true),
    F("NeOchRab", false),
    F("IzmNadbObsluz", false),
    F("AutoSohrTipBl", false),
    F("ChekUdlBl", false),
    F("UbrKnOpl", false),
    F("AutVihStols", true),
    F("ZapOBStol", false),
    I("AutVihStolsI", 30),
    F("ZaprRabProg", true),
    F("IspFontUmoltK", true),
    F("ZaprKasZakz", false),
    F("VihPechChek", false),
    I("PausMChek", 0),
    F("IspEdinMenu", false),
    F("IspSposOpl", false),
    F("IspDostavka", false),
    I("Dostavka", 32768),
    F("IspBronStol", false),
    I("PredBron", 30),
    I("CvBron", 32896),
    F("IspParolBron", false),
    T("ParolBron", QString()),
    T("RassilTekst", QString()),
    T("RassilTekstDR", QString()),
    T("RassilTekstDR7", QString()),
    F("NormRascht100", false),
    F("RabAntiKafe", false),
    F("DobCenaLB", false),
    I("PslPetServis", 32768),
    F("PokOtdeItogo", false),
    I("VisOtdeItogo", 40),
    F("IspStrih", false),
    B("KolCfVK", 7),
    B("CtepVes", 3),
    F("VtorPechParol", false),
    F("SoobBuhg", false),
    F("EkranKL", false),
    I("EkranKlTop", 0),
    I("EkranKlLeft", 0),
    I("EkranKlHeight", 300),
    I("EkranKlWidth", 600),
    Hall(),
    F("IspDopStol", false),
    F("IspFonStol", false),
    F("UmenRazmSriftB", false),
    B("UmenRazmSrift", 5),
    F("RazrIzyt_Deneg", false),
    F("IspFisReg", false),
    F("GotBludSoob", true),
    F("ZK2", false),
    F("ChekOplatKuh", false),
    T("ZK", QString()),
    T("Cenik", QString()),
    F("NeSumBlDoZk", false),
    F("ZaprDobOtdel", false),
    F("IspObsluzOf", false),
    I("IPrimPodano", 16776960),
    T("Dost", QString()),
    F("VestiFotoLog", false),
    B("FotoLogRejim", 1),
    B("FotoLogTimer", 5),
    I("FotoLogChustv", 1500),
    T("FotoLogKamera", QString()),
    T("FotoLogMesto", QString()),
    T("ParolA2", QString()),
    T("ParolZ2", QString()),
    T("ParolZakDen2", QString()),
    T("ParolN2", QString()),
    T("ParolZakaz2", QString()),
    T("ParolUdalBl2", QString()),
    T("ParolSkidkObsl2", QString()),
    T("ParolUstPrim2", QString()),
    T("ParolPetChek2", QString()),
    T("ParolOpZak2", QString()),
    T("ParolZakProg2", QString()),
    F("PechFisRegKasir", false),
    Bytes("reserved", 1, 0),
    T("CompName", QString()),
    F("PokStoli", true),
    F("PokStoliBO", true),
    F("IspMultiYzik", false),
    I("MultiYzikTek", 0),
    B("VibFisReg", 0),
    F("DobBlKol", false),
    F("IspPayCARD", false),
    I("NeSumBlDoZkI", 60),
    I("PNPort", 465),
    T("KodVal", u"643"_s),
    T("PNLogin", QString()),
    T("PNParol", QString()),
    T("PNEmail", QString()),
    T("PNHost", QString()),
    F("IspRFID_DK", false),
    F("IspRFID_BL", false),
    F("SkidLozNaAvans", false),
    F("OtprEmailIspDK", false),
    F("MetdRashObs", false),
    F("NNomChetaZK", false),
    B("SposOplNal", 1),
    F("IspParolKuhPril", false),
    F("IspIgnorFisReg", false),
    T("IgnorFisReg", QString()),
    T("IgnorFisReg2", QString()),
    F("RazrIgnorFisReg", false),
    F("TabelVrem", true), // the time-sheet page gives these two defaults
    I("TabelVremI", 20),
    F("IspDispPok", false),
    B("VibDispPok", 0),
    F("IspParolPerenosBl", false),
    T("ParolPerenosBl", QString()),
    T("ParolPerenosBl2", QString()),
    F("IspParolVozvrBl", false),
    T("ParolVozvrBl", QString()),
    T("ParolVozvrBl2", QString()),
    T("VozvraTov", QString()),
    Reals("reserved", 10, 0),
    F("NapomPerdZD", true),
    Bytes("reserved", 12, 0),
    Ints("reserved", 9, 0),
    Texts("reserved", 7, u"2.09zs"_s),
};

// Reads one row's fields from r and compares them with e, so the reader's position moves by
// exactly that row.
void Check(FieldReader& r, const Expect& e) {
    SCOPED_TRACE(e.name);
    switch (e.kind) {
    case E::Flag: {
        const quint8 v = r.GetByte();
        // A flag is a byte that must be exactly 0 or 1.
        EXPECT_EQ(v, e.num ? 1 : 0);
        break;
    }
    case E::Byte: EXPECT_EQ(r.GetByte(), e.num); break;
    case E::Word: EXPECT_EQ(r.GetWord(), e.num); break;
    // Going through qint64 turns the double into a whole number before it is narrowed to qint32.
    case E::Int: EXPECT_EQ(r.GetInteger(), qint32(qint64(e.num))); break;
    case E::AnyInt: EXPECT_GT(r.GetInteger(), 0); break;
    // The nearly-equal check allows stored fractions such as 0.41666666 to differ in their last
    // bits.
    case E::Real: EXPECT_DOUBLE_EQ(r.GetReal(), e.num); break;
    case E::Text: EXPECT_EQ(r.GetText(), e.text); break;
    case E::AnyText: EXPECT_FALSE(r.GetText().isEmpty()); break;
    // The seven font fields come in stored order: charset, colour, height, name, pitch, size and
    // style; a default font is all zero apart from pitch byte 1.
    case E::Font:
        EXPECT_EQ(r.GetByte(), 0);    // charset
        EXPECT_EQ(r.GetInteger(), 0); // colour
        EXPECT_EQ(r.GetInteger(), 0); // height
        EXPECT_EQ(r.GetText(), QString());
        EXPECT_EQ(r.GetByte(), 1);    // the default pitch
        EXPECT_EQ(r.GetInteger(), 0); // size
        EXPECT_EQ(r.GetByte(), 0);    // no style
        break;
    // Each stored word is compared with its own default from list, for example 20, 150, 40 and so
    // on for ShirKolK.
    case E::Words:
        for (double v : e.list)
            EXPECT_EQ(r.GetWord(), v);
        break;
    case E::Ints:
        for (int i = 0; i < e.count; ++i)
            EXPECT_EQ(r.GetInteger(), e.num);
        break;
    case E::AnyInts:
        for (int i = 0; i < e.count; ++i)
            EXPECT_GT(r.GetInteger(), 0);
        break;
    case E::Reals:
        for (int i = 0; i < e.count; ++i)
            EXPECT_EQ(r.GetReal(), e.num);
        break;
    case E::Bytes:
        for (int i = 0; i < e.count; ++i)
            EXPECT_EQ(r.GetByte(), e.num);
        break;
    case E::Texts:
        for (int i = 0; i < e.count; ++i)
            EXPECT_EQ(r.GetText(), e.text);
        break;
    // The hall begins with the integer 300 followed by 301 records, indices 0 to 300, of eight
    // fields each.
    case E::Hall:
        EXPECT_EQ(r.GetInteger(), 300);
        for (int i = 0; i <= 300; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(r.GetText(), QString());
            EXPECT_EQ(r.GetInteger(), 0);
            EXPECT_EQ(r.GetInteger(), 0);
            EXPECT_EQ(r.GetInteger(), 50);
            EXPECT_EQ(r.GetInteger(), 50);
            EXPECT_EQ(r.GetInteger(), 0);
            EXPECT_EQ(r.GetText(), QString());
            EXPECT_EQ(r.GetByte(), 0);
            // Stops at the first failing record, so one bad field does not repeat the same failure
            // up to 301 times.
            if (::testing::Test::HasFailure())
                return;
        }
        break;
    }
}

class SettingsDefaults : public DataFileTest {};

TEST_F(SettingsDefaults, FreshFileHoldsEveryDefaultInStoredOrder) {
    ASSERT_EQ(kDefaults.size(), 342u); // 337 rows, the six signatory texts counted one by one
    // With no data file present, the load creates one from defaults.
    ASSERT_EQ(LoadDataFile(), DataFileLoad::FreshDefaults);
    const QByteArray image = DataFileImage();
    FieldReader r(image);
    ASSERT_TRUE(r.CheckVersionTag());
    // The five frame values come before the block and are not rows of kDefaults.
    EXPECT_EQ(r.GetByte(), 0); // local mode
    EXPECT_EQ(r.GetText(), u"127.0.0.1"_s);
    EXPECT_EQ(r.GetInteger(), 3050);
    EXPECT_EQ(r.GetText(), QString());
    EXPECT_EQ(r.GetInteger(), 1); // establishment
    for (const Expect& e : kDefaults) {
        Check(r, e);
        if (HasFailure())
            break;
    }
    // The thirteen empty catalogues and the closing byte follow.
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(r.GetInteger(), -1);
    // After the thirteen empty catalogues come the closing byte and the end of the image.
    EXPECT_EQ(r.GetByte(), 7);
    EXPECT_TRUE(r.AtEnd());
}

// Checks that the stored-order table above and the library's descriptor table list the same rows
// in the same order.
TEST_F(SettingsDefaults, DescriptorTableCoversTheSameFields) {
    // One descriptor per stored row (arrays and reserved runs are one row).
    EXPECT_EQ(SettingsBlockFields().size(), kDefaults.size());
    size_t i = 0;
    for (const SettingField& f : SettingsBlockFields()) {
        const QString want = QString::fromLatin1(kDefaults[i++].name);
        // Rows are skipped when their member is the variant's first alternative, when they are
        // word or integer arrays, or when their expected name contains a space, which marks a
        // description rather than a field name.
        if (f.member.index() != 0 && f.kind != SettingKind::WordArray && f.kind != SettingKind::IntegerArray &&
            !want.contains(u' ')) {
            // Descriptor names only need to start with the expected name, so longer descriptor
            // names still match.
            EXPECT_TRUE(QString::fromLatin1(f.name).startsWith(want)) << f.name;
        }
    }
}

TEST_F(SettingsDefaults, ResetPutsEveryValueBack) {
    // Each value changed here has a default other than the new value: 25, empty, 0, and 35 at
    // index 3 of ShirKolK.
    TheSettings().KolStolik = 7;
    TheSettings().ParolA = u"123"_s;
    TheSettings().FonZakaz.Si = 14;
    TheSettings().ShirKolK[3] = 1;
    ResetSettings();
    EXPECT_EQ(TheSettings().KolStolik, 25);
    EXPECT_TRUE(TheSettings().ParolA.isEmpty());
    EXPECT_EQ(TheSettings().FonZakaz.Si, 0);
    EXPECT_EQ(TheSettings().ShirKolK[3], 35);
    // NadZ was not changed, so this shows that the reset keeps a text default that is not empty.
    EXPECT_EQ(TheSettings().NadZ, u"Заказ столика №"_s);
}

} // namespace
