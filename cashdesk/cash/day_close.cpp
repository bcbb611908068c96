#include "cashdesk/cash/day_close.h"

#include "cashdesk/cash/cash_movements.h"
#include "cashdesk/cash/closed_checks.h"
#include "cashdesk/cash/day_close_dialog.h"
#include "cashdesk/cash/day_close_totals.h"
#include "cashdesk/reports/day_close_report.h"
#include "cashdesk/devices/fiscal_register.h"
#include "core/db/cash_db.h"
#include "core/db/db_common.h"
#include "core/db/db_connection.h"
#include "core/db/payment_db.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/money.h"
#include "core/settings/settings.h"
#include "core/settings/work_day.h"
#include "core/storage/datafile.h"
#include "core/storage/eventlog.h"
#include "core/storage/historyfile.h"
#include "core/storage/pending_paid_writes.h"
#include "core/storage/statefile.h"
#include "core/text/dates.h"
#include "platform/dialogs/dialog_service.h"
#include "platform/mail/mail_sender.h"
#include "shell/access.h"
#include "shell/db_wait.h"
#include "shell/lang/lang.h"
#include "shell/main_window.h"
#include "shell/lang/program_texts.h"
#include "shell/messages.h"

#include <QFileInfo>
#include <algorithm>
#include <QLabel>
#include "core/log/logging.h"
#include "core/text/ui_line_ids.h"

#include <QLoggingCategory>
#include <cmath>

namespace {

bool PasswordRefused() {
    const Settings& s = TheSettings();
    return AccessDenied(s.IspParolZakDen, s.ParolZakDen, s.ParolZakDen2);
}

bool AnyOrderHasLines() {
    for (const auto& table : TheModel().ListStolK)
        if (table)
            for (const auto& order : table->PLStol)
                if (order && !order->PLStol.empty())
                    return true;
    return false;
}

QString CloseText(const AListZDen& z) {
    return FormatDateDMY(double(z.KasDen)) + QStringLiteral(" - ") + QString::number(z.Smena);
}

void SetStatus1(const QString& text) {
    if (TAForm1* w = AForm1(); w && w->StatusPanel1)
        w->StatusPanel1->setText(text);
}

// Mails the workbook the close saved.
void MailWorkbook(const AListZDen& z, const QString& workbook) {
    const Settings& s = TheSettings();
    const QString address = s.OtchMail.trimmed();
    if (s.ZK2 || !s.OtprOtchMail || s.OtchMail.length() < 6 ||
        address.compare(QLatin1String(kReservedReportAddress), Qt::CaseInsensitive) == 0 || workbook.isEmpty() ||
        !QFileInfo::exists(workbook))
        return;
    // The workbook was handed to the desktop's spreadsheet program, which
    // keeps no lock on the saved file: nothing to close before the mail.
    MailMessage message;
    message.senderEmail = s.PNEmail;
    message.senderName = QStringLiteral("Kavio 2.09");
    message.recipients = QStringList{address};
    message.subject = DayCloseMailSubject(z);
    message.body = DayCloseMailBody(z);
    const std::optional<MailAttachment> file = AttachmentFromFile(workbook);
    if (!file) {
        ShowInfo(GetLangLine(UiLineId::NoInternetOrMail));
        return;
    }
    message.attachments << *file;
    const MailResult r = SendMailMessage(MailServerFromSettings(), message);
    if (r.ok) {
        WriteLog(LogEvent::DayCloseMailSent, LogTable::ZAKDEN, z.ID, CloseText(z), RoundMoneyText(z.Summa));
    } else {
        qCWarning(lcCashdesk) << "day-close mail not sent:" << r.error;
        WriteLog(LogEvent::DayCloseMailNotSent, LogTable::ZAKDEN, z.ID, CloseText(z), RoundMoneyText(z.Summa));
        ShowInfo(GetLangLine(UiLineId::NoInternetOrMail));
    }
}

// Stores the close: the history file in local mode, a ZAKDEN row in network
// mode. False (with the reason shown) when it could not be stored.
bool StoreDayClose(AListZDen& z) {
    if (IsNetworkMode()) {
        try {
            z.ID = InsertDayClose(z, TheDbGlobals().CompId);
            return true;
        } catch (const DbError& e) {
            qCWarning(lcCashdesk) << "day close not stored:" << e.detail();
            ShowInfo(DbErrorText(e), true);
            return false;
        }
    }
    const SaveResult r = SaveHistoryFile();
    if (r.ok())
        return true;
    ShowInfo(r.reason, true);
    return false;
}

// The paid states that wait for the server offered to it once more, on the
// database thread while the cashier sees the wait; false when he gave up
// (what the attempt wrote by then is kept, the rest stays pending).
bool RetryPendingPaidWithWait() {
    const std::shared_ptr<PendingPaidWork> work = TakePendingPaidRetry(TheDbGlobals().CompId, ServerNow());
    if (!work)
        return true;
    bool finished = false;
    try {
        finished = WaitForServerWork([work] { RunPendingPaidRetry(*work); },
                                     [work](std::exception_ptr) { ApplyPendingPaidRetry(*work); });
    } catch (...) {
        ApplyPendingPaidRetry(*work); // the server not reached: every state stays pending
        throw;
    }
    if (finished)
        ApplyPendingPaidRetry(*work);
    return finished;
}

} // namespace

