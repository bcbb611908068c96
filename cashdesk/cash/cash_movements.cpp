/*
 * Records cash put into or taken out of the drawer during a shift and prints its voucher. Each
 * click handler runs the same steps in order: a confirmation when Pok_Predupr is set, the password
 * check, the amount, rounding and range checks, then BuildCashSlipRecord and either the fiscal
 * register or PrintCashSlip. BuildCashSlipRecord adds the movement to the model's ListKas and
 * saves the state file. In network mode it also stores the movement on the server, and
 * AdoptStoredMovement gives it its row id if that store finishes late. A withdrawal's amount
 * passes to DoCashWithdrawal negated, through the shared DialogExchange.
 */
#include "cashdesk/cash/cash_movements.h"
#include "shell/check_rows.h"

#include "cashdesk/cash/closed_checks.h"
#include "cashdesk/devices/fiscal_register.h"
#include "cashdesk/printing/check_printing.h"
#include "cashdesk/printing/report_components.h"
#include "cashdesk/printing/report_output.h"
#include "core/db/cash_db.h"
#include "core/db/db_common.h"
#include "core/db/db_connection.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/money.h"
#include "core/settings/settings.h"
#include "core/storage/eventlog.h"
#include "core/storage/historyfile.h"
#include "core/storage/statefile.h"
#include "core/text/dates.h"
#include "core/text/numbers.h"
#include "platform/dialogs/dialog_service.h"
#include "platform/report/report.h"
#include "shell/access.h"
#include "shell/db_wait.h"
#include "shell/keypad_dialog.h"
#include "shell/lang/lang.h"
#include "shell/lang/program_texts.h"
#include "shell/messages.h"

#include "core/log/logging.h"
#include "core/text/ui_line_ids.h"

#include <QLoggingCategory>
#include <optional>

namespace {

// The amount typed for a movement: the keypad in touch mode, else an input
// box; nullopt when cancelled.
std::optional<double> AskAmount(int captionLine) {
    DialogExchange& d = TheDialogExchange();
    if (TheSettings().IspSensor) {
        // In touch mode the keypad works through the shared DialogExchange: DialogValue starts at
        // 0 and holds the typed value when DialogOk is set.
        d.DialogValue = 0;
        d.KeypadMode = QStringLiteral("id");
        ShowNumericKeypad();
        if (!d.DialogOk)
            return std::nullopt;
        return d.DialogValue;
    }
    ClickBeep();
    // The box opens with "0" and its text goes through ParseFloatLenient, so the callers' rounding
    // and range checks decide what is accepted.
    QString value = QStringLiteral("0");
    if (!Dialogs().inputQuery(GetLangLine(captionLine), GetLangLine(UiLineId::Sum) + QStringLiteral(": "), value))
        return std::nullopt;
    return ParseFloatLenient(value);
}

bool PasswordRefused() {
    const Settings& s = TheSettings();
    return AccessDenied(s.IspParolZakDen, s.ParolZakDen, s.ParolZakDen2);
}

// The movement of the shift paid at `at` that waits for the server holds the
// row `id` the server stored for it.
void AdoptStoredMovement(TDateTime at, double amount, qint32 id) {
    Model& m = TheModel();
    for (auto& k : m.ListKas)
        if (k && k->ID == 0 && k->NStol == -1 && k->NChek <= 0 && k->Dat == at && k->Nalich == amount) {
            k->ID = id;
            m.StolChanged = true;
            SaveStateFile();
            return;
        }
}

} // namespace

