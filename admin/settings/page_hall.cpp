// The Bartender / waiter page of the settings (TabSheet_NBO): devices, touch
// screen, barcodes, workers, guests, tables, fonts, colours, payment,
// delivery, reservations and the service charge.
#include "admin/settings/settings_pages.h"

#include "admin/settings/font_dialog.h"
#include "admin/settings/settings_controls.h"
#include "admin/settings/settings_page.h"
#include "core/settings/settings.h"
#include "shell/services.h"
#include "shell/enable_by_option.h"
#include "shell/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <cmath>

void BuildHallPage(QWidget* page) {
    SettingsPageFrame f = MakeSettingsPage(page, 4);
    QBoxLayout* c0 = f.columns[0];
    QGroupBox* display = AddGroup(c0, "GroupBox_DispPok");
    PageDeviceControls& device = ThePageDeviceControls();
    device.Check_IspDispPok = AddCheck(Body(display), "Check_IspDispPok");
    QBoxLayout* row = AddRow(Body(display));
    device.Radio_VibDispPok0 = AddRadio(row, "Radio_VibDispPok0", QStringLiteral("АТОЛ"));
    device.Radio_VibDispPok1 = AddRadio(row, "Radio_VibDispPok1", QStringLiteral("Штрих-М"));
    device.Button_NastrDriverDP = AddButton(row, "Button_NastrDriverDP");
    QGroupBox* touch = AddGroup(c0, "GroupBox_Sensor");
    for (const char* name : {"CheckBox_IspSensor", "CheckBox_Kursor", "CheckBox_EkranKL"})
        AddCheck(Body(touch), name);
    AddLabeledSpin(Body(touch), "Label_ProzKl", "SpinEdit_ProzKl");
    QGroupBox* barcode = AddGroup(c0, "GroupBox_Strih");
    AddCheck(Body(barcode), "CheckBox_IspStrih");
    AddLabeledSpin(Body(barcode), "Label_KolCfVK", "SpinEdit_KolCfVK");
    AddLabeledSpin(Body(barcode), "Label_CtepVes", "SpinEdit_CtepVes");
    for (const char* name : {"Check_IspRFID_BL", "CheckBox_ZaprDobOtdel", "CheckBox_DobBlKol"})
        AddCheck(Body(barcode), name);
    QGroupBox* workers = AddGroup(c0, "Panel_IspDanBO", QString(), true);
    for (const char* name : {"CheckBox_IspCvOfPar", "CheckBox_IspCvOf", "CheckBox_AutVihStols"})
        AddCheck(Body(workers), name);
    row = AddRow(Body(workers));
    AddSpin(row, "SpinEdit_AutVihStolsI");
    AddLabel(row, "Label_AutVihStols");
    for (const char* name : {"CheckBox_VihPechChek", "CheckBox_NeOchRab", "CheckBox_ZaprKasZakz"})
        AddCheck(Body(workers), name);
    // The staff list with its editors (the staff panel) takes its place here.

    QBoxLayout* c1 = f.columns[1];
    QGroupBox* guests = AddGroup(c1, "GroupBox_Klient");
    AddCheck(Body(guests), "CheckBox_Klient");
    AddLabeledSpin(Body(guests), "StdLabel_Klient", "SpinEdit_Klient");
    row = AddRow(c1);
    AddLabel(row, "Label_NadZ");
    AddEdit(row, "Edit_NadZ");
    AddLabeledSpin(c1, "Label_KolStolik", "SpinEdit_KolStolik");
    QGroupBox* tables = AddGroup(c1, "GroupBox_Stoli");
    AddCheck(Body(tables), "Check_PokStoli");
    AddButton(Body(tables), "Button_PokStoli");
    AddCheck(Body(tables), "Check_PokStoliBO");
    QGroupBox* extra = AddGroup(c1, "Panel_IspDopStol", QString(), true);
    AddCheck(Body(extra), "Check_IspFonStol");
    row = AddRow(Body(extra));
    AddCheck(row, "Check_UmenRazmSriftB");
    AddSpin(row, "SpinEdit_UmenRazmSrift");
    AddLabel(row, "Label_UmenRazmSrift");
    AddCheck(Body(extra), "CheckBox_ZapOBStol");
    // The hall's table list with its editors has its place here.
    if (QWidget* tables = HallLinkService() ? HallLinkService()->tableListPanel() : nullptr) {
        tables->setParent(extra);
        tables->setMinimumHeight(160);
        Body(extra)->addWidget(tables);
        tables->show();
    }
    QGroupBox* pictures = AddGroup(c1, "GroupBox_FotoBl");
    for (const char* name : {"CheckBox_IspFotoBl", "CheckBox_IspFotoBl_Naim", "CheckBox_IspGridLine"})
        AddCheck(Body(pictures), name);
    QGroupBox* fonts = AddGroup(c1, "GroupBox_Shrift");
    AddCheck(Body(fonts), "Check_IspFontUmolt");
    for (const char* name : {"ButtonShrTipBl", "ButtonShrNamBl", "ButtonShrZakaz"})
        AddButton(Body(fonts), name);
    AddCheck(Body(fonts), "CheckBox_VidItogSum");
    AddButton(Body(fonts), "ButtonShrItogo");
    AddCheck(Body(fonts), "CheckBox_PokOtdeItogo");
    QGroupBox* click = AddGroup(c1, "GroupBox_KolKlik");
    AddLabel(Body(click), "Label_KolKlik");
    row = AddRow(Body(click));
    AddRadio(row, "RadioBox_KolKlik1");
    AddRadio(row, "RadioBox_KolKlik2");
    AddCheck(c1, "CheckBox_NeSumBlDoZk");
    row = AddRow(c1);
    AddSpin(row, "SpinEdit_NeSumBlDoZkI");
    AddLabel(row, "Label_NeSumBlDoZk");

    QBoxLayout* c2 = f.columns[2];
    QGroupBox* roles = AddGroup(c2, "GroupBox_IfBO");
    AddCheck(Body(roles), "CheckBox_IfBO");
    for (const char* name : {"ColorButton_K2", "ColorButton_B2", "ColorButton_O2", "ColorButton_Ks2"})
        AddColor(Body(roles), name);
    QGroupBox* notes = AddGroup(c2, "GroupBox_IPrim");
    AddCheck(Body(notes), "CheckBox_IPrim");
    for (const char* name :
         {"ColorButton_IPrimIP", "ColorButton_IPrimIV", "ColorButton_IPrimGotov", "ColorButton_IPrimPodano"})
        AddColor(Body(notes), name);
    QGroupBox* pay = AddGroup(c2, "GroupBox_SposOpl");
    AddCheck(Body(pay), "CheckBox_IspSposOpl");
    AddCheck(Body(pay), "Check_IspPayCARD");
    row = AddRow(Body(pay));
    AddLabel(row, "Label_KodVal");
    AddEdit(row, "Edit_KodVal")->setMaximumWidth(60);
    AddButton(row, "Button_PayCARD");
    row = AddRow(c2);
    AddCheck(row, "CheckBox_IspDostavka");
    AddColor(row, "ColorButton_Dostavka");
    QGroupBox* booking = AddGroup(c2, "GroupBox_Bron");
    row = AddRow(Body(booking));
    AddCheck(row, "CheckBox_IspBronStol");
    AddColor(row, "ColorButton_CvBron");
    AddCheckedEdit(Body(booking), "CheckBox_ParolBron", "Password_ParolBron");
    row = AddLabeledSpin(Body(booking), "Label_PredBron", "SpinEdit_PredBron");
    AddLabel(row, "Label_PredBronM");
    AddCheck(c2, "CheckBox_DobCenaLB");

    QBoxLayout* c3 = f.columns[3];
    QGroupBox* service = AddGroup(c3, "GroupBox_Obsluz");
    AddCheck(Body(service), "CheckBox_NadbObsluz");
    AddRealSpin(Body(service), "SpinEdit_NadbObsluz");
    auto* modes = new QWidget(service); // the three charge radios, exclusive among themselves
    modes->setObjectName(QStringLiteral("Panel_NadbRub"));
    auto* modeRow = new QHBoxLayout(modes);
    modeRow->setContentsMargins(0, 0, 0, 0);
    for (const char* name : {"RadioBox_NadbProc", "RadioBox_NadbRub", "RadioBox_NadbKolKl"})
        AddRadio(modeRow, name);
    Body(service)->addWidget(modes);
    AddLabel(Body(service), "Label_MetdRashObs");
    auto* base = new QWidget(service);
    base->setObjectName(QStringLiteral("Panel_MetdRashObs"));
    auto* baseCol = new QVBoxLayout(base);
    baseCol->setContentsMargins(0, 0, 0, 0);
    AddRadio(baseCol, "Radio_MetdRashObs1");
    AddRadio(baseCol, "Radio_MetdRashObs2");
    Body(service)->addWidget(base);
    for (const char* name : {"CheckBox_IspObsluzOf", "CheckBox_IzmNadbObsluz", "CheckBox_NadbObslu_NV"})
        AddCheck(Body(service), name);
    QGroupBox* colours = AddGroup(c3, "GroupBox_CvStol");
    AddLabel(Body(colours), "Label_CvStol");
    for (const char* name : {"ColorButton_Neopl", "ColorButton_PslPetServis", "ColorButton_PslPet"})
        AddColor(Body(colours), name);
    for (const char* name : {"CheckBox_SoobKyh", "CheckBox_SoobBuhg", "CheckBox_UbrKnOpl"})
        AddCheck(c3, name);
    FinishSettingsPage(f);
}

