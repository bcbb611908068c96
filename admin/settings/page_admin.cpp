// The Administrator page of the settings (TabSheet_NAdm): menu and stop-list
// options, the password pairs, history, journals and logging, the cash-day
// close and its report, report font and templates, the fixed work mode and
// kiosk mode.
#include "admin/settings/settings_pages.h"

#include "admin/photolog/photolog_page.h"
#include "admin/settings/choose_printer.h"
#include "admin/settings/page_languages.h"
#include "admin/settings/password_boxes.h"
#include "admin/settings/settings_controls.h"
#include "admin/settings/settings_page.h"
#include "core/base/program_state.h"
#include "core/settings/settings.h"
#include "platform/mail/mail_sender.h"
#include "shell/access.h"
#include "shell/lang/program_texts.h"
#include "shell/services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

namespace {
struct PasswordRow {
    const char* box;
    const char* first;
    const char* second;
};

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
    QPointer<QDateEdit> DateEdit_PokZD;
    QPointer<QLabel> Label_Smena;
    QPointer<QComboBox> Combo_Smena;
    QPointer<QPushButton> Button_PokZD;
};
DayCloseControls g_dayClose;
KAVIO_PROGRAM_STATE(g_dayClose, g_dayClose = DayCloseControls{});
} // namespace

