// The Check page of the settings (TabSheet_NChek): fiscal register, check
// templates, check options and the printers of every check and ticket.
#include "admin/settings/settings_pages.h"

#include "admin/settings/choose_printer.h"
#include "admin/settings/page_controls.h"
#include "admin/settings/settings_controls.h"
#include "admin/settings/settings_page.h"
#include "core/settings/settings.h"
#include "shell/services.h"
#include "shell/touch_input.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <iterator>

namespace {
// A print flag, its printer button and the setting the button stores.
struct PrinterRow {
    // Object name of the print-flag tick box.
    const char* flag;
    const char* button;
    // Pointer to the Settings member that holds this row's printer. Example: row 3 resolves
    // TheSettings().*printer to TheSettings().PrinterOf.
    QString Settings::*printer;
};

// Row i is stored at index i of printerFlags and printerButtons. BuildCheckPage puts rows 0 to 4
// in the first printer group and rows 5 to 9 in the second.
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

// Builds one template row (edit box, file button and designer button) and writes the three widgets
// into the page-control holders passed by reference.
void AddTemplateRow(QBoxLayout* into, const char* edit, const char* file, const char* designer,
                    PagePtr<QLineEdit>& editBox, PagePtr<QPushButton>& fileButton,
                    PagePtr<QPushButton>& designerButton) {
    QBoxLayout* row = AddRow(into);
    editBox = AddEdit(row, edit);
    fileButton = AddButton(row, file, QStringLiteral("Файл"));
    designerButton = AddButton(row, designer);
}

const CheckPageControls& TheCheckPage() { return ThePageControls().check; }

// The printer button of row i is enabled only while its flag is ticked.
void PrinterFlagClick(size_t i) {
    EnableAll({TheCheckPage().printerButtons[i]}, IsTicked(TheCheckPage().printerFlags[i]));
}

// Shows on button i the printer currently stored in its Settings member.
void ShowPrinterName(size_t i) {
    ShowChosenPrinter(TheCheckPage().printerButtons[i], TheSettings().*kPrinterRows[i].printer);
}

// Enables a single control when the box is ticked and disables it otherwise.
void EnableByTick(QWidget* box, QWidget* control) { EnableAll({control}, IsTicked(box)); }
} // namespace

// Resets ThePageControls().check and fills it while building three columns. The fiscal-register
// controls go into the device controls shared with the Administrator page, whose
// ignore-fiscal-register row lives there.
void BuildCheckPage(QWidget* page) {
    CheckPageControls& c = ThePageControls().check = CheckPageControls{};
    SettingsPageFrame f = MakeSettingsPage(page, 3);
    QBoxLayout* c0 = f.columns[0];
    QGroupBox* fiscal = AddGroup(c0, "GroupBox_FisReg");
    PageDeviceControls& device = ThePageDeviceControls();
    device.Check_IspFisReg = AddCheck(Body(fiscal), "Check_IspFisReg");
    QBoxLayout* row = AddRow(Body(fiscal));
    // The two register makers are fixed captions.
    device.Radio_VibFisReg0 = AddRadio(row, "Radio_VibFisReg0", QStringLiteral("АТОЛ"));
    device.Radio_VibFisReg1 = AddRadio(row, "Radio_VibFisReg1", QStringLiteral("Штрих-М"));
    device.Button_NastrDriver = AddButton(row, "Button_NastrDriver");
    device.Check_RazrIgnorFisReg = AddCheck(Body(fiscal), "Check_RazrIgnorFisReg");
    device.CheckBox_PechFisRegKasir = AddCheck(Body(fiscal), "CheckBox_PechFisRegKasir");
    QGroupBox* templates = AddGroup(c0, "GroupBox_Shablon");
    AddTemplateRow(Body(templates), "EditF_Kl", "Button_Fail_Kl", "Button_Disin_Kl", c.EditF_Kl, c.Button_Fail_Kl,
                   c.Button_Disin_Kl);
    AddTemplateRow(Body(templates), "EditF_Dost", "Button_Fail_Dost", "Button_Disin_Dost", c.EditF_Dost,
                   c.Button_Fail_Dost, c.Button_Disin_Dost);
    AddTemplateRow(Body(templates), "EditF_Ost", "Button_Fail_Ost", "Button_Disin_Ost", c.EditF_Ost, c.Button_Fail_Ost,
                   c.Button_Disin_Ost);
    // These two boxes are not stored, so no handler reaches them by pointer.
    for (const char* name : {"CheckBox_ChekOplatZal", "CheckBox_ChekOplatKuh"})
        AddCheck(c0, name);
    c.CheckBox_VtorPechParol = AddCheck(c0, "CheckBox_VtorPechParol");
    QGroupBox* portion = AddGroup(c0, "GroupBox_PorcOtr");
    AddLabel(Body(portion), "Label_PorcOtr");
    row = AddRow(Body(portion));
    AddRadio(row, "RadioBox_PorcOtr1");
    AddRadio(row, "RadioBox_PorcOtr2");

    QBoxLayout* c1 = f.columns[1];
    AddCheck(c1, "CheckBox_PetDanDK");
    row = AddRow(c1);
    c.CheckBox_Dob_DE = AddCheck(row, "CheckBox_Dob_DE");
    c.Edit_Dob_DE = AddEdit(row, "Edit_Dob_DE");
    row = AddRow(c1);
    c.CheckBox_PoslNadpB = AddCheck(row, "CheckBox_PoslNadpB");
    c.Edit_PoslNadp = AddEdit(row, "Edit_PoslNadp");
    AddLabeledSpin(c1, "Label_KolCopChek", "SpinEdit_KolCopChek");
    AddLabeledSpin(c1, "Label_NomCheta", "SpinEdit_NomCheta");
    row = AddRow(c1);
    c.Check_NNomChetaB = AddCheck(row, "Check_NNomChetaB");
    c.SpinEdit_NNomCheta = AddSpin(row, "SpinEdit_NNomCheta");
    AddCheck(c1, "Check_NNomChetaZK");
    AddCheck(c1, "CheckBox_PecPSZ");
    AddCheck(c1, "CheckBox_ChekUdlBl");
    // AddLabeledSpin returns its row, so the second pause label lands after the spin box.
    row = AddLabeledSpin(c1, "Label_PausMChek1", "SpinEdit_PausMChek");
    AddLabel(row, "Label_PausMChek2");

    QBoxLayout* c2 = f.columns[2];
    QGroupBox* first = AddGroup(c2, "GroupBox_Printer1");
    AddLabel(Body(first), "Label_C");
    QGroupBox* second = AddGroup(c2, "GroupBox_Printer2");
    AddLabel(Body(second), "Label_Cb");
    for (size_t i = 0; i < std::size(kPrinterRows); ++i) {
        // Rows 0 to 4 go into the first printer group and rows 5 to 9 into the second.
        row = AddRow(Body(i < 5 ? first : second));
        c.printerFlags[i] = AddCheck(row, kPrinterRows[i].flag);
        // A common minimum width lines the printer buttons up in a column.
        c.printerFlags[i]->setMinimumWidth(110);
        c.printerButtons[i] = AddButton(row, kPrinterRows[i].button);
    }
    FinishSettingsPage(f);
    // On a touch screen the template boxes are typed on the on-screen keyboard.
    for (QLineEdit* box : {c.EditF_Kl.data(), c.EditF_Dost.data(), c.EditF_Ost.data()})
        AttachTouchKeyboard(box);
}