namespace {

void IspSensorClick(QWidget* root) {
    const bool on = TickedIn(root, "CheckBox_IspSensor");
    EnableIn(root, {"CheckBox_Kursor", "CheckBox_EkranKL", "Label_ProzKl", "SpinEdit_ProzKl"}, on);
    if (!on)
        SetTickedIn(root, "CheckBox_Kursor", true);
}

void IspStrihClick(QWidget* root) {
    EnableIn(root, {"Label_KolCfVK", "SpinEdit_KolCfVK", "Label_CtepVes", "SpinEdit_CtepVes", "Check_IspRFID_BL"},
             TickedIn(root, "CheckBox_IspStrih"));
}

void PayCardClick(QWidget* root) {
    EnableIn(root, {"Label_KodVal", "Edit_KodVal", "Button_PayCARD"},
             TickedIn(root, "Check_IspPayCARD") && TickedIn(root, "CheckBox_IspSposOpl"));
}

void SposOplClick(QWidget* root) {
    EnableIn(root, "Check_IspPayCARD", TickedIn(root, "CheckBox_IspSposOpl"));
    PayCardClick(root);
}

// Reservations: the colour, the password box and the minutes only while
// reservations are used; the password itself only with its box ticked too.
void IspBronStolClick(QWidget* root) {
    const bool on = TickedIn(root, "CheckBox_IspBronStol");
    EnableIn(root,
             {"ColorButton_CvBron", "CheckBox_ParolBron", "SpinEdit_PredBron", "Label_PredBron", "Label_PredBronM"},
             on);
    EnableIn(root, "Password_ParolBron", on && TickedIn(root, "CheckBox_ParolBron"));
}

void IspDostavkaClick(QWidget* root) { EnableIn(root, "ColorButton_Dostavka", TickedIn(root, "CheckBox_IspDostavka")); }

void KlientClick(QWidget* root) {
    const bool on = TickedIn(root, "CheckBox_Klient");
    EnableIn(root, {"StdLabel_Klient", "SpinEdit_Klient"}, on);
    EnableIn(root, "RadioBox_NadbKolKl", on && TickedIn(root, "CheckBox_NadbObsluz"));
}

void AutVihClick(QWidget* root) {
    EnableIn(root, {"SpinEdit_AutVihStolsI", "Label_AutVihStols"},
             TickedIn(root, "CheckBox_AutVihStols") && TickedIn(root, "CheckBox_IspCvOfPar") &&
                 TickedIn(root, "Panel_IspDanBO"));
}

void IspCvOfParClick(QWidget* root) {
    const bool on = TickedIn(root, "CheckBox_IspCvOfPar");
    EnableIn(root, "Edit_IspCvOfPar", on);
    EnableIn(root, {"CheckBox_AutVihStols", "CheckBox_VihPechChek"}, on && TickedIn(root, "Panel_IspDanBO"));
    AutVihClick(root);
}

void PokStoliClick(QWidget* root) {
    EnableIn(root, {"Check_PokStoliBO", "Button_PokStoli"}, TickedIn(root, "Check_PokStoli"));
}

void FontButtonsClick(QWidget* root) {
    const bool standard = TickedIn(root, "Check_IspFontUmolt");
    const bool separate = TickedIn(root, "CheckBox_PokOtdeItogo");
    EnableIn(root, {"ButtonShrTipBl", "ButtonShrNamBl", "ButtonShrZakaz"}, !standard);
    EnableIn(root, "CheckBox_VidItogSum", !standard && !separate);
    EnableIn(root, "ButtonShrItogo", !standard && !separate && TickedIn(root, "CheckBox_VidItogSum"));
}

void NeSumClick(QWidget* root) {
    EnableIn(root, {"SpinEdit_NeSumBlDoZkI", "Label_NeSumBlDoZk"}, TickedIn(root, "CheckBox_NeSumBlDoZk"));
}

void IfBOClick(QWidget* root) {
    EnableIn(root, {"ColorButton_K2", "ColorButton_B2", "ColorButton_O2", "ColorButton_Ks2"},
             TickedIn(root, "CheckBox_IfBO"));
}

void IPrimClick(QWidget* root) {
    EnableIn(root, {"ColorButton_IPrimIP", "ColorButton_IPrimIV", "ColorButton_IPrimGotov", "ColorButton_IPrimPodano"},
             TickedIn(root, "CheckBox_IPrim"));
}

void MetdRashEnable(QWidget* root) {
    EnableIn(root, {"Label_MetdRashObs", "Radio_MetdRashObs1", "Radio_MetdRashObs2"},
             TickedIn(root, "CheckBox_NadbObsluz") && TickedIn(root, "RadioBox_NadbProc"));
}

void NadbObsluzClick(QWidget* root) {
    const bool on = TickedIn(root, "CheckBox_NadbObsluz");
    EnableIn(root,
             {"SpinEdit_NadbObsluz", "RadioBox_NadbProc", "RadioBox_NadbRub", "CheckBox_IzmNadbObsluz",
              "CheckBox_NadbObslu_NV", "CheckBox_IspObsluzOf"},
             on);
    MetdRashEnable(root);
    EnableIn(root, "RadioBox_NadbKolKl", on && TickedIn(root, "CheckBox_Klient"));
}

// The service-charge radios: the mode is taken over at once; in percent mode
// the box takes whole numbers up to 100 (above 100 becomes 10), otherwise
// decimals without an upper limit.
void NadbRadioClick(QWidget* root) {
    if (TickedIn(root, "RadioBox_NadbProc"))
        TheSettings().NadbRub = 1;
    else if (TickedIn(root, "RadioBox_NadbRub"))
        TheSettings().NadbRub = 0;
    else if (TickedIn(root, "RadioBox_NadbKolKl"))
        TheSettings().NadbRub = 2;
    if (auto* box = root->findChild<QDoubleSpinBox*>(QStringLiteral("SpinEdit_NadbObsluz"))) {
        double value = box->value();
        if (TheSettings().NadbRub == 1) {
            value = std::trunc(value);
            if (value > 100)
                value = 10;
            box->setDecimals(0);
            box->setRange(0, 100);
        } else {
            box->setDecimals(2);
            box->setRange(0, 1e9);
        }
        box->setValue(value);
        box->update();
    }
    MetdRashEnable(root);
}

QFont ListFont(HallLink::List list) {
    if (HallLink* hall = HallLinkService())
        return hall->listFont(list);
    return QApplication::font();
}

void FontButtonClick(QWidget* root, const char* button) {
    QString title;
    if (auto* b = root->findChild<QPushButton*>(QString::fromLatin1(button)))
        title = b->text();
    Settings& s = TheSettings();
    if (qstrcmp(button, "ButtonShrTipBl") == 0)
        ChooseHallFont(title, ListFont(HallLink::List::Types), s.FonTipBl);
    else if (qstrcmp(button, "ButtonShrNamBl") == 0)
        ChooseHallFont(title, ListFont(HallLink::List::Dishes), s.FonNamBl);
    else if (qstrcmp(button, "ButtonShrZakaz") == 0)
        ChooseHallFont(title, ListFont(HallLink::List::Order), s.FonZakaz);
    else
        ChooseHallFont(title, FonToQFont(s.FonItogo, QApplication::font()), s.FonItogo);
}
// The staff list follows its group's box; greyed, it names the box.
// The table buttons' colours and font size follow at once.
void IspFonStolClick(QWidget* root) {
    if (HallLink* hall = HallLinkService())
        hall->tableColoursClicked(TickedIn(root, "Check_IspFonStol"));
}

void UmenRazmSriftBClick(QWidget* root) {
    if (HallLink* hall = HallLinkService())
        hall->smallerTableFontClicked(TickedIn(root, "Check_UmenRazmSriftB"));
}

void StaffListRule(QWidget* root) {
    EnableByOption(FindIn(root, "StaffPanel"), TickedIn(root, "Panel_IspDanBO"), 182, 197);
}
} // namespace