void BuildAdminPage(QWidget* page) {
    SettingsPageFrame f = MakeSettingsPage(page, 3);
    QBoxLayout* c0 = f.columns[0];
    AddCheck(c0, "CheckBox_AutoSohrTipBl");
    QGroupBox* multi = AddGroup(c0, "Panel_IspMultiYzik", QString(), true);
    BuildMenuLanguageList(multi);
    QBoxLayout* row = nullptr;
    QGroupBox* editor = AddGroup(c0, "GroupBox_IfAd");
    AddCheck(Body(editor), "CheckBox_IfAd");
    row = AddRow(Body(editor));
    for (const char* name : {"ColorButton_K", "ColorButton_B", "ColorButton_O", "ColorButton_Ks"})
        AddColor(row, name);
    QGroupBox* stop = AddGroup(c0, "GroupBox_StopList");
    AddCheck(Body(stop), "CheckBox_IspStopList");
    row = AddRow(Body(stop));
    AddCheck(row, "CheckBox_CvtNulBl");
    AddColor(row, "ColorButton_CvtNulBlC");
    AddRadio(Body(stop), "RadioBox_StopListBl");
    AddCheck(Body(stop), "CheckBox_NulOtklBl");
    AddRadio(Body(stop), "RadioBox_StopListProd");
    auto* norms = new QWidget(stop);
    norms->setObjectName(QStringLiteral("Panel_NormRascht"));
    auto* normRow = new QHBoxLayout(norms);
    normRow->setContentsMargins(0, 0, 0, 0);
    AddLabel(normRow, "Label_NormRascht");
    AddRadio(normRow, "CheckRadio_NormRascht100", QStringLiteral("100"));
    AddRadio(normRow, "CheckRadio_NormRascht1", QStringLiteral("1"));
    Body(stop)->addWidget(norms);
    AddCheck(Body(stop), "CheckBox_MinProdOtklBl");

    QBoxLayout* c1 = f.columns[1];
    AddCheck(c1, "CheckBox_IspPaswPK");
    QGroupBox* passwords = AddGroup(c1, "GroupBox_Paroli");
    AddLabel(Body(passwords), "LabelParolO");
    PageDeviceControls& device = ThePageDeviceControls();
    for (const PasswordRow& p : kPasswordRows) {
        QCheckBox* box = AddCheck(Body(passwords), p.box);
        row = AddRow(Body(passwords));
        QLineEdit* first = AddEdit(row, p.first);
        QLineEdit* second = AddEdit(row, p.second);
        if (qstrcmp(p.box, "Check_IgnorFisReg") == 0) {
            device.Check_IgnorFisReg = box;
            device.Password_IgnorFisReg = first;
            device.Password_IgnorFisReg2 = second;
        }
    }

    QBoxLayout* c2 = f.columns[2];
    QGroupBox* history = AddGroup(c2, "GroupBox_Istor");
    AddCheck(Body(history), "CheckBox_IstorZakz");
    AddLabeledSpin(Body(history), "Label_IstorZakz", "SpinEdit_IstorZakz");
    AddCheck(Body(history), "CheckBox_VUchetUdal");
    row = AddRow(Body(history));
    for (const char* name :
         {"CheckBox_VUchetUdalK", "CheckBox_VUchetUdalB", "CheckBox_VUchetUdalO", "CheckBox_VUchetUdalKs"})
        AddCheck(row, name);
    AddCheck(Body(history), "CheckBox_VnUdBlChek");
    AddCheck(Body(history), "CheckBox_VUchetUdalPS");
    row = AddRow(Body(history));
    AddCheck(row, "Check_TabelVrem");
    AddLabel(row, "Label_TabelVremI");
    AddSpin(row, "Spin_TabelVremI");
    QGroupBox* log = AddGroup(c2, "GroupBox_Log");
    row = AddRow(Body(log));
    AddCheck(row, "CheckBox_VestiLog");
    AddLabel(row, "Label_VestiLog");
    AddSpin(row, "SpinEdit_VestiLogD");
    AddCheck(Body(log), "CheckBox_VestiFotoLog");
    row = AddRow(Body(log));
    AddRadio(row, "RadioBox_FotoLog0");
    AddRadio(row, "RadioBox_FotoLog1");
    row = AddLabeledSpin(Body(log), "Label_FotoLogTimer", "SpinEdit_FotoLogTimer");
    AddLabel(row, "Label_FotoLogTimer2");
    row = AddRow(Body(log));
    AddLabel(row, "Label_FotoLogChustv");
    AddSpin(row, "TrackEdit_FotoLogChustv")->setSingleStep(100);
    row = AddRow(Body(log));
    AddLabel(row, "Label_FotoLogKamera");
    AddCombo(row, "ComboBox_FotoLogKamera");
    row = AddRow(Body(log));
    AddLabel(row, "Label_FotoLogMesto");
    AddEdit(row, "Edit_FotoLogMesto");
    AddButton(row, "Button_FotoLogMesto");
    BuildPhotoLogPreview(Body(log));
    AddCheck(Body(log), "CheckBox_LogSvoi");
    QGroupBox* cash = AddGroup(c2, "GroupBox_Kassa");
    for (const char* name : {"CheckBox_RazrIzyt_Deneg", "Check_NapomPerdZD", "CheckBox_HranKas", "CheckBox_ZaprZDpOZ",
                             "CheckBox_ZaprZakPustKas"})
        AddCheck(Body(cash), name);
    QGroupBox* report = AddGroup(c2, "GroupBox_ZK");
    row = AddRow(Body(report));
    AddLabel(row, "Label_ZK");
    AddRadio(row, "RadioBox_ZK1", QStringLiteral("Microsoft Excel"));
    AddRadio(row, "RadioBox_ZK2", QStringLiteral("FastReport"));
    row = AddRow(Body(report));
    AddEdit(row, "EditF_ZK");
    AddButton(row, "Button_Fail_ZK", QStringLiteral("Файл"));
    AddButton(row, "Button_Disin_ZK");
    AddCheckedEdit(Body(report), "CheckBox_OtprOtchMail", "Edit_OtchMail");
    // The day-close report of a chosen cash day and shift (the cash desk shows it).
    DayCloseControls& close = g_dayClose;
    row = AddRow(Body(report));
    AddLabel(row, "Label_PokZD");
    close.DateEdit_PokZD = new QDateEdit(report);
    close.DateEdit_PokZD->setObjectName(QStringLiteral("DateEdit_PokZD"));
    close.DateEdit_PokZD->setDisplayFormat(QStringLiteral("dd.MM.yyyy")); // the program's own date form
    close.DateEdit_PokZD->setCalendarPopup(true);
    row->addWidget(close.DateEdit_PokZD);
    // The shift box says what it is: the date box before it has its label.
    close.Label_Smena = AddLabel(row, "Label_Smena", ProgramText(ProgramTextId::ShiftLabel));
    close.Combo_Smena = AddCombo(row, "Combo_Smena");
    close.Combo_Smena->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    close.Label_Smena->setBuddy(close.Combo_Smena);
    close.Button_PokZD = AddButton(row, "Button_PokZD");
    row = AddRow(c2);
    AddLabel(row, "Label_ShriftOtch");
    auto* font = new QFontComboBox(page);
    font->setObjectName(QStringLiteral("FontComboBox_ShriftOtch"));
    row->addWidget(font, 1);
    row = AddRow(c2);
    AddEdit(row, "EditF_Cenik");
    AddButton(row, "Button_Fail_Cenik", QStringLiteral("Файл"));
    AddButton(row, "Button_Disin_Cenik");
    row = AddRow(c2);
    AddEdit(row, "EditF_VozvraTov");
    AddButton(row, "Button_Fail_VozvraTov", QStringLiteral("Файл"));
    AddButton(row, "Button_Disin_VozvraTov");
    AddButton(c2, "Button_PrinterOtchet");
    QGroupBox* place = AddGroup(c2, "GroupBox_RabM");
    row = AddRow(Body(place));
    AddCheck(row, "CheckBox_RabM");
    AddRadio(row, "RadioBox_RabM1");
    AddRadio(row, "RadioBox_RabM2");
    AddCheck(Body(place), "CheckBox_BorderIcon");
    FinishSettingsPage(f);
}

