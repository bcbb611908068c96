#include "cashdesk/payment/bill_payment.h"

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
#include "core/storage/datafile.h"
#include "core/storage/eventlog.h"
#include "core/storage/historyfile.h"
#include "core/storage/pending_paid_writes.h"
#include "core/storage/statefile.h"
#include "core/text/card_codes.h"
#include "core/text/dates.h"
#include "core/text/numbers.h"
#include "core/text/ui_text.h"
#include "platform/mail/mail_sender.h"
#include "platform/report/report.h"
#include "shell/access.h"
#include "shell/main_window.h"
#include "shell/messages.h"
#include "shell/services.h"
#include "shell/work_area.h"

#include <QLoggingCategory>
#include <QTimer>

#include <optional>

Q_LOGGING_CATEGORY(lcPayment, "kavio.payment")

namespace {

constexpr quint8 kNoteTakeAway = 0x02; // bit 1 of a line's note state
constexpr qint32 kOrdersTableCode = 9;

std::function<void(PaymentStep)> g_stepHook;

void Step(PaymentStep step) {
    if (g_stepHook)
        g_stepHook(step);
}

QString Money(double x) { return RoundMoneyDotText(x); }
QString WithUnit(QString text) {
    AppendCurrencyUnit(text);
    return text;
}
QString NoTrimUnit(double x) { return WithUnit(FloatToDotTextNoTrim(x)); }
QString CheckNumberText(qint32 n) { return QStringLiteral("№") + QString::number(n); }

// The bill's and the check's password: asked every time, or with VtorPechParol
// only when the bill was printed before. True when refused.
bool CheckPasswordDenied(const AListStol& order) {
    const Settings& s = S();
    if (!s.IspParolPetChek)
        return false;
    if (s.VtorPechParol && !order.BPChekR)
        return false;
    return AccessDenied(true, s.ParolPetChek, s.ParolPetChek2);
}

// Prints the client check (the delivery check for a delivery) on the check
// printers. A failure is reported to the caller's choice.
void PrintClientCheck(AListStol& order, const QString& title, bool reportErrors) {
    ReportComponents& rc = RC();
    Report& report = order.ID_Dost != 0 ? rc.frxReport_ChekDost : rc.frxReport_ChekZal;
    try {
        FillCheckReport(order, report, true, false, title);
    } catch (const ReportError& e) {
        qCWarning(lcPayment).noquote() << "Check not printed:" << e.what();
        if (reportErrors)
            ShowInfo(QString::fromUtf8(e.what()), true);
    }
}

double BillTotal(AListStol& order, const QString& title) {
    ReportComponents& rc = RC();
    Report& report = order.ID_Dost != 0 ? rc.frxReport_ChekDost : rc.frxReport_ChekZal;
    try {
        return FillCheckReport(order, report, true, false, title);
    } catch (const ReportError& e) {
        qCWarning(lcPayment).noquote() << "Bill not printed:" << e.what();
        ShowInfo(QString::fromUtf8(e.what()), true);
        return 0;
    }
}

// The worker of the order panel into the order; false (with UI line 94) when
// workers belong to orders and none is chosen.
bool TakePanelWorker(AListStol& order, const OrderPanel& panel) {
    if (!S().IspDanBO) {
        order.Naim_OB.clear();
        order.ID_OB = 0;
        order.Otvets = 0;
        return true;
    }
    if (!panel.workerSelected) {
        ShowInfo(UiLine(94));
        return false;
    }
    order.Naim_OB = panel.workerCaption.trimmed();
    order.Otvets = panel.workerRole;
    return true;
}

// The guest count of the order panel; false (with UI line 96) when guests are
// counted and none is chosen.
bool TakePanelGuests(AListStol& order, const OrderPanel& panel) {
    order.Klient = 1;
    if (!S().Klient)
        return true;
    if (panel.guestIndex < 0) {
        ShowInfo(UiLine(96));
        return false;
    }
    order.Klient = quint8(std::clamp(panel.guestIndex + 1, 1, 255));
    return true;
}

// Stores a new order before its bill (network mode); false when it could not.
bool StoreOrderBeforeBill(qint32 table, qint32 order, AListStol& zakaz, const OrderPanel& panel) {
    if (zakaz.PLStol.empty())
        return false;
    if (!TakePanelWorker(zakaz, panel))
        return false;
    if (!TakePanelGuests(zakaz, panel))
        return false;
    zakaz.DAT_IZM = ServerNow();
    const OrderSaveResult r = SaveOrderToDb(table, order, true);
    if (r.status != SaveStatus::Saved) {
        ShowInfo(r.reason.isEmpty() ? UiLine(66) : r.reason, true);
        return false;
    }
    zakaz.ZapBD = true;
    return true;
}

AListKlSkid* FindHolder(const QString& code) {
    for (auto& h : M().ListKlSkid)
        if (h->Kod == code)
            return h.get();
    return nullptr;
}

// What a payment changed in memory, put back on every stop before its cash
// record: the order's header and the database claim.
class PaymentUndo {
public:
    PaymentUndo(AListStol& order) : order_(order), saved_(Header(order)) {}
    ~PaymentUndo() {
        if (committed_)
            return;
        Restore(order_, saved_);
        if (claimKey_ > 0)
            ReleaseOrderPayment(claimKey_, DBG().CompId);
    }
    PaymentUndo(const PaymentUndo&) = delete;
    PaymentUndo& operator=(const PaymentUndo&) = delete;

