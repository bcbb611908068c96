/*
 * Gathers, per settings page, guarded pointers to the widgets the page rules read or grey, all
 * held in the one SettingsPageControls that ThePageControls returns. A page builder fills its own
 * part as it makes the widgets, and the rules of other pages read that same part: the database
 * page, for instance, greys boxes of the hall, kitchen, admin and cards pages by its connection
 * radios. A member is null until its builder runs and again once its widget is destroyed, so the
 * helpers declared at the end accept null controls.
 */
#pragma once
// The controls of the settings pages that the pages' own rules use, kept by
// the builders as they make them (each goes null with its widget). The rules
// reach them here, so that a renamed or removed control breaks the build.
#include <QPointer>

#include <array>
#include <functional>
#include <initializer_list>

// Declarations are enough here because the structs hold only pointers; code that calls through
// them includes the Qt widget headers itself.
class QAbstractButton;
class QObject;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QFontComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTreeWidget;
class QWidget;
class ColorButton;

// A QPointer, so a member turns null by itself when its widget is destroyed rather than dangling.
template <typename T>
using PagePtr = QPointer<T>;

struct MainPageControls {
    PagePtr<QWidget> TabSheet_NOsn;
    PagePtr<QComboBox> OfficeComboBox_lang;
    PagePtr<QLineEdit> Edit_lang;
    PagePtr<QPushButton> Button_lang;
    PagePtr<QLineEdit> Edit_Name_Firm, Edit_Name_Zavd, Edit_INN_Zavd, Edit_Adr_Zavd;
    PagePtr<QLabel> Label_Dolz, Label_FIO;
    PagePtr<QLineEdit> Edit_Dolz1, Edit_FIO1, Edit_Dolz2, Edit_FIO2, Edit_Dolz3, Edit_FIO3;
    // The mail settings.
    PagePtr<QLineEdit> Edit_PNLogin, PasswordEdit_PNParol, Edit_PNEmail, Edit_PNHost;
    PagePtr<QSpinBox> SpinEdit_PNPort;
    PagePtr<QCheckBox> CheckBox_PokPriv;
    PagePtr<QLineEdit> Edit_FotoPriv;
    PagePtr<QPushButton> Button_FotoPriv;
};

struct CheckPageControls {
    PagePtr<QCheckBox> CheckBox_Dob_DE, CheckBox_PoslNadpB, Check_NNomChetaB;
    PagePtr<QLineEdit> Edit_Dob_DE, Edit_PoslNadp;
    PagePtr<QSpinBox> SpinEdit_NNomCheta;
    PagePtr<QLineEdit> EditF_Kl, EditF_Dost, EditF_Ost;
    PagePtr<QPushButton> Button_Fail_Kl, Button_Fail_Dost, Button_Fail_Ost;
    PagePtr<QPushButton> Button_Disin_Kl, Button_Disin_Dost, Button_Disin_Ost;
    PagePtr<QCheckBox> CheckBox_VtorPechParol;
    // The print flags and printer buttons in the order of the printer rows.
    std::array<PagePtr<QCheckBox>, 10> printerFlags;
    // printerButtons[i] sits on the same printer row as printerFlags[i]; both sizes are fixed at
    // ten, so at most ten rows can be recorded.
    std::array<PagePtr<QPushButton>, 10> printerButtons;
};

