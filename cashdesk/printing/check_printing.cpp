#include "cashdesk/printing/check_printing.h"

#include "cashdesk/printing/report_components.h"
#include "cashdesk/printing/report_output.h"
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
#include "core/settings/money.h"

#include <QThread>

#include <cmath>
#include <optional>

namespace {

std::function<void(int)> g_pause;

void PausePrinters(int ms) {
    if (g_pause)
        g_pause(ms);
    else
        QThread::msleep(ulong(ms));
}

QString Money(double x) { return RoundMoneyDotText(x); }

// A blank and the currency unit when it is appended, else nothing.
QString Unit() { return S().Dob_DE ? QStringLiteral(" ") + S().Dob_DE_Text : QString(); }

QString MoneyUnit(double x) { return Money(x) + Unit(); }

// Sets the visibility of a named object; false when the layout has none.
bool Show(Report& report, const char* name, bool visible) {
    return report.setVisible(QString::fromLatin1(name), visible);
}

} // namespace

void SetPrinterPause(std::function<void(int)> pause) { g_pause = std::move(pause); }

void PrintOnCheckPrinters(Report& report, const std::function<void(const ReportError*)>& after) {
    const Settings& s = S();
    const auto printOn = [&](const QString& printer) {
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
        PausePrinters(s.PausMChek);
}

QString frxUserDataSet_ChekGetValue(const QString& field) {
    return CheckRowValue(RC().frxUserDataSet_Chek.RecNo, field);
}

double FillCheckReport(AListStol& order, Report& report, bool printMode, bool force, const QString& title) {
    const Settings& s = S();
    if (s.KolCopChek <= 0 && !force)
        return 0;
    auto set = [&](const char* name, const QString& value) {
        SetReportVariable(QString::fromLatin1(name), value, report);
    };

    PrepareServerAccess();
    Model& m = M();
    const qint32 tableIndex = printMode ? m.CurStol : order.IDKL;
    AListStolK* stolK = nullptr;
    StolBList* plZak = nullptr;
    AListStol* zakaz = nullptr;
    StolList* plStol = nullptr;
    LocateOrder(tableIndex, printMode ? m.CurZak : 0, stolK, plZak, zakaz, plStol);

    ReportDataSet& lines = RC().frxUserDataSet_Chek;
    if (!printMode)
        lines.RangeEndCount = int(order.PLStol.size());

    // The rows of the check and the sums.
    FreeRecordList(m.ListZakPr);
    double qtyTotal = 0, gross = 0, net = 0, noService = 0;
    for (const auto& up : order.PLStol) {
        const AListStolB& line = *up;
        qtyTotal += RoundQty(line.Kol);
        auto row = std::make_unique<AListZakPr>();
        row->FIO = line.Naim;
        row->Kol = line.Kol;
        row->Porc = QtyDotText(s.PorcOtr == 1 ? line.Porc : line.Porc * line.Kol);
        row->EdIzm = line.EdIzm;
        row->Dat = Money(line.Cena);
        row->Prim = line.Prim;
        row->Modif = line.Modif;
        row->Sum = Money(line.Cena * line.Kol);
        m.ListZakPr.push_back(std::move(row));
        gross = RoundMoney(gross + line.Kol * line.Cena);
        net = RoundMoney(net + LineSumWithDiscount(line, order.Skidka));
        if (((line.Prim & 2) && s.NadbObslu_NV) || line.NotSkid)
            noService = RoundMoney(noService + RoundMoney(line.Cena * line.Kol));
    }
    if (s.NeSumBlDoZk) {
        set("SumKolBl", QString::number(order.PLStol.size()));
    } else {
        set("SumKolBl", QtyText(qtyTotal));
    }

    set("Name_Firm", s.Name_Firm);
    set("Name_Zavd", s.Name_Zavd);
    set("INN_Zavd", s.INN_Zavd);
    set("Adr_Zavd", s.Adr_Zavd);
    QString nstol = QString::number(tableIndex + 1);
    if (s.IspDopStol && stolK && !stolK->NameStol.isEmpty())
        nstol = stolK->NameStol;
    set("Nstol", nstol);
    // A creation time that is not known is left off, never shown as the zero date.
    set("Vrem_sozd_zakaz",
        order.DAT_SOZD >= 1 ? FormatDateDMY(order.DAT_SOZD) + u' ' + FormatTimeHMS(order.DAT_SOZD) : QString());
    set("TipSchet", title.isEmpty() ? UiLine(UiLineId::CheckNo) : title);
    set("Nchet", QString::number(order.NChek));
    set("times", FormatTimeHM(order.DAT_IZM));
    set("datas", FormatDateLong(order.DAT_IZM));
    set("NumKlient", QString::number(order.Klient));

    const bool showWorker = s.IspDanBO && !order.Naim_OB.trimmed().isEmpty();
    set("dolznost", showWorker && order.Otvets < 4 ? m.RoleNames[order.Otvets] : QString());
    set("rabotnik", showWorker ? order.Naim_OB : QString());
    // The built-in checks' worker line ("Официант: …", "Курьер: …") would
    // print as a bare ":" or "Курьер:" without a worker.
    if (report.loadedFile().isEmpty())
        Show(report, "Memo5", showWorker);

    set("summa1", MoneyUnit(gross));
    for (const char* empty : {"Sdacha", "obsluz", "proc_obsluz", "summa2", "summaA"})
        set(empty, QString());
    set("KodDK", order.Kod);
    for (const char* empty :
         {"FIODK", "AdresDK", "TelDK", "EmailDK", "TelDostav", "FIODostav", "AdresDostav", "SpDost", "PrimDost"})
        set(empty, QString());

    // Delivery: the customer's data, from the delivery rows in network mode
    // (a failed read leaves them empty; the check is printed all the same).
    if (order.ID_Dost > 0 && IsNetworkMode()) {
        try {
            if (const std::optional<DeliveryInfoRow> row = LoadDeliveryInfo(order.ID_Dost)) {
                set("TelDostav", row->TEL);
                set("FIODostav", row->FIO);
                set("AdresDostav", row->ADR);
                set("SpDost", row->SPDOST);
                set("PrimDost", row->PRIM);
            }
        } catch (const DbError& e) {
            qWarning("Delivery %d of the check not read: %s", order.ID_Dost, qPrintable(e.detail()));
        }
    } else if (order.ID_Dost > 0) {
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
            set("TelDostav", kl->Tel);
            set("FIODostav", kl->FIO);
            set("AdresDostav", kl->Adr);
            set("SpDost", dost->SpDost);
            set("PrimDost", dost->Prim);
        }
    }

    // Discount.
    const double discount = RoundMoney(gross - net);
    set("procent", QString::number(order.Skidka));
    set("summa2", MoneyUnit(discount));
    set("KodDK", order.Kod);
    const bool hasCard = !order.Kod.isEmpty();
    const bool showDiscount = order.Skidka != 0 || discount >= 0.01 || (IsNetworkMode() && s.RabAntiKafe && hasCard);
    if (Show(report, "Memo18", showDiscount)) {
        if (showDiscount && ((s.PetDanDK && s.IspDK) || hasCard)) {
            for (const auto& k : m.ListKlSkid)
                if (k->Kod == order.Kod) {
                    set("FIODK", k->FIO);
                    set("AdresDK", k->Adres);
                    set("TelDK", k->Tel);
                    set("EmailDK", k->Email);
                    break;
                }
        }
        Show(report, "Memo19", hasCard);
    }

    // Advance: the bracket value is 0 (no card-account balance is kept here).
    const double bracket = 0;
    const bool showAdvance = order.Avans >= 0.01 || bracket >= 0.01;
    if (showAdvance)
        set("summaA", Money(order.Avans) + QStringLiteral(" (") + Money(bracket) + QStringLiteral(")") + Unit());
    Show(report, "Memo23", showAdvance);

    // Service charge.
    double service = 0;
    if (s.NadbObsluz) {
        const double base = s.MetdRashObs ? gross : net;
        if (!printMode || order.IzmObsl) {
            service = order.Obsluz;
        } else if (s.NadbRub == 0) {
            service = s.NadbObsluzVel;
        } else if (s.NadbRub == 1) {
            service = s.NadbObsluzVel * (base - noService) / 100.0;
        } else if (s.NadbRub == 2) {
            service = s.NadbObsluzVel * order.Klient;
        }
        service = RoundMoney(service);
        if (s.IspDanBO && s.IspObsluzOf && order.Otvets != RoleWaiter)
            service = 0;
        set("proc_obsluz", base >= 0.01 ? QString::number(RoundHalfUp(service / base * 100.0)) : QStringLiteral("0"));
        set("obsluz", MoneyUnit(service));
        net = RoundMoney(net + service);
    }
    Show(report, "Memo9", service >= 0.01);

    // Cash given and change.
    const bool showCash = s.IspSposOpl && order.Nalich >= 0.01;
    if (showCash)
        set("Nal", MoneyUnit(order.Nalich));
    Show(report, "Memo16", showCash);
    const bool showChange = order.Sdacha >= 0.01;
    if (showChange)
        set("Sdacha", MoneyUnit(order.Sdacha));
    Show(report, "Memo24", showChange);

    // Total.
    const double total = RoundMoney(net - order.Avans);
    set("shtrih_kod", showWorker ? order.Naim_OB + u' ' + Money(total) : Money(total));
    set("obschay_cena", MoneyUnit(total));
    set("poslednya_nadpis", s.PoslNadp);
    set("Prim_Stol", stolK ? stolK->Prim : QString());
    Show(report, "Footer1", true);

    if (printMode) {
        order.BPChek = true;
        order.BPChekR = true;
        report.ReportName = UiLine(165); // "Чек"
        lines.RangeEndCount = int(m.ListZakPr.size());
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
    // The total is rounded already; rounding it again would move a negative
    // amount by a cent.
    return total;
}
