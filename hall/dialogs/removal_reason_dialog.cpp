/*
 * The dish removal dialog: the waiter picks or types a removal reason from ListPrimUdalBl and
 * marks whether the dish is written off. The constructor clears DialogOk, DialogText and DialogId.
 * OK writes the cleaned reason, the write-off flag and the matching reason ID into the dialog
 * exchange, adds a new non-empty reason to the list and sets DialogOk, which ShowDishRemovalDialog
 * returns.
 */
#include "hall/dialogs/removal_reason_dialog.h"

#include "core/db/db_common.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/settings/settings.h"
#include "platform/dialogs/dialog_service.h"
#include "platform/widgets/plain_text.h"
#include "shell/dialog_buttons.h"
#include "shell/lang/caption_pass.h"
#include "shell/main_window.h"
#include "shell/messages.h"
#include "shell/touch_input.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
using CP = CaptionPart;
using CF = CaptionForm;
const CaptionRow kCaptions[] = {
    {468, 30, "AForm10", CP::Text, 0, CF::Plain},       {469, 30, "Label10", CP::Text, 0, CF::Plain},
    {470, 15, "RadioBox_Spis", CP::Text, 0, CF::Plain}, {471, 15, "RadioBox_NeSpis", CP::Text, 0, CF::Plain},
    {261, 12, "Button_OK", CP::Text, 0, CF::Plain},     {262, 12, "Button_Cansel", CP::Text, 0, CF::Plain},
};
} // namespace

// Both sides are upper-cased, so the match ignores case; the first match wins when reasons differ
// only in case.
int FindRemovalReason(const QString& text) {
    const QString upper = text.toUpper();
    const auto& list = TheModel().ListPrimUdalBl;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->Prim.toUpper() == upper)
            return int(i);
    return -1;
}

TAForm10::TAForm10(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AForm10"));
    setWindowTitle(QStringLiteral("Удаление блюда"));
    DialogExchange& d = TheDialogExchange();
    // Cleared first so that a cancelled dialog reports DialogOk false, an empty reason and ID 0.
    // DialogValue2 is set only on OK.
    d.DialogOk = false;
    d.DialogText.clear();
    d.DialogId = 0;

    Label10 = MakeLabel(QStringLiteral("Причина удаления"), this);
    Label10->setObjectName(QStringLiteral("Label10"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    // Typed text does not become a combo item; Button_OKClick adds a new reason to ListPrimUdalBl
    // itself.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    for (const auto& reason : TheModel().ListPrimUdalBl)
        ComboBox1->addItem(reason->Prim);
    // Starts with no reason chosen and an empty edit box, so OK without typing gives an empty
    // reason.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setEditText(QString());
    AttachTouchKeyboard(ComboBox1->lineEdit());
    RadioBox_Spis = new QRadioButton(QStringLiteral("Списано"), this);
    RadioBox_Spis->setObjectName(QStringLiteral("RadioBox_Spis"));
    RadioBox_NeSpis = new QRadioButton(QStringLiteral("Не списано"), this);
    RadioBox_NeSpis->setObjectName(QStringLiteral("RadioBox_NeSpis"));
    // The dish counts as not written off unless the other button is chosen.
    RadioBox_NeSpis->setChecked(true);
    Button_OK = DialogButton(QStringLiteral("OK"), this, "Button_OK");
    Button_Cansel = DialogButton(QStringLiteral("Отмена"), this, "Button_Cansel");

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label10, 0, 0, 1, 2);
    grid->addWidget(ComboBox1, 1, 0, 1, 2);
    grid->addWidget(RadioBox_Spis, 2, 0);
    grid->addWidget(RadioBox_NeSpis, 2, 1);
    grid->addWidget(Button_OK, 3, 0);
    grid->addWidget(Button_Cansel, 3, 1);
    resize(420, 170);

    connect(Button_OK, &QPushButton::clicked, this, [this] { Button_OKClick(); });
    connect(Button_Cansel, &QPushButton::clicked, this, &QDialog::reject);
    ApplyCaptionRows(this, kCaptions);
    ClickBeep();
}

void TAForm10::Button_OKClick() {
    DialogExchange& d = TheDialogExchange();
    d.DialogText = SanitizeSqlText(ComboBox1->currentText());
    // 1 when written off, 0 when not.
    d.DialogValue2 = RadioBox_Spis->isChecked() ? 1 : 0;
    const int found = FindRemovalReason(d.DialogText);
    if (found >= 0) {
        // A known reason gives its stored ID. A new reason gives 0 and joins the list with ID 0.
        d.DialogId = TheModel().ListPrimUdalBl[size_t(found)]->ID;
    } else {
        d.DialogId = 0;
        // A reason typed for the first time joins the list (an empty one does not).
        if (!d.DialogText.isEmpty()) {
            auto reason = std::make_unique<AListPrimUdalBl>();
            reason->ID = 0;
            reason->Prim = d.DialogText;
            TheModel().ListPrimUdalBl.push_back(std::move(reason));
        }
    }
    // DialogOk is set even when the reason is empty.
    d.DialogOk = true;
    ClickBeep();
    accept();
}

void TAForm10::keyPressEvent(QKeyEvent* event) {
    if (EnterConfirms(event)) {
        // Enter acts as OK; other keys, Esc included, go to QDialog, which rejects on Esc.
        Button_OKClick();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool ShowDishRemovalDialog() {
    TAForm10 dialog(AForm1());
    Dialogs().exec(dialog);
    // The result is DialogOk rather than exec's code; only Button_OKClick sets it true.
    return TheDialogExchange().DialogOk;
}