namespace {} // namespace

void SetProductStopListControls(QWidget* root, bool stopList, bool byDishCount, bool network) {
    EnableIn(root, "RadioBox_StopListProd", stopList && network);
    EnableIn(root, {"Label_NormRascht", "CheckRadio_NormRascht100", "CheckRadio_NormRascht1", "CheckBox_MinProdOtklBl"},
             stopList && network && !byDishCount);
}

namespace {

void SetStopListControls(QWidget* root, bool stopList, bool byDishCount) {
    EnableIn(root, {"CheckBox_CvtNulBl", "RadioBox_StopListBl"}, stopList);
    EnableIn(root, "ColorButton_CvtNulBlC", stopList && TickedIn(root, "CheckBox_CvtNulBl"));
    EnableIn(root, "CheckBox_NulOtklBl", stopList && byDishCount);
    SetProductStopListControls(root, stopList, byDishCount, NetworkTicked(root));
}

void StopListClick(QWidget* root) {
    SetStopListControls(root, TickedIn(root, "CheckBox_IspStopList"), TickedIn(root, "RadioBox_StopListBl"));
}

void VUchetUdalClick(QWidget* root) {
    const bool on = TickedIn(root, "CheckBox_VUchetUdal") && FindIn(root, "CheckBox_VUchetUdal")->isEnabled();
    EnableIn(root,
             {"CheckBox_VUchetUdalK", "CheckBox_VUchetUdalB", "CheckBox_VUchetUdalO", "CheckBox_VUchetUdalKs",
              "CheckBox_VnUdBlChek", "CheckBox_VUchetUdalPS"},
             on);
}

void IstorZakzClick(QWidget* root) {
    const bool on = TickedIn(root, "CheckBox_IstorZakz");
    EnableIn(root, {"Label_IstorZakz", "SpinEdit_IstorZakz"}, on && !NetworkTicked(root));
    EnableIn(root,
             {"CheckBox_VUchetUdal", "CheckBox_VUchetUdalK", "CheckBox_VUchetUdalB", "CheckBox_VUchetUdalO",
              "CheckBox_VUchetUdalKs", "CheckBox_VnUdBlChek", "CheckBox_VUchetUdalPS"},
             on);
    if (on)
        VUchetUdalClick(root);
}

void RabMClick(QWidget* root) { EnableIn(root, {"RadioBox_RabM1", "RadioBox_RabM2"}, TickedIn(root, "CheckBox_RabM")); }

// The time sheet's days are kept by the history file of local mode only.
void Check_TabelVremClick(QWidget* root) {
    EnableIn(root, {"Label_TabelVremI", "Spin_TabelVremI"}, TickedIn(root, "Check_TabelVrem") && !NetworkTicked(root));
}
} // namespace

