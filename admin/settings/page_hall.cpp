// The Bartender / waiter page of the settings (TabSheet_NBO): devices, touch
// screen, barcodes, workers, guests, tables, fonts, colours, payment,
// delivery, reservations and the service charge.
#include "admin/settings/settings_pages.h"

#include "admin/settings/font_dialog.h"
#include "admin/settings/page_controls.h"
#include "admin/settings/settings_controls.h"
#include "admin/settings/settings_page.h"
#include "core/settings/settings.h"
#include "admin/staff/staff_list.h"
#include "shell/services.h"
#include "shell/enable_by_option.h"
#include "shell/main_window.h"
#include "shell/touch_input.h"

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

// Builds the Bartender / waiter page as four columns of option groups. Each control a later rule
// must reach is stored in the page's HallPageControls record, and the customer-display controls go
// in the shared device record. The rules in the anonymous namespace read those stored controls
// through TheHallPage and enable or grey dependent controls from the ticks of their parent boxes.
// ConnectHallHandlers ties each rule to the toggles or clicks of the boxes it reads, and
// RunHallHandlers runs them all once so the page matches the loaded ticks. Both read the record
// that only this build fills, so the build has to come first.
void BuildHallPage(QWidget* page) {
    // Resets the record to a fresh HallPageControls before filling it, so any member not set below
    // is left empty rather than pointing at controls from an earlier build.
    HallPageControls& h = ThePageControls().hall = HallPageControls{};
    // The frame holds four column layouts, columns[0] to columns[3], which are filled in order
    // below.
    SettingsPageFrame f = MakeSettingsPage(page, 4);
    QBoxLayout* c0 = f.columns[0];
    QGroupBox* display = AddGroup(c0, "GroupBox_DispPok");
    // The customer-display controls belong to the shared device record, not the hall record,
    // because DeviceBoxesClicked and the driver-setup button read them from there.
    PageDeviceControls& device = ThePageDeviceControls();
    device.Check_IspDispPok = AddCheck(Body(display), "Check_IspDispPok");
    QBoxLayout* row = AddRow(Body(display));
    device.Radio_VibDispPok0 = AddRadio(row, "Radio_VibDispPok0", QStringLiteral("АТОЛ"));
    device.Radio_VibDispPok1 = AddRadio(row, "Radio_VibDispPok1", QStringLiteral("Штрих-М"));
    device.Button_NastrDriverDP = AddButton(row, "Button_NastrDriverDP");
    QGroupBox* touch = AddGroup(c0, "GroupBox_Sensor");
    h.CheckBox_IspSensor = AddCheck(Body(touch), "CheckBox_IspSensor");
    h.CheckBox_Kursor = AddCheck(Body(touch), "CheckBox_Kursor");
    h.CheckBox_EkranKL = AddCheck(Body(touch), "CheckBox_EkranKL");
    row = AddRow(Body(touch));
    h.Label_ProzKl = AddLabel(row, "Label_ProzKl");
    h.SpinEdit_ProzKl = AddSpin(row, "SpinEdit_ProzKl");
    QGroupBox* barcode = AddGroup(c0, "GroupBox_Strih");
    h.CheckBox_IspStrih = AddCheck(Body(barcode), "CheckBox_IspStrih");
    row = AddRow(Body(barcode));
    h.Label_KolCfVK = AddLabel(row, "Label_KolCfVK");
    h.SpinEdit_KolCfVK = AddSpin(row, "SpinEdit_KolCfVK");
    row = AddRow(Body(barcode));
    h.Label_CtepVes = AddLabel(row, "Label_CtepVes");
    h.SpinEdit_CtepVes = AddSpin(row, "SpinEdit_CtepVes");
    h.Check_IspRFID_BL = AddCheck(Body(barcode), "Check_IspRFID_BL");
    h.CheckBox_ZaprDobOtdel = AddCheck(Body(barcode), "CheckBox_ZaprDobOtdel");
    h.CheckBox_DobBlKol = AddCheck(Body(barcode), "CheckBox_DobBlKol");
    // The trailing true makes this group one whose own tick is read: the worker rules and
    // StaffListRule test IsTicked(Panel_IspDanBO).
    QGroupBox* workers = h.Panel_IspDanBO = AddGroup(c0, "Panel_IspDanBO", QString(), true);
    h.CheckBox_IspCvOfPar = AddCheck(Body(workers), "CheckBox_IspCvOfPar");
    // Created without being kept in the record, because no rule on this page reads
    // CheckBox_IspCvOf.
    AddCheck(Body(workers), "CheckBox_IspCvOf");
    h.CheckBox_AutVihStols = AddCheck(Body(workers), "CheckBox_AutVihStols");
    row = AddRow(Body(workers));
    h.SpinEdit_AutVihStolsI = AddSpin(row, "SpinEdit_AutVihStolsI");
    h.Label_AutVihStols = AddLabel(row, "Label_AutVihStols");
    h.CheckBox_VihPechChek = AddCheck(Body(workers), "CheckBox_VihPechChek");
    // These two boxes are also left out of the record, because no rule here reads them.
    for (const char* name : {"CheckBox_NeOchRab", "CheckBox_ZaprKasZakz"})
        AddCheck(Body(workers), name);
    // The staff list with its editors (the staff panel) takes its place here.

    QBoxLayout* c1 = f.columns[1];
    QGroupBox* guests = AddGroup(c1, "GroupBox_Klient");
    h.CheckBox_Klient = AddCheck(Body(guests), "CheckBox_Klient");
    row = AddRow(Body(guests));
    h.StdLabel_Klient = AddLabel(row, "StdLabel_Klient");
    h.SpinEdit_Klient = AddSpin(row, "SpinEdit_Klient");
    row = AddRow(c1);
    AddLabel(row, "Label_NadZ");
    h.Edit_NadZ = AddEdit(row, "Edit_NadZ");
    row = AddRow(c1);
    AddLabel(row, "Label_KolStolik");
    h.SpinEdit_KolStolik = AddSpin(row, "SpinEdit_KolStolik");
    QGroupBox* tables = AddGroup(c1, "GroupBox_Stoli");
    h.Check_PokStoli = AddCheck(Body(tables), "Check_PokStoli");
    h.Button_PokStoli = AddButton(Body(tables), "Button_PokStoli");
    h.Check_PokStoliBO = AddCheck(Body(tables), "Check_PokStoliBO");
    QGroupBox* extra = AddGroup(c1, "Panel_IspDopStol", QString(), true);
    h.Check_IspFonStol = AddCheck(Body(extra), "Check_IspFonStol");
    row = AddRow(Body(extra));
    h.Check_UmenRazmSriftB = AddCheck(row, "Check_UmenRazmSriftB");
    h.SpinEdit_UmenRazmSrift = AddSpin(row, "SpinEdit_UmenRazmSrift");
    h.Label_UmenRazmSrift = AddLabel(row, "Label_UmenRazmSrift");
    AddCheck(Body(extra), "CheckBox_ZapOBStol");
    // The hall's table list with its editors has its place here.
    if (QWidget* tables = HallLinkService() ? HallLinkService()->tableListPanel() : nullptr) {
        // Stored so the panel taken from the hall link can be reached again through the page's
        // record.
        h.tableListPanel = tables;
        // Reparented into the extra-tables group so that it shows and is laid out inside that
        // group's body.
        tables->setParent(extra);
        // Keeps at least 160 pixels of height for the list inside the group.
        tables->setMinimumHeight(160);
        Body(extra)->addWidget(tables);
        tables->show();
    }
    QGroupBox* pictures = AddGroup(c1, "GroupBox_FotoBl");
    h.CheckBox_IspFotoBl = AddCheck(Body(pictures), "CheckBox_IspFotoBl");
    h.CheckBox_IspFotoBl_Naim = AddCheck(Body(pictures), "CheckBox_IspFotoBl_Naim");
    h.CheckBox_IspGridLine = AddCheck(Body(pictures), "CheckBox_IspGridLine");
    QGroupBox* fonts = AddGroup(c1, "GroupBox_Shrift");
    h.Check_IspFontUmolt = AddCheck(Body(fonts), "Check_IspFontUmolt");
    h.ButtonShrTipBl = AddButton(Body(fonts), "ButtonShrTipBl");
    h.ButtonShrNamBl = AddButton(Body(fonts), "ButtonShrNamBl");
    h.ButtonShrZakaz = AddButton(Body(fonts), "ButtonShrZakaz");
    h.CheckBox_VidItogSum = AddCheck(Body(fonts), "CheckBox_VidItogSum");
    h.ButtonShrItogo = AddButton(Body(fonts), "ButtonShrItogo");
    h.CheckBox_PokOtdeItogo = AddCheck(Body(fonts), "CheckBox_PokOtdeItogo");
    QGroupBox* click = AddGroup(c1, "GroupBox_KolKlik");
    AddLabel(Body(click), "Label_KolKlik");
    row = AddRow(Body(click));
    AddRadio(row, "RadioBox_KolKlik1");
    AddRadio(row, "RadioBox_KolKlik2");
    // Placed straight in the column rather than in a group; NeSumClick enables the spin box and
    // label on the next row from this tick.
    h.CheckBox_NeSumBlDoZk = AddCheck(c1, "CheckBox_NeSumBlDoZk");
    row = AddRow(c1);
    h.SpinEdit_NeSumBlDoZkI = AddSpin(row, "SpinEdit_NeSumBlDoZkI");
    h.Label_NeSumBlDoZk = AddLabel(row, "Label_NeSumBlDoZk");

    QBoxLayout* c2 = f.columns[2];
    QGroupBox* roles = AddGroup(c2, "GroupBox_IfBO");
    h.CheckBox_IfBO = AddCheck(Body(roles), "CheckBox_IfBO");
    h.ColorButton_K2 = AddColor(Body(roles), "ColorButton_K2");
    h.ColorButton_B2 = AddColor(Body(roles), "ColorButton_B2");
    h.ColorButton_O2 = AddColor(Body(roles), "ColorButton_O2");
    h.ColorButton_Ks2 = AddColor(Body(roles), "ColorButton_Ks2");
    QGroupBox* notes = AddGroup(c2, "GroupBox_IPrim");
    h.CheckBox_IPrim = AddCheck(Body(notes), "CheckBox_IPrim");
    h.ColorButton_IPrimIP = AddColor(Body(notes), "ColorButton_IPrimIP");
    h.ColorButton_IPrimIV = AddColor(Body(notes), "ColorButton_IPrimIV");
    h.ColorButton_IPrimGotov = AddColor(Body(notes), "ColorButton_IPrimGotov");
    h.ColorButton_IPrimPodano = AddColor(Body(notes), "ColorButton_IPrimPodano");
    QGroupBox* pay = AddGroup(c2, "GroupBox_SposOpl");
    h.CheckBox_IspSposOpl = AddCheck(Body(pay), "CheckBox_IspSposOpl");
    h.Check_IspPayCARD = AddCheck(Body(pay), "Check_IspPayCARD");
    row = AddRow(Body(pay));
    h.Label_KodVal = AddLabel(row, "Label_KodVal");
    h.Edit_KodVal = AddEdit(row, "Edit_KodVal");
    // The currency code box is narrowed to 60 pixels so the card-setup button fits on the same
    // row.
    h.Edit_KodVal->setMaximumWidth(60);
    h.Button_PayCARD = AddButton(row, "Button_PayCARD");
    row = AddRow(c2);
    h.CheckBox_IspDostavka = AddCheck(row, "CheckBox_IspDostavka");
    h.ColorButton_Dostavka = AddColor(row, "ColorButton_Dostavka");
    QGroupBox* booking = AddGroup(c2, "GroupBox_Bron");
    row = AddRow(Body(booking));
    h.CheckBox_IspBronStol = AddCheck(row, "CheckBox_IspBronStol");
    h.ColorButton_CvBron = AddColor(row, "ColorButton_CvBron");
    row = AddRow(Body(booking));
    h.CheckBox_ParolBron = AddCheck(row, "CheckBox_ParolBron");
    h.Password_ParolBron = AddEdit(row, "Password_ParolBron");
    row = AddRow(Body(booking));
    h.Label_PredBron = AddLabel(row, "Label_PredBron");
    h.SpinEdit_PredBron = AddSpin(row, "SpinEdit_PredBron");
    h.Label_PredBronM = AddLabel(row, "Label_PredBronM");
    AddCheck(c2, "CheckBox_DobCenaLB");

    QBoxLayout* c3 = f.columns[3];
    QGroupBox* service = AddGroup(c3, "GroupBox_Obsluz");
    h.CheckBox_NadbObsluz = AddCheck(Body(service), "CheckBox_NadbObsluz");
    h.SpinEdit_NadbObsluz = AddRealSpin(Body(service), "SpinEdit_NadbObsluz");
    auto* modes = new QWidget(service); // the three charge radios, exclusive among themselves
    // The three charge radios get their own parent widget so Qt's automatic exclusivity among
    // sibling radios keeps them one choice, apart from the method radios below.
    modes->setObjectName(QStringLiteral("Panel_NadbRub"));
    auto* modeRow = new QHBoxLayout(modes);
    modeRow->setContentsMargins(0, 0, 0, 0);
    h.RadioBox_NadbProc = AddRadio(modeRow, "RadioBox_NadbProc");
    h.RadioBox_NadbRub = AddRadio(modeRow, "RadioBox_NadbRub");
    h.RadioBox_NadbKolKl = AddRadio(modeRow, "RadioBox_NadbKolKl");
    Body(service)->addWidget(modes);
    h.Label_MetdRashObs = AddLabel(Body(service), "Label_MetdRashObs");
    // A second parent widget, so that Radio_MetdRashObs1 and Radio_MetdRashObs2 form their own
    // exclusive pair and do not join the charge-mode radios.
    auto* base = new QWidget(service);
    base->setObjectName(QStringLiteral("Panel_MetdRashObs"));
    auto* baseCol = new QVBoxLayout(base);
    baseCol->setContentsMargins(0, 0, 0, 0);
    h.Radio_MetdRashObs1 = AddRadio(baseCol, "Radio_MetdRashObs1");
    h.Radio_MetdRashObs2 = AddRadio(baseCol, "Radio_MetdRashObs2");
    Body(service)->addWidget(base);
    h.CheckBox_IspObsluzOf = AddCheck(Body(service), "CheckBox_IspObsluzOf");
    h.CheckBox_IzmNadbObsluz = AddCheck(Body(service), "CheckBox_IzmNadbObsluz");
    h.CheckBox_NadbObslu_NV = AddCheck(Body(service), "CheckBox_NadbObslu_NV");
    QGroupBox* colours = AddGroup(c3, "GroupBox_CvStol");
    AddLabel(Body(colours), "Label_CvStol");
    for (const char* name : {"ColorButton_Neopl", "ColorButton_PslPetServis", "ColorButton_PslPet"})
        AddColor(Body(colours), name);
    h.CheckBox_SoobKyh = AddCheck(c3, "CheckBox_SoobKyh");
    h.CheckBox_SoobBuhg = AddCheck(c3, "CheckBox_SoobBuhg");
    AddCheck(c3, "CheckBox_UbrKnOpl");
    // Called once every column has been filled.
    FinishSettingsPage(f);
    // On a touch screen the reservations' password is typed on the PIN pad.
    AttachPinPad(h.Password_ParolBron);
}