QString DayCloseMailSubject(const AListZDen& z) {
    return GetLangLine(UiLineId::CashDayClose) + QStringLiteral(" ") + CloseText(z);
}

QString DayCloseMailBody(const AListZDen& z) {
    return DayCloseMailSubject(z) + QStringLiteral("\r\n\r\n") + GetLangLine(UiLineId::ClosedBy) + QStringLiteral(" ") +
           z.Zakril + QStringLiteral("\r\n\r\n") + RoundMoneyDotText(z.Summa) + CurrencyUnitSuffix();
}

AListZDen ComputeDayClose(TDateTime now) {
    AListZDen z;
    const ShiftWindow w = CurrentShift(now);
    for (const auto& k : TheModel().ListKas)
        if (k && w.contains(k->Dat))
            AddToDayClose(z, *k);
    return z;
}

void Zakrit_KassaClick() {
    const Settings& s = TheSettings();
    DialogExchange& d = TheDialogExchange();
    Model& m = TheModel();
    if (PasswordRefused())
        return;
    WorkstationIdHook();
    // A workstation without its own number would count every workstation's
    // checks as its own.
    if (IsNetworkMode() && TheDbGlobals().CompId <= 0) {
        ShowInfo(ProgramText(ProgramTextId::DbNoLink), true);
        return;
    }
    if (!IsNetworkMode() && s.ZaprZDpOZ && AnyOrderHasLines()) {
        ShowInfo(GetLangLine(UiLineId::DayCloseOrdersOpen));
        return;
    }
    if (!ConfirmYesNo(GetLangLine(UiLineId::CloseCashDayQuestion)))
        return;
    TDateTime now = 0;
    ShiftWindow shift;
    try {
        // Paid states the server did not take yet are offered to it once
        // more, so that a server that answers again holds them before the
        // shift closes; those it still refuses are counted below as this
        // workstation's, once.
        if (IsNetworkMode() && !PendingPaidKeys().empty())
            if (!RetryPendingPaidWithWait())
                return;
        if (!LoadClosedChecksWithWait())
            return;
        now = ServerNow();
        shift = CurrentShift(now);
    } catch (const DbError& e) {
        ShowDbError("The day close", e);
        return;
    }
    if (IsNetworkMode()) {
        if (shift.afterStart) {
            d.PeriodStart = shift.start;
            d.PeriodEnd = now;
        } else {
            CashDayPeriod();
        }
    } else if (m.ListZDen.empty()) {
        CashDayPeriod();
    } else {
        d.PeriodStart = m.ListZDen.back()->VremZkr;
        d.PeriodEnd = now;
    }
    const bool anyInShift =
        std::any_of(m.ListKas.begin(), m.ListKas.end(), [&](const auto& k) { return k && shift.contains(k->Dat); });
    if (!anyInShift && s.ZaprZakPustKas) {
        ShowInfo(GetLangLine(UiLineId::CashDeskEmpty));
        return;
    }
    if (s.NapomPerdZD) {
        double paidIn = 0;
        for (const auto& k : m.ListKas)
            if (k && k->NStol == -1 && shift.contains(k->Dat))
                paidIn = RoundMoney(paidIn + k->Sum_Itg);
        if (paidIn >= 0.01) {
            const QString q = GetLangLine(UiLineId::PaidInSumExists) + QStringLiteral("  ") +
                              RoundMoneyDotText(paidIn) + CurrencyUnitSuffix() + QStringLiteral(".  ") +
                              GetLangLine(UiLineId::TakeItOutBeforeDayClose) + QStringLiteral(" ?");
            if (ConfirmYesNo(q)) {
                d.DialogValue = -RoundMoney(paidIn);
                DoCashWithdrawal();
            }
        }
    }
    d.DialogMode = qint32(std::floor(ServerNow()));
    d.DialogOk = false;
    ShowCloseDayDialog();
    if (!d.DialogOk)
        return;
    const QString worker = d.DialogText2;
    if (worker.isEmpty()) {
        ShowInfo(GetLangLine(UiLineId::NoClosingWorker));
        return;
    }
    try {
        now = ServerNow();
        shift = CurrentShift(now);
    } catch (const DbError& e) {
        // Nothing is stored yet: the close can be repeated.
        ShowDbError("The day close", e);
        return;
    }

    AListZDen close = ComputeDayClose(now);
    close.ID = 0;
    close.Zakril = worker;
    close.KasDen = d.DialogMode;
    close.Smena = quint8(std::clamp(d.DialogValue2, 1, 4));
    // The close covers its whole shift: a first close also counts the checks
    // of days no close took, so its period starts at the earliest of them.
    close.VremNach = d.PeriodStart;
    for (const auto& k : m.ListKas)
        if (k && shift.contains(k->Dat))
            close.VremNach = std::min(close.VremNach, k->Dat);
    close.VremZkr = now;
    close.SummaZkr = RoundMoney(close.SummaZkr - close.Avans);
    m.ListZDen.push_back(std::make_unique<AListZDen>(close));
    AListZDen& z = *m.ListZDen.back();
    SetStatus1(GetLangLine(UiLineId::CashClose));

    // The close is stored before the shift is emptied: a close that could not
    // be stored is taken back and the shift stays, so it can be repeated.
    if (!StoreDayClose(z)) {
        m.ListZDen.pop_back();
        return;
    }
    // The checks of the shift for the report (a copy, before the list goes).
    if (IsNetworkMode()) {
        try {
            LoadHistoryForPeriodFromDb(0, 0, 1, 1, 0, 0, QString(), shift.start, now);
        } catch (const DbError& e) {
            // The close is stored; its report goes without the checks, and
            // the cashier knows why.
            FreeRecordList(m.ListKasPeriod);
            ShowDbError("The checks of the day close's report", e);
        }
    } else {
        CopyChecksForPeriod(m.ListKas, shift.start, now, true, QString());
    }
    FreeCashList();
    m.StolChanged = true;
    SaveStateFile();
    if (s.NNomChetaZK)
        m.NomCheta = 0;
    SaveDataFile(false);
    WriteLog(LogEvent::CashDayClosed, LogTable::ZAKDEN, z.ID, CloseText(z));

    d.PeriodStart = z.VremNach;
    d.PeriodEnd = z.VremZkr;
    QString workbook;
    try {
        if (s.ZK2) {
            PrintDayCloseReport(z);
        } else {
            workbook = MakeDayCloseWorkbook(z, true);
        }
    } catch (const std::exception& e) {
        ShowInfo(QString::fromUtf8(e.what()), true);
    }
    d.DialogText2 = workbook;
    if (s.IspFisReg && FiscalZReport() == FiscalOutcome::Failed)
        return;
    MailWorkbook(z, workbook);
}