struct HallPageControls {
    PagePtr<QCheckBox> CheckBox_IspSensor, CheckBox_Kursor, CheckBox_EkranKL;
    PagePtr<QLabel> Label_ProzKl;
    PagePtr<QSpinBox> SpinEdit_ProzKl;
    PagePtr<QCheckBox> CheckBox_IspStrih, Check_IspRFID_BL, CheckBox_ZaprDobOtdel, CheckBox_DobBlKol;
    PagePtr<QLabel> Label_KolCfVK, Label_CtepVes;
    PagePtr<QSpinBox> SpinEdit_KolCfVK, SpinEdit_CtepVes;
    // A group box: IsTicked reads its tick only when the panel is checkable, and answers false
    // otherwise.
    PagePtr<QGroupBox> Panel_IspDanBO;
    PagePtr<QCheckBox> CheckBox_IspCvOfPar, CheckBox_AutVihStols, CheckBox_VihPechChek;
    PagePtr<QSpinBox> SpinEdit_AutVihStolsI;
    PagePtr<QLabel> Label_AutVihStols;
    PagePtr<QCheckBox> CheckBox_Klient;
    PagePtr<QLabel> StdLabel_Klient;
    PagePtr<QSpinBox> SpinEdit_Klient;
    PagePtr<QLineEdit> Edit_NadZ;
    PagePtr<QSpinBox> SpinEdit_KolStolik;
    PagePtr<QCheckBox> Check_PokStoli, Check_PokStoliBO;
    PagePtr<QPushButton> Button_PokStoli;
    PagePtr<QCheckBox> Check_IspFonStol, Check_UmenRazmSriftB;
    PagePtr<QSpinBox> SpinEdit_UmenRazmSrift;
    PagePtr<QLabel> Label_UmenRazmSrift;
    // The hall's table list placed on the page (none without a hall).
    PagePtr<QWidget> tableListPanel;
    PagePtr<QCheckBox> CheckBox_IspFotoBl, CheckBox_IspFotoBl_Naim, CheckBox_IspGridLine;
    PagePtr<QCheckBox> Check_IspFontUmolt, CheckBox_VidItogSum, CheckBox_PokOtdeItogo;
    PagePtr<QPushButton> ButtonShrTipBl, ButtonShrNamBl, ButtonShrZakaz, ButtonShrItogo;
    PagePtr<QCheckBox> CheckBox_NeSumBlDoZk;
    PagePtr<QSpinBox> SpinEdit_NeSumBlDoZkI;
    PagePtr<QLabel> Label_NeSumBlDoZk;
    PagePtr<QCheckBox> CheckBox_IfBO;
    PagePtr<ColorButton> ColorButton_K2, ColorButton_B2, ColorButton_O2, ColorButton_Ks2;
    PagePtr<QCheckBox> CheckBox_IPrim;
    PagePtr<ColorButton> ColorButton_IPrimIP, ColorButton_IPrimIV, ColorButton_IPrimGotov, ColorButton_IPrimPodano;
    PagePtr<QCheckBox> CheckBox_IspSposOpl, Check_IspPayCARD;
    PagePtr<QLabel> Label_KodVal;
    PagePtr<QLineEdit> Edit_KodVal;
    PagePtr<QPushButton> Button_PayCARD;
    PagePtr<QCheckBox> CheckBox_IspDostavka;
    PagePtr<ColorButton> ColorButton_Dostavka;
    PagePtr<QCheckBox> CheckBox_IspBronStol, CheckBox_ParolBron;
    PagePtr<ColorButton> ColorButton_CvBron;
    PagePtr<QLineEdit> Password_ParolBron;
    PagePtr<QLabel> Label_PredBron, Label_PredBronM;
    PagePtr<QSpinBox> SpinEdit_PredBron;
    PagePtr<QCheckBox> CheckBox_NadbObsluz;
    PagePtr<QDoubleSpinBox> SpinEdit_NadbObsluz;
    PagePtr<QRadioButton> RadioBox_NadbProc, RadioBox_NadbRub, RadioBox_NadbKolKl;
    PagePtr<QLabel> Label_MetdRashObs;
    PagePtr<QRadioButton> Radio_MetdRashObs1, Radio_MetdRashObs2;
    PagePtr<QCheckBox> CheckBox_IspObsluzOf, CheckBox_IzmNadbObsluz, CheckBox_NadbObslu_NV;
    // SetDbModeControls enables both only while the database page's server radio is ticked.
    PagePtr<QCheckBox> CheckBox_SoobKyh, CheckBox_SoobBuhg;
};

