// The Administrator page of the settings (TabSheet_NAdm): menu and stop-list
// options, the password pairs, history, journals and logging, the cash-day
// close and its report, report font and templates, the fixed work mode and
// kiosk mode.
#include "admin/settings/settings_pages.h"

#include "admin/photolog/photolog_page.h"
#include "admin/settings/choose_printer.h"
#include "admin/settings/page_controls.h"
#include "admin/settings/page_languages.h"
#include "admin/settings/password_boxes.h"
#include "admin/settings/settings_controls.h"
#include "admin/settings/settings_page.h"
#include "core/base/program_state.h"
#include "core/settings/settings.h"
#include "platform/mail/mail_sender.h"
#include "shell/access.h"
#include "shell/lang/program_texts.h"
#include "shell/named_widget.h"
#include "shell/services.h"
#include "shell/touch_input.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>

namespace {
// Names of one row in the password group: the tick box added by AddCheck, then a row holding two
// edit boxes added by AddEdit under the second and third names.
struct PasswordRow {
    const char* box;
    const char* first;
    const char* second;
};

// BuildAdminPage walks this table in order and stores row k at index k of a.passwordBoxes,
// a.passwordFirst and a.passwordSecond. With 14 rows the loop writes indexes 0 to 13, so those
// arrays must hold at least as many entries as this table has rows. The Check_IgnorFisReg row sits
// among the password pairs but is also handed to the device controls.
const PasswordRow kPasswordRows[] = {
    {"CheckBox_ParolA", "PasEdit_ParolA", "PasEdit_ParolA2"},
    {"CheckBox_ParolN", "PasEdit_ParolN", "PasEdit_ParolN2"},
    {"CheckBox_ParolZ", "PasEdit_ParolZ", "PasEdit_ParolZ2"},
    {"CheckBox_ParolVozvrBl", "Password_ParolVozvrBl", "Password_ParolVozvrBl2"},
    {"CheckBox_ParolPetChek", "Password_ParolPetChek", "Password_ParolPetChek2"},
    {"CheckBox_ParolZakaz", "Password_ParolZakaz", "Password_ParolZakaz2"},
    {"CheckBox_ParolUdalBl", "Password_ParolUdalBl", "Password_ParolUdalBl2"},
    {"CheckBox_ParolPerenosBl", "Password_ParolPerenosBl", "Password_ParolPerenosBl2"},
    {"CheckBox_ParolUstPrim", "Password_ParolUstPrim", "Password_ParolUstPrim2"},
    {"CheckBox_ParolOpZak", "Password_ParolOpZak", "Password_ParolOpZak2"},
    {"Check_IgnorFisReg", "Password_IgnorFisReg", "Password_IgnorFisReg2"},
    {"CheckBox_ParolZakProg", "Password_ParolZakProg", "Password_ParolZakProg2"},
    {"CheckBox_ParolZakDen", "Password_ParolZakDen", "Password_ParolZakDen2"},
    {"CheckBox_ParolSkidkObsl", "Password_ParolSkidkObsl", "Password_ParolSkidkObsl2"},
};

// The day close shown again ("Показать"): its cash day, its shift and the
// shift's label, as the last build of the page made them.
struct DayCloseControls {
    // QPointer goes null once its widget is deleted, so the click handler, DayCloseDateBox and
    // ApplyAdminPageLanguage test these pointers and act only while the widgets still exist.
    QPointer<QDateEdit> DateEdit_PokZD;
    QPointer<QLabel> Label_Smena;
    QPointer<QComboBox> Combo_Smena;
    QPointer<QPushButton> Button_PokZD;
};
// Kept at file scope because the "Показать" click handler, DayCloseDateBox and
// ApplyAdminPageLanguage read these widgets long after BuildAdminPage has returned.
DayCloseControls g_dayClose;
// The second argument assigns an empty DayCloseControls, which leaves all four pointers null.
KAVIO_PROGRAM_STATE(g_dayClose, g_dayClose = DayCloseControls{});
} // namespace

