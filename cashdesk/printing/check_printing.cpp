#include "cashdesk/printing/check_printing.h"

#include "core/base/program_state.h"
#include "cashdesk/printing/report_components.h"
#include "cashdesk/printing/report_output.h"
#include "core/base/clock.h"
#include "core/db/db_common.h"
#include "core/db/db_connection.h"
#include "core/db/delivery_db.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/text/dates.h"
#include "core/text/numbers.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "platform/report/report.h"
#include "shell/check_rows.h"
#include "shell/lang/program_texts.h"
#include "core/settings/money.h"

#include <cmath>
#include <optional>

namespace {

// A blank and the currency unit when it is appended, else nothing.

QString MoneyUnit(double x) { return RoundMoneyDotText(x) + CurrencyUnitSuffix(); }

// Sets the visibility of a named object; false when the layout has none.
bool Show(Report& report, const char* name, bool visible) {
    return report.setVisible(QString::fromLatin1(name), visible);
}

} // namespace

void PrintOnCheckPrinters(Report& report, const std::function<void(const ReportError*)>& after) {
    const Settings& s = TheSettings();
    const auto printOn = [&](const QString& printer) {
        if (printer.trimmed().isEmpty()) {
            // The program's own words, not the print layer's.
            const ReportError none(ProgramText(ProgramTextId::TicketNoPrinter)
                                       .arg(report.ReportName.isEmpty() ? UiLine(165) : report.ReportName));
            after(&none);
            return;
        }
        report.PrinterName = printer;
        report.Copies = s.KolCopChek;
        try {
            report.PrepareAndPrint();
        } catch (const ReportError& e) {
            after(&e);
            return;
        }
        after(nullptr);
    };
    if (s.COb)
        printOn(s.PrinterOb);
    if (s.COb2)
        printOn(s.PrinterOb2);
    if (s.PausMChek > 50)
        TheClock().sleep(s.PausMChek);
}

QString frxUserDataSet_ChekGetValue(const QString& field) {
    return CheckRowValue(TheReportComponents().frxUserDataSet_Chek.RecNo, field);
}