void ConnectHallHandlers(QWidget* root) {
    auto onToggle = [root](const char* name, std::function<void()> handler) {
        QWidget* w = FindIn(root, name);
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            QObject::connect(b, &QAbstractButton::toggled, root, handler);
        if (auto* g = qobject_cast<QGroupBox*>(w))
            QObject::connect(g, &QGroupBox::toggled, root, handler);
    };
    onToggle("CheckBox_IspSensor", [root] { IspSensorClick(root); });
    for (const char* n : {"CheckBox_IspStrih", "CheckBox_ZaprDobOtdel", "CheckBox_DobBlKol"})
        onToggle(n, [root] { IspStrihClick(root); });
    onToggle("CheckBox_IspSposOpl", [root] { SposOplClick(root); });
    onToggle("Check_IspPayCARD", [root] { PayCardClick(root); });
    onToggle("CheckBox_Klient", [root] { KlientClick(root); });
    for (const char* n : {"CheckBox_IspBronStol", "CheckBox_ParolBron"})
        onToggle(n, [root] { IspBronStolClick(root); });
    onToggle("CheckBox_IspDostavka", [root] { IspDostavkaClick(root); });
    onToggle("CheckBox_IspCvOfPar", [root] { IspCvOfParClick(root); });
    onToggle("Panel_IspDanBO", [root] {
        IspCvOfParClick(root);
        StaffListRule(root);
    });
    onToggle("CheckBox_AutVihStols", [root] { AutVihClick(root); });
    onToggle("Check_PokStoli", [root] { PokStoliClick(root); });
    onToggle("CheckBox_IspFotoBl", [] { HallBoxesClicked(); });
    ConnectButton(root, "Button_PokStoli", [] {
        if (HallLink* hall = HallLinkService())
            hall->showTablesClicked();
    });
    for (const char* n : {"Check_IspFontUmolt", "CheckBox_VidItogSum", "CheckBox_PokOtdeItogo"})
        onToggle(n, [root] { FontButtonsClick(root); });
    onToggle("CheckBox_NeSumBlDoZk", [root] { NeSumClick(root); });
    for (const char* n : {"CheckBox_IfBO", "CheckBox_IspGridLine"})
        onToggle(n, [root] { IfBOClick(root); });
    onToggle("CheckBox_IPrim", [root] { IPrimClick(root); });
    onToggle("CheckBox_NadbObsluz", [root] { NadbObsluzClick(root); });
    onToggle("Check_IspFonStol", [root] { IspFonStolClick(root); });
    onToggle("Check_UmenRazmSriftB", [root] { UmenRazmSriftBClick(root); });
    if (QAbstractButton* box = ThePageDeviceControls().Check_IspDispPok)
        QObject::connect(box, &QAbstractButton::toggled, root, [] { DeviceBoxesClicked(); });
    ConnectButton(root, "Button_NastrDriverDP", [] {
        if (CashdeskSetup* cash = CashdeskSetupService())
            cash->setUpCustomerDisplay();
    });
    ConnectButton(root, "Button_PayCARD", [] {
        if (CashdeskSetup* cash = CashdeskSetupService())
            cash->setUpCardTerminal();
    });
    for (const char* n :
         {"RadioBox_NadbProc", "RadioBox_NadbRub", "RadioBox_NadbKolKl", "Radio_MetdRashObs1", "Radio_MetdRashObs2"})
        if (auto* r = root->findChild<QRadioButton*>(QString::fromLatin1(n)))
            QObject::connect(r, &QRadioButton::clicked, root, [root] { NadbRadioClick(root); });
    for (const char* n : {"ButtonShrTipBl", "ButtonShrNamBl", "ButtonShrZakaz", "ButtonShrItogo"})
        if (auto* b = root->findChild<QPushButton*>(QString::fromLatin1(n)))
            QObject::connect(b, &QPushButton::clicked, root, [root, n] { FontButtonClick(root, n); });
}

void RunHallHandlers(QWidget* root) {
    IspSensorClick(root);
    IspStrihClick(root);
    SposOplClick(root);
    KlientClick(root);
    IspBronStolClick(root);
    IspDostavkaClick(root);
    IspCvOfParClick(root);
    StaffListRule(root);
    PokStoliClick(root);
    HallBoxesClicked();
    FontButtonsClick(root);
    NeSumClick(root);
    IfBOClick(root);
    IPrimClick(root);
    NadbObsluzClick(root);
    IspFonStolClick(root);
    UmenRazmSriftBClick(root);
    DeviceBoxesClicked();
    // Ticking the stored service-charge radio runs its handler too.
    if (TickedIn(root, "RadioBox_NadbProc") || TickedIn(root, "RadioBox_NadbRub") ||
        TickedIn(root, "RadioBox_NadbKolKl"))
        NadbRadioClick(root);
}