    void claimed(qint32 key) { claimKey_ = key; }
    void commit() { committed_ = true; }

private:
    struct Saved {
        double Avans, Nalich, Sdacha;
        quint8 Skidka;
        bool BPChek;
        TDateTime DAT_IZM;
        bool ZapBD;
    };
    static Saved Header(const AListStol& o) {
        return {o.Avans, o.Nalich, o.Sdacha, o.Skidka, o.BPChek, o.DAT_IZM, o.ZapBD};
    }
    static void Restore(AListStol& o, const Saved& s) {
        o.Avans = s.Avans;
        o.Nalich = s.Nalich;
        o.Sdacha = s.Sdacha;
        o.Skidka = s.Skidka;
        o.BPChek = s.BPChek;
        o.DAT_IZM = s.DAT_IZM;
        o.ZapBD = s.ZapBD;
    }

    AListStol& order_;
    Saved saved_;
    qint32 claimKey_ = 0;
    bool committed_ = false;
};

// The paid state the server did not take after money was taken: kept in the
// pending file, so every refresh writes it until the server takes it (and
// keeps this workstation's claim on the order meanwhile). The cashier is
// told once.
void KeepPaidStateForLater(const PaidOrderRow& row, const StolBList& lines, const QString& reason) {
    PendingPaidWrite pending;
    pending.row = row;
    for (const auto& line : lines)
        pending.lines.push_back(std::make_unique<AListStolB>(*line));
    QString error;
    if (AddPendingPaidWrite(std::move(pending), &error)) {
        qCWarning(lcPayment) << "Paid state of order" << row.key << "kept for a later write";
        ShowInfo(reason + QStringLiteral("\nОплата записана в кассу этого рабочего места. Запись в базу данных "
                                         "будет повторяться, пока сервер её не примет."),
                 true);
        return;
    }
    qCCritical(lcPayment).noquote() << "Paid state of order" << row.key << "neither written nor kept:" << error;
    ShowInfo(reason +
                 QStringLiteral("\nОплата записана в кассу этого рабочего места, но не сохранена для "
                                "записи в базу данных (") +
                 error + QStringLiteral("). Сообщите администратору: заказ остаётся открытым на сервере."),
             true);
}

// The second line of the closing display text: after the first carriage
// return and the character that follows it, up to the next carriage return.
void ShowLastLineOnDisplay() {
    const Settings& s = S();
    if (!s.PoslNadpB || s.PoslNadp.isEmpty())
        return;
    const QString text = s.PoslNadp.left(255);
    const qsizetype cr = text.indexOf(QLatin1Char('\r'));
    if (cr < 0) {
        DisplayTwoTexts(text, QString());
        return;
    }
    QString second = text.mid(cr + 2);
    const qsizetype next = second.indexOf(QLatin1Char('\r'));
    if (next >= 0)
        second = second.left(next);
    DisplayTwoTexts(text.left(cr), second);
}

} // namespace