// Each lambda looks up TheCheckPage() when it runs, so it acts on the controls of the latest
// build.
void ConnectCheckHandlers(QWidget* root) {
    const CheckPageControls& c = TheCheckPage();
    OnToggled(c.CheckBox_Dob_DE, root,
              [] { EnableByTick(TheCheckPage().CheckBox_Dob_DE, TheCheckPage().Edit_Dob_DE); });
    OnToggled(c.CheckBox_PoslNadpB, root,
              [] { EnableByTick(TheCheckPage().CheckBox_PoslNadpB, TheCheckPage().Edit_PoslNadp); });
    OnToggled(c.Check_NNomChetaB, root,
              [] { EnableByTick(TheCheckPage().Check_NNomChetaB, TheCheckPage().SpinEdit_NNomCheta); });
    for (size_t i = 0; i < std::size(kPrinterRows); ++i) {
        // i is captured by value, so each flag and button keeps its own row.
        OnToggled(c.printerFlags[i], root, [i] { PrinterFlagClick(i); });
        // Each printer button stores its choice at once.
        OnClicked(c.printerButtons[i], root, [i] {
            // Reads and writes the same Settings member through the row's member pointer, so the
            // current printer is offered first and the chosen one replaces it.
            QString Settings::*printer = kPrinterRows[i].printer;
            TheSettings().*printer = ChoosePrinter(TheSettings().*printer);
            ShowPrinterName(i);
        });
    }
    ConnectDesignerButton(c.Button_Disin_Kl, "frxReport_ChekZal");
    ConnectDesignerButton(c.Button_Disin_Dost, "frxReport_ChekDost");
    ConnectDesignerButton(c.Button_Disin_Ost, "frxReport_ChekKuh");
    const PageDeviceControls& device = ThePageDeviceControls();
    // Toggling either fiscal box reruns DeviceBoxesClicked.
    for (QAbstractButton* box : {device.Check_IspFisReg.data(), device.Check_RazrIgnorFisReg.data()})
        OnToggled(box, root, DeviceBoxesClicked);
    // qobject_cast returns null for a widget that is not a button. The driver setup runs only
    // while the cash-desk service exists.
    OnClicked(qobject_cast<QAbstractButton*>(device.Button_NastrDriver.data()), root, [] {
        if (CashdeskSetup* cash = CashdeskSetupService())
            cash->setUpFiscalRegister();
    });
    ConnectTemplateChooser(c.Button_Fail_Kl, c.EditF_Kl);
    ConnectTemplateChooser(c.Button_Fail_Dost, c.EditF_Dost);
    ConnectTemplateChooser(c.Button_Fail_Ost, c.EditF_Ost);
}

// Sets the initial enabled states and printer captions from the loaded ticks and settings; root is
// not used.
void RunCheckHandlers(QWidget*) {
    const CheckPageControls& c = TheCheckPage();
    EnableByTick(c.CheckBox_Dob_DE, c.Edit_Dob_DE);
    EnableByTick(c.CheckBox_PoslNadpB, c.Edit_PoslNadp);
    EnableByTick(c.Check_NNomChetaB, c.SpinEdit_NNomCheta);
    for (size_t i = 0; i < std::size(kPrinterRows); ++i) {
        PrinterFlagClick(i);
        ShowPrinterName(i);
    }
}
