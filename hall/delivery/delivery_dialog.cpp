/*
 * Builds the modal delivery dialog, which collects a phone, name, address, delivery way and note
 * and hands its result back through shared state rather than through the exec return. The
 * constructor clears DialogOk and the delivery output, so a cancelled dialog leaves both empty.
 * The look-up button fills the name and address from a known customer. OK passes the five fields
 * to ApplyDeliveryEntry and closes only when that accepts them. Enter acts as OK, and every close
 * beeps in done.
 */
#include "hall/delivery/delivery_dialog.h"

#include "core/db/db_common.h"
#include "core/log/logging.h"
#include "core/model/exchange.h"
#include "core/settings/settings.h"
#include "hall/delivery/delivery_orders.h"
#include "platform/dialogs/dialog_service.h"
#include "shell/dialog_buttons.h"
#include "shell/lang/caption_pass.h"
#include "shell/lang/program_texts.h"
#include "shell/main_window.h"
#include "shell/messages.h"
#include "shell/named_widget.h"
#include "shell/touch_input.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <exception>

namespace {
using CP = CaptionPart;
using CF = CaptionForm;
// Each row names a widget by its object name. ApplyCaptionRows runs at the end of the constructor,
// once every named widget exists, so these names must match the ones given there.
const CaptionRow kCaptions[] = {
    {861, 40, "AForm15", CP::Text, 0, CF::Plain},    {446, 20, "Label_Tel", CP::Text, 0, CF::Plain},
    {444, 20, "Label_FIO", CP::Text, 0, CF::Plain},  {445, 20, "Label_Adr", CP::Text, 0, CF::Plain},
    {297, 20, "Label_Prim", CP::Text, 0, CF::Plain}, {862, 30, "Label_SpDost", CP::Text, 0, CF::Plain},
    {261, 12, "Button_OK", CP::Text, 0, CF::Plain},  {262, 12, "Button_Cansel", CP::Text, 0, CF::Plain},
};

// Every text box gets the touch keyboard.
QLineEdit* Box(const char* name, QWidget* parent) {
    auto* e = Named(new QLineEdit(parent), name);
    AttachTouchKeyboard(e);
    return e;
}

QLabel* Label(const char* name, const QString& text, QWidget* parent) { return Named(new QLabel(text, parent), name); }

} // namespace

TAForm15::TAForm15(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AForm15"));
    setWindowTitle(QStringLiteral("Данные клиента для Доставки"));
    // ShowDeliveryDialog answers DialogOk, and only ApplyDeliveryEntry sets it true, so closing
    // any other way answers false.
    TheDialogExchange().DialogOk = false;
    // Cleared so that a cancelled dialog leaves no customer from an earlier call in the output.
    TheDeliveryDialogOut() = DeliveryDialogOut{};

    Edit_Tel = Box("Edit_Tel", this);
    Edit_Tel->setMaxLength(70);
    Button_Nal = DialogButton(QStringLiteral("?"), this, "Button_Nal");
    Edit_FIO = Box("Edit_FIO", this);
    Edit_FIO->setMaxLength(150);
    Edit_Adr = Box("Edit_Adr", this);
    Edit_Adr->setMaxLength(200);
    Edit_SpDost = Box("Edit_SpDost", this);
    Edit_SpDost->setMaxLength(100);
    Edit_Prim = Box("Edit_Prim", this);
    Edit_Prim->setMaxLength(300);
    Button_OK = DialogButton(QStringLiteral("Применить"), this, "Button_OK");
    Button_Cansel = DialogButton(QStringLiteral("Отмена"), this, "Button_Cansel");

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label("Label_Tel", QStringLiteral("Телефон"), this), 0, 0);
    grid->addWidget(Edit_Tel, 0, 1);
    grid->addWidget(Button_Nal, 0, 2);
    grid->addWidget(Label("Label_FIO", QStringLiteral("ФИО"), this), 1, 0);
    grid->addWidget(Edit_FIO, 1, 1, 1, 2);
    grid->addWidget(Label("Label_Adr", QStringLiteral("Адрес"), this), 2, 0);
    grid->addWidget(Edit_Adr, 2, 1, 1, 2);
    grid->addWidget(Label("Label_SpDost", QStringLiteral("Способ доставки"), this), 3, 0);
    grid->addWidget(Edit_SpDost, 3, 1, 1, 2);
    grid->addWidget(Label("Label_Prim", QStringLiteral("Примечание"), this), 4, 0);
    grid->addWidget(Edit_Prim, 4, 1, 1, 2);
    // The button row spans all three columns.
    grid->addLayout(OkCancelRow(Button_OK, Button_Cansel), 5, 0, 1, 3);
    resize(480, 230);

    connect(Button_Nal, &QPushButton::clicked, this, [this] { Button_NalClick(); });
    connect(Button_OK, &QPushButton::clicked, this, [this] { Button_OKClick(); });
    connect(Button_Cansel, &QPushButton::clicked, this, &QDialog::reject);
    ApplyCaptionRows(this, kCaptions);
    ClickBeep();
}

void TAForm15::Button_NalClick() {
    // Only a sanitized phone of more than 4 characters is looked up. Name and address are cleared
    // first, so a phone with no known customer leaves them empty.
    if (SanitizeSqlText(Edit_Tel->text()).size() > 4) {
        Edit_FIO->clear();
        Edit_Adr->clear();
        try {
            // With last true, the local list answers with the last customer that has this phone.
            if (const auto found = FindCustomerByPhone(Edit_Tel->text(), true)) {
                Edit_FIO->setText(found->FIO);
                Edit_Adr->setText(found->Adr);
            }
        } catch (const std::exception& e) {
            // A failed look-up is logged and shown, and the dialog stays open.
            qCWarning(lcHall) << "delivery customer not looked up:" << e.what();
            ShowInfo(QString::fromLocal8Bit(e.what()), true);
        }
    }
    ClickBeep();
}

void TAForm15::Button_OKClick() {
    bool applied = false;
    try {
        // A false answer, for example a phone outside 5 to 29 characters or a server wait given
        // up, keeps the dialog open with its entries.
        applied = ApplyDeliveryEntry(
            {Edit_Tel->text(), Edit_FIO->text(), Edit_Adr->text(), Edit_SpDost->text(), Edit_Prim->text()});
    } catch (const std::exception& e) {
        // A thrown error is shown and the dialog stays open for another try.
        ShowInfo(ProgramText(ProgramTextId::DeliveryNotStored).arg(ActionErrorText("storing a delivery", e)), true);
        return;
    }
    if (applied)
        accept();
}

void TAForm15::keyPressEvent(QKeyEvent* event) {
    // Enter runs the OK handler. Other keys go on to QDialog, so Escape still rejects.
    if (EnterConfirms(event)) {
        Button_OKClick();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAForm15::done(int result) {
    // Both accept and reject pass through done, so every close beeps.
    ClickBeep();
    QDialog::done(result);
}

// The dialog lives on the stack, parented to the main window; the answer is read from the
// exchange, not from exec.
bool ShowDeliveryDialog() {
    TAForm15 dialog(AForm1());
    Dialogs().exec(dialog);
    return TheDialogExchange().DialogOk;
}