namespace {

// The sums of the check's lines: quantity, before and after the discount,
// and the part that takes no service charge.
struct CheckSums {
    double qty = 0;
    double gross = 0;
    double net = 0;
    double noService = 0;
};

// ListZakPr refilled with the check's rows, one per order line.
CheckSums FillCheckRows(const AListStol& order) {
    const Settings& s = TheSettings();
    Model& m = TheModel();
    FreeRecordList(m.ListZakPr);
    CheckSums sums;
    for (const auto& up : order.PLStol) {
        const AListStolB& line = *up;
        sums.qty += RoundQty(line.Kol);
        auto row = std::make_unique<AListZakPr>();
        row->FIO = line.Naim;
        row->Kol = line.Kol;
        row->Porc = QtyDotText(s.PorcOtr == 1 ? line.Porc : line.Porc * line.Kol);
        row->EdIzm = line.EdIzm;
        row->Dat = RoundMoneyDotText(line.Cena);
        row->Prim = line.Prim;
        row->Modif = line.Modif;
        row->Sum = RoundMoneyDotText(line.Cena * line.Kol);
        m.ListZakPr.push_back(std::move(row));
    }
    const OrderSums counted = ComputeOrderSums(order, s, order.Obsluz);
    sums.gross = counted.gross;
    sums.net = counted.net;
    sums.noService = counted.noService;
    return sums;
}

// The establishment, the table, the order's times and number, the guests.
void SetCheckHeader(Report& report, const AListStol& order, const AListStolK* stolK, qint32 tableIndex,
                    const QString& title, double qtyTotal) {
    const Settings& s = TheSettings();
    if (s.NeSumBlDoZk) {
        SetReportText(report, "SumKolBl", QString::number(order.PLStol.size()));
    } else {
        SetReportText(report, "SumKolBl", QtyText(qtyTotal));
    }

    SetReportText(report, "Name_Firm", s.Name_Firm);
    SetReportText(report, "Name_Zavd", s.Name_Zavd);
    SetReportText(report, "INN_Zavd", s.INN_Zavd);
    SetReportText(report, "Adr_Zavd", s.Adr_Zavd);
    QString nstol = QString::number(tableIndex + 1);
    if (s.IspDopStol && stolK && !stolK->NameStol.isEmpty())
        nstol = stolK->NameStol;
    SetReportText(report, "Nstol", nstol);
    // A creation time that is not known is left off, never shown as the zero date.
    SetReportText(report, "Vrem_sozd_zakaz",
                  order.DAT_SOZD >= 1 ? FormatDateDMY(order.DAT_SOZD) + u' ' + FormatTimeHMS(order.DAT_SOZD)
                                      : QString());
    SetReportText(report, "TipSchet", title.isEmpty() ? UiLine(UiLineId::CheckNo) : title);
    SetReportText(report, "Nchet", QString::number(order.NChek));
    SetReportText(report, "times", FormatTimeHM(order.DAT_IZM));
    SetReportText(report, "datas", FormatDateLong(order.DAT_IZM));
    SetReportText(report, "NumKlient", QString::number(order.Klient));
    // The captions of the built-in layout in the UI language.
    for (const auto& [name, text] : LayoutCaptions())
        SetReportText(report, name, text);
}

// The order's worker with the post; true when the check shows one.
bool SetCheckWorker(Report& report, const AListStol& order) {
    const bool showWorker = TheSettings().IspDanBO && !order.Naim_OB.trimmed().isEmpty();
    SetReportText(report, "dolznost", showWorker && order.Otvets < 4 ? TheModel().RoleNames[order.Otvets] : QString());
    SetReportText(report, "rabotnik", showWorker ? order.Naim_OB : QString());
    // The built-in checks' worker line ("Официант: …", "Курьер: …") would
    // print as a bare ":" or "Курьер:" without a worker.
    if (report.loadedFile().isEmpty())
        Show(report, "Memo5", showWorker);
    return showWorker;
}

// The sum before the discount, and the variables filled further on (or left
// empty) set to empty.
void ClearCheckVariables(Report& report, const AListStol& order, double gross) {
    SetReportText(report, "summa1", MoneyUnit(gross));
    for (const char* empty : {"Nal", "Sdacha", "obsluz", "proc_obsluz", "summa2", "summaA"})
        SetReportText(report, empty, QString());
    SetReportText(report, "KodDK", order.Kod);
    for (const char* empty :
         {"FIODK", "AdresDK", "TelDK", "EmailDK", "TelDostav", "FIODostav", "AdresDostav", "SpDost", "PrimDost"})
        SetReportText(report, empty, QString());
}

// Delivery: the customer's data, from the delivery rows in network mode
// (a failed read leaves them empty; the check is printed all the same).
void SetCheckDelivery(Report& report, const AListStol& order) {
    if (order.ID_Dost > 0 && IsNetworkMode()) {
        try {
            if (const std::optional<DeliveryInfoRow> row = LoadDeliveryInfo(order.ID_Dost)) {
                SetReportText(report, "TelDostav", row->TEL);
                SetReportText(report, "FIODostav", row->FIO);
                SetReportText(report, "AdresDostav", row->ADR);
                SetReportText(report, "SpDost", row->SPDOST);
                SetReportText(report, "PrimDost", row->PRIM);
            }
        } catch (const DbError& e) {
            qWarning("Delivery %d of the check not read: %s", order.ID_Dost, qPrintable(e.detail()));
        }
    } else if (order.ID_Dost > 0) {
        const Model& m = TheModel();
        const AListDost* dost = nullptr;
        for (const auto& d : m.ListDost)
            if (d->ID == order.ID_Dost) {
                dost = d.get();
                break;
            }
        const AListDostKl* kl = nullptr;
        if (dost)
            for (const auto& k : m.ListDostKl)
                if (k->ID == dost->ID_KL) {
                    kl = k.get();
                    break;
                }
        if (dost && kl) {
            SetReportText(report, "TelDostav", kl->Tel);
            SetReportText(report, "FIODostav", kl->FIO);
            SetReportText(report, "AdresDostav", kl->Adr);
            SetReportText(report, "SpDost", dost->SpDost);
            SetReportText(report, "PrimDost", dost->Prim);
        }
    }
}

// The discount and the card holder.
void SetCheckDiscount(Report& report, const AListStol& order, const CheckSums& sums) {
    const Settings& s = TheSettings();
    const double discount = RoundMoney(sums.gross - sums.net);
    SetReportText(report, "procent", QString::number(order.Skidka));
    SetReportText(report, "summa2", MoneyUnit(discount));
    SetReportText(report, "KodDK", order.Kod);
    const bool hasCard = !order.Kod.isEmpty();
    const bool showDiscount = order.Skidka != 0 || discount >= 0.01 || (IsNetworkMode() && s.RabAntiKafe && hasCard);
    if (Show(report, "Memo18", showDiscount)) {
        if (showDiscount && ((s.PetDanDK && s.IspDK) || hasCard)) {
            for (const auto& k : TheModel().ListKlSkid)
                if (k->Kod == order.Kod) {
                    SetReportText(report, "FIODK", k->FIO);
                    SetReportText(report, "AdresDK", k->Adres);
                    SetReportText(report, "TelDK", k->Tel);
                    SetReportText(report, "EmailDK", k->Email);
                    break;
                }
        }
        Show(report, "Memo19", hasCard);
    }
}

// Advance: the bracket value is 0 (no card-account balance is kept here).
void SetCheckAdvance(Report& report, const AListStol& order) {
    const double bracket = 0;
    const bool showAdvance = order.Avans >= 0.01 || bracket >= 0.01;
    if (showAdvance)
        SetReportText(report, "summaA",
                      RoundMoneyDotText(order.Avans) + QStringLiteral(" (") + RoundMoneyDotText(bracket) +
                          QStringLiteral(")") + CurrencyUnitSuffix());
    Show(report, "Memo23", showAdvance);
}

// The service charge, added to sums.net; returns it (0 when none).
double SetCheckService(Report& report, const AListStol& order, bool printMode, CheckSums& sums) {
    const Settings& s = TheSettings();
    double service = 0;
    if (s.NadbObsluz) {
        const double base = s.MetdRashObs ? sums.gross : sums.net;
        // Shown again (not printing), the check keeps the charge it was given.
        service = ComputeOrderSums(order, s, order.Obsluz, printMode).service;
        SetReportText(report, "proc_obsluz",
                      base >= 0.01 ? QString::number(RoundHalfUp(service / base * 100.0)) : QStringLiteral("0"));
        SetReportText(report, "obsluz", MoneyUnit(service));
        sums.net = RoundMoney(sums.net + service);
    }
    Show(report, "Memo9", service >= 0.01);
    return service;
}

// Cash given and change.
void SetCheckCash(Report& report, const AListStol& order) {
    const bool showCash = TheSettings().IspSposOpl && order.Nalich >= 0.01;
    if (showCash)
        SetReportText(report, "Nal", MoneyUnit(order.Nalich));
    Show(report, "Memo16", showCash);
    const bool showChange = order.Sdacha >= 0.01;
    if (showChange)
        SetReportText(report, "Sdacha", MoneyUnit(order.Sdacha));
    Show(report, "Memo24", showChange);
}

// The total, the barcode line, the last line and the table's note.
void SetCheckTotal(Report& report, const AListStol& order, const AListStolK* stolK, bool showWorker, double total) {
    SetReportText(report, "shtrih_kod",
                  showWorker ? order.Naim_OB + u' ' + RoundMoneyDotText(total) : RoundMoneyDotText(total));
    SetReportText(report, "obschay_cena", MoneyUnit(total));
    SetReportText(report, "poslednya_nadpis", TheSettings().PoslNadp);
    SetReportText(report, "Prim_Stol", stolK ? stolK->Prim : QString());
    Show(report, "Footer1", true);
}

// The check on its printers, the order marked as having had it.
void PrintCheck(Report& report, AListStol& order) {
    order.BPChek = true;
    order.BPChekR = true;
    report.ReportName = UiLine(165); // "Чек"
    TheReportComponents().frxUserDataSet_Chek.RangeEndCount = int(TheModel().ListZakPr.size());
    report.ShowPrintDialog = false;
    // Each printer gets the check once; a failure on the first does not
    // keep it from the second, and the first failure is raised after both.
    std::optional<ReportError> failure;
    PrintOnCheckPrinters(report, [&](const ReportError* e) {
        if (e && !failure)
            failure = *e;
    });
    if (failure)
        throw *failure;
}

} // namespace

