#include "hall/entry/barcode_entry.h"

#include "core/base/program_state.h"
#include "core/db/db_common.h"
#include "core/db/db_connection.h"
#include "core/log/logging.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/settings/settings.h"
#include "core/settings/work_modes.h"
#include "core/text/card_codes.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "hall/adding/add_dish.h"
#include "hall/entry/card_lookup.h"
#include "hall/entry/card_to_order.h"
#include "hall/entry/discount_card_dialog.h"
#include "hall/entry/number_entry.h"
#include "hall/hall_layout.h"
#include "hall/hall_state.h"
#include "hall/hall_widgets.h"
#include "hall/orderview/order_guard.h"
#include "platform/alert/alert_window.h"
#include "platform/dialogs/dialog_service.h"
#include "shell/access.h"
#include "shell/main_window.h"
#include "shell/messages.h"
#include "shell/touch_input.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <cmath>
#include <exception>

namespace {
QLineEdit* BarcodeField() {
    TAForm1* w = AForm1();
    return w ? w->Edit_Strih : nullptr;
}

// Workers who log in with their own passwords are not asked the order password.
bool OrderPasswordRefused() {
    const Settings& s = TheSettings();
    if (s.IspDanBO && s.IspCvOfPar)
        return false;
    return AccessDenied(s.IspParolZakaz, s.ParolZakaz, s.ParolZakaz2);
}

// Another dialog (a modal window, the card or dish dialog) has the input.
bool OtherDialogOpen() { return TheDialogExchange().DialogOpen || QApplication::activeModalWidget() != nullptr; }

bool AddScannedDish(AListBl& dish, double quantity) {
    AddDishToOrder(dish, true, nullptr, true, quantity);
    ClickBeep();
    return true;
}
} // namespace

bool Ean13CheckDigitValid(const QString& code) {
    if (code.size() != 13)
        return false;
    int sum = 0;
    for (int i = 0; i < 13; ++i)
        if (!code[i].isDigit() || code[i].unicode() > '9')
            return false;
    for (int i = 0; i < 12; ++i)
        sum += (code[i].unicode() - '0') * (i % 2 == 0 ? 1 : 3);
    return (10 - sum % 10) % 10 == code[12].unicode() - '0';
}

bool LooksLikeWeightBarcode(const QString& code) { return code.size() == 13 && code.startsWith(QLatin1Char('2')); }

std::optional<WeightBarcode> ParseWeightBarcode(const QString& code, int dishDigits, int divisorPower) {
    if (!LooksLikeWeightBarcode(code) || !Ean13CheckDigitValid(code))
        return std::nullopt;
    if (dishDigits < 1 || dishDigits >= 12)
        return std::nullopt;
    const QString digits = code.mid(dishDigits, 12 - dishDigits);
    bool ok = false;
    const qint64 n = digits.toLongLong(&ok);
    if (!ok || n <= 0 || n > 2147483647LL)
        return std::nullopt;
    WeightBarcode w;
    w.dishCode = code.left(dishDigits);
    w.quantity = double(n) / std::pow(10.0, divisorPower);
    return w;
}

AListBl* FindDishByBarcode(const QString& code) {
    if (code.isEmpty())
        return nullptr;
    for (const auto& type : TheModel().ListTip) {
        if (!type->Tip_Isp)
            continue;
        for (const auto& dish : type->Bludi)
            if (dish->Blud_Isp && dish->Strih == code)
                return dish.get();
    }
    return nullptr;
}

bool ApplyScannedCode(const QString& code) {
    const Settings& s = TheSettings();
    if (code.size() < 5)
        return false;
    if (LooksLikeWeightBarcode(code)) {
        if (AListBl* dish = FindDishByBarcode(code.left(s.KolCfVK))) {
            if (const auto weight = ParseWeightBarcode(code, s.KolCfVK, s.CtepVes))
                return AddScannedDish(*dish, weight->quantity);
            // A weight code that cannot be read (wrong check digit, no
            // weight) is no dish, unless the whole code is a dish's barcode.
            if (AListBl* whole = FindDishByBarcode(code))
                return AddScannedDish(*whole, 1);
            return false;
        }
    }
    if (AListBl* dish = FindDishByBarcode(code))
        return AddScannedDish(*dish, 1);
    if (!s.IspDK)
        return false;

    DialogExchange& d = TheDialogExchange();
    d.PinCode = code;
    CardHolderFound holder;
    if (!IsNetworkMode() || s.WorkMode != WorkMode::Hall) {
        holder = LookUpCardLocal(code);
    } else {
        try {
            // Given up while the server was asked: nothing changes.
            if (!LookUpCardWithWait(code, holder))
                return true;
        } catch (const DbError& e) {
            ShowDbError("The card look-up", e);
            return true; // told already; not an unknown code
        }
    }
    if (!holder.found)
        return false;
    d.DialogValue2 = holder.Skidka;
    d.DialogValue = holder.Avans;
    d.DialogFoto = holder.Foto;
    d.DialogId = holder.ID;
    if (s.PokDanDK) {
        d.DialogMode = 5;
        d.DialogValue = 0;
        ShowDiscountCardDialog();
        // Cancelled, or the database did not answer (told already): the
        // order keeps what it had.
        if (d.PinCode.isEmpty() || LastCardLookup().failed)
            return true;
        if (!LastCardLookup().found) {
            ReportUnknownCard(d.PinCode);
            return true;
        }
    }
    PutCardOnOrder(code, d.DialogValue2, d.DialogValue, d.DialogId, true);
    return true;
}