qint32 BuildCashSlipRecord(const QString& text, AListKas*& record, double amount) {
    Model& m = TheModel();
    auto k = std::make_unique<AListKas>();
    // The server's time, not the local clock, is also the key AdoptStoredMovement later matches
    // on.
    k->Dat = ServerNow();
    k->Naim_OB = text;
    k->NStol = -1;
    k->NChek = 0;
    // Cash, total and final sum all hold the signed amount: a withdrawal of 150 arrives here as
    // -150.
    k->Nalich = k->Summa = k->Sum_Itg = amount;
    auto line = std::make_unique<AListStolB>();
    InitOrderLine(*line);
    line->Naim = line->Naim_nBl = text;
    line->DAT_OTM = line->DAT_IZM = k->Dat;
    line->Cena = line->CenaKalk = amount;
    line->NotSkid = false;
    k->PLStol.push_back(std::move(line));
    qint32 id = 0;
    if (IsNetworkMode()) {
        try {
            WorkstationIdHook();
            // Stored on the database thread while the cashier sees the wait.
            // Given up, the movement stays with the shift as one the server
            // did not take; should the store still end, the record learns its
            // row, so the shift counts it once.
            const qint32 comp = TheDbGlobals().CompId;
            const TDateTime at = k->Dat;
            // Shared so that both the worker and the completion callback can still reach the row
            // id after this function has returned.
            auto stored = std::make_shared<qint32>(0);
            if (WaitForServerWork(
                    [stored, comp, at, amount, text] { *stored = InsertCashMovement(comp, at, amount, text); },
                    [stored, at, amount](std::exception_ptr error) {
                        if (!error && *stored > 0)
                            AdoptStoredMovement(at, amount, *stored);
                    }))
                id = *stored;
            else
                ShowInfo(ProgramText(ProgramTextId::DbNoLink), true);
        } catch (const DbError& e) {
            qCWarning(lcCashdesk) << "cash movement not stored:" << e.detail();
            ShowInfo(DbErrorText(e), true);
        }
        // Offline, or when the store failed or was given up, ID stays 0, which is what
        // AdoptStoredMovement looks for.
        k->ID = id;
    }
    // Taken before the move into ListKas; moving the unique_ptr leaves the record where it is, so
    // the caller's pointer stays valid.
    record = k.get();
    m.ListKas.push_back(std::move(k));
    m.StolChanged = true;
    SaveStateFile();
    // Only offline with order history kept: a copy with every line's Porc set to 0 goes to the
    // history file.
    if (!IsNetworkMode() && TheSettings().IstorZakz) {
        auto copy = std::make_unique<AListKas>();
        CopyCashRecord(*copy, *record);
        for (auto& l : copy->PLStol)
            l->Porc = 0;
        HistoryChecks().push_back(std::move(copy));
        SaveHistoryFile();
    }
    return id;
}

void PrintCashSlip(const AListKas& record) {
    Model& m = TheModel();
    const Settings& s = TheSettings();
    Report& report = TheReportComponents().frxReport_ChekZal;
    // Emptied before and after printing, so no other check's rows stay with this voucher.
    FreeRecordList(m.ListZakPr);
    if (!record.PLStol.empty()) {
        const AListStolB& line = *record.PLStol.front();
        auto row = std::make_unique<AListZakPr>();
        row->FIO = record.Naim_OB;
        row->Kol = line.Kol;
        row->EdIzm = line.EdIzm;
        // The row's Dat field carries the amount text; Sum is the amount times the line's
        // quantity.
        row->Dat = FloatToDotTextNoTrim(record.Nalich);
        row->Sum = FloatToDotTextNoTrim(record.Nalich * line.Kol);
        row->Prim = line.Prim;
        row->Modif = line.Modif;
        m.ListZakPr.push_back(std::move(row));
    }
    // Every variable a check sets is set or cleared here, so nothing of the
    // last guest's check reaches the voucher.
    static const char* const kCheckVariables[] = {
        "Adr_Zavd", "AdresDK",      "AdresDostav", "EmailDK",          "FIODK",           "FIODostav",
        "INN_Zavd", "KodDK",        "Nal",         "Name_Firm",        "Name_Zavd",       "Nchet",
        "Nstol",    "NumKlient",    "PrimDost",    "Prim_Stol",        "Sdacha",          "SpDost",
        "SumKolBl", "TelDK",        "TelDostav",   "TipSchet",         "Vrem_sozd_zakaz", "datas",
        "dolznost", "obschay_cena", "obsluz",      "poslednya_nadpis", "proc_obsluz",     "procent",
        "rabotnik", "shtrih_kod",   "summa1",      "summa2",           "summaA",          "times"};
    for (const char* name : kCheckVariables)
        SetReportVariable(QString::fromLatin1(name), QString(), report);
    for (const auto& [name, text] : LayoutCaptions())
        SetReportVariable(QString::fromLatin1(name), text, report);
    auto set = [&](const char* name, const QString& value) {
        SetReportVariable(QString::fromLatin1(name), value, report);
    };
    const QString amount = FloatToDotText(record.Nalich);
    set("Name_Zavd", s.Name_Zavd);
    set("INN_Zavd", s.INN_Zavd);
    set("Adr_Zavd", s.Adr_Zavd);
    set("Vrem_sozd_zakaz", FormatDateTimeDMYHMS(record.Dat));
    set("times", FormatTimeHM(NowDateTime()));
    set("datas", FormatDateLong(ServerNow()));
    set("SumKolBl", QStringLiteral("0"));
    set("dolznost", GetLangLine(UiLineId::Administrator));
    set("rabotnik", GetLangLine(UiLineId::Administrator));
    set("summa1", amount + CurrencyUnitSuffix());
    set("shtrih_kod", amount);
    set("obschay_cena", amount + CurrencyUnitSuffix());
    for (const char* name : {"Memo19", "Memo18", "Memo9", "Memo23", "Memo24"})
        report.setVisible(QString::fromLatin1(name), false);
    // The worker line of the built-in layout, which a check without a worker
    // hides, carries the voucher's "Администратор: Администратор".
    if (report.loadedFile().isEmpty())
        report.setVisible(QStringLiteral("Memo5"), true);
    // A cash-in of 200 shows Nal as "200" plus the currency suffix. A withdrawal's negative Nalich
    // (-150) hides the cash line Memo16.
    const bool cash = s.IspSposOpl && record.Nalich >= 0.01;
    if (cash)
        set("Nal", amount + CurrencyUnitSuffix());
    report.setVisible(QStringLiteral("Memo16"), cash);
    report.setVisible(QStringLiteral("Footer1"), false);
    report.ReportName = record.Naim_OB;
    // The dataset runs over exactly the one row built above.
    TheReportComponents().frxUserDataSet_Chek.RangeEndCount = 1;
    report.ShowPrintDialog = false;
    // Printer errors are shown to the cashier; the beep sounds either way.
    PrintOnCheckPrinters(report, [](const ReportError* e) {
        if (e)
            ShowInfo(e->message(), true);
        ClickBeep();
    });
    FreeRecordList(m.ListZakPr);
}