void ConnectAdminHandlers(QWidget* root) {
    ConnectDesignerButton(root, "Button_Disin_ZK", "frxReport_ZakitKassi");
    ConnectDesignerButton(root, "Button_Disin_Cenik", "frxReport_Cenniki");
    ConnectDesignerButton(root, "Button_Disin_VozvraTov", "frxReport_VozvrTov");
    auto onToggle = [root](const char* name, std::function<void()> handler) {
        QWidget* w = FindIn(root, name);
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            QObject::connect(b, &QAbstractButton::toggled, root, handler);
    };
    for (const char* n : {"CheckBox_IspStopList", "RadioBox_StopListBl", "RadioBox_StopListProd",
                          "CheckRadio_NormRascht1", "CheckRadio_NormRascht100", "CheckBox_CvtNulBl"})
        onToggle(n, [root] { StopListClick(root); });
    onToggle("CheckBox_IfAd", [root] {
        EnableIn(root, {"ColorButton_K", "ColorButton_B", "ColorButton_O", "ColorButton_Ks"},
                 TickedIn(root, "CheckBox_IfAd"));
    });
    onToggle("CheckBox_IstorZakz", [root] { IstorZakzClick(root); });
    onToggle("CheckBox_VUchetUdal", [root] { VUchetUdalClick(root); });
    onToggle("Check_TabelVrem", [root] { Check_TabelVremClick(root); });
    for (const char* n : {"CheckBox_RabM", "CheckBox_BorderIcon"})
        onToggle(n, [root] { RabMClick(root); });
    for (const char* n : {"RadioBox_ZK1", "RadioBox_ZK2", "CheckBox_OtprOtchMail"})
        onToggle(n, [root] { UpdateMailReportControls(root); });
    if (auto* b = root->findChild<QPushButton*>(QStringLiteral("Button_PrinterOtchet")))
        QObject::connect(b, &QPushButton::clicked, root, [b] {
            TheSettings().PrinterOtchet = ChoosePrinter(TheSettings().PrinterOtchet);
            ShowChosenPrinter(b, TheSettings().PrinterOtchet);
        });
    auto chooser = [root](const char* button, const char* edit) { ConnectTemplateChooser(root, button, edit); };
    chooser("Button_Fail_ZK", "EditF_ZK");
    chooser("Button_Fail_Cenik", "EditF_Cenik");
    chooser("Button_Fail_VozvraTov", "EditF_VozvraTov");
    ConnectPasswordCheckBoxes(root);
    ConnectPhotoLogHandlers(root);
    const DayCloseControls& close = g_dayClose;
    if (close.Button_PokZD)
        QObject::connect(close.Button_PokZD, &QPushButton::clicked, root, [] {
            const DayCloseControls& c = g_dayClose;
            CashdeskSetup* cash = CashdeskSetupService();
            if (cash && c.DateEdit_PokZD && c.Combo_Smena)
                cash->showEarlierDayClose(c.DateEdit_PokZD->date(), qBound(1, c.Combo_Smena->currentText().toInt(), 4));
        });
}

void ApplyAdminPageLanguage() {
    if (QLabel* shift = g_dayClose.Label_Smena)
        shift->setText(ProgramText(ProgramTextId::ShiftLabel));
}

void RunAdminHandlers(QWidget* root) {
    StopListClick(root);
    EnableIn(root, {"ColorButton_K", "ColorButton_B", "ColorButton_O", "ColorButton_Ks"},
             TickedIn(root, "CheckBox_IfAd"));
    IstorZakzClick(root);
    Check_TabelVremClick(root);
    RabMClick(root);
    ApplyPasswordCheckBoxes(root);
    ShowChosenPrinter(FindIn(root, "Button_PrinterOtchet"), TheSettings().PrinterOtchet);
    RunPhotoLogHandlers(root);
}

void UpdateMailReportControls(QWidget* root) {
    if (!root)
        return;
    const bool templ = TickedIn(root, "RadioBox_ZK2");
    EnableIn(root, {"EditF_ZK", "Button_Disin_ZK", "Button_Fail_ZK"}, templ);
    EnableIn(root, "CheckBox_OtprOtchMail", !templ);
    auto* mail = qobject_cast<QAbstractButton*>(FindIn(root, "CheckBox_OtprOtchMail"));
    QWidget* address = FindIn(root, "Edit_OtchMail");
    if (mail && address && !templ)
        CheckBox_OtprOtchMailClick(*mail, *address);
    else
        EnableIn(root, "Edit_OtchMail", false);
}

void UpdateMailReportControls() { UpdateMailReportControls(TheSettingsPageState().root); }