void SetPaymentStepHook(std::function<void(PaymentStep)> hook) { g_stepHook = std::move(hook); }

double PaymentServiceCharge(const AListStol& order, double gross, double netBefore, double noService) {
    const Settings& s = S();
    return RoundMoney(ServiceChargeAmount(order, s, order.Obsluz, (s.MetdRashObs ? gross : netBefore) - noService));
}

PaymentSums ComputePaymentSums(const AListStol& order) {
    const Settings& s = S();
    PaymentSums t;
    for (const auto& line : order.PLStol) {
        t.gross = RoundMoney(t.gross + line->Kol * line->Cena);
        t.netBefore = RoundMoney(t.netBefore + LineSumWithDiscount(*line, order.Skidka));
        t.items = RoundQty(t.items + line->Kol);
        if (((line->Prim & kNoteTakeAway) && s.NadbObslu_NV) || line->NotSkid)
            t.noService = RoundMoney(t.noService + RoundMoney(line->Cena * line->Kol));
    }
    t.discount = RoundMoney(t.gross - t.netBefore);
    t.service = PaymentServiceCharge(order, t.gross, t.netBefore, t.noService);
    t.net = RoundMoney(t.netBefore + t.service);
    return t;
}

QString TextReceipt(const ReceiptData& d) {
    const Settings& s = S();
    const AListStol& o = *d.order;
    const QString cr = QStringLiteral("\r");
    QString t;
    t += s.Name_Zavd + cr;
    t += UiLine(59) + QLatin1Char(' ') + QString::number(d.table + 1);
    if (s.Klient && o.Klient != 0)
        t += QStringLiteral(" - ") + UiLine(63) + QLatin1Char(' ') + QString::number(o.Klient);
    t += cr;
    t += UiLine(60) + QLatin1Char(' ') + QString::number(o.NChek) + cr;
    t += FormatTimeHM(d.paidAt) + QStringLiteral("  ") + FormatDateLong(d.paidAt) + cr + cr;
    for (const auto& line : *d.lines) {
        QString l = line->Naim;
        if (!line->Modif.isEmpty())
            l += QStringLiteral(", ") + line->Modif;
        if (line->Porc != 0)
            l += QStringLiteral(", ") + FloatToDotTextNoTrim(line->Porc);
        if (!line->EdIzm.isEmpty())
            l += QLatin1Char(' ') + line->EdIzm;
        l += QStringLiteral("  |  ") + QtyDotText(line->Kol) + QStringLiteral("  |  ") + Money(line->Cena) +
             QStringLiteral("  |  ") + Money(line->Cena * line->Kol);
        t += l + cr;
    }
    t += cr;
    t += UiLine(47) + QStringLiteral("  ") + NoTrimUnit(d.sums.gross) + cr;
    if (!o.Kod.isEmpty())
        t += UiLine(476) + QStringLiteral("  ") + o.Kod + cr;
    if (d.sums.discount >= 0.01 && o.Skidka != 0)
        t += UiLine(61) + QStringLiteral(" (") + QString::number(o.Skidka) + QStringLiteral("%) ") +
             NoTrimUnit(d.sums.discount) + cr;
    if (s.NadbObsluz && d.sums.service >= 0.01) {
        const double base = s.MetdRashObs ? d.sums.gross : d.sums.net;
        const QString percent =
            base >= 0.01 ? QString::number(RoundHalfUp(d.sums.service / base * 100.0)) : QStringLiteral("0");
        t += UiLine(413) + QStringLiteral(" (") + percent + QStringLiteral("%) ") + NoTrimUnit(d.sums.service) + cr;
    }
    if (d.remainingAdvance >= 0.01 || o.Avans >= 0.01)
        t += UiLine(1083) + QStringLiteral("  ") + FloatToDotTextNoTrim(o.Avans) + QStringLiteral(" (") +
             FloatToDotTextNoTrim(d.remainingAdvance) + QStringLiteral(")") + WithUnit(QString()) + cr;
    t += UiLine(1201) + QStringLiteral("  ") + NoTrimUnit(RoundMoney(d.sums.net - o.Avans)) + cr;
    if (d.cash >= 0.01)
        t += UiLine(855) + QStringLiteral("  ") + NoTrimUnit(d.cash) + cr;
    if (d.change >= 0.01)
        t += UiLine(976) + QStringLiteral("  ") + NoTrimUnit(d.change) + cr;
    t += cr + s.PoslNadp;
    return t;
}

