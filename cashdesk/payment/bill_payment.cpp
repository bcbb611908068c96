/*
 * Prints the hall bill of the current order and computes and renders what the payment needs.
 * Before a bill, the panel's worker and guest count are written into the order. In network mode an
 * order not yet in the database is stored first and its key is read again. The check number is
 * assigned, and the client check is printed through the delivery or hall report. Then both bill
 * marks are set and the state and data files are saved, while the database stamp runs later in the
 * background. PaymentSums is copied from ComputeOrderSums, TextReceipt builds a plain-text
 * receipt, and CashDeskPayments exposes the bill and the payment as the program's Payments object.
 */
#include "cashdesk/payment/bill_payment.h"

#include "core/base/program_state.h"
#include "cashdesk/payment/check_helpers.h"

#include "cashdesk/cash/goods_return.h"
#include "cashdesk/devices/customer_display.h"
#include "cashdesk/devices/fiscal_register.h"
#include "cashdesk/payment/payment_dialog.h"
#include "cashdesk/printing/check_printing.h"
#include "cashdesk/printing/report_components.h"
#include "core/db/db_common.h"
#include "core/db/db_connection.h"
#include "core/db/order_db.h"
#include "core/db/payment_db.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/money.h"
#include "core/settings/settings.h"
#include "core/settings/work_modes.h"
#include "core/storage/datafile.h"
#include "core/storage/eventlog.h"
#include "core/storage/historyfile.h"
#include "core/storage/pending_paid_writes.h"
#include "core/storage/statefile.h"
#include "core/text/card_codes.h"
#include "core/text/dates.h"
#include "core/text/numbers.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "platform/mail/mail_sender.h"
#include "platform/report/report.h"
#include "shell/access.h"
#include "shell/db_wait.h"
#include "shell/main_window.h"
#include "shell/order_save_wait.h"
#include "shell/messages.h"
#include "shell/order_panel_events.h"
#include "shell/services.h"
#include "shell/work_area.h"

#include <QLoggingCategory>
#include <QTimer>

#include <memory>
#include <optional>

Q_LOGGING_CATEGORY(lcPayment, "kavio.payment")

namespace {

QString WithUnit(QString text) {
    AppendCurrencyUnit(text);
    return text;
}
// The number keeps its trailing zeros, followed by the currency unit.
QString NoTrimUnit(double x) { return WithUnit(FloatToDotTextNoTrim(x)); }

// The worker of the order panel into the order; false (with UI line 94) when
// workers belong to orders and none is chosen.
bool TakePanelWorker(AListStol& order, const OrderPanel& panel) {
    // When workers are not tied to orders, the name, ID and role are cleared and the step always
    // succeeds. Otherwise the name and role come from the panel, and ID_OB is left as it is.
    if (!TheSettings().IspDanBO) {
        order.Naim_OB.clear();
        order.ID_OB = 0;
        order.Otvets = 0;
        return true;
    }
    if (!panel.workerSelected) {
        ShowInfo(UiLine(UiLineId::ChooseWorker));
        return false;
    }
    order.Naim_OB = panel.workerCaption.trimmed();
    order.Otvets = panel.workerRole;
    return true;
}

// The guest count of the order panel; false (with UI line 96) when guests are
// counted and none is chosen.
bool TakePanelGuests(AListStol& order, const OrderPanel& panel) {
    // The order counts as 1 guest even when guests are not counted. The panel index is 0-based and
    // is clamped to 1..255 to fit a quint8. Example: index 3 gives 4 guests.
    order.Klient = 1;
    if (!TheSettings().Klient)
        return true;
    if (panel.guestIndex < 0) {
        ShowInfo(UiLine(UiLineId::EnterGuestCount));
        return false;
    }
    order.Klient = quint8(std::clamp(panel.guestIndex + 1, 1, 255));
    return true;
}

// Stores a new order before its bill (network mode); false when it could not.
bool StoreOrderBeforeBill(qint32 table, qint32 order, AListStol& zakaz, const OrderPanel& panel) {
    // The worker and guests are taken before the save, so the stored order carries them. ZapBD is
    // set only after a confirmed save.
    if (zakaz.PLStol.empty())
        return false;
    if (!TakePanelWorker(zakaz, panel))
        return false;
    if (!TakePanelGuests(zakaz, panel))
        return false;
    zakaz.DAT_IZM = ServerNow();
    const OrderSaveResult r = SaveOrderToDbWithWait(table, order, true);
    if (r.status != SaveStatus::Saved) {
        ShowInfo(r.reason.isEmpty() ? UiLine(UiLineId::DataNotSaved) : r.reason, true);
        return false;
    }
    zakaz.ZapBD = true;
    return true;
}

} // namespace