namespace {
// Every rule below reads the controls through this accessor, so the rules see whatever the last
// BuildHallPage stored.
const HallPageControls& TheHallPage() { return ThePageControls().hall; }

// Unticking the touch-screen box greys the cursor, keyboard and percent controls and also forces
// the Kursor box ticked. Ticking it again only enables them and leaves their ticks as they are.
void IspSensorClick() {
    const HallPageControls& h = TheHallPage();
    const bool on = IsTicked(h.CheckBox_IspSensor);
    EnableAll({h.CheckBox_Kursor, h.CheckBox_EkranKL, h.Label_ProzKl, h.SpinEdit_ProzKl}, on);
    if (!on)
        SetTicked(h.CheckBox_Kursor, true);
}

// Besides IspStrih, this rule is also connected to the ZaprDobOtdel and DobBlKol toggles, but it
// reads only IspStrih and does not grey those two boxes.
void IspStrihClick() {
    const HallPageControls& h = TheHallPage();
    EnableAll({h.Label_KolCfVK, h.SpinEdit_KolCfVK, h.Label_CtepVes, h.SpinEdit_CtepVes, h.Check_IspRFID_BL},
              IsTicked(h.CheckBox_IspStrih));
}

// The card options need both ticks. For example, with Check_IspPayCARD ticked and
// CheckBox_IspSposOpl unticked, the code box, its label and the card button are all greyed.
void PayCardClick() {
    const HallPageControls& h = TheHallPage();
    EnableAll({h.Label_KodVal, h.Edit_KodVal, h.Button_PayCARD},
              IsTicked(h.Check_IspPayCARD) && IsTicked(h.CheckBox_IspSposOpl));
}

// Enables the card box from the pay-method tick first, then reruns PayCardClick, because the card
// controls depend on the pay-method box as well.
void SposOplClick() {
    EnableAll({TheHallPage().Check_IspPayCARD}, IsTicked(TheHallPage().CheckBox_IspSposOpl));
    PayCardClick();
}

// Reservations: the colour, the password box and the minutes only while
// reservations are used; the password itself only with its box ticked too.
void IspBronStolClick() {
    const HallPageControls& h = TheHallPage();
    const bool on = IsTicked(h.CheckBox_IspBronStol);
    EnableAll({h.ColorButton_CvBron, h.CheckBox_ParolBron, h.SpinEdit_PredBron, h.Label_PredBron, h.Label_PredBronM},
              on);
    EnableAll({h.Password_ParolBron}, on && IsTicked(h.CheckBox_ParolBron));
}

void IspDostavkaClick() {
    EnableAll({TheHallPage().ColorButton_Dostavka}, IsTicked(TheHallPage().CheckBox_IspDostavka));
}

// The per-guest charge radio needs both the guests box and the service-charge box. NadbObsluzClick
// uses the same expression, so toggling either box gives the same state.
void KlientClick() {
    const HallPageControls& h = TheHallPage();
    const bool on = IsTicked(h.CheckBox_Klient);
    EnableAll({h.StdLabel_Klient, h.SpinEdit_Klient}, on);
    EnableAll({h.RadioBox_NadbKolKl}, on && IsTicked(h.CheckBox_NadbObsluz));
}

// The automatic table-exit minutes need three ticks: the exit box, the worker-password box and the
// workers group itself.
void AutVihClick() {
    const HallPageControls& h = TheHallPage();
    EnableAll({h.SpinEdit_AutVihStolsI, h.Label_AutVihStols},
              IsTicked(h.CheckBox_AutVihStols) && IsTicked(h.CheckBox_IspCvOfPar) && IsTicked(h.Panel_IspDanBO));
}

// Handles the worker-password box: the staff panel's password box follows it alone, while the exit
// and receipt boxes also need the workers group ticked.
void IspCvOfParClick() {
    const HallPageControls& h = TheHallPage();
    const bool on = IsTicked(h.CheckBox_IspCvOfPar);
    // The worker's password box of the staff panel.
    if (StaffWidgets* staff = TheStaffWidgets())
        EnableAll({staff->Edit_IspCvOfPar}, on);
    EnableAll({h.CheckBox_AutVihStols, h.CheckBox_VihPechChek}, on && IsTicked(h.Panel_IspDanBO));
    // Rerun last, because the minutes' spin box reads the same two ticks as the boxes just
    // enabled.
    AutVihClick();
}

void PokStoliClick() {
    const HallPageControls& h = TheHallPage();
    EnableAll({h.Check_PokStoliBO, h.Button_PokStoli}, IsTicked(h.Check_PokStoli));
}

// Example: with the standard font unticked, the separate total unticked and VidItogSum ticked, all
// four font buttons are enabled. Ticking PokOtdeItogo then greys VidItogSum and ButtonShrItogo
// together.
void FontButtonsClick() {
    const HallPageControls& h = TheHallPage();
    const bool standard = IsTicked(h.Check_IspFontUmolt);
    const bool separate = IsTicked(h.CheckBox_PokOtdeItogo);
    EnableAll({h.ButtonShrTipBl, h.ButtonShrNamBl, h.ButtonShrZakaz}, !standard);
    EnableAll({h.CheckBox_VidItogSum}, !standard && !separate);
    EnableAll({h.ButtonShrItogo}, !standard && !separate && IsTicked(h.CheckBox_VidItogSum));
}

void NeSumClick() {
    const HallPageControls& h = TheHallPage();
    EnableAll({h.SpinEdit_NeSumBlDoZkI, h.Label_NeSumBlDoZk}, IsTicked(h.CheckBox_NeSumBlDoZk));
}

// This rule is also connected to the IspGridLine toggle, but it reads only CheckBox_IfBO.
void IfBOClick() {
    const HallPageControls& h = TheHallPage();
    EnableAll({h.ColorButton_K2, h.ColorButton_B2, h.ColorButton_O2, h.ColorButton_Ks2}, IsTicked(h.CheckBox_IfBO));
}

void IPrimClick() {
    const HallPageControls& h = TheHallPage();
    EnableAll({h.ColorButton_IPrimIP, h.ColorButton_IPrimIV, h.ColorButton_IPrimGotov, h.ColorButton_IPrimPodano},
              IsTicked(h.CheckBox_IPrim));
}

// The method radios and their label apply only in percent mode, so they need both the charge box
// ticked and RadioBox_NadbProc ticked.
void MetdRashEnable() {
    const HallPageControls& h = TheHallPage();
    EnableAll({h.Label_MetdRashObs, h.Radio_MetdRashObs1, h.Radio_MetdRashObs2},
              IsTicked(h.CheckBox_NadbObsluz) && IsTicked(h.RadioBox_NadbProc));
}

// The per-guest radio is left out of the first list and set last, because it also needs the guests
// box ticked.
void NadbObsluzClick() {
    const HallPageControls& h = TheHallPage();
    const bool on = IsTicked(h.CheckBox_NadbObsluz);
    EnableAll({h.SpinEdit_NadbObsluz, h.RadioBox_NadbProc, h.RadioBox_NadbRub, h.CheckBox_IzmNadbObsluz,
               h.CheckBox_NadbObslu_NV, h.CheckBox_IspObsluzOf},
              on);
    // Rerun because the method radios depend on the charge box just read.
    MetdRashEnable();
    EnableAll({h.RadioBox_NadbKolKl}, on && IsTicked(h.CheckBox_Klient));
}

// The service-charge radios: the mode is taken over at once; in percent mode
// the box takes whole numbers up to 100 (above 100 becomes 10), otherwise
// decimals without an upper limit.
void NadbRadioClick() {
    const HallPageControls& h = TheHallPage();
    // Maps the ticked radio to NadbRub: percent gives 1, rubles gives 0, per guest gives 2. With
    // no radio ticked, the stored mode is left as it was.
    if (IsTicked(h.RadioBox_NadbProc))
        TheSettings().NadbRub = 1;
    else if (IsTicked(h.RadioBox_NadbRub))
        TheSettings().NadbRub = 0;
    else if (IsTicked(h.RadioBox_NadbKolKl))
        TheSettings().NadbRub = 2;
    // The value is read before setDecimals and setRange, so neither one rounds or clamps it before
    // the rule below has seen it.
    if (QDoubleSpinBox* box = h.SpinEdit_NadbObsluz) {
        double value = box->value();
        if (TheSettings().NadbRub == 1) {
            // Examples: in percent mode 12.75 becomes 12, and 150.5 becomes 150, which is above
            // 100 and so is replaced by 10.
            value = std::trunc(value);
            if (value > 100)
                value = 10;
            box->setDecimals(0);
            box->setRange(0, 100);
        } else {
            box->setDecimals(2);
            box->setRange(0, 1e9);
        }
        // Written back after the new range is set, so QDoubleSpinBox clamps it into that range.
        // Switching back from 10 percent to rubles gives 10.00.
        box->setValue(value);
        box->update();
    }
    // Also reached from the method radios' clicks, where the charge mode is simply read again from
    // the charge radios.
    MetdRashEnable();
}

// Falls back to the application font when there is no hall link service, so the font chooser
// always has a starting font.
QFont ListFont(HallLink::List list) {
    if (HallLink* hall = HallLinkService())
        return hall->listFont(list);
    return QApplication::font();
}

// The table buttons' colours and font size follow at once.
void IspFonStolClick() {
    // Without a hall link service, the tick has no immediate effect here.
    if (HallLink* hall = HallLinkService())
        hall->tableColoursClicked(IsTicked(TheHallPage().Check_IspFonStol));
}

// The smaller font's size is set only with the box ticked.
void UmenRazmSriftBClick() {
    const HallPageControls& h = TheHallPage();
    EnableAll({h.SpinEdit_UmenRazmSrift, h.Label_UmenRazmSrift}, IsTicked(h.Check_UmenRazmSriftB));
}

// The staff list follows its group's box; greyed, it names the box.
void StaffListRule() {
    // The staff panel may not exist, in which case null is passed in its place.
    StaffWidgets* staff = TheStaffWidgets();
    EnableByOption(staff ? staff->StaffPanel : nullptr, IsTicked(TheHallPage().Panel_IspDanBO), 182, 197);
}
} // namespace