void PrintBill(const OrderPanel& panel) {
    Model& m = M();
    const Settings& s = S();
    if (s.WorkMode != 1)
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
    const TDateTime now = ServerNow();
    qint32 key = IsNetworkMode() ? GetOrderDbId(table, orderIndex) : 0;
    if (order->PLStol.empty())
        return;
    ClickBeep();
    order->DAT_IZM = now;

    if (IsNetworkMode()) {
        DialogExchange& d = D();
        d.DialogMode = 1;
        if (s.Pok_Predupr && key == 0 && !s.AvtoDobav && !ConfirmYesNo(UiLine(409)))
            d.DialogMode = 0;
        if (key == 0) {
            if (!StoreOrderBeforeBill(table, orderIndex, *order, panel))
                return;
            key = GetOrderDbId(table, orderIndex);
        }
    }

    AssignCheckNumber(*order);
    if (!TakePanelWorker(*order, panel))
        return;
    if (!TakePanelGuests(*order, panel))
        return;

    if (s.COb || s.COb2) {
        const double total = BillTotal(*order, UiLine(1252));
        WriteLog(34, kOrdersTableCode, key, CheckNumberText(order->NChek), Money(total));
    }
    order->BPChek = true;
    order->BPChekR = true;
    order->ZapBD = false; // the next refresh writes the number, the worker and the guests
    if (IsNetworkMode() && key > 0) {
        try {
            StampBillInDb(key, now);
        } catch (const DbError& e) {
            // The next refresh writes the order with its bill mark.
            qCWarning(lcPayment).noquote() << "Bill stamp not written:" << e.detail();
            order->ZapBD = false;
        }
    }
    if (panel.billPrinted)
        panel.billPrinted();
    m.StolChanged = true;
    SaveStateFile();
    SaveDataFile(false);
    FocusWorkAreaInput();
}