struct KitchenPageControls {
    PagePtr<QGroupBox> Panel_SpisKuh;
    // The cook-station panel's list and the two editors the page's rules grey.
    PagePtr<QTreeWidget> ListViewKuh;
    PagePtr<ColorButton> Color_Kuh;
    PagePtr<QLineEdit> Edit_IspCvKuhPar;
    PagePtr<QCheckBox> CheckBox_IspCvKuh, CheckBox_IspCvKuhPar;
    // Its tick, together with the database page's server radio, decides whether every widget in
    // rolePasswords is enabled.
    PagePtr<QCheckBox> Check_IspParolKuhPril;
    // Label_ParolMKuh, Edit_ParolMKuh, Label_ParolMBar, … Edit_ParolMKas in turn.
    std::array<PagePtr<QWidget>, 8> rolePasswords;
    // CheckBox_ZakrZakSoob is enabled only while CheckBox_ZakrZak and the server radio are both
    // ticked; CheckBox_IschZakBl likewise follows CheckBox_OtmKuh.
    PagePtr<QCheckBox> CheckBox_GotBludSoob, CheckBox_IschZakBl, CheckBox_ZakrZak, CheckBox_ZakrZakSoob;
    // CheckBox_OtmKuh and CheckBox_SoobZal are greyed by the database page whenever its server
    // radio is unticked.
    PagePtr<QCheckBox> CheckBox_OtmKuh, CheckBox_BPrimK, CheckBox_KolonPorc, CheckBox_KolonIzm, CheckBox_SoobZal;
    PagePtr<QCheckBox> Check_IspFontUmoltK;
    PagePtr<QPushButton> Button_ShrKuh, Button_ShrKuhZ;
    PagePtr<QRadioButton> RadioBox_ZakRZakK0, RadioBox_ZakRZakK1, RadioBox_ZakRZakK2;
    PagePtr<ColorButton> ColorButton_IPrimKP, ColorButton_IPrimKV, ColorButton_IzmenK;
    PagePtr<QRadioButton> RadioBox_KolonPorc1, RadioBox_KolonPorc2;
    PagePtr<QCheckBox> CheckBox_ZvukKuh;
    std::array<PagePtr<QLabel>, 4> Label_ZvukKuh;
    std::array<PagePtr<QLineEdit>, 4> Edit_FZvukKuh;
    // The three sound arrays are fixed at four slots each.
    std::array<PagePtr<QPushButton>, 4> Button_ZvukKuh;
};

struct AdminPageControls {
    PagePtr<QGroupBox> Panel_IspMultiYzik;
    PagePtr<QCheckBox> CheckBox_IfAd;
    PagePtr<ColorButton> ColorButton_K, ColorButton_B, ColorButton_O, ColorButton_Ks;
    // The ticks of CheckBox_IspStopList and RadioBox_StopListBl go to SetProductStopListControls
    // on every database mode change.
    PagePtr<QCheckBox> CheckBox_IspStopList, CheckBox_CvtNulBl, CheckBox_NulOtklBl, CheckBox_MinProdOtklBl;
    PagePtr<ColorButton> ColorButton_CvtNulBlC;
    PagePtr<QRadioButton> RadioBox_StopListBl, RadioBox_StopListProd;
    PagePtr<QLabel> Label_NormRascht;
    PagePtr<QRadioButton> CheckRadio_NormRascht100, CheckRadio_NormRascht1;
    PagePtr<QCheckBox> CheckBox_IspPaswPK;
    // The password boxes and their two fields in the order of the password rows.
    std::array<PagePtr<QCheckBox>, 14> passwordBoxes;
    // All three password arrays are fixed at fourteen slots.
    std::array<PagePtr<QLineEdit>, 14> passwordFirst, passwordSecond;
    // SpinEdit_IstorZakz and Label_IstorZakz are enabled only with CheckBox_IstorZakz ticked and
    // the server radio unticked, the reverse of the other network rules.
    PagePtr<QCheckBox> CheckBox_IstorZakz, CheckBox_VUchetUdal;
    PagePtr<QLabel> Label_IstorZakz;
    PagePtr<QSpinBox> SpinEdit_IstorZakz;
    PagePtr<QCheckBox> CheckBox_VUchetUdalK, CheckBox_VUchetUdalB, CheckBox_VUchetUdalO, CheckBox_VUchetUdalKs;
    PagePtr<QCheckBox> CheckBox_VnUdBlChek, CheckBox_VUchetUdalPS;
    PagePtr<QCheckBox> Check_TabelVrem;
    PagePtr<QLabel> Label_TabelVremI;
    PagePtr<QSpinBox> Spin_TabelVremI;
    // The event log and the photo log.
    PagePtr<QCheckBox> CheckBox_VestiLog, CheckBox_VestiFotoLog;
    PagePtr<QLabel> Label_VestiLog;
    PagePtr<QSpinBox> SpinEdit_VestiLogD;
    PagePtr<QRadioButton> RadioBox_FotoLog0, RadioBox_FotoLog1;
    PagePtr<QLabel> Label_FotoLogTimer, Label_FotoLogTimer2, Label_FotoLogChustv;
    PagePtr<QSpinBox> SpinEdit_FotoLogTimer, TrackEdit_FotoLogChustv;
    PagePtr<QLabel> Label_FotoLogKamera, Label_FotoLogMesto;
    PagePtr<QComboBox> ComboBox_FotoLogKamera;
    PagePtr<QLineEdit> Edit_FotoLogMesto;
    PagePtr<QPushButton> Button_FotoLogMesto;
    // Greyed by the database page whenever its local radio is ticked.
    PagePtr<QCheckBox> CheckBox_LogSvoi;
    PagePtr<QRadioButton> RadioBox_ZK1, RadioBox_ZK2;
    PagePtr<QLineEdit> EditF_ZK;
    PagePtr<QPushButton> Button_Fail_ZK, Button_Disin_ZK;
    PagePtr<QCheckBox> CheckBox_OtprOtchMail;
    PagePtr<QLineEdit> Edit_OtchMail;
    PagePtr<QFontComboBox> FontComboBox_ShriftOtch;
    PagePtr<QLineEdit> EditF_Cenik, EditF_VozvraTov;
    PagePtr<QPushButton> Button_Fail_Cenik, Button_Disin_Cenik, Button_Fail_VozvraTov, Button_Disin_VozvraTov;
    PagePtr<QPushButton> Button_PrinterOtchet;
    PagePtr<QCheckBox> CheckBox_RabM, CheckBox_BorderIcon;
    PagePtr<QRadioButton> RadioBox_RabM1, RadioBox_RabM2;
};