QString CheckNumberText(qint32 n) { return QStringLiteral("№") + QString::number(n); }

// Without IspParolPetChek no password is asked. With VtorPechParol it is asked only for an order
// already billed (BPChekR), i.e. for a reprint. A true result means the caller stops.
bool CheckPasswordDenied(const AListStol& order) {
    const Settings& s = TheSettings();
    if (!s.IspParolPetChek)
        return false;
    if (s.VtorPechParol && !order.BPChekR)
        return false;
    return AccessDenied(true, s.ParolPetChek, s.ParolPetChek2);
}

// printed becomes true only after FillCheckReport returns. On a ReportError the total is 0, so a
// caller has to use printed, not the total, to tell a failure from an empty check.
double PrintClientCheck(AListStol& order, const QString& title, bool reportErrors, bool* printed) {
    ReportComponents& rc = TheReportComponents();
    Report& report = order.ID_Dost != 0 ? rc.frxReport_ChekDost : rc.frxReport_ChekZal;
    if (printed)
        *printed = false;
    try {
        const double total = FillCheckReport(order, report, true, false, title);
        if (printed)
            *printed = true;
        return total;
    } catch (const ReportError& e) {
        qCWarning(lcPayment).noquote() << "Check not printed:" << e.what();
        if (reportErrors)
            ShowInfo(QString::fromUtf8(e.what()), true);
        return 0;
    }
}

double PaymentServiceCharge(const AListStol& order, double gross, double netBefore, double noService) {
    return OrderServiceCharge(order, TheSettings(), order.Obsluz, gross, netBefore, noService);
}

// netBefore is the order sum before discount and service. net is the final total the guest pays.
PaymentSums ComputePaymentSums(const AListStol& order) {
    const OrderSums sums = ComputeOrderSums(order, TheSettings(), order.Obsluz);
    PaymentSums t;
    t.gross = sums.gross;
    t.netBefore = sums.net;
    t.items = sums.items;
    t.noService = sums.noService;
    t.discount = sums.discount;
    t.service = sums.service;
    t.net = sums.total;
    return t;
}