// Lays the page out in three columns and records each control that later code needs in
// ThePageControls().admin, the device controls or g_dayClose. ConnectAdminHandlers and
// RunAdminHandlers read those records, so they can only find widgets created by this build.
void BuildAdminPage(QWidget* page) {
    // Assigning a fresh AdminPageControls first drops every pointer left by an earlier build, so a
    // control this build does not create stays null.
    AdminPageControls& a = ThePageControls().admin = AdminPageControls{};
    SettingsPageFrame f = MakeSettingsPage(page, 3);
    QBoxLayout* c0 = f.columns[0];
    AddCheck(c0, "CheckBox_AutoSohrTipBl");
    QGroupBox* multi = a.Panel_IspMultiYzik = AddGroup(c0, "Panel_IspMultiYzik", QString(), true);
    // The language list is built inside this group; its edit boxes end up in
    // ThePageControls().languages, which the touch-keyboard loop at the end reads.
    BuildMenuLanguageList(multi);
    // One variable serves every horizontal row on the page; each AddRow call replaces it, so
    // widgets added after a call go into the newest row.
    QBoxLayout* row = nullptr;
    QGroupBox* editor = AddGroup(c0, "GroupBox_IfAd");
    a.CheckBox_IfAd = AddCheck(Body(editor), "CheckBox_IfAd");
    row = AddRow(Body(editor));
    a.ColorButton_K = AddColor(row, "ColorButton_K");
    a.ColorButton_B = AddColor(row, "ColorButton_B");
    a.ColorButton_O = AddColor(row, "ColorButton_O");
    a.ColorButton_Ks = AddColor(row, "ColorButton_Ks");
    QGroupBox* stop = AddGroup(c0, "GroupBox_StopList");
    a.CheckBox_IspStopList = AddCheck(Body(stop), "CheckBox_IspStopList");
    row = AddRow(Body(stop));
    a.CheckBox_CvtNulBl = AddCheck(row, "CheckBox_CvtNulBl");
    a.ColorButton_CvtNulBlC = AddColor(row, "ColorButton_CvtNulBlC");
    a.RadioBox_StopListBl = AddRadio(Body(stop), "RadioBox_StopListBl");
    a.CheckBox_NulOtklBl = AddCheck(Body(stop), "CheckBox_NulOtklBl");
    a.RadioBox_StopListProd = AddRadio(Body(stop), "RadioBox_StopListProd");
    // The norm label and its two radio buttons get their own zero-margin panel so they sit on one
    // line inside the stop-list group without extra indentation.
    auto* norms = new QWidget(stop);
    norms->setObjectName(QStringLiteral("Panel_NormRascht"));
    auto* normRow = new QHBoxLayout(norms);
    normRow->setContentsMargins(0, 0, 0, 0);
    a.Label_NormRascht = AddLabel(normRow, "Label_NormRascht");
    // The captions "100" and "1" are fixed texts passed here, not names to be translated.
    a.CheckRadio_NormRascht100 = AddRadio(normRow, "CheckRadio_NormRascht100", QStringLiteral("100"));
    a.CheckRadio_NormRascht1 = AddRadio(normRow, "CheckRadio_NormRascht1", QStringLiteral("1"));
    Body(stop)->addWidget(norms);
    a.CheckBox_MinProdOtklBl = AddCheck(Body(stop), "CheckBox_MinProdOtklBl");

    QBoxLayout* c1 = f.columns[1];
    a.CheckBox_IspPaswPK = AddCheck(c1, "CheckBox_IspPaswPK");
    QGroupBox* passwords = AddGroup(c1, "GroupBox_Paroli");
    AddLabel(Body(passwords), "LabelParolO");
    // The device controls are shared with the Check page, which builds the fiscal register boxes,
    // so the ignore-fiscal-register row is also reachable from there.
    PageDeviceControls& device = ThePageDeviceControls();
    // The running index into the password arrays; it matches the table position, so the eleventh
    // row (Check_IgnorFisReg) lands at index 10.
    size_t passwordRow = 0;
    for (const PasswordRow& p : kPasswordRows) {
        QCheckBox* box = AddCheck(Body(passwords), p.box);
        row = AddRow(Body(passwords));
        QLineEdit* first = AddEdit(row, p.first);
        QLineEdit* second = AddEdit(row, p.second);
        a.passwordBoxes[passwordRow] = box;
        a.passwordFirst[passwordRow] = first;
        a.passwordSecond[passwordRow] = second;
        ++passwordRow;
        // The name is compared by its text with qstrcmp, so the row is found whatever address the
        // string literal has.
        if (qstrcmp(p.box, "Check_IgnorFisReg") == 0) {
            device.Check_IgnorFisReg = box;
            device.Password_IgnorFisReg = first;
            device.Password_IgnorFisReg2 = second;
        }
    }

    QBoxLayout* c2 = f.columns[2];
    QGroupBox* history = AddGroup(c2, "GroupBox_Istor");
    a.CheckBox_IstorZakz = AddCheck(Body(history), "CheckBox_IstorZakz");
    row = AddRow(Body(history));
    a.Label_IstorZakz = AddLabel(row, "Label_IstorZakz");
    a.SpinEdit_IstorZakz = AddSpin(row, "SpinEdit_IstorZakz");
    a.CheckBox_VUchetUdal = AddCheck(Body(history), "CheckBox_VUchetUdal");
    row = AddRow(Body(history));
    a.CheckBox_VUchetUdalK = AddCheck(row, "CheckBox_VUchetUdalK");
    a.CheckBox_VUchetUdalB = AddCheck(row, "CheckBox_VUchetUdalB");
    a.CheckBox_VUchetUdalO = AddCheck(row, "CheckBox_VUchetUdalO");
    a.CheckBox_VUchetUdalKs = AddCheck(row, "CheckBox_VUchetUdalKs");
    a.CheckBox_VnUdBlChek = AddCheck(Body(history), "CheckBox_VnUdBlChek");
    a.CheckBox_VUchetUdalPS = AddCheck(Body(history), "CheckBox_VUchetUdalPS");
    row = AddRow(Body(history));
    a.Check_TabelVrem = AddCheck(row, "Check_TabelVrem");
    a.Label_TabelVremI = AddLabel(row, "Label_TabelVremI");
    a.Spin_TabelVremI = AddSpin(row, "Spin_TabelVremI");
    QGroupBox* log = AddGroup(c2, "GroupBox_Log");
    row = AddRow(Body(log));
    a.CheckBox_VestiLog = AddCheck(row, "CheckBox_VestiLog");
    a.Label_VestiLog = AddLabel(row, "Label_VestiLog");
    a.SpinEdit_VestiLogD = AddSpin(row, "SpinEdit_VestiLogD");
    a.CheckBox_VestiFotoLog = AddCheck(Body(log), "CheckBox_VestiFotoLog");
    row = AddRow(Body(log));
    a.RadioBox_FotoLog0 = AddRadio(row, "RadioBox_FotoLog0");
    a.RadioBox_FotoLog1 = AddRadio(row, "RadioBox_FotoLog1");
    row = AddRow(Body(log));
    a.Label_FotoLogTimer = AddLabel(row, "Label_FotoLogTimer");
    a.SpinEdit_FotoLogTimer = AddSpin(row, "SpinEdit_FotoLogTimer");
    a.Label_FotoLogTimer2 = AddLabel(row, "Label_FotoLogTimer2");
    row = AddRow(Body(log));
    a.Label_FotoLogChustv = AddLabel(row, "Label_FotoLogChustv");
    a.TrackEdit_FotoLogChustv = AddSpin(row, "TrackEdit_FotoLogChustv");
    // The arrow keys and arrow buttons move the sensitivity by 100 per step.
    a.TrackEdit_FotoLogChustv->setSingleStep(100);
    row = AddRow(Body(log));
    a.Label_FotoLogKamera = AddLabel(row, "Label_FotoLogKamera");
    a.ComboBox_FotoLogKamera = AddCombo(row, "ComboBox_FotoLogKamera");
    row = AddRow(Body(log));
    a.Label_FotoLogMesto = AddLabel(row, "Label_FotoLogMesto");
    // Also kept in a local so the touch-keyboard loop at the end can take it alongside the other
    // edit boxes.
    QLineEdit* photoFolder = AddEdit(row, "Edit_FotoLogMesto");
    a.Edit_FotoLogMesto = photoFolder;
    a.Button_FotoLogMesto = AddButton(row, "Button_FotoLogMesto");
    // The preview goes into the log group between the folder row and CheckBox_LogSvoi; its order
    // here fixes its place on screen.
    BuildPhotoLogPreview(Body(log));
    a.CheckBox_LogSvoi = AddCheck(Body(log), "CheckBox_LogSvoi");
    QGroupBox* cash = AddGroup(c2, "GroupBox_Kassa");
    // These five cash boxes are not stored in AdminPageControls, so no handler in this file
    // reaches them by pointer.
    for (const char* name : {"CheckBox_RazrIzyt_Deneg", "Check_NapomPerdZD", "CheckBox_HranKas", "CheckBox_ZaprZDpOZ",
                             "CheckBox_ZaprZakPustKas"})
        AddCheck(Body(cash), name);
    QGroupBox* report = AddGroup(c2, "GroupBox_ZK");
    row = AddRow(Body(report));
    AddLabel(row, "Label_ZK");
    // Product names are given as fixed captions. Ticking RadioBox_ZK2 enables the template edit
    // and its buttons and disables the mail option (see UpdateMailReportControls).
    a.RadioBox_ZK1 = AddRadio(row, "RadioBox_ZK1", QStringLiteral("Microsoft Excel"));
    a.RadioBox_ZK2 = AddRadio(row, "RadioBox_ZK2", QStringLiteral("FastReport"));
    row = AddRow(Body(report));
    a.EditF_ZK = AddEdit(row, "EditF_ZK");
    a.Button_Fail_ZK = AddButton(row, "Button_Fail_ZK", QStringLiteral("Файл"));
    a.Button_Disin_ZK = AddButton(row, "Button_Disin_ZK");
    row = AddRow(Body(report));
    a.CheckBox_OtprOtchMail = AddCheck(row, "CheckBox_OtprOtchMail");
    a.Edit_OtchMail = AddEdit(row, "Edit_OtchMail");
    // The day-close report of a chosen cash day and shift (the cash desk shows it).
    DayCloseControls& close = g_dayClose;
    row = AddRow(Body(report));
    AddLabel(row, "Label_PokZD");
    // The date box is created directly with the report group as parent, not through a helper, so
    // it is stored straight into g_dayClose.
    close.DateEdit_PokZD = new QDateEdit(report);
    close.DateEdit_PokZD->setObjectName(QStringLiteral("DateEdit_PokZD"));
    close.DateEdit_PokZD->setDisplayFormat(QStringLiteral("dd.MM.yyyy")); // the program's own date form
    // The calendar popup lets the cash day be picked without typing the date.
    close.DateEdit_PokZD->setCalendarPopup(true);
    row->addWidget(close.DateEdit_PokZD);
    // The shift box says what it is: the date box before it has its label.
    close.Label_Smena = AddLabel(row, "Label_Smena", ProgramText(ProgramTextId::ShiftLabel));
    close.Combo_Smena = AddCombo(row, "Combo_Smena");
    // Items "1" to "4"; the click handler turns the chosen text into a number and clamps it to
    // 1..4.
    close.Combo_Smena->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    // With the buddy set, the label's mnemonic moves focus to the shift box.
    close.Label_Smena->setBuddy(close.Combo_Smena);
    close.Button_PokZD = AddButton(row, "Button_PokZD");
    // The font and template rows go straight into the third column, outside any group box.
    row = AddRow(c2);
    AddLabel(row, "Label_ShriftOtch");
    a.FontComboBox_ShriftOtch = Named(new QFontComboBox(page), "FontComboBox_ShriftOtch");
    // Stretch factor 1 lets the font box take the row's spare width.
    row->addWidget(a.FontComboBox_ShriftOtch, 1);
    row = AddRow(c2);
    a.EditF_Cenik = AddEdit(row, "EditF_Cenik");
    a.Button_Fail_Cenik = AddButton(row, "Button_Fail_Cenik", QStringLiteral("Файл"));
    a.Button_Disin_Cenik = AddButton(row, "Button_Disin_Cenik");
    row = AddRow(c2);
    a.EditF_VozvraTov = AddEdit(row, "EditF_VozvraTov");
    a.Button_Fail_VozvraTov = AddButton(row, "Button_Fail_VozvraTov", QStringLiteral("Файл"));
    a.Button_Disin_VozvraTov = AddButton(row, "Button_Disin_VozvraTov");
    // The button's caption is set to the chosen printer by ShowChosenPrinter in RunAdminHandlers
    // and after each choice.
    a.Button_PrinterOtchet = AddButton(c2, "Button_PrinterOtchet");
    QGroupBox* place = AddGroup(c2, "GroupBox_RabM");
    row = AddRow(Body(place));
    a.CheckBox_RabM = AddCheck(row, "CheckBox_RabM");
    a.RadioBox_RabM1 = AddRadio(row, "RadioBox_RabM1");
    a.RadioBox_RabM2 = AddRadio(row, "RadioBox_RabM2");
    a.CheckBox_BorderIcon = AddCheck(Body(place), "CheckBox_BorderIcon");
    // Called only after all three columns are filled.
    FinishSettingsPage(f);
    // On a touch screen the template, folder and flag boxes are typed on the
    // on-screen keyboard.
    const LanguageListControls& languages = ThePageControls().languages;
    // data() turns each holder into a plain QLineEdit*, so the braced list has a single element
    // type.
    for (QLineEdit* box : {a.EditF_ZK.data(), a.EditF_Cenik.data(), a.EditF_VozvraTov.data(), photoFolder,
                           languages.Edit_FlagYzik.data(), languages.Edit_ChekYzik.data()})
        AttachTouchKeyboard(box);
}