// The menu languages' list and its editors (on the Administrator page).
struct LanguageListControls {
    PagePtr<QTreeWidget> ListView_MY;
    PagePtr<QLineEdit> Edit_NameYzik, Edit_FlagYzik, Edit_ChekYzik;
    PagePtr<QPushButton> Button_FlagYzik, Button_ChekYzik;
    PagePtr<QLabel> Image_FlagYzik;
    PagePtr<QPushButton> Button_MY_Dobav, Button_MY_Korrk, Button_MY_Udal;
};

// BuildDatabasePage resets this struct and then assigns every member, so a rebuild keeps nothing
// from the previous page.
struct DatabasePageControls {
    // The page widget itself, repainted after each mode change.
    PagePtr<QWidget> TabSheet_BD;
    // The rules read these two radios separately: with neither ticked, controls tied to Local are
    // enabled and those tied to Seti are greyed.
    PagePtr<QRadioButton> RadioBox_Local, RadioBox_Seti;
    PagePtr<QLabel> Label_IPServer, Label_Portt, Label_FileBD, Label_DbUser, Label_DbPassword;
    PagePtr<QLineEdit> Edit_IPServer, Edit_FileBD, Edit_DbUser, Edit_DbPassword;
    PagePtr<QSpinBox> SpinEdit_Portt;
    PagePtr<QPushButton> Button_FileBD, Button_ProvSoed;
    PagePtr<QCheckBox> CheckBox_IspEdinMenu, CheckBox_ZaprRabProg;
    PagePtr<QCheckBox> CheckBox_ObnovDan, CheckBox_ObnovDanBO, CheckBox_FotoBD, CheckBox_RabAntiKafe;
    PagePtr<QCheckBox> CheckBox_AvtoDobav;
    PagePtr<QLabel> Label_MVremZaderzh, Label_MVremZaderzh2;
    PagePtr<QSpinBox> SpinEdit_MVremZaderzh;
    PagePtr<QCheckBox> CheckBox_AvtoObovK;
    PagePtr<QSpinBox> SpinEdit_AvtoObovKI;
    PagePtr<QLabel> Label_AvtoObovKI, Label_PoluSoob;
    PagePtr<QRadioButton> RadioBox_PoluSoob1, RadioBox_PoluSoob2;
    PagePtr<QLabel> Label_ClearBD;
    // Its date, taken as a day number, gates Button_ClearBD and Button_Vostanov.
    PagePtr<QDateEdit> DateEdit_ClearBD;
    PagePtr<QPushButton> Button_ClearBD, Button_Vostanov;
    // The establishments' group, greyed along with its list and editors while the local radio is
    // ticked.
    PagePtr<QGroupBox> ExPanel_BD;
    PagePtr<QTreeWidget> ListView_BD;
    PagePtr<QLineEdit> Edit_PREDPR, Edit_ZAVED, Edit_INN, Edit_ADR;
    PagePtr<QPushButton> Button_DB_Dobav, Button_DB_Korrk, Button_DB_Udal, Button_DB_Smen;
};