// Each row ends with "\r", and the table number is shown 1-based.
QString TextReceipt(const ReceiptData& d) {
    const Settings& s = TheSettings();
    const AListStol& o = *d.order;
    const QString cr = QStringLiteral("\r");
    QString t;
    t += s.Name_Zavd + cr;
    t += UiLine(UiLineId::TableNo) + QLatin1Char(' ') + QString::number(d.table + 1);
    if (s.Klient && o.Klient != 0)
        t += QStringLiteral(" - ") + UiLine(63) + QLatin1Char(' ') + QString::number(o.Klient); // "клиент"
    t += cr;
    t += UiLine(UiLineId::CheckNo) + QLatin1Char(' ') + QString::number(o.NChek) + cr;
    t += FormatTimeHM(d.paidAt) + QStringLiteral("  ") + FormatDateLong(d.paidAt) + cr + cr;
    for (const auto& line : *d.lines) {
        QString l = line->Naim;
        if (!line->Modif.isEmpty())
            l += QStringLiteral(", ") + line->Modif;
        if (line->Porc != 0)
            l += QStringLiteral(", ") + FloatToDotTextNoTrim(line->Porc);
        if (!line->EdIzm.isEmpty())
            l += QLatin1Char(' ') + line->EdIzm;
        // The amount column is price times quantity, before any discount. The discount and the
        // service charge get rows of their own below.
        l += QStringLiteral("  |  ") + QtyDotText(line->Kol) + QStringLiteral("  |  ") + RoundMoneyDotText(line->Cena) +
             QStringLiteral("  |  ") + RoundMoneyDotText(line->Cena * line->Kol);
        t += l + cr;
    }
    t += cr;
    t += UiLine(UiLineId::Sum) + QStringLiteral("  ") + NoTrimUnit(d.sums.gross) + cr;
    if (!o.Kod.isEmpty())
        t += UiLine(476) + QStringLiteral("  ") + o.Kod + cr; // "Дисконтная Карта"
    if (d.sums.discount >= 0.01 && o.Skidka != 0)
        t += UiLine(UiLineId::Discount) + QStringLiteral(" (") + QString::number(o.Skidka) + QStringLiteral("%) ") +
             NoTrimUnit(d.sums.discount) + cr;
    // The percent is worked back from the money. The base is the gross with MetdRashObs set, else
    // the net. Example: service 50 on a base of 500 shows 10%. A base under a cent shows 0 instead
    // of dividing by it.
    if (s.NadbObsluz && d.sums.service >= 0.01) {
        const double base = s.MetdRashObs ? d.sums.gross : d.sums.net;
        const QString percent =
            base >= 0.01 ? QString::number(RoundHalfUp(d.sums.service / base * 100.0)) : QStringLiteral("0");
        t += UiLine(UiLineId::Service) + QStringLiteral(" (") + percent + QStringLiteral("%) ") +
             NoTrimUnit(d.sums.service) + cr;
    }
    // The row shows the advance used, then in parentheses what remains on the card.
    if (d.remainingAdvance >= 0.01 || o.Avans >= 0.01)
        t += UiLine(UiLineId::AdvanceBonus) + QStringLiteral("  ") + FloatToDotTextNoTrim(o.Avans) +
             QStringLiteral(" (") + FloatToDotTextNoTrim(d.remainingAdvance) + QStringLiteral(")") +
             WithUnit(QString()) + cr;
    // The amount due is the net total minus the advance already taken from the card.
    t += UiLine(1201) + QStringLiteral("  ") + NoTrimUnit(RoundMoney(d.sums.net - o.Avans)) + cr; // "К оплате"
    if (d.cash >= 0.01)
        t += UiLine(UiLineId::Cash) + QStringLiteral("  ") + NoTrimUnit(d.cash) + cr;
    if (d.change >= 0.01)
        t += UiLine(UiLineId::Change) + QStringLiteral("  ") + NoTrimUnit(d.change) + cr;
    t += cr + s.PoslNadp;
    return t;
}

