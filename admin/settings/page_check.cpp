// The Check page of the settings (TabSheet_NChek): fiscal register, check
// templates, check options and the printers of every check and ticket.
#include "admin/settings/settings_pages.h"

#include "admin/settings/choose_printer.h"
#include "admin/settings/settings_controls.h"
#include "admin/settings/settings_page.h"
#include "core/settings/settings.h"
#include "shell/services.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
// A print flag, its printer button and the setting the button stores.
struct PrinterRow {
    const char* flag;
    const char* button;
    QString Settings::*printer;
};

const PrinterRow kPrinterRows[] = {
    {"CheckBox_COb", "Button_PrinterOb", &Settings::PrinterOb},
    {"CheckBox_CK", "Button_PrinterK", &Settings::PrinterK},
    {"CheckBox_CB", "Button_PrinterB", &Settings::PrinterB},
    {"CheckBox_CO", "Button_PrinterOf", &Settings::PrinterOf},
    {"CheckBox_CKs", "Button_PrinterKs", &Settings::PrinterKs},
    {"CheckBox_COb2", "Button_PrinterOb2", &Settings::PrinterOb2},
    {"CheckBox_CK2", "Button_PrinterK2", &Settings::PrinterK2},
    {"CheckBox_CB2", "Button_PrinterB2", &Settings::PrinterB2},
    {"CheckBox_CO2", "Button_PrinterOf2", &Settings::PrinterOf2},
    {"CheckBox_CKs2", "Button_PrinterKs2", &Settings::PrinterKs2},
};

void AddTemplateRow(QBoxLayout* into, const char* edit, const char* file, const char* designer) {
    QBoxLayout* row = AddRow(into);
    AddEdit(row, edit);
    AddButton(row, file, QStringLiteral("Файл"));
    AddButton(row, designer);
}

void PrinterFlagClick(QWidget* root, const PrinterRow& r) { EnableIn(root, r.button, TickedIn(root, r.flag)); }

void ShowPrinterName(QWidget* root, const PrinterRow& r) {
    ShowChosenPrinter(FindIn(root, r.button), TheSettings().*r.printer);
}
} // namespace

void BuildCheckPage(QWidget* page) {
    SettingsPageFrame f = MakeSettingsPage(page, 3);
    QBoxLayout* c0 = f.columns[0];
    QGroupBox* fiscal = AddGroup(c0, "GroupBox_FisReg");
    PageDeviceControls& device = ThePageDeviceControls();
    device.Check_IspFisReg = AddCheck(Body(fiscal), "Check_IspFisReg");
    QBoxLayout* row = AddRow(Body(fiscal));
    device.Radio_VibFisReg0 = AddRadio(row, "Radio_VibFisReg0", QStringLiteral("АТОЛ"));
    device.Radio_VibFisReg1 = AddRadio(row, "Radio_VibFisReg1", QStringLiteral("Штрих-М"));
    device.Button_NastrDriver = AddButton(row, "Button_NastrDriver");
    device.Check_RazrIgnorFisReg = AddCheck(Body(fiscal), "Check_RazrIgnorFisReg");
    device.CheckBox_PechFisRegKasir = AddCheck(Body(fiscal), "CheckBox_PechFisRegKasir");
    QGroupBox* templates = AddGroup(c0, "GroupBox_Shablon");
    AddTemplateRow(Body(templates), "EditF_Kl", "Button_Fail_Kl", "Button_Disin_Kl");
    AddTemplateRow(Body(templates), "EditF_Dost", "Button_Fail_Dost", "Button_Disin_Dost");
    AddTemplateRow(Body(templates), "EditF_Ost", "Button_Fail_Ost", "Button_Disin_Ost");
    for (const char* name : {"CheckBox_ChekOplatZal", "CheckBox_ChekOplatKuh", "CheckBox_VtorPechParol"})
        AddCheck(c0, name);
    QGroupBox* portion = AddGroup(c0, "GroupBox_PorcOtr");
    AddLabel(Body(portion), "Label_PorcOtr");
    row = AddRow(Body(portion));
    AddRadio(row, "RadioBox_PorcOtr1");
    AddRadio(row, "RadioBox_PorcOtr2");

    QBoxLayout* c1 = f.columns[1];
    AddCheck(c1, "CheckBox_PetDanDK");
    AddCheckedEdit(c1, "CheckBox_Dob_DE", "Edit_Dob_DE");
    AddCheckedEdit(c1, "CheckBox_PoslNadpB", "Edit_PoslNadp");
    AddLabeledSpin(c1, "Label_KolCopChek", "SpinEdit_KolCopChek");
    AddLabeledSpin(c1, "Label_NomCheta", "SpinEdit_NomCheta");
    row = AddRow(c1);
    AddCheck(row, "Check_NNomChetaB");
    AddSpin(row, "SpinEdit_NNomCheta");
    AddCheck(c1, "Check_NNomChetaZK");
    AddCheck(c1, "CheckBox_PecPSZ");
    AddCheck(c1, "CheckBox_ChekUdlBl");
    row = AddLabeledSpin(c1, "Label_PausMChek1", "SpinEdit_PausMChek");
    AddLabel(row, "Label_PausMChek2");

    QBoxLayout* c2 = f.columns[2];
    QGroupBox* first = AddGroup(c2, "GroupBox_Printer1");
    AddLabel(Body(first), "Label_C");
    QGroupBox* second = AddGroup(c2, "GroupBox_Printer2");
    AddLabel(Body(second), "Label_Cb");
    int i = 0;
    for (const PrinterRow& r : kPrinterRows) {
        row = AddRow(Body(i++ < 5 ? first : second));
        AddCheck(row, r.flag)->setMinimumWidth(110);
        AddButton(row, r.button);
    }
    FinishSettingsPage(f);
}