// The controls of the discount-card page that the other pages' rules use.
struct CardsPageControls {
    PagePtr<QWidget> TabSheet_DK;
    PagePtr<QCheckBox> CheckBox_IspDK;
    PagePtr<QRadioButton> RadioBox_SkidDK1, RadioBox_SkidDK2;
    PagePtr<QCheckBox> CheckBox_ZakrDanDK;
    PagePtr<QSpinBox> SpinEdit_ZakrDanSekDK;
    PagePtr<QLabel> Label_ZakrDanDK;
    PagePtr<QCheckBox> CheckBox_SbosAutoNarDK;
    PagePtr<QRadioButton> RadioBox_SbosNarDK1, RadioBox_SbosNarDK2;
    PagePtr<QPushButton> Button_SbrosNarDK;
    // Enabled only with the server radio ticked and the stored card setting on; the current tick
    // of CheckBox_IspDK does not decide it.
    PagePtr<QCheckBox> CheckBox_EdinBDDK;
    // The accumulative steps.
    PagePtr<QTreeWidget> ListView_DKS;
    PagePtr<QLabel> Label_SkidNarDK1, Label_SkidNarDK2;
    PagePtr<QDoubleSpinBox> SpinEdit_SkidNarDK1;
    PagePtr<QSpinBox> SpinEdit_SkidNarDK2;
    PagePtr<QPushButton> Button_AddNarSkidDK, Button_RedNarSkidDK, Button_UdalNarSkidDK;
    // The card holders.
    PagePtr<QTreeWidget> ListView_DK;
    PagePtr<QLineEdit> Edit_FIOKientDK, Edit_AdresKientDK, Edit_EmailKientDK, Edit_TelKientDK, Edit_KodKientDK;
    PagePtr<QLabel> Label_EmailKientDK;
    PagePtr<QSpinBox> SpinEdit_SkidKientDK;
    PagePtr<QDoubleSpinBox> CalcEdit_PredoplKientDK;
    // Any change of this date also reruns the database page's clear-button rule.
    PagePtr<QDateEdit> DateEdit_DRKientDK;
    PagePtr<QLineEdit> Edit_FotoKientDK;
    PagePtr<QPushButton> Button_FotoKientDK;
    PagePtr<QLabel> Image_B, Image_NotFoto_B, VideoWindow2;
    PagePtr<QCheckBox> Check_VklKamera;
    PagePtr<QPushButton> Button_FotoSKam;
    PagePtr<QPushButton> Button_AddKlientDK, Button_RedKlientDK, Button_UdalKlientDK;
    PagePtr<QPushButton> Button_PoiskDK, Button_SpisDK, Button_OtchetDK, Button_TestEmailDK;
    PagePtr<QPushButton> Button_PozdrDK, Button_NovostDK;
};

// ThePageControls returns the single instance of this struct, which holds every page's part.
struct SettingsPageControls {
    MainPageControls main;
    CheckPageControls check;
    HallPageControls hall;
    KitchenPageControls kitchen;
    CardsPageControls cards;
    AdminPageControls admin;
    LanguageListControls languages;
    DatabasePageControls database;
};
// The controls of the pages as the last build made them.
SettingsPageControls& ThePageControls();

// The small rules the pages share, on controls that may be gone (null).
// The tick of a check box, radio or check panel (false without one).
bool IsTicked(const QWidget* box);
// Does nothing for null or a widget of neither kind. Ticking a box through it emits the same
// toggled signal as a click, so connected rules run.
void SetTicked(QWidget* box, bool on);
// Null entries are skipped, so a rule may list controls whose widgets are gone.
void EnableAll(std::initializer_list<QWidget*> controls, bool on);
// Runs `handler` on every change of the tick of a box or check panel, and on
// every click of a button, while `context` lives.
void OnToggled(QWidget* box, QObject* context, std::function<void()> handler);
// A null button gets no connection, and the click's checked flag is not passed to the handler.
void OnClicked(QAbstractButton* button, QObject* context, std::function<void()> handler);
