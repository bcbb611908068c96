/*
 * Shows a modal dialog where the user picks one worker from the model's worker list and passes the
 * choice out through the shared dialog exchange. The constructor fills the combo, lays out the
 * widgets and applies the caption rows. Button_OKClick writes the picked name and, in network
 * mode, the worker's ID, then sets DialogOk. ShowTimesheetWorkerDialog runs the dialog and returns
 * that flag.
 */
#include "hall/timesheet/timesheet_worker_dialog.h"

#include "core/db/db_common.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "platform/dialogs/dialog_service.h"
#include "platform/widgets/plain_text.h"
#include "shell/dialog_buttons.h"
#include "shell/lang/caption_pass.h"
#include "shell/main_window.h"
#include "shell/messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {
using CP = CaptionPart;
using CF = CaptionForm;
const CaptionRow kCaptions[] = {
    {1438, 30, "TabelVr", CP::Text, 0, CF::Plain},
    {94, 50, "Label1", CP::Text, 0, CF::Plain},
    {261, 12, "Button_OK", CP::Text, 0, CF::Plain},
    {262, 12, "Button_Cansel", CP::Text, 0, CF::Plain},
};
} // namespace

TAForm20::TAForm20(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TabelVr"));
    setWindowTitle(QStringLiteral("Табель"));
    // Cleared before the dialog is shown, so closing it any way other than a confirmed OK makes
    // ShowTimesheetWorkerDialog return false.
    TheDialogExchange().DialogOk = false;

    Label1 = MakeLabel(QStringLiteral("Укажите работника"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    OfficeComboBoxOB = new QComboBox(this);
    OfficeComboBoxOB->setObjectName(QStringLiteral("OfficeComboBoxOB"));
    // Each item shows the name after two spaces and carries the worker's Otvets value as its data.
    for (const auto& ob : TheModel().ListOB)
        OfficeComboBoxOB->addItem(QStringLiteral("  ") + ob->Naim_OB, int(ob->Otvets));
    OfficeComboBoxOB->setCurrentIndex(-1);
    Button_OK = DialogButton(QStringLiteral("OK"), this, "Button_OK");
    Button_Cansel = DialogButton(QStringLiteral("Отмена"), this, "Button_Cansel");

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0, 1, 2);
    grid->addWidget(OfficeComboBoxOB, 1, 0, 1, 2);
    grid->addWidget(Button_OK, 2, 0);
    grid->addWidget(Button_Cansel, 2, 1);
    resize(380, 130);

    connect(Button_OK, &QPushButton::clicked, this, [this] { Button_OKClick(); });
    connect(Button_Cansel, &QPushButton::clicked, this, [this] { Button_CanselClick(); });
    ApplyCaptionRows(this, kCaptions);
    ClickBeep();
}

void TAForm20::Button_OKClick() {
    if (OfficeComboBoxOB->currentIndex() < 0)
        return;
    DialogExchange& d = TheDialogExchange();
    d.DialogWorker = SanitizeSqlText(OfficeComboBoxOB->currentText());
    // Only network mode needs the ID. The first worker in ListOB whose Naim_OB equals DialogWorker
    // supplies it. If no name matches, DialogIndex keeps whatever value it held before.
    if (IsNetworkMode())
        for (const auto& ob : TheModel().ListOB)
            if (ob->Naim_OB == d.DialogWorker) {
                d.DialogIndex = ob->ID;
                break;
            }
    d.DialogOk = true;
    accept();
}

void TAForm20::Button_CanselClick() {
    ClickBeep();
    reject();
}

bool ShowTimesheetWorkerDialog() {
    TAForm20 dialog(AForm1());
    Dialogs().exec(dialog);
    return TheDialogExchange().DialogOk;
}
