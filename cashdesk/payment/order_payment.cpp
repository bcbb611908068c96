// The payment of one order as a run of steps. Each step either goes on or
// stops the payment having said why; whatever a stopped payment changed is
// taken back in one place (undo), and the order of the steps reads in run().
#include "core/base/program_state.h"
#include "cashdesk/devices/customer_display.h"
#include "cashdesk/devices/device_drivers.h"
#include "cashdesk/devices/fiscal_register.h"
#include "cashdesk/payment/bill_payment.h"
#include "cashdesk/payment/check_helpers.h"
#include "cashdesk/payment/payment_dialog.h"
#include "core/db/db_common.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_thread.h"
#include "core/db/order_db.h"
#include "core/db/payment_db.h"
#include "core/db/reference_db.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/money.h"
#include "core/settings/settings.h"
#include "core/settings/work_modes.h"
#include "core/storage/background_save.h"
#include "core/storage/datafile.h"
#include "core/storage/eventlog.h"
#include "core/storage/historyfile.h"
#include "core/storage/payment_journal.h"
#include "core/storage/pending_paid_writes.h"
#include "core/storage/statefile.h"
#include "core/storage/storage_hooks.h"
#include "core/text/card_codes.h"
#include "core/text/numbers.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "platform/mail/mail_sender.h"
#include "shell/access.h"
#include "shell/db_wait.h"
#include "shell/lang/program_texts.h"
#include "shell/status_bar.h"
#include "shell/main_window.h"
#include "shell/messages.h"
#include "shell/order_panel_events.h"
#include "shell/order_save_wait.h"
#include "shell/services.h"
#include "shell/work_area.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTimer>

#include <atomic>
#include <memory>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcPayment)

namespace {

std::function<void(PaymentStep)> g_stepHook;
KAVIO_PROGRAM_STATE(g_stepHook, g_stepHook = nullptr);

// A failure that came within this long met a link that was gone already.
constexpr qint64 kQuickFailureMs = 1000;

void Step(PaymentStep step) {
    if (g_stepHook)
        g_stepHook(step);
}

QString WithUnit(QString text) {
    AppendCurrencyUnit(text);
    return text;
}

AListKlSkid* FindHolder(const QString& code) {
    for (auto& h : TheModel().ListKlSkid)
        if (h->Kod == code)
            return h.get();
    return nullptr;
}

template <class List, class T>
void EraseRecord(List& list, const T* record) {
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == record) {
            list.erase(it);
            return;
        }
}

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
        ShowInfo(reason + QLatin1Char('\n') + ProgramText(ProgramTextId::PaymentKeptForLater), true);
        return;
    }
    qCCritical(lcPayment).noquote() << "Paid state of order" << row.key << "neither written nor kept:" << error;
    ShowInfo(reason + QLatin1Char('\n') + ProgramText(ProgramTextId::PaymentNotKept).arg(error), true);
}