void DoCashWithdrawal() {
    AListKas* record = nullptr;
    // DialogValue is read as the signed amount, left negative by Izyat_DenegSredstvClick. The
    // record and the log carry -amount, while the fiscal register gets it back positive.
    const double amount = TheDialogExchange().DialogValue;
    const qint32 id = BuildCashSlipRecord(GetLangLine(UiLineId::CashOut), record, amount);
    WriteLog(LogEvent::CashOut, LogTable::STOL, id, RoundMoneyText(amount));
    // With a fiscal register, the register records the withdrawal and no voucher is printed.
    if (!TheSettings().IspFisReg)
        PrintCashSlip(*record);
    else
        FiscalCashOut(-amount);
}

void Izyat_DenegSredstvClick() {
    // Confirmation is asked only when Pok_Predupr is set; refusing it, the password or the amount
    // ends the click with nothing recorded.
    if (TheSettings().Pok_Predupr && !ConfirmYesNo(GetLangLine(UiLineId::CashOutQuestion) + QStringLiteral(" ?")))
        return;
    if (PasswordRefused())
        return;
    const std::optional<double> typed = AskAmount(1027);
    if (!typed)
        return;
    const double amount = RoundMoney(*typed);
    CashTotalsResult drawer;
    if (!ReadCashTotals(drawer, "The cash withdrawal"))
        return;
    // The rounded amount must be positive and no more than the drawer's cash: with 500 in the
    // drawer, 600 is refused and 500 is allowed.
    if (amount <= 0 || amount > drawer.cash) {
        ShowInfo(GetLangLine(UiLineId::BadCashOutSum));
        return;
    }
    // Handed to DoCashWithdrawal through the shared DialogExchange, negated.
    TheDialogExchange().DialogValue = -amount;
    DoCashWithdrawal();
}

void Vnesen_DenegSredstvClick() {
    if (TheSettings().Pok_Predupr && !ConfirmYesNo(GetLangLine(UiLineId::CashInQuestion) + QStringLiteral(" ?")))
        return;
    if (PasswordRefused())
        return;
    const std::optional<double> typed = AskAmount(1063);
    if (!typed)
        return;
    const double amount = RoundMoney(*typed);
    // A cash-in has no upper bound; it only has to be positive after rounding.
    if (amount <= 0) {
        ShowInfo(GetLangLine(UiLineId::BadCashInSum));
        return;
    }
    AListKas* record = nullptr;
    const qint32 id = BuildCashSlipRecord(GetLangLine(UiLineId::CashIn), record, amount);
    WriteLog(LogEvent::CashIn, LogTable::STOL, id, RoundMoneyText(amount));
    // The same choice as for a withdrawal: the fiscal register if one is used, else the printed
    // voucher.
    if (TheSettings().IspFisReg)
        FiscalCashIn(amount);
    else
        PrintCashSlip(*record);
}