// Enables the product stop-list radio only with the stop list on and network mode on. The norm
// controls also need byDishCount off. Example: stopList true, network true, byDishCount true gives
// the radio enabled and the norm label, both norm radios and CheckBox_MinProdOtklBl disabled.
void SetProductStopListControls(QWidget* root, bool stopList, bool byDishCount, bool network) {
    // Run on the pages built; `root` only says the pages are there.
    if (!root)
        return;
    // The function works on the stored controls; root is used only for the null test.
    const AdminPageControls& a = ThePageControls().admin;
    EnableAll({a.RadioBox_StopListProd}, stopList && network);
    EnableAll({a.Label_NormRascht, a.CheckRadio_NormRascht100, a.CheckRadio_NormRascht1, a.CheckBox_MinProdOtklBl},
              stopList && network && !byDishCount);
}

namespace {
// Every handler below reads the controls through this accessor at call time, so they see the
// pointers of the latest build.
const AdminPageControls& TheAdminPage() { return ThePageControls().admin; }

// The colour button needs both the stop list and CheckBox_CvtNulBl; CheckBox_NulOtklBl needs the
// stop list and byDishCount. Network mode is read from root and passed on for the product-level
// controls.
void SetStopListControls(QWidget* root, bool stopList, bool byDishCount) {
    const AdminPageControls& a = TheAdminPage();
    EnableAll({a.CheckBox_CvtNulBl, a.RadioBox_StopListBl}, stopList);
    EnableAll({a.ColorButton_CvtNulBlC}, stopList && IsTicked(a.CheckBox_CvtNulBl));
    EnableAll({a.CheckBox_NulOtklBl}, stopList && byDishCount);
    SetProductStopListControls(root, stopList, byDishCount, NetworkTicked(root));
}

// byDishCount is the tick of RadioBox_StopListBl, read fresh on each toggle of any of the six
// stop-list boxes.
void StopListClick(QWidget* root) {
    SetStopListControls(root, IsTicked(TheAdminPage().CheckBox_IspStopList),
                        IsTicked(TheAdminPage().RadioBox_StopListBl));
}

void IfAdClick() {
    const AdminPageControls& a = TheAdminPage();
    EnableAll({a.ColorButton_K, a.ColorButton_B, a.ColorButton_O, a.ColorButton_Ks}, IsTicked(a.CheckBox_IfAd));
}

void VUchetUdalClick() {
    const AdminPageControls& a = TheAdminPage();
    // Needs CheckBox_VUchetUdal both ticked and enabled, so when IstorZakzClick disables it its
    // six dependents go off even though it may stay ticked.
    const bool on = IsTicked(a.CheckBox_VUchetUdal) && a.CheckBox_VUchetUdal->isEnabled();
    EnableAll({a.CheckBox_VUchetUdalK, a.CheckBox_VUchetUdalB, a.CheckBox_VUchetUdalO, a.CheckBox_VUchetUdalKs,
               a.CheckBox_VnUdBlChek, a.CheckBox_VUchetUdalPS},
              on);
}

// With history on, the keep-days spin stays disabled in network mode. The seven deletion boxes are
// first enabled together, then VUchetUdalClick narrows the six dependents to the tick of
// CheckBox_VUchetUdal. Example: history ticked, CheckBox_VUchetUdal unticked leaves
// CheckBox_VUchetUdal enabled and the other six disabled.
void IstorZakzClick(QWidget* root) {
    const AdminPageControls& a = TheAdminPage();
    const bool on = IsTicked(a.CheckBox_IstorZakz);
    EnableAll({a.Label_IstorZakz, a.SpinEdit_IstorZakz}, on && !NetworkTicked(root));
    EnableAll({a.CheckBox_VUchetUdal, a.CheckBox_VUchetUdalK, a.CheckBox_VUchetUdalB, a.CheckBox_VUchetUdalO,
               a.CheckBox_VUchetUdalKs, a.CheckBox_VnUdBlChek, a.CheckBox_VUchetUdalPS},
              on);
    // When history is off all seven are already disabled, so the second pass is skipped.
    if (on)
        VUchetUdalClick();
}

void RabMClick() {
    const AdminPageControls& a = TheAdminPage();
    EnableAll({a.RadioBox_RabM1, a.RadioBox_RabM2}, IsTicked(a.CheckBox_RabM));
}

// The time sheet's days are kept by the history file of local mode only.
void Check_TabelVremClick(QWidget* root) {
    const AdminPageControls& a = TheAdminPage();
    EnableAll({a.Label_TabelVremI, a.Spin_TabelVremI}, IsTicked(a.Check_TabelVrem) && !NetworkTicked(root));
}
} // namespace

