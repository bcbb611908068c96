/*
 * Extends the shared report fixture so cash tests have a check printer named "Check-1" next to
 * "Reports", with check printing on and one copy per check. It also gives builders for paid checks
 * and cash movements that tests push into the model's lists. SetUp fixes `now` once, so each
 * builder call can be dated relative to it.
 */
#pragma once
// The cash-desk fixture: the shared report fixture with a check printer
// ("Check-1") as well, and small builders of checks and cash movements.
#include "cashdesk/report_test_base.h"

#include "cashdesk/cash/closed_checks.h"
#include "cashdesk/printing/check_printing.h"
#include "core/base/clock.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/storage/storage_hooks.h"
#include "core/text/ui_text.h"

class CashTest : public ReportTestBase {
public:
    // One order line; unless set, it is a role-0 line of dish 1 named "Блюдо", open to the check's
    // discount.
    struct LineSpec {
        double kol;
        double cena;
        quint8 role = 0;
        bool notSkid = false;
        quint8 postSkid = 0;
        qint32 dish = 1;
        const char* name = "Блюдо";
    };
    static std::unique_ptr<AListKas> Check(qint32 number, TDateTime dat, std::initializer_list<LineSpec> lines,
                                           quint8 skidka = 0, double obsluz = 0, double nalich = 0, double sdacha = 0,
                                           double avans = 0, quint8 klient = 1);
    static std::unique_ptr<AListKas> Movement(TDateTime dat, double amount);

protected:
    void SetUp() override {
        ReportTestBase::SetUp();
        // The event log is switched off for these tests.
        TheSettings().VestiLog = false;
        sink.printers = {QStringLiteral("Check-1"), QStringLiteral("Reports")};
        TheSettings().PrinterOb = QStringLiteral("Check-1");
        TheSettings().COb = true;
        TheSettings().COb2 = false;
        TheSettings().KolCopChek = 1;
        // Taken once, so every check and movement in a test is placed relative to the same moment.
        now = NowDateTime();
    }

    TDateTime now = 0;
    ScopedClock clock; // the printer pause returns at once
};

// A paid check: number, payment time, discount, service, advance, cash
// given, change, guests, lines.
inline std::unique_ptr<AListKas> CashTest::Check(qint32 number, TDateTime dat, std::initializer_list<LineSpec> lines,
                                                 quint8 skidka, double obsluz, double nalich, double sdacha,
                                                 double avans, quint8 klient) {
    auto k = std::make_unique<AListKas>();
    k->NChek = number;
    k->NStol = 4;
    k->Dat = dat;
    k->Skidka = skidka;
    k->Obsluz = obsluz;
    k->Nalich = nalich;
    k->Sdacha = sdacha;
    k->Avans = avans;
    k->Klient = klient;
    // Each line's amount after the discount is added up, e.g. {1,300,0} and an exempt
    // {1,100,1,true} at 10 % give 270 + 100 = 370.
    double net = 0;
    for (const LineSpec& s : lines) {
        auto l = std::make_unique<AListStolB>();
        InitOrderLine(*l);
        l->ID = s.dish;
        l->Naim = l->Naim_nBl = QString::fromUtf8(s.name);
        l->Kol = s.kol;
        l->Cena = s.cena;
        l->Otvets = s.role;
        l->NotSkid = s.notSkid;
        l->PostSkid = s.postSkid;
        net += LineSumWithDiscount(*l, skidka);
        k->PLStol.push_back(std::move(l));
    }
    // The service charge comes on top of the lines; Summa is left as constructed.
    k->Sum_Itg = net + obsluz;
    return k;
}

// A cash movement of the shift (signed amount).
inline std::unique_ptr<AListKas> CashTest::Movement(TDateTime dat, double amount) {
    auto k = std::make_unique<AListKas>();
    // A table of −1 and check number 0 mark the entry as a movement rather than a check.
    k->NStol = -1;
    k->NChek = 0;
    k->Dat = dat;
    // The sign gives the direction: positive for a deposit, negative for a withdrawal.
    k->Nalich = k->Summa = k->Sum_Itg = amount;
    auto l = std::make_unique<AListStolB>();
    InitOrderLine(*l);
    // A single line whose price is the amount.
    l->Cena = amount;
    l->NotSkid = false;
    k->PLStol.push_back(std::move(l));
    return k;
}