double FillCheckReport(AListStol& order, Report& report, bool printMode, bool force, const QString& title) {
    if (TheSettings().KolCopChek <= 0 && !force)
        return 0;

    Model& m = TheModel();
    const qint32 tableIndex = printMode ? m.CurStol : order.IDKL;
    AListStolK* stolK = nullptr;
    StolBList* plZak = nullptr;
    AListStol* zakaz = nullptr;
    StolList* plStol = nullptr;
    LocateOrder(tableIndex, printMode ? m.CurZak : 0, stolK, plZak, zakaz, plStol);

    if (!printMode)
        TheReportComponents().frxUserDataSet_Chek.RangeEndCount = int(order.PLStol.size());

    CheckSums sums = FillCheckRows(order);
    SetCheckHeader(report, order, stolK, tableIndex, title, sums.qty);
    const bool showWorker = SetCheckWorker(report, order);
    ClearCheckVariables(report, order, sums.gross);
    SetCheckDelivery(report, order);
    SetCheckDiscount(report, order, sums);
    SetCheckAdvance(report, order);
    SetCheckService(report, order, printMode, sums);
    SetCheckCash(report, order);
    const double total = RoundMoney(sums.net - order.Avans);
    SetCheckTotal(report, order, stolK, showWorker, total);

    if (printMode)
        PrintCheck(report, order);
    // The total is rounded already; rounding it again would move a negative
    // amount by a cent.
    return total;
}