// Wires each toggle to the rule that sets the enabled states of its dependent controls, plus the
// designer, template, printer and day-close buttons. The lambdas capture root by value and rerun
// the rule on every toggle.
void ConnectAdminHandlers(QWidget* root) {
    const AdminPageControls& a = TheAdminPage();
    ConnectDesignerButton(a.Button_Disin_ZK, "frxReport_ZakitKassi");
    ConnectDesignerButton(a.Button_Disin_Cenik, "frxReport_Cenniki");
    ConnectDesignerButton(a.Button_Disin_VozvraTov, "frxReport_VozvrTov");
    // An explicit initializer_list<QWidget*> is needed because the entries are holders of
    // different widget types, from which a plain braced list cannot deduce one element type.
    for (QWidget* box :
         std::initializer_list<QWidget*>{a.CheckBox_IspStopList, a.RadioBox_StopListBl, a.RadioBox_StopListProd,
                                         a.CheckRadio_NormRascht1, a.CheckRadio_NormRascht100, a.CheckBox_CvtNulBl})
        OnToggled(box, root, [root] { StopListClick(root); });
    OnToggled(a.CheckBox_IfAd, root, IfAdClick);
    OnToggled(a.CheckBox_IstorZakz, root, [root] { IstorZakzClick(root); });
    OnToggled(a.CheckBox_VUchetUdal, root, VUchetUdalClick);
    OnToggled(a.Check_TabelVrem, root, [root] { Check_TabelVremClick(root); });
    // Both entries are QCheckBox* after data(), so plain braces deduce the type. Toggling
    // CheckBox_BorderIcon also reruns RabMClick, which reads only CheckBox_RabM.
    for (QWidget* box : {a.CheckBox_RabM.data(), a.CheckBox_BorderIcon.data()})
        OnToggled(box, root, RabMClick);
    for (QWidget* box : std::initializer_list<QWidget*>{a.RadioBox_ZK1, a.RadioBox_ZK2, a.CheckBox_OtprOtchMail})
        OnToggled(box, root, [root] { UpdateMailReportControls(root); });
    // The button is captured by value. The choice is written to the settings as soon as it is
    // made, and its name is then shown on the button.
    if (QPushButton* b = a.Button_PrinterOtchet)
        OnClicked(b, root, [b] {
            TheSettings().PrinterOtchet = ChoosePrinter(TheSettings().PrinterOtchet);
            ShowChosenPrinter(b, TheSettings().PrinterOtchet);
        });
    ConnectTemplateChooser(a.Button_Fail_ZK, a.EditF_ZK);
    ConnectTemplateChooser(a.Button_Fail_Cenik, a.EditF_Cenik);
    ConnectTemplateChooser(a.Button_Fail_VozvraTov, a.EditF_VozvraTov);
    ConnectPasswordCheckBoxes(root);
    ConnectPhotoLogHandlers(root);
    // The handler reads g_dayClose again at click time rather than capturing this reference, so it
    // uses whatever widgets exist when the button is pressed.
    const DayCloseControls& close = g_dayClose;
    if (close.Button_PokZD)
        QObject::connect(close.Button_PokZD, &QPushButton::clicked, root, [] {
            const DayCloseControls& c = g_dayClose;
            CashdeskSetup* cash = CashdeskSetupService();
            // The cash-desk service may be absent, in which case nothing happens. toInt gives 0
            // for text that is not a number, and qBound then makes it 1; "3" passes through as 3.
            if (cash && c.DateEdit_PokZD && c.Combo_Smena)
                cash->showEarlierDayClose(c.DateEdit_PokZD->date(), qBound(1, c.Combo_Smena->currentText().toInt(), 4));
        });
}