void ReportUnknownCode(const QString& code) {
    if (TheSettings().PoluSoob == 1) {
        ShowInfo(code + QStringLiteral(" - ") + UiLine(UiLineId::BadBarcode));
        return;
    }
    TAForm1* w = AForm1();
    AlertWindow* alert = w ? w->AdvAlertWindow1 : nullptr;
    if (HallWidgets* hw = TheHallWidgets(); hw && hw->AdvAlertWindow1)
        alert = hw->AdvAlertWindow1;
    if (alert) {
        AlertMessage m;
        m.br().bold(code + QStringLiteral(" - ") + UiLine(UiLineId::BadBarcode));
        alert->addMessage(m);
        alert->showAlert();
    }
    ClickBeep();
}

void ProcessBarcodeEdit() {
    QLineEdit* field = BarcodeField();
    if (!field)
        return;
    // While another dialog has the input the field waits for it to close.
    if (OtherDialogOpen())
        return;
    const Settings& s = TheSettings();
    DialogExchange& d = TheDialogExchange();
    if (s.WorkMode == WorkMode::Hall && s.IspStrih && d.ScanReady && !d.ZakazLocked && !field->text().isEmpty() &&
        OrderViewEnabled()) {
        const QString text = field->text();
        d.ScanReady = false; // no second run while the password is asked
        const bool refused = OrderPasswordRefused() || CurrentOrderIsDelivery();
        if (!refused) {
            OrderActionGuard pause(OrderActionOptions::PauseOnly());
            const QString code = DigitsOnly(text);
            field->clear();
            if (code.size() >= 5 && !ApplyScannedCode(code))
                ReportUnknownCode(code);
            if (QLineEdit* f = BarcodeField())
                f->setFocus();
        }
    }
    d.ScanReady = true;
    if (QLineEdit* f = BarcodeField())
        f->clear();
}

void ActionEnterExecute() { ProcessBarcodeEdit(); }

namespace {
qint64 g_lastTyped = -1; // EntryNow() of the field's last change, -1: none since it was taken
KAVIO_PROGRAM_STATE_BY(g_lastTyped, ResetBarcodeTyping);
}

void NoteBarcodeTyped() {
    const QLineEdit* field = BarcodeField();
    g_lastTyped = field && !field->text().isEmpty() ? EntryNow() : -1;
}

void ResetBarcodeTyping() { g_lastTyped = -1; }

void BarcodeTimerTick() {
    if (g_lastTyped >= 0) {
        constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;
        qint64 quiet = EntryNow() - g_lastTyped;
        if (quiet < 0)
            quiet += kDayMs; // across midnight
        if (quiet < kScanPauseMs)
            return; // the scanner is still typing
    }
    ProcessBarcodeEdit();
}

void EnterBarcodeManually() {
    const Settings& s = TheSettings();
    DialogExchange& d = TheDialogExchange();
    if (!s.IspStrih)
        return;
    if (OrderPasswordRefused())
        return;
    if (!OrderViewEnabled() || CurrentOrderIsDelivery())
        return;
    d.ScanReady = false;
    QString text;
    bool entered = false;
    if (ScreenKeyboardInUse()) {
        entered = EditOnScreenKeyboard(text);
    } else {
        entered =
            Dialogs().inputQuery(UiLine(UiLineId::Barcode), UiLine(UiLineId::Barcode) + QStringLiteral(": "), text);
    }
    if (!entered) {
        d.ScanReady = true;
        return;
    }
    const QString code = DigitsOnly(text);
    if (!ApplyScannedCode(code) && !code.isEmpty())
        ReportUnknownCode(code);
    d.ScanReady = true;
    if (QLineEdit* f = BarcodeField()) {
        f->clear();
        f->setFocus();
    }
    ClickBeep();
}

void VvodStrihRuchClick() {
    OrderActionGuard pause(OrderActionOptions::PauseOnly());
    EnterBarcodeManually();
}

bool CollectBarcodeKey(QObject* receiver, const QKeyEvent& event) {
    QLineEdit* field = BarcodeField();
    if (!field || receiver == field || !TheSettings().IspStrih || !TheDialogExchange().ScanReady)
        return false;
    const QString text = event.text();
    if (text.size() != 1 || !text[0].isDigit())
        return false;
    field->setText(field->text() + text);
    return true;
}