namespace {

// The bill exists only in hall mode. Each guard before ClickBeep returns without having changed
// the order.
void PrintBillSteps(const OrderPanel& panel) {
    Model& m = TheModel();
    const Settings& s = TheSettings();
    if (s.WorkMode != WorkMode::Hall)
        return;
    const qint32 table = m.CurStol;
    const qint32 orderIndex = m.CurZak;
    AListStolK* stolK = nullptr;
    StolBList* lines = nullptr;
    AListStol* order = nullptr;
    StolList* orders = nullptr;
    if (!LocateOrder(table, orderIndex, stolK, lines, order, orders))
        return;

    if (CheckPasswordDenied(*order))
        return;
    if (OrderLockHook(table, orderIndex))
        return;
    // The same server time goes into DAT_IZM and into the bill stamp written later.
    const TDateTime now = ServerNow();
    if (order->PLStol.empty())
        return;
    qint32 key = 0;
    if (!OrderKeyWithWait(table, orderIndex, *order, key))
        return;
    ClickBeep();
    order->DAT_IZM = now;

    // The order goes to the kitchen (DialogMode 1) unless the cashier is asked and declines. He is
    // asked only with Pok_Predupr set, for an order not yet stored (key 0), and without AvtoDobav.
    // A new order is then stored and its key read again, and a failure stops the bill before any
    // check number is assigned.
    if (IsNetworkMode()) {
        DialogExchange& d = TheDialogExchange();
        d.DialogMode = 1;
        if (s.Pok_Predupr && key == 0 && !s.AvtoDobav && !ConfirmYesNo(UiLine(409))) // "Отправлять заказ на кухню?"
            d.DialogMode = 0;
        if (key == 0) {
            if (!StoreOrderBeforeBill(table, orderIndex, *order, panel) ||
                !OrderKeyWithWait(table, orderIndex, *order, key))
                return;
        }
    }

    AssignCheckNumber(*order);
    if (!TakePanelWorker(*order, panel))
        return;
    if (!TakePanelGuests(*order, panel))
        return;

    auto saveAndFocus = [&] {
        m.StolChanged = true;
        SaveStateFile();
        SaveDataFile(false);
        FocusWorkAreaInput();
    };
    if (s.COb || s.COb2) {
        // The previous marks are kept so that a failed print can put them back.
        const bool wasPrinted = order->BPChek;
        const bool wasBilled = order->BPChekR;
        bool printed = false;
        const double total = PrintClientCheck(*order, UiLine(1252), true, &printed); // "Отложенный счёт №"
        if (!printed) {
            // The guest got no bill (the printer's reason is shown): the order
            // keeps its number, worker and guests and stays unbilled, so the
            // payment offers the check again.
            order->BPChek = wasPrinted;
            order->BPChekR = wasBilled;
            order->ZapBD = false;
            saveAndFocus();
            return;
        }
        WriteLog(LogEvent::CheckPrinted, LogTable::STOL, key, CheckNumberText(order->NChek), RoundMoneyDotText(total));
    }
    // Both marks are set after a printed bill, or at once when no client check is configured
    // (neither COb nor COb2).
    order->BPChek = true;
    order->BPChekR = true;
    order->ZapBD = false; // the next refresh writes the number, the worker and the guests
    // Nobody waits for the stamp; the next refresh writes the order with its
    // bill mark in any case.
    if (IsNetworkMode() && key > 0)
        RunDbWorkLater([key, now] { StampBillInDb(key, now); }, "Bill stamp not written");
    if (panel.events)
        emit panel.events->billPrinted();
    saveAndFocus();
}

} // namespace

// A DbError from the steps is shown to the cashier instead of leaving PrintBill.
void PrintBill(const OrderPanel& panel) {
    try {
        PrintBillSteps(panel);
    } catch (const DbError& e) {
        // The server failed before the bill went out: nothing was printed.
        qCWarning(lcPayment).noquote() << "Bill stopped by the database:" << e.detail();
        ShowInfo(DbErrorText(e), true);
    }
}

namespace {
class CashDeskPayments : public Payments {
public:
    void printBill(const OrderPanel& panel) override { PrintBill(panel); }
    void payOrder(qint32 table, qint32 order, const OrderPanel& panel) override { PayOrder(table, order, panel); }
};
} // namespace

// A single function-local instance is created on the first call and returned on every later one.
Payments& ThePayments() {
    static CashDeskPayments desk;
    return desk;
}
KAVIO_PROGRAM_STATE_KEPT(desk, "the program's own service object");

// The installed function shows the refund payment dialog with the given acceptance check. It
// returns the DialogOk the dialog leaves in the exchange values.
void InstallRefundPaymentDialog() {
    SetRefundPaymentDialog([](const std::function<bool()>& accepted) {
        ShowRefundPaymentDialog(accepted);
        return TheDialogExchange().DialogOk;
    });
}