// Returns null if the page has not been built or the date box has been destroyed.
QDateEdit* DayCloseDateBox() { return g_dayClose.DateEdit_PokZD; }

// Only the shift label is set again, because its text comes from ProgramText rather than from the
// widget name.
void ApplyAdminPageLanguage() {
    if (QLabel* shift = g_dayClose.Label_Smena)
        shift->setText(ProgramText(ProgramTextId::ShiftLabel));
}

// Runs every rule once so the enabled states and the printer caption match the loaded settings
// without waiting for a toggle. VUchetUdalClick is reached through IstorZakzClick, so it is not
// called here on its own.
void RunAdminHandlers(QWidget* root) {
    StopListClick(root);
    IfAdClick();
    IstorZakzClick(root);
    Check_TabelVremClick(root);
    RabMClick();
    ApplyPasswordCheckBoxes(root);
    ShowChosenPrinter(TheAdminPage().Button_PrinterOtchet, TheSettings().PrinterOtchet);
    RunPhotoLogHandlers(root);
}

// A null root leaves everything unchanged. With RadioBox_ZK2 ticked, the template edit and its
// file and designer buttons are enabled while the mail box and address are disabled. Otherwise the
// mail box is enabled and CheckBox_OtprOtchMailClick decides whether the address edit is.
void UpdateMailReportControls(QWidget* root) {
    if (!root)
        return;
    const AdminPageControls& a = TheAdminPage();
    const bool templ = IsTicked(a.RadioBox_ZK2);
    EnableAll({a.EditF_ZK, a.Button_Disin_ZK, a.Button_Fail_ZK}, templ);
    EnableAll({a.CheckBox_OtprOtchMail}, !templ);
    if (a.CheckBox_OtprOtchMail && a.Edit_OtchMail && !templ)
        CheckBox_OtprOtchMailClick(*a.CheckBox_OtprOtchMail, *a.Edit_OtchMail);
    else
        EnableAll({a.Edit_OtchMail}, false);
}

// For callers without a root: uses the root kept in the settings page state, so it does nothing
// while that root is null.
void UpdateMailReportControls() { UpdateMailReportControls(TheSettingsPageState().root); }