void ConnectCheckHandlers(QWidget* root) {
    auto onToggle = [root](const char* name, auto handler) {
        if (auto* b = root->findChild<QAbstractButton*>(QString::fromLatin1(name)))
            QObject::connect(b, &QAbstractButton::toggled, root, handler);
    };
    onToggle("CheckBox_Dob_DE", [root] { EnableIn(root, "Edit_Dob_DE", TickedIn(root, "CheckBox_Dob_DE")); });
    onToggle("CheckBox_PoslNadpB", [root] { EnableIn(root, "Edit_PoslNadp", TickedIn(root, "CheckBox_PoslNadpB")); });
    onToggle("Check_NNomChetaB", [root] { EnableIn(root, "SpinEdit_NNomCheta", TickedIn(root, "Check_NNomChetaB")); });
    for (const PrinterRow& r : kPrinterRows) {
        onToggle(r.flag, [root, &r] { PrinterFlagClick(root, r); });
        // Each printer button stores its choice at once.
        if (auto* b = root->findChild<QPushButton*>(QString::fromLatin1(r.button)))
            QObject::connect(b, &QPushButton::clicked, root, [root, &r] {
                TheSettings().*r.printer = ChoosePrinter(TheSettings().*r.printer);
                ShowPrinterName(root, r);
            });
    }
    auto chooser = [root](const char* button, const char* edit) { ConnectTemplateChooser(root, button, edit); };
    ConnectDesignerButton(root, "Button_Disin_Kl", "frxReport_ChekZal");
    ConnectDesignerButton(root, "Button_Disin_Dost", "frxReport_ChekDost");
    ConnectDesignerButton(root, "Button_Disin_Ost", "frxReport_ChekKuh");
    const PageDeviceControls& device = ThePageDeviceControls();
    for (QAbstractButton* box : {device.Check_IspFisReg.data(), device.Check_RazrIgnorFisReg.data()})
        if (box)
            QObject::connect(box, &QAbstractButton::toggled, root, [] { DeviceBoxesClicked(); });
    ConnectButton(root, "Button_NastrDriver", [] {
        if (CashdeskSetup* cash = CashdeskSetupService())
            cash->setUpFiscalRegister();
    });
    chooser("Button_Fail_Kl", "EditF_Kl");
    chooser("Button_Fail_Dost", "EditF_Dost");
    chooser("Button_Fail_Ost", "EditF_Ost");
}

void RunCheckHandlers(QWidget* root) {
    EnableIn(root, "Edit_Dob_DE", TickedIn(root, "CheckBox_Dob_DE"));
    EnableIn(root, "Edit_PoslNadp", TickedIn(root, "CheckBox_PoslNadpB"));
    EnableIn(root, "SpinEdit_NNomCheta", TickedIn(root, "Check_NNomChetaB"));
    for (const PrinterRow& r : kPrinterRows) {
        PrinterFlagClick(root, r);
        ShowPrinterName(root, r);
    }
}