void PayOrder(qint32 table, qint32 orderIndex, const OrderPanel& panel) {
    Model& m = M();
    Settings& s = S();
    DialogExchange& d = D();
    if (s.WorkMode != 1)
        return;
    const bool network = IsNetworkMode();

    // Password.
    if (s.IspCvOfPar && s.IspDanBO) {
        const QString pin = DigitsOnly(d.PinCode);
        const bool known = !pin.isEmpty() && (pin == DigitsOnly(s.ParolOpZak) || pin == DigitsOnly(s.ParolOpZak2));
        if (!known && AccessDenied(s.IspParolOpZak, s.ParolOpZak, s.ParolOpZak2))
            return;
    } else if (AccessDenied(s.IspParolOpZak, s.ParolOpZak, s.ParolOpZak2)) {
        return;
    }
    // The order lock, tested once and held to the end.
    if (OrderLockHook(table, orderIndex))
        return;
    RunSyncTick();
    if (s.IspDanBO && !panel.workerSelected) {
        ShowInfo(UiLine(94));
        return;
    }

    QString holderEmail;
    double remainingAdvance = 0;
    AListStolK* stolK = nullptr;
    StolBList* lines = nullptr;
    AListStol* orderPtr = nullptr;
    StolList* orders = nullptr;
    if (!LocateOrder(m.CurStol, m.CurZak, stolK, lines, orderPtr, orders))
        return;
    AListStol& order = *orderPtr;
    if (order.PLStol.empty())
        return;
    qint32 key = network ? GetOrderDbId(table, orderIndex) : 0;

    PaymentUndo undo(order);
    // Network mode: the order is stored and claimed for this workstation
    // before anything reaches a device, so a second workstation is told now.
    if (network) {
        // A stored order that is no longer open was paid or deleted elsewhere:
        // its own key lets the claim say so instead of storing it anew.
        if (key == 0)
            key = order.IDZAK;
        if (key == 0) {
            order.DAT_IZM = ServerNow();
            const OrderSaveResult r = SaveOrderToDb(table, orderIndex, true);
            if (r.status != SaveStatus::Saved) {
                ShowInfo(r.reason.isEmpty() ? UiLine(66) : r.reason, true);
                return;
            }
            order.ZapBD = true;
            key = GetOrderDbId(table, orderIndex);
        }
        // Paid here already, waiting for the server: never paid again.
        if (HasPendingPaidWrite(key)) {
            ShowInfo(QStringLiteral("Этот заказ уже оплачен на этом рабочем месте; оплата ждёт записи в базу данных."),
                     true);
            return;
        }
        switch (ClaimOrderPayment(key, DBG().CompId, ServerNow())) {
        case PaymentClaim::Ours: undo.claimed(key); break;
        case PaymentClaim::BeingPaid:
            ShowInfo(QStringLiteral("Этот заказ сейчас оплачивается на другом рабочем месте."), true);
            return;
        case PaymentClaim::AlreadyPaid:
        case PaymentClaim::Missing:
            ShowInfo(QStringLiteral("Этот заказ уже оплачен или удалён на другом рабочем месте."), true);
            RunSyncTick();
            return;
        }
    }
    Step(PaymentStep::Started);

    const TDateTime paidAt = ServerNow();
    PaymentSums sums = ComputePaymentSums(order);
    Step(PaymentStep::SumsComputed);

    // The discount card: accumulated sums, the accumulative step, the offer to
    // put the discount on the card, the advance. Worked out on copies; they
    // reach the order before the check and the holder with the cash record.
    AListKlSkid* holder = nullptr;
    std::optional<AListKlSkid> card;
    double newAvans = order.Avans;
    quint8 newSkidka = order.Skidka;
    bool newBPChek = order.BPChek;
    if (sums.net > 0 && s.IspDK && !order.Kod.isEmpty())
        holder = FindHolder(order.Kod);
    if (holder) {
        card = *holder;
        AListKlSkid& h = *card;
        for (const auto& step : m.ListNarSkid)
            if (s.SkidDK && h.Summa + sums.net > step->SUMMA)
                h.Skidka = step->SKIDKA;
        h.Summa = RoundMoney(h.Summa + sums.net);
        h.UtogSm = RoundMoney(h.UtogSm + sums.net);
        holderEmail = h.Email;
        h.Izm = true;
        bool onCard = false;
        if (s.SkidLozNaAvans && sums.discount >= 0.01) {
            const QString question = WithUnit(Money(sums.discount + h.Avans)) + QStringLiteral("  ") + UiLine(1176);
            if (ConfirmYesNo(question)) {
                onCard = true;
                h.Avans = RoundMoney(h.Avans + sums.discount);
                newAvans = 0;
                newSkidka = 0;
                newBPChek = false;
                sums.netBefore = RoundMoney(sums.netBefore + sums.discount);
                sums.discount = 0;
                sums.service = PaymentServiceCharge(order, sums.gross, sums.netBefore, sums.noService);
                sums.net = RoundMoney(sums.netBefore + sums.service);
            }
        }
        if (!onCard && RoundMoney(h.Avans) >= 0.01) {
            if (h.Avans > sums.net) {
                h.Avans = RoundMoney(h.Avans - sums.net);
                newAvans = sums.net;
            } else {
                newAvans = h.Avans;
                h.Avans = 0;
            }
        }
        remainingAdvance = h.Avans;
    }
    Step(PaymentStep::CardApplied);

    DisplayNamePriceLines(UiLine(118) + QStringLiteral(": ") + QString::number(order.PLStol.size()),
                          UiLine(62) + QStringLiteral(": "), QString(), sums.net);
    if (TAForm1* w = AForm1()) {
        if (QWidget* total = w->findChild<QWidget*>(QStringLiteral("ButtonLabel34")); total && total->isVisible())
            total->setProperty("text", RoundMoneyText(sums.net));
    }

    d.OplSumma = RoundMoney(sums.net - newAvans);
    d.OplNalich = d.OplSumma;
    d.OplSdacha = 0;
    d.PechFiskal = true;
    bool cardAuthorised = false;
    if (s.IspSposOpl && d.OplSumma > 0) {
        ShowPaymentDialog();
        if (!d.DialogOk)
            return; // nothing of the card or the order was changed
        const double cashless = RoundMoney(d.OplSumma - d.OplNalich + d.OplSdacha);
        cardAuthorised = s.IspPayCARD && cashless >= 0.01;
    }
    Step(PaymentStep::DialogDone);

    if (TAForm1* w = AForm1(); w && w->Timer1 && !w->Timer1->isActive())
        w->Timer1->start();
    DisplayNamePriceLines(UiLine(976), d.OplNalich < 0.01 ? UiLine(856) : UiLine(855), QString(), d.OplSdacha);

    order.Avans = newAvans;
    order.Skidka = newSkidka;
    order.BPChek = newBPChek;
    order.Nalich = d.OplNalich;
    order.Sdacha = d.OplSdacha;
    order.DAT_IZM = paidAt;
    SaveDataFile(false);
    Step(PaymentStep::DataSaved);

    // The check question: none after a printed bill without change, with the
    // check printed on payment anyway, or without check printers. Once the
    // card is authorised the payment cannot be cancelled any more.
    enum Answer { Yes = 0, No = 1, Cancel = 2 };
    int answer = Yes;
    const bool noQuestion = (d.OplSdacha < 0.01 && order.BPChek) || s.ChekOplatZal || !(s.COb || s.COb2);
    if (!noQuestion) {
        if (cardAuthorised)
            answer = ConfirmYesNo(UiLine(95)) ? Yes : No;
        else
            answer = AskYesNoCancel(UiLine(95));
    }
    Step(PaymentStep::CheckAnswered);
    if (answer == Cancel)
        return; // nothing recorded; the undo puts the order back

    // From the fiscal receipt on, money has been taken: the payment is
    // recorded whatever happens after.
    bool paidOut = cardAuthorised;
    // After money was taken a failing printer or step is logged and the
    // payment goes on.
    auto safely = [&](auto&& work) {
        if (!paidOut) {
            work();
            return;
        }
        try {
            work();
        } catch (const std::exception& e) {
            qCWarning(lcPayment).noquote() << "Payment goes on after a failure:" << e.what();
        }
    };
    const bool printCheck = answer == Yes || s.ChekOplatZal;
    if (s.IspFisReg) {
        if (d.PechFiskal) {
            paidOut = true;
            safely([&] { PrintFiscalCheck(sums.service); });
        }
        d.PechFiskal = true;
        safely([&] { Step(PaymentStep::FiscalPrinted); });
        safely([&] {
            if (printCheck)
                PrintClientCheck(order, QString(), false);
            WriteLog(34, kOrdersTableCode, key, CheckNumberText(order.NChek));
        });
    } else if (printCheck) {
        // A denied check password stops the payment, unless the card was
        // charged: then the payment is recorded without the check.
        if (!CheckPasswordDenied(order)) {
            safely([&] {
                PrintClientCheck(order, QString(), false);
                WriteLog(34, kOrdersTableCode, key, CheckNumberText(order.NChek));
            });
        } else if (!paidOut) {
            return;
        }
    }
    safely([&] { Step(PaymentStep::CheckPrinted); });

    order.BPChek = true;
    safely([&] {
        if (s.ChekOplatKuh) {
            if (TicketPrinter* tickets = Tickets())
                tickets->printOrderTickets();
        }
        Step(PaymentStep::TicketsPrinted);
    });

    // The paid state in the database: exactly one workstation records it.
    if (network) {
        PaidOrderRow row;
        row.key = key;
        row.comp = DBG().CompId;
        row.paidAt = paidAt;
        row.nchek = order.NChek;
        row.klient = order.Klient;
        row.idOb = order.ID_OB;
        row.skidka = order.Skidka;
        row.summa = sums.gross;
        row.sumSkid = sums.discount;
        row.obsluz = sums.service;
        row.sumItogo = sums.net;
        row.avans = order.Avans;
        row.nal = d.OplNalich;
        row.sdacha = d.OplSdacha;
        row.idkl = holder ? holder->ID : order.IDKL;
        try {
            if (!MarkOrderPaidInDb(row, order.PLStol)) {
                if (!paidOut) {
                    ShowInfo(QStringLiteral("Этот заказ уже оплачен на другом рабочем месте."), true);
                    return;
                }
                qCWarning(lcPayment) << "Order" << key << "was paid at another workstation as well";
                ShowInfo(QStringLiteral("Этот заказ оплачен и на другом рабочем месте. Оплата записана в кассу."),
                         true);
            }
        } catch (const DbError& e) {
            qCWarning(lcPayment).noquote() << "Paid state not written:" << e.detail();
            if (!paidOut) {
                ShowInfo(QString::fromUtf8(e.what()), true);
                return;
            }
            KeepPaidStateForLater(row, order.PLStol, QString::fromUtf8(e.what()));
        }
    }

    // The cash record takes the order's lines over.
    auto cash = std::make_unique<AListKas>();
    cash->ID = network ? key : 0;
    cash->ID_OB = 0;
    if (s.IspDanBO && panel.workerSelected) {
        cash->Naim_OB = panel.workerCaption.trimmed();
        cash->Otvets = panel.workerRole;
    } else {
        cash->Otvets = 1;
    }
    cash->Dat = paidAt;
    cash->NStol = table;
    cash->NChek = order.NChek;
    cash->Klient = order.Klient;
    cash->Skidka = order.Skidka;
    cash->Obsluz = sums.service;
    cash->Avans = order.Avans;
    cash->Nalich = d.OplNalich;
    cash->Sdacha = d.OplSdacha;
    cash->Summa = sums.gross;
    cash->SumSkid = sums.discount;
    cash->Sum_Itg = sums.net;
    cash->KolBl = sums.items;
    cash->Kod = order.Kod;
    cash->ID_Dost = order.ID_Dost;
    cash->Udal = 0;
    // The e-receipt is built before the lines move.
    const ReceiptData receipt{table, &order, &order.PLStol, sums, remainingAdvance, paidAt, d.OplNalich, d.OplSdacha};
    const QString receiptText = TextReceipt(receipt);
    const qint32 checkNumber = order.NChek;
    const double netSum = sums.net;

    // The check joins the shift, the order is emptied and the state file is
    // written at once, then the history. Until the history is written the
    // whole step can be taken back: the order gets its header and lines again.
    cash->PLStol = std::move(order.PLStol);
    order.PLStol = StolBList{};
    AListKas* added = cash.get();
    m.ListKas.push_back(std::move(cash));
    AListStol header = std::move(order);
    order.PLStol = StolBList{};
    InitOrder(order, true, true);
    AListKas* history = nullptr;
    auto takeBack = [&] {
        if (history) {
            for (auto it = m.ListKasIstr.begin(); it != m.ListKasIstr.end(); ++it)
                if (it->get() == history) {
                    m.ListKasIstr.erase(it);
                    break;
                }
            history = nullptr;
        }
        order = std::move(header);
        order.PLStol = std::move(added->PLStol);
        for (auto it = m.ListKas.begin(); it != m.ListKas.end(); ++it)
            if (it->get() == added) {
                m.ListKas.erase(it);
                break;
            }
        m.StolChanged = true;
        SaveStateFile();
    };
    auto commit = [&] {
        undo.commit();
        if (holder) {
            *holder = *card;
            m.PoslChanged = true;
        }
    };
    try {
        Step(PaymentStep::CashRecordAdded);
        Step(PaymentStep::OrderEmptied);
        m.StolChanged = true;
        SaveStateFile();
        Step(PaymentStep::StateSaved);
        if (!network && s.IstorZakz) {
            auto copy = std::make_unique<AListKas>();
            CopyCashRecord(*copy, *added);
            copy->ID = key;
            for (auto& line : copy->PLStol)
                line->Naim = line->Naim_nBl;
            history = copy.get();
            m.ListKasIstr.push_back(std::move(copy));
            const SaveResult saved = SaveHistoryFile();
            if (!saved.ok()) {
                qCWarning(lcPayment).noquote() << "History not written:" << saved.reason;
                ShowInfo(UiLine(66), true);
                // Once money was taken the check stays in the shift's cash
                // list without its history copy; otherwise the payment stops.
                if (!paidOut) {
                    takeBack();
                    return;
                }
                for (auto it = m.ListKasIstr.begin(); it != m.ListKasIstr.end(); ++it)
                    if (it->get() == history) {
                        m.ListKasIstr.erase(it);
                        break;
                    }
                history = nullptr;
            }
        }
        commit();
    } catch (...) {
        if (paidOut) {
            commit();
            m.StolChanged = true;
            SaveStateFile();
        } else {
            takeBack();
        }
        throw;
    }
    Step(PaymentStep::HistoryWritten);
    if (holder && network) {
        try {
            WriteCardHolderToDb(*holder, paidAt);
        } catch (const DbError& e) {
            qCWarning(lcPayment).noquote() << "Card holder not written:" << e.detail();
        }
    }

    WriteLog(37, kOrdersTableCode, key, CheckNumberText(checkNumber), network ? QString() : Money(netSum));
    if (!network && s.IspStopList && s.StopListBl == 1)
        SaveDataFile(false);

    ShowLastLineOnDisplay();
    if (panel.orderPaid)
        panel.orderPaid();

    // The e-receipt to the card holder.
    if (s.OtprEmailIspDK) {
        if (s.PNLogin.isEmpty() || s.PNParol.isEmpty() || s.PNEmail.isEmpty() || s.PNHost.isEmpty()) {
            s.OtprEmailIspDK = false;
            m.SettingsChanged = true;
        } else if (holderEmail.size() > 5) {
            SendMail(s.Name_Zavd + QStringLiteral(" - ") + UiLine(60) + QLatin1Char(' ') + QString::number(checkNumber),
                     receiptText, holderEmail);
        }
    }
    Step(PaymentStep::Mailed);

    if (panel.showOrder)
        panel.showOrder();
    SaveDataFile(false);
    RunSyncTick();
    FocusWorkAreaInput();
    Step(PaymentStep::Finished);
}

namespace {
class CashDeskPayments : public Payments {
public:
    void printBill(const OrderPanel& panel) override { PrintBill(panel); }
    void payOrder(qint32 table, qint32 order, const OrderPanel& panel) override { PayOrder(table, order, panel); }
};
} // namespace

void InstallPaymentDesk() {
    static CashDeskPayments desk;
    InstallPayments(&desk);
    SetRefundPaymentDialog([](const std::function<bool()>& accepted) {
        ShowRefundPaymentDialog(accepted);
        return D().DialogOk;
    });
}