// Ties each rule to the toggles or clicks of the boxes it reads, with root passed to each
// connection. Should be called once after BuildHallPage, since it reads the stored controls.
void ConnectHallHandlers(QWidget* root) {
    const HallPageControls& h = TheHallPage();
    OnToggled(h.CheckBox_IspSensor, root, IspSensorClick);
    for (QWidget* box : {h.CheckBox_IspStrih.data(), h.CheckBox_ZaprDobOtdel.data(), h.CheckBox_DobBlKol.data()})
        OnToggled(box, root, IspStrihClick);
    OnToggled(h.CheckBox_IspSposOpl, root, SposOplClick);
    OnToggled(h.Check_IspPayCARD, root, PayCardClick);
    OnToggled(h.CheckBox_Klient, root, KlientClick);
    for (QWidget* box : {h.CheckBox_IspBronStol.data(), h.CheckBox_ParolBron.data()})
        OnToggled(box, root, IspBronStolClick);
    OnToggled(h.CheckBox_IspDostavka, root, IspDostavkaClick);
    OnToggled(h.CheckBox_IspCvOfPar, root, IspCvOfParClick);
    // Toggling the workers group runs both the worker-password rules and the staff-list rule,
    // because both read the group's tick.
    OnToggled(h.Panel_IspDanBO, root, [] {
        IspCvOfParClick();
        StaffListRule();
    });
    OnToggled(h.CheckBox_AutVihStols, root, AutVihClick);
    OnToggled(h.Check_PokStoli, root, PokStoliClick);
    OnToggled(h.CheckBox_IspFotoBl, root, HallBoxesClicked);
    OnClicked(h.Button_PokStoli, root, [] {
        if (HallLink* hall = HallLinkService())
            hall->showTablesClicked();
    });
    for (QWidget* box : {h.Check_IspFontUmolt.data(), h.CheckBox_VidItogSum.data(), h.CheckBox_PokOtdeItogo.data()})
        OnToggled(box, root, FontButtonsClick);
    OnToggled(h.CheckBox_NeSumBlDoZk, root, NeSumClick);
    for (QWidget* box : {h.CheckBox_IfBO.data(), h.CheckBox_IspGridLine.data()})
        OnToggled(box, root, IfBOClick);
    OnToggled(h.CheckBox_IPrim, root, IPrimClick);
    OnToggled(h.CheckBox_NadbObsluz, root, NadbObsluzClick);
    OnToggled(h.Check_IspFonStol, root, IspFonStolClick);
    OnToggled(h.Check_UmenRazmSriftB, root, UmenRazmSriftBClick);
    const PageDeviceControls& device = ThePageDeviceControls();
    OnToggled(device.Check_IspDispPok, root, DeviceBoxesClicked);
    // The driver button is stored under a wider type, so it is cast to a button; the cast gives
    // null when the stored control is not one.
    OnClicked(qobject_cast<QAbstractButton*>(device.Button_NastrDriverDP.data()), root, [] {
        if (CashdeskSetup* cash = CashdeskSetupService())
            cash->setUpCustomerDisplay();
    });
    OnClicked(h.Button_PayCARD, root, [] {
        if (CashdeskSetup* cash = CashdeskSetupService())
            cash->setUpCardTerminal();
    });
    // The method radios run the same handler, which reapplies the charge mode and the method
    // enables on each click.
    for (QRadioButton* radio : {h.RadioBox_NadbProc.data(), h.RadioBox_NadbRub.data(), h.RadioBox_NadbKolKl.data(),
                                h.Radio_MetdRashObs1.data(), h.Radio_MetdRashObs2.data()})
        OnClicked(radio, root, NadbRadioClick);
    // The helper takes a button, a pointer to a TFon member of Settings, and a function that
    // supplies the font to start from. It skips a null button. On each click it opens the chooser
    // titled with the button's text, so the starting font is worked out at click time.
    auto fontButton = [root](QPushButton* b, TFon Settings::*fon, std::function<QFont()> shown) {
        if (b)
            OnClicked(b, root, [b, fon, shown] { ChooseHallFont(b->text(), shown(), TheSettings().*fon); });
    };
    fontButton(h.ButtonShrTipBl, &Settings::FonTipBl, [] { return ListFont(HallLink::List::Types); });
    fontButton(h.ButtonShrNamBl, &Settings::FonNamBl, [] { return ListFont(HallLink::List::Dishes); });
    fontButton(h.ButtonShrZakaz, &Settings::FonZakaz, [] { return ListFont(HallLink::List::Order); });
    // The total's starting font comes from the stored FonItogo over the application font, because
    // it has no hall list to take a font from.
    fontButton(h.ButtonShrItogo, &Settings::FonItogo,
               [] { return FonToQFont(TheSettings().FonItogo, QApplication::font()); });
}

// Runs every rule once so that the enables match the ticks just loaded. NadbObsluzClick comes
// after KlientClick, and both set the per-guest radio by the same expression.
void RunHallHandlers(QWidget*) {
    IspSensorClick();
    IspStrihClick();
    SposOplClick();
    KlientClick();
    IspBronStolClick();
    IspDostavkaClick();
    IspCvOfParClick();
    StaffListRule();
    PokStoliClick();
    HallBoxesClicked();
    FontButtonsClick();
    NeSumClick();
    IfBOClick();
    IPrimClick();
    NadbObsluzClick();
    IspFonStolClick();
    UmenRazmSriftBClick();
    DeviceBoxesClicked();
    // Ticking the stored service-charge radio runs its handler too.
    const HallPageControls& h = TheHallPage();
    // Only when one of the charge radios is ticked; otherwise the spin box keeps the decimals and
    // range it was built with.
    if (IsTicked(h.RadioBox_NadbProc) || IsTicked(h.RadioBox_NadbRub) || IsTicked(h.RadioBox_NadbKolKl))
        NadbRadioClick();
}