// The second line of the closing display text: after the first carriage
// return and the character that follows it, up to the next carriage return.
void ShowLastLineOnDisplay() {
    const Settings& s = TheSettings();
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

// The card holder's row read again on the database thread.
struct HolderRead {
    std::optional<AListKlSkid> row;
    QString failure; // why it was not read
    void Read(const QString& code, const CardReadParams& params) {
        try {
            row = ReadCardClientByCode(code, params);
        } catch (const DbError& e) {
            failure = e.detail();
        }
    }
};

class OrderPayment {
public:
    OrderPayment(qint32 table, qint32 orderIndex, const OrderPanel& panel)
        : table_(table), orderIndex_(orderIndex), panel_(panel), network_(IsNetworkMode()) {}
    ~OrderPayment() {
        if (!recorded_)
            undo();
        // The payment ends with the state file written, whichever way it ends.
        waitOrderSaved();
    }
    OrderPayment(const OrderPayment&) = delete;
    OrderPayment& operator=(const OrderPayment&) = delete;

    void run() {
        try {
            if (!allowed() || !locate() || !claim())
                return;
            saveOrderAsPaid();
            Step(PaymentStep::Started);
            computeSums();
            Step(PaymentStep::SumsComputed);
            applyCard();
            Step(PaymentStep::CardApplied);
            if (!registerReady() || !askAmounts())
                return;
            moneyTaken([] { Step(PaymentStep::DialogDone); });
            takeAmounts();
            afterAuthorisation();
            moneyTaken([] { Step(PaymentStep::DataSaved); });
            if (!askCheck())
                return;
            moneyTaken([] { Step(PaymentStep::CheckAnswered); });
            if (!beforeMoneySteps())
                return;
            if (!printReceipts())
                return;
            afterReceipt();
            printTickets();
            if (!writePaidState())
                return;
            moneyTaken([] { Step(PaymentStep::PaidStateWritten); });
            if (!record())
                return;
            finish();
        } catch (const DbError& e) {
            // Before the check is recorded the payment stops and is taken
            // back; after it, only what followed is missing.
            qCWarning(lcPayment).noquote() << "Payment stopped by the database:" << e.detail();
            ShowInfo(DbErrorText(e), true);
        }
    }

private:
    // The password, the order lock (tested once and held to the end), one
    // refresh, the worker.
    bool allowed() {
        const Settings& s = TheSettings();
        const DialogExchange& d = TheDialogExchange();
        if (s.IspCvOfPar && s.IspDanBO) {
            const QString pin = DigitsOnly(d.PinCode);
            const bool known = !pin.isEmpty() && (pin == DigitsOnly(s.ParolOpZak) || pin == DigitsOnly(s.ParolOpZak2));
            if (!known && AccessDenied(s.IspParolOpZak, s.ParolOpZak, s.ParolOpZak2))
                return false;
        } else if (AccessDenied(s.IspParolOpZak, s.ParolOpZak, s.ParolOpZak2)) {
            return false;
        }
        if (OrderLockHook(table_, orderIndex_))
            return false;
        noteShownOrder();
        RunSyncTick();
        if (s.IspDanBO && !panel_.workerSelected) {
            ShowInfo(UiLine(UiLineId::ChooseWorker));
            return false;
        }
        return true;
    }

    // The stored order the cashier sees before the refresh: a refresh that
    // finds it paid or deleted elsewhere empties it.
    void noteShownOrder() {
        AListStolK* stolK = nullptr;
        StolBList* lines = nullptr;
        StolList* orders = nullptr;
        AListStol* order = nullptr;
        const Model& m = TheModel();
        if (network_ && LocateOrder(m.CurStol, m.CurZak, stolK, lines, order, orders) && order &&
            !order->PLStol.empty())
            shownKey_ = order->IDZAK;
    }

    // The order the cashier pays went while the refresh ran: he is told
    // where it went, so that nobody takes the money twice.
    void tellOrderGone() {
        if (shownKey_ <= 0)
            return;
        const StoredOrderState state = ReadStoredOrderState(shownKey_);
        if (state == StoredOrderState::Open)
            return;
        ShowInfo(ProgramText(state == StoredOrderState::Paid ? ProgramTextId::PaidElsewhere
                                                             : ProgramTextId::PaidOrDeletedElsewhere),
                 true);
    }

    // The current order, with lines; its header is kept for the undo.
    bool locate() {
        AListStolK* stolK = nullptr;
        StolBList* lines = nullptr;
        StolList* orders = nullptr;
        Model& m = TheModel();
        if (!LocateOrder(m.CurStol, m.CurZak, stolK, lines, order_, orders) || !order_) {
            tellOrderGone();
            return false;
        }
        if (order_->PLStol.empty()) {
            order_ = nullptr;
            tellOrderGone();
            return false;
        }
        saved_ = Header{order_->Avans,  order_->Nalich,  order_->Sdacha, order_->Skidka,
                        order_->BPChek, order_->DAT_IZM, order_->ZapBD};
        return true;
    }

    // Network mode: the order is stored and claimed for this workstation
    // before anything reaches a device, so a second workstation is told now.
    // The link may have gone since this workstation's last statement (the
    // server restarted): it is opened again first, and a claim that met a
    // link that died unnoticed is tried once more on a fresh one (claiming
    // again for this workstation changes nothing). The claim runs on the
    // database thread; the cashier may give up waiting for it, which stops
    // the payment.
    bool claim() {
        if (!network_)
            return true;
        QElapsedTimer took;
        took.start();
        try {
            return claimOnce(true);
        } catch (const DbError& e) {
            if (!FreshLinkAfter(e, took))
                throw;
            qCInfo(lcPayment) << "The link to the server was gone; the claim is tried again on a fresh one";
            return claimOnce(true);
        }
    }

    // After a connection-class failure that came at once (a link the server
    // dropped; a server that gives no answer is not waited for twice):
    // whether the link is open again, so that the step may be tried once more.
    // The link is opened again inside the claim's own wait.
    static bool FreshLinkAfter(const DbError& e, const QElapsedTimer& took) {
        return e.kind() == DbErrorKind::Connection && took.elapsed() <= kQuickFailureMs;
    }

    // The order's key and the claim, as one piece of work on the database
    // thread while the cashier sees the wait. An order never stored
    // (`firstLook`) is stored here first and then looked up again.
    bool claimOnce(bool firstLook) {
        PaymentClaimRequest request;
        request.table = table_;
        request.order = orderIndex_;
        // A stored order that is no longer open was paid or deleted elsewhere:
        // its own key lets the claim say so instead of storing it anew.
        request.ownKey = order_->IDZAK;
        request.orOwnKey = firstLook;
        request.mayStore = firstLook;
        request.zavedFilter = TheDbGlobals().ZavedFilterSql;
        request.comp = TheDbGlobals().CompId;
        request.serverClock = ServerNowAsksServer();
        // Paid here already, waiting for the server: never paid again.
        request.paidHere = PendingPaidKeys();
        auto step = std::make_shared<PaymentClaimStep>();
        // The card holder's row holds the sums of every workstation's
        // payments: once the claim is ours it is read again, in the same wait.
        auto holder = std::make_shared<HolderRead>();
        const QString code = TheSettings().IspDK ? order_->Kod : QString();
        const CardReadParams holderParams = CardReadParamsNow();
        std::exception_ptr error;
        const qint32 comp = request.comp;
        // The link the server dropped (or one a silent server left) is
        // opened again inside this wait, where the cashier may give up.
        const ServerAccessStep access = PlanServerAccessStep();
        // What became of an order that is not open any more.
        auto closedAs = std::make_shared<std::atomic<StoredOrderState>>(StoredOrderState::Missing);
        const DbWaitOutcome outcome = RunDbWorkWithWait(
            [request, step, holder, code, holderParams, access, closedAs] {
                RunServerAccessStep(access);
                RunPaymentClaim(request, *step);
                if (!code.isEmpty() && step->outcome == PaymentClaimStep::Outcome::Claimed &&
                    step->claim == PaymentClaim::Ours)
                    holder->Read(code, holderParams);
                if (step->outcome == PaymentClaimStep::Outcome::Claimed && step->claim == PaymentClaim::AlreadyPaid)
                    *closedAs = ReadStoredOrderState(step->key);
            },
            ProgramText(ProgramTextId::DbAnswerAwaited), error,
            [step, comp](std::exception_ptr failed) { GiveBackLateClaim(*step, comp, failed); }, DbOpenBoundMs());
        if (outcome == DbWaitOutcome::Cancelled) {
            qCInfo(lcPayment) << "The cashier stopped waiting for the claim of the order";
            return false;
        }
        NoteServerAccessStep(access);
        key_ = step->key;
        if (error) {
            // A claim whose answer was lost may have been taken: it is given
            // back like one that was granted.
            if (step->claimSent)
                claimKey_ = key_;
            std::rethrow_exception(error);
        }
        switch (step->outcome) {
        case PaymentClaimStep::Outcome::NotStored: {
            order_->DAT_IZM = ServerNow();
            const OrderSaveResult r = SaveOrderToDbWithWait(table_, orderIndex_, true);
            if (r.status != SaveStatus::Saved) {
                ShowInfo(r.reason.isEmpty() ? UiLine(UiLineId::DataNotSaved) : r.reason, true);
                return false;
            }
            order_->ZapBD = true;
            return claimOnce(false);
        }
        case PaymentClaimStep::Outcome::PaidHereWaiting:
            ShowInfo(ProgramText(ProgramTextId::PaidHereWaiting), true);
            return false;
        case PaymentClaimStep::Outcome::Claimed: break;
        }
        claimKey_ = key_;
        claimedAt_ = step->claimedAt;
        switch (step->claim) {
        case PaymentClaim::Ours: holderRead_ = holder; return true;
        case PaymentClaim::BeingPaid:
            claimKey_ = 0;
            ShowInfo(ProgramText(ProgramTextId::BeingPaidElsewhere), true);
            return false;
        case PaymentClaim::AlreadyPaid:
        case PaymentClaim::Missing:
            claimKey_ = 0;
            ShowInfo(ProgramText(closedAs->load() == StoredOrderState::Paid ? ProgramTextId::PaidElsewhere
                                                                            : ProgramTextId::PaidOrDeletedElsewhere),
                     true);
            RunSyncTick();
            return false;
        }
        return false;
    }

    // The cashier stopped waiting and the payment is over; the claim came
    // later. One that was taken (or whose answer was lost) is given back,
    // without anyone waiting for it; a newer claim of a payment begun since
    // stays.
    static void GiveBackLateClaim(const PaymentClaimStep& step, qint32 comp, std::exception_ptr failed) {
        if (!step.claimSent || (!failed && step.claim != PaymentClaim::Ours))
            return;
        const qint32 key = step.key;
        const TDateTime claimedAt = step.claimedAt;
        qCInfo(lcPayment) << "The claim of order" << key << "came after the payment was stopped; it is given back";
        RunOnDbThreadAsync([key, comp, claimedAt] { ReleaseLateClaim(key, comp, claimedAt); },
                           [](std::exception_ptr) {});
    }

    void computeSums() {
        // The claim took the server's time a moment ago: no second question.
        paidAt_ = network_ && claimedAt_ > 9999 ? claimedAt_ : ServerNow();
        sums_ = ComputePaymentSums(*order_);
        newAvans_ = order_->Avans;
        newSkidka_ = order_->Skidka;
        newBPChek_ = order_->BPChek;
    }

    // The discount card: accumulated sums, the accumulative step, the offer to
    // put the discount on the card, the advance. Worked out on a copy; it
    // reaches the holder with the cash record.
    void applyCard() {
        const Settings& s = TheSettings();
        if (sums_.net > 0 && s.IspDK && !order_->Kod.isEmpty()) {
            // In network mode the holder as the claim read it again.
            if (holderRead_) {
                if (holderRead_->row)
                    PutCardClient(*holderRead_->row);
                else if (!holderRead_->failure.isEmpty())
                    qCWarning(lcPayment).noquote() << "Card holder not read again:" << holderRead_->failure;
            }
            holder_ = FindHolder(order_->Kod);
        }
        if (!holder_)
            return;
        cardBefore_ = *holder_;
        card_ = *holder_;
        AListKlSkid& h = *card_;
        for (const auto& step : TheModel().ListNarSkid)
            if (s.SkidDK && h.Summa + sums_.net > step->SUMMA)
                h.Skidka = step->SKIDKA;
        h.Summa = RoundMoney(h.Summa + sums_.net);
        h.UtogSm = RoundMoney(h.UtogSm + sums_.net);
        holderEmail_ = h.Email;
        h.Izm = true;
        bool onCard = false;
        if (s.SkidLozNaAvans && sums_.discount >= 0.01) {
            const QString question =
                // UI line 1176: "Остаток Аванса / Бонуса…"
                WithUnit(RoundMoneyDotText(sums_.discount + h.Avans)) + QStringLiteral("  ") +
                UiLine(UiLineId::AdvanceRestToCardQuestion);
            if (ConfirmYesNo(question)) {
                onCard = true;
                h.Avans = RoundMoney(h.Avans + sums_.discount);
                newAvans_ = 0;
                newSkidka_ = 0;
                newBPChek_ = false;
                sums_.netBefore = RoundMoney(sums_.netBefore + sums_.discount);
                sums_.discount = 0;
                sums_.service = PaymentServiceCharge(*order_, sums_.gross, sums_.netBefore, sums_.noService);
                sums_.net = RoundMoney(sums_.netBefore + sums_.service);
            }
        }
        if (!onCard && RoundMoney(h.Avans) >= 0.01) {
            if (h.Avans > sums_.net) {
                h.Avans = RoundMoney(h.Avans - sums_.net);
                newAvans_ = sums_.net;
            } else {
                newAvans_ = h.Avans;
                h.Avans = 0;
            }
        }
        remainingAdvance_ = h.Avans;
    }

    // With the fiscal register on, its driver must be there before any money
    // moves: a payment the register never hears of is no payment.
    bool registerReady() {
        if (!TheSettings().IspFisReg)
            return true;
        TAForm1* form = AForm1();
        if (FiscalDriverAvailable(form ? qint64(form->winId()) : 0))
            return true;
        qCWarning(lcPayment) << "The fiscal register's driver cannot be made; the payment stops";
        ShowInfo(UiLine(UiLineId::DriverNotInstalled));
        return false;
    }

    // The amount due on the display, then the payment dialog. False when the
    // cashier closed it.
    bool askAmounts() {
        const Settings& s = TheSettings();
        DialogExchange& d = TheDialogExchange();
        // UI line 118: "Кол. блюд"
        DisplayNamePriceLines(UiLine(UiLineId::DishCount) + QStringLiteral(": ") +
                                  QString::number(order_->PLStol.size()),
                              UiLine(UiLineId::Total) + QStringLiteral(": "), QString(), sums_.net);
        if (panel_.events)
            emit panel_.events->amountDue(sums_.net);
        d.OplSumma = RoundMoney(sums_.net - newAvans_);
        d.OplNalich = d.OplSumma;
        d.OplSdacha = 0;
        d.PechFiskal = true;
        if (s.IspSposOpl && d.OplSumma > 0) {
            // The terminal may charge the card inside the dialog: a start
            // after a kill there tells the cashier to look at it.
            if (s.IspPayCARD && !writeJournal(PaymentJournal::Stage::Authorising))
                return false;
            ShowPaymentDialog();
            if (!d.DialogOk)
                return false;
            const double cashless = RoundMoney(d.OplSumma - d.OplNalich + d.OplSdacha);
            // The card is charged: the payment is recorded whatever follows.
            cardAuthorised_ = s.IspPayCARD && cashless >= 0.01;
            paidOut_ = cardAuthorised_;
        }
        return true;
    }

    // The state file takes the order as it is paid, lines and all, before a
    // journal names it: whatever changed since the last save, a start after a
    // kill finds there exactly the lines of the journal's check, and so
    // empties the order when it records the check. It is written on a worker
    // while the payment goes on (the cashier meanwhile fills in the payment
    // dialog) and has landed before any journal is written
    // (waitOrderSaved).
    void saveOrderAsPaid() {
        const SaveResult r = StartStateFileSave();
        if (r.status == SaveStatus::Failed)
            qCWarning(lcPayment).noquote() << "State file not saved before the payment:" << r.reason;
        orderSaving_ = r.status == SaveStatus::Writing;
    }

    // The state file of saveOrderAsPaid is on disk (or failed, which is said
    // in the log).
    void waitOrderSaved() {
        if (!orderSaving_)
            return;
        orderSaving_ = false;
        const SaveResult r = StateFileSaver().Wait();
        if (r.status == SaveStatus::Failed)
            qCWarning(lcPayment).noquote() << "State file not saved before the payment:" << r.reason;
    }

    // The journal of this payment as far as it has come; false (said) when it
    // could not be written.
    bool writeJournal(PaymentJournal::Stage stage) {
        const Settings& s = TheSettings();
        const DialogExchange& d = TheDialogExchange();
        PaymentJournal j;
        j.stage = stage;
        j.table = table_;
        j.order = orderIndex_;
        j.nchek = order_->NChek;
        j.created = order_->DAT_SOZD;
        j.due = d.OplSumma;
        j.receiptDue = receiptDue_;
        j.comp = network_ ? TheDbGlobals().CompId : 0;
        j.key = key_;
        if (stage != PaymentJournal::Stage::Authorising) {
            j.shift = cashRecord(false);
            if (!network_ && s.IstorZakz)
                j.history = historyCopy(*j.shift);
            if (network_) {
                PendingPaidWrite paid;
                paid.row = paidRow();
                for (const auto& line : order_->PLStol)
                    paid.lines.push_back(std::make_unique<AListStolB>(*line));
                j.paid = std::move(paid);
            }
        }
        QString error;
        waitOrderSaved();
        if (WritePaymentJournal(j, &error)) {
            journal_ = true;
            return true;
        }
        qCWarning(lcPayment).noquote() << "Payment journal not written:" << error;
        if (!paidOut_)
            ShowInfo(UiLine(UiLineId::DataNotSaved), true);
        return false;
    }

    // The card was charged in the dialog: the journal holds the check from
    // now on. Not charged: the journal of the dialog goes.
    void afterAuthorisation() {
        receiptDue_ = TheSettings().IspFisReg && TheDialogExchange().PechFiskal;
        if (cardAuthorised_)
            (void)writeJournal(PaymentJournal::Stage::Paying);
        else if (journal_) {
            ClearPaymentJournal();
            journal_ = false;
        }
    }

    // Before the fiscal receipt and the paid state on the server, the journal
    // holds the check, so that a start after a kill finishes the payment
    // they made. False when it could not be written and no money moved yet.
    bool beforeMoneySteps() {
        receiptDue_ = TheSettings().IspFisReg && TheDialogExchange().PechFiskal;
        if (!receiptDue_ && !network_)
            return true;
        return writeJournal(PaymentJournal::Stage::Paying) || paidOut_;
    }

    // The receipt is out: a start after a kill from here on need not send
    // the cashier to the register.
    void afterReceipt() {
        if (!receiptDue_)
            return;
        receiptDue_ = false;
        if (journal_)
            (void)writeJournal(PaymentJournal::Stage::Paying);
    }

    // The change on the display; the order takes the amounts.
    void takeAmounts() {
        const DialogExchange& d = TheDialogExchange();
        KeepClockRunning();
        // UI line 856: "Безналичные"
        DisplayNamePriceLines(UiLine(UiLineId::Change),
                              d.OplNalich < 0.01 ? UiLine(UiLineId::NonCash) : UiLine(UiLineId::Cash), QString(),
                              d.OplSdacha);
        order_->Avans = newAvans_;
        order_->Skidka = newSkidka_;
        order_->BPChek = newBPChek_;
        order_->Nalich = d.OplNalich;
        order_->Sdacha = d.OplSdacha;
        order_->DAT_IZM = paidAt_;
        // The data file holds nothing of the order (its amounts go to the
        // state file): it is written once, when the payment ends (finish).
    }

    // The check question, asked only when the order's bill was not printed
    // (or no longer shows what is paid), the check is not printed on payment
    // anyway and there are check printers. Once the card is charged the
    // payment cannot be cancelled any more. False on Cancel.
    bool askCheck() {
        const Settings& s = TheSettings();
        answer_ = Yes;
        const bool noQuestion = order_->BPChek || s.ChekOplatZal || !(s.COb || s.COb2);
        if (!noQuestion) {
            if (cardAuthorised_)
                answer_ = ConfirmYesNo(UiLine(UiLineId::PrintCheckBeforePaying)) ? Yes : No;
            else
                answer_ = Answer(AskYesNoCancel(UiLine(UiLineId::PrintCheckBeforePaying)));
        }
        return answer_ != Cancel;
    }

    // The fiscal receipt (from here money has been taken) and the client
    // check. False when a refused check password stops the payment.
    bool printReceipts() {
        const Settings& s = TheSettings();
        DialogExchange& d = TheDialogExchange();
        const bool printCheck = answer_ == Yes || s.ChekOplatZal;
        if (s.IspFisReg) {
            if (d.PechFiskal) {
                const bool charged = paidOut_;
                paidOut_ = true;
                FiscalOutcome outcome = FiscalOutcome::Done;
                moneyTaken([&] { outcome = PrintFiscalCheck(sums_.service); });
                // The register could not be reached: nothing was registered,
                // and unless the card was charged the payment stops here.
                if (outcome == FiscalOutcome::Unreachable && !charged) {
                    paidOut_ = false;
                    return false;
                }
            }
            d.PechFiskal = true;
            moneyTaken([] { Step(PaymentStep::FiscalPrinted); });
            moneyTaken([&] {
                if (printCheck)
                    PrintClientCheck(*order_, QString(), false);
                WriteLog(LogEvent::CheckPrinted, LogTable::STOL, key_, CheckNumberText(order_->NChek));
            });
        } else if (printCheck) {
            // A refused check password stops the payment, unless the card was
            // charged: then the payment is recorded without the check.
            if (!CheckPasswordDenied(*order_)) {
                moneyTaken([&] {
                    PrintClientCheck(*order_, QString(), false);
                    WriteLog(LogEvent::CheckPrinted, LogTable::STOL, key_, CheckNumberText(order_->NChek));
                });
            } else if (!paidOut_) {
                return false;
            }
        }
        moneyTaken([] { Step(PaymentStep::CheckPrinted); });
        return true;
    }

    void printTickets() {
        order_->BPChek = true;
        moneyTaken([] {
            if (TheSettings().ChekOplatKuh) {
                if (TicketPrinter* tickets = TicketPrinterService())
                    tickets->printOrderTickets();
            }
            Step(PaymentStep::TicketsPrinted);
        });
    }

    // Network mode: the paid state on the server, which exactly one
    // workstation records. Once money was taken a state the server did not
    // take waits in the pending file.
    bool writePaidState() {
        if (!network_)
            return true;
        const PaidOrderRow row = paidRow();
        try {
            bool gaveUp = false;
            const bool marked = markPaid(row, gaveUp);
            if (gaveUp) {
                // The cashier does not wait for the server: the check is
                // recorded, and the paid state waits for it in the pending
                // file like one the server did not take (the write on its way
                // may still land; the pending one then finds it done).
                qCInfo(lcPayment) << "The cashier stopped waiting for the paid state of order" << key_;
                paidOut_ = true;
                KeepPaidStateForLater(
                    row, order_->PLStol,
                    DbErrorText(DbError(QStringLiteral("The cashier stopped waiting"), DbErrorKind::Connection)));
                return true;
            }
            if (!marked) {
                if (!paidOut_) {
                    ShowInfo(ProgramText(ProgramTextId::PaidElsewhere), true);
                    return false;
                }
                qCWarning(lcPayment) << "Order" << key_ << "was paid at another workstation as well";
                ShowInfo(ProgramText(ProgramTextId::PaidElsewhereToo), true);
            }
        } catch (const DbError& e) {
            if (!paidOut_)
                throw;
            qCWarning(lcPayment).noquote() << "Paid state not written:" << e.detail();
            KeepPaidStateForLater(row, order_->PLStol, DbErrorText(e));
        }
        return true;
    }

    // The order's row as the payment leaves it on the server.
    PaidOrderRow paidRow() const {
        const DialogExchange& d = TheDialogExchange();
        PaidOrderRow row;
        row.key = key_;
        row.comp = TheDbGlobals().CompId;
        row.paidAt = paidAt_;
        row.nchek = order_->NChek;
        row.klient = order_->Klient;
        row.idOb = order_->ID_OB;
        row.skidka = order_->Skidka;
        row.summa = sums_.gross;
        row.sumSkid = sums_.discount;
        row.obsluz = sums_.service;
        row.sumItogo = sums_.net;
        row.avans = order_->Avans;
        row.nal = d.OplNalich;
        row.sdacha = d.OplSdacha;
        row.idkl = holder_ ? holder_->ID : order_->IDKL;
        return row;
    }

    // The history's copy of a check: the order's key, the base-language names.
    std::unique_ptr<AListKas> historyCopy(const AListKas& cash) const {
        auto copy = std::make_unique<AListKas>();
        CopyCashRecord(*copy, cash);
        copy->ID = key_;
        for (auto& line : copy->PLStol)
            line->Naim = line->Naim_nBl;
        return copy;
    }

    // The paid state on a link opened again when the server went away
    // meanwhile (the payment dialog may have been open for long). A write
    // that met a dead link is tried once more on a fresh one; when that one
    // finds the order paid, it is this very payment's when its first try
    // reached the server and only its answer was lost.
    // The write runs on the database thread while the cashier sees the wait;
    // `gaveUp` when he stopped waiting.
    bool markPaid(const PaidOrderRow& row, bool& gaveUp) {
        auto lines = std::make_shared<StolBList>();
        for (const auto& line : order_->PLStol)
            lines->push_back(std::make_unique<AListStolB>(*line));
        auto write = [&](bool again) {
            auto paid = std::make_shared<std::atomic<bool>>(false);
            if (!WaitForServerWork([row, lines, paid, again] {
                    paid->store(MarkOrderPaidInDb(row, *lines) ||
                                (again && IsOrderPaidBy(row.key, row.comp, row.paidAt)));
                })) {
                gaveUp = true;
                return false;
            }
            return paid->load();
        };
        QElapsedTimer took;
        took.start();
        try {
            return write(false);
        } catch (const DbError& e) {
            if (!FreshLinkAfter(e, took))
                throw;
            qCInfo(lcPayment) << "The link to the server was gone; the paid state is written again on a fresh one";
            return write(true);
        }
    }

    // The check as the shift's cash list holds it; it takes the order's lines
    // (`take`), or copies of them.
    std::unique_ptr<AListKas> cashRecord(bool take = true) {
        const Settings& s = TheSettings();
        const DialogExchange& d = TheDialogExchange();
        auto cash = std::make_unique<AListKas>();
        cash->ID = network_ ? key_ : 0;
        cash->ID_OB = 0;
        if (s.IspDanBO && panel_.workerSelected) {
            cash->Naim_OB = panel_.workerCaption.trimmed();
            cash->Otvets = panel_.workerRole;
        } else {
            cash->Otvets = 1;
        }
        cash->Dat = paidAt_;
        cash->NStol = table_;
        cash->NChek = order_->NChek;
        cash->Klient = order_->Klient;
        cash->Skidka = order_->Skidka;
        cash->Obsluz = sums_.service;
        cash->Avans = order_->Avans;
        cash->Nalich = d.OplNalich;
        cash->Sdacha = d.OplSdacha;
        cash->Summa = sums_.gross;
        cash->SumSkid = sums_.discount;
        cash->Sum_Itg = sums_.net;
        cash->KolBl = sums_.items;
        cash->Kod = order_->Kod;
        cash->ID_Dost = order_->ID_Dost;
        cash->Udal = 0;
        if (take) {
            cash->PLStol = std::move(order_->PLStol);
            order_->PLStol = StolBList{};
        } else {
            for (const auto& line : order_->PLStol)
                cash->PLStol.push_back(std::make_unique<AListStolB>(*line));
        }
        return cash;
    }

    // The check joins the shift and the history and the order is emptied.
    // The journal reaches the disk first, so a start after a kill finishes
    // what the state and history files miss; it goes once both hold the
    // check. Until then, and unless money was taken, a failure takes the
    // whole step back. False when the payment stops here.
    bool record() {
        Model& m = TheModel();
        const Settings& s = TheSettings();
        const DialogExchange& d = TheDialogExchange();
        const qint32 checkNumber = order_->NChek;
        const TDateTime created = order_->DAT_SOZD;
        // The e-receipt is built before the lines move.
        receiptText_ =
            TextReceipt({table_, order_, &order_->PLStol, sums_, remainingAdvance_, paidAt_, d.OplNalich, d.OplSdacha});
        checkNumber_ = checkNumber;
        std::unique_ptr<AListKas> cash = cashRecord();
        std::unique_ptr<AListKas> copy;
        if (!network_ && s.IstorZakz)
            copy = historyCopy(*cash);

        // Final: the receipt and the paid state are done (or kept pending).
        PaymentJournal journal;
        journal.table = table_;
        journal.order = orderIndex_;
        journal.nchek = checkNumber;
        journal.created = created;
        journal.shift = std::make_unique<AListKas>();
        journal.stage = PaymentJournal::Stage::Recorded;
        journal.due = d.OplSumma;
        journal.comp = network_ ? TheDbGlobals().CompId : 0;
        journal.key = key_;
        CopyCashRecord(*journal.shift, *cash);
        if (copy) {
            journal.history = std::make_unique<AListKas>();
            CopyCashRecord(*journal.history, *copy);
        }
        AListKas* added = cash.get();
        m.ListKas.push_back(std::move(cash));
        AListKas* history = copy.get();
        // The history's stored checks are made first (or waited for): the
        // paid check follows them, and the history file is written whole.
        OwnedList<AListKas>* historyChecks = copy ? &HistoryChecks() : nullptr;
        if (copy)
            historyChecks->push_back(std::move(copy));
        AListStol header = std::move(*order_);
        order_->PLStol = StolBList{};
        InitOrder(*order_, true, true);
        // The order as it was, its check out of the shift and the history.
        auto restore = [&] {
            if (history)
                EraseRecord(*historyChecks, history);
            *order_ = std::move(header);
            order_->PLStol = std::move(added->PLStol);
            EraseRecord(m.ListKas, added);
            m.StolChanged = true;
        };

        // The history and state files that hold the check are packed and
        // written beside their files on workers (the larger history first)
        // while the order's first save lands and the journal is written;
        // they replace the files only once the journal is on disk, and the
        // folder is flushed once after both.
        std::unique_ptr<StagedFile> historyFile = history ? StageHistoryFile() : nullptr;
        std::unique_ptr<StagedFile> stateFile = StageStateFile();
        waitOrderSaved();
        QString error;
        journal_ = true;
        if (!WritePaymentJournal(journal, &error)) {
            qCWarning(lcPayment).noquote() << "Payment journal not written:" << error;
            if (!paidOut_) {
                stateFile.reset();
                historyFile.reset();
                restore();
                ShowInfo(UiLine(UiLineId::DataNotSaved), true);
                return false;
            }
        }

        auto takeBack = [&] {
            stateFile.reset();
            historyFile.reset();
            restore();
            (void)SaveStateFileNow();
            ClearPaymentJournal();
        };
        try {
            Step(PaymentStep::CashRecordAdded);
            Step(PaymentStep::OrderEmptied);
            // Errors ignored: the state stays marked changed for the next save.
            (void)CommitStateFile(stateFile.get(), !history);
            Step(PaymentStep::StateSaved);
            if (history) {
                const SaveResult saved =
                    historyFile ? historyFile->Commit(true) : SaveResult::failed(ProgramFolderUnsetReason());
                historyFile.reset();
                if (!saved.ok()) {
                    // The state file's rename reaches the disk before the
                    // journal can go.
                    SyncFolderOf(StateFilePath());
                    qCWarning(lcPayment).noquote() << "History not written:" << saved.reason;
                    ShowInfo(UiLine(UiLineId::DataNotSaved), true);
                    // Once money was taken the check stays in the shift's cash
                    // list without its history copy; otherwise the payment stops.
                    if (!paidOut_) {
                        takeBack();
                        return false;
                    }
                    EraseRecord(*historyChecks, history);
                }
            }
            commit();
        } catch (...) {
            // Money taken: the check stays, and a start finishes the history
            // from the journal.
            if (paidOut_) {
                commit();
                (void)SaveStateFileNow();
            } else {
                takeBack();
            }
            throw;
        }
        ClearPaymentJournal();
        Step(PaymentStep::HistoryWritten);
        return true;
    }

    // The payment is recorded: the card holder takes its new sums.
    void commit() {
        recorded_ = true;
        if (holder_) {
            *holder_ = *card_;
            TheModel().PoslChanged = true;
        }
    }

    // After the record: the card holder on the server, the log, the display,
    // the order view, the e-receipt, the files and one refresh.
    void finish() {
        Model& m = TheModel();
        Settings& s = TheSettings();
        // The check is recorded: nobody waits for the server from here on.
        if (holder_ && network_) {
            const AListKlSkid before = *cardBefore_;
            const AListKlSkid after = *holder_;
            const TDateTime paidAt = paidAt_;
            RunDbWorkLater([before, after, paidAt] { AddCardHolderPaymentToDb(before, after, paidAt); },
                           "Card holder not written");
        }
        moneyTaken([&] {
            if (network_)
                WriteLog(LogEvent::OrderPaid, LogTable::STOL, key_, CheckNumberText(checkNumber_));
            else
                WriteLog(LogEvent::OrderPaid, LogTable::STOL, key_, CheckNumberText(checkNumber_),
                         RoundMoneyDotText(sums_.net));
        });
        // The stop list's remainders (local mode) reach the data file with
        // the save at the end of the payment, which writes the same catalogues.

        ShowLastLineOnDisplay();
        if (panel_.events)
            emit panel_.events->orderPaid();

        if (s.OtprEmailIspDK) {
            if (s.PNLogin.isEmpty() || s.PNParol.isEmpty() || s.PNEmail.isEmpty() || s.PNHost.isEmpty()) {
                s.OtprEmailIspDK = false;
                m.SettingsChanged = true;
            } else if (holderEmail_.size() > 5) {
                SendMail(s.Name_Zavd + QStringLiteral(" - ") + UiLine(UiLineId::CheckNo) + QLatin1Char(' ') +
                             QString::number(checkNumber_),
                         receiptText_, holderEmail_);
            }
        }
        Step(PaymentStep::Mailed);

        if (panel_.events)
            emit panel_.events->showOrder();
        SaveDataFile(false);
        moneyTaken([] { RunSyncTick(); });
        FocusWorkAreaInput();
        Step(PaymentStep::Finished);
    }

    // A stopped payment: the order's header as it was, the claim given back.
    void undo() {
        if (order_) {
            order_->Avans = saved_.Avans;
            order_->Nalich = saved_.Nalich;
            order_->Sdacha = saved_.Sdacha;
            order_->Skidka = saved_.Skidka;
            order_->BPChek = saved_.BPChek;
            order_->DAT_IZM = saved_.DAT_IZM;
            order_->ZapBD = saved_.ZapBD;
        }
        // Nobody waits for the release: one the server does not take is given
        // back later, or expires.
        if (claimKey_ > 0) {
            const qint32 key = claimKey_;
            const qint32 comp = TheDbGlobals().CompId;
            RunDbWorkLater([key, comp] { ReleaseOrderPayment(key, comp); }, "Payment claim not released");
        }
        // Stopped before any money moved: nothing is left to finish.
        if (journal_ && !paidOut_)
            ClearPaymentJournal();
    }

    // Work after money was taken (or the check recorded): a failure is logged
    // and the payment goes on. Before that a failure stops the payment.
    template <class Work>
    void moneyTaken(Work&& work) {
        if (!paidOut_ && !recorded_) {
            work();
            return;
        }
        try {
            work();
        } catch (const std::exception& e) {
            qCWarning(lcPayment).noquote() << "Payment goes on after a failure:" << e.what();
        }
    }

    struct Header {
        double Avans = 0, Nalich = 0, Sdacha = 0;
        quint8 Skidka = 0;
        bool BPChek = false;
        TDateTime DAT_IZM = 0;
        bool ZapBD = false;
    };
    enum Answer { Yes = 0, No = 1, Cancel = 2 };

    const qint32 table_;
    const qint32 orderIndex_;
    const OrderPanel& panel_;
    const bool network_;
    AListStol* order_ = nullptr;
    Header saved_;
    qint32 key_ = 0;                               // the order's row (network mode)
    qint32 shownKey_ = 0;                          // the stored order shown when the payment began
    qint32 claimKey_ = 0;                          // the row claimed for this payment
    std::shared_ptr<const HolderRead> holderRead_; // the card holder read with the claim
    TDateTime claimedAt_ = 0;                      // the claim's time (network mode)
    TDateTime paidAt_ = 0;
    PaymentSums sums_;
    AListKlSkid* holder_ = nullptr;
    std::optional<AListKlSkid> card_;       // the holder as the payment leaves it
    std::optional<AListKlSkid> cardBefore_; // the holder as the payment found it
    QString holderEmail_;
    double remainingAdvance_ = 0;
    double newAvans_ = 0;
    quint8 newSkidka_ = 0;
    bool newBPChek_ = false;
    bool cardAuthorised_ = false;
    bool paidOut_ = false;     // money was taken: the payment is recorded whatever happens
    bool recorded_ = false;    // the check is in the shift's cash list
    bool journal_ = false;     // a journal of this payment is on disk
    bool receiptDue_ = false;  // the fiscal receipt of this payment is still to come
    bool orderSaving_ = false; // the state file of saveOrderAsPaid is on its way
    Answer answer_ = Yes;
    QString receiptText_;
    qint32 checkNumber_ = 0;
};

} // namespace

void SetPaymentStepHook(std::function<void(PaymentStep)> hook) { g_stepHook = std::move(hook); }

void PayOrder(qint32 table, qint32 orderIndex, const OrderPanel& panel) {
    if (TheSettings().WorkMode != WorkMode::Hall)
        return;
    OrderPayment(table, orderIndex, panel).run();
}