void Podsc_KassClick() {
    const Settings& s = TheSettings();
    // No count and no X report from totals that could not be read.
    CashTotalsResult t;
    if (!ReadCashTotals(t, "The cash count"))
        return;
    const QString pad(15, QLatin1Char(' '));
    QString text = pad + GetLangLine(UiLineId::CashDeskHolds) + QStringLiteral("  ") + RoundMoneyDotText(t.total) +
                   QStringLiteral(" ") + s.Dob_DE_Text + pad;
    if (s.IspSposOpl)
        text += QStringLiteral("\r\r") + pad + GetLangLine(UiLineId::Cash) + QStringLiteral("  ") +
                RoundMoneyDotText(t.cash) + QStringLiteral(" ") + s.Dob_DE_Text + pad;
    if (RoundMoney(t.advance) >= 0.01)
        text += QStringLiteral("\r\r") + pad + GetLangLine(UiLineId::AdvanceBonus) + QStringLiteral("  ") +
                RoundMoneyDotText(t.advance) + QStringLiteral(" ") + s.Dob_DE_Text + pad;
    if (s.IspFisReg && FiscalXReport() == FiscalOutcome::Failed)
        return;
    ClickBeep();
    MessageRequest box;
    box.caption = GetLangLine(UiLineId::CashDesk);
    box.text = text;
    box.buttons = MsgButtons::Ok;
    Dialogs().message(box);
    ClickBeep();
    DialogExchange& d = TheDialogExchange();
    const TDateTime now = ServerNow();
    d.PeriodEnd = std::floor(now) + 1 - 0.00001;
    if (!IsNetworkMode() && !TheModel().ListZDen.empty()) {
        d.PeriodStart = TheModel().ListZDen.back()->VremZkr;
    } else {
        d.PeriodStart = std::floor(now) + WorkDayClock(s.NachRab);
        if (d.PeriodStart > now)
            d.PeriodStart -= 1;
    }
}

void Ochist_KassClick() {
    if (PasswordRefused())
        return;
    if (!ConfirmYesNo(GetLangLine(UiLineId::ClearCashDeskQuestion)))
        return;
    FreeCashList();
    TheModel().StolChanged = true;
    SaveStateFile();
    ClickBeep();
    WriteLog(LogEvent::CashJournalCleared);
}

void Ochist_IstorClick() {
    if (PasswordRefused())
        return;
    if (!ConfirmYesNo(GetLangLine(UiLineId::ClearOrderHistoryQuestion)))
        return;
    Model& m = TheModel();
    FreeCashRecords(HistoryChecks());
    FreeRecordList(m.ListUdalBl);
    FreeRecordList(m.ListZDen);
    SaveHistoryFile();
    ClickBeep();
    WriteLog(LogEvent::OrderHistoryCleared);
}
