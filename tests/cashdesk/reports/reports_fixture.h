#pragma once
// The reports fixture: the shared report fixture under a Russian locale (the
// reports choose their periods in the cash desk's own period dialog, which a
// test answers with AcceptPeriod), and helpers that put checks, lines and day
// closes into the model.
#include "cashdesk/report_test_base.h"

#include "cashdesk/reports/report_layouts.h"
#include "cashdesk/reports/report_seams.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/text/ui_text.h"
#include "platform/report/report.h"
#include "support/period_dialog.h"

#include <QDateTime>
#include <QDialog>
#include <QPushButton>
#include <QLocale>

inline TDateTime T(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return ToDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi, s)));
}

class ReportsTest : public ReportTestBase {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        ReportTestBase::SetUp();
        TheModel().RoleNames = {QStringLiteral("Кухня"), QStringLiteral("Бармен"), QStringLiteral("Официант"),
                                QStringLiteral("Кассир")};
        PrepareReportComponents();
    }
    void TearDown() override {
        ReportTestBase::TearDown();
        QLocale::setDefault(QLocale::c());
    }

    static void Period(TDateTime from, TDateTime to) {
        TheDialogExchange().PeriodStart = from;
        TheDialogExchange().PeriodEnd = to;
    }
    // The next `times` period dialogs end with their OK button, keeping the
    // period shown (the test's, to the minute); `choose` may first set the
    // dialog's boxes.
    void AcceptPeriod(int times = 1, const std::function<void(QDialog&)>& choose = {}) {
        AcceptPeriodDialogs(dialogs, times, choose);
    }
    // The checks the test put in ListKasPeriod become the shift's (or the
    // history's, as the settings keep it), where the next `times` reports find
    // them through the period dialog, ended with OK on the test's period
    // (`choose` as in AcceptPeriod).
    void ChecksOfThePeriodFromTheHistory(int times = 1, const std::function<void(QDialog&)>& choose = {}) {
        Model& m = TheModel();
        OwnedList<AListKas>& kept = TheSettings().IstorZakz ? m.ListKasIstr : m.ListKas;
        for (auto& k : m.ListKasPeriod)
            kept.push_back(std::move(k));
        m.ListKasPeriod.clear();
        AcceptPeriod(times, choose);
    }

    // A check of ListKasPeriod (table index, check number, total).
    static AListKas& Check(TDateTime when, qint32 table, qint32 nchek, double total, const char* worker = "") {
        auto k = std::make_unique<AListKas>();
        k->Dat = when;
        k->NStol = table;
        k->NChek = nchek;
        k->Sum_Itg = total;
        k->Summa = total;
        k->Nalich = total;
        k->KolBl = 1;
        k->Naim_OB = QString::fromUtf8(worker);
        TheModel().ListKasPeriod.push_back(std::move(k));
        return *TheModel().ListKasPeriod.back();
    }
    static AListStolB& Line(AListKas& k, qint32 dish, const char* name, double kol, double cena, double cost = 0,
                            quint8 role = 0, qint32 station = 0) {
        auto l = std::make_unique<AListStolB>();
        l->ID = dish;
        l->Naim = QString::fromUtf8(name);
        l->Kol = kol;
        l->Cena = cena;
        l->CenaKalk = cost;
        l->Otvets = role;
        l->OtvKuh = station;
        l->NotSkid = false;
        k.PLStol.push_back(std::move(l));
        return *k.PLStol.back();
    }
    // A dish Анна removed from check `nchet` of `table`.
    static void Removed(TDateTime when, qint32 table, qint32 nchet, const char* dish, double kol, const char* note,
                        quint8 spis) {
        auto u = std::make_unique<AListUdalBl>();
        u->DatUdl = when;
        u->Stol = table;
        u->NChet = nchet;
        u->NaimBl = QString::fromUtf8(dish);
        u->Kol = kol;
        u->Kto = QStringLiteral("Анна");
        u->Prim = QString::fromUtf8(note);
        u->Spis = spis;
        TheModel().ListUdalBl.push_back(std::move(u));
    }
    static void Station(qint32 id, const char* name) {
        auto k = std::make_unique<AListKuh>();
        k->ID = id;
        k->Povar = QString::fromUtf8(name);
        TheModel().ListKuh.push_back(std::move(k));
    }

    static QString Var(Report& r, const char* name) {
        QString v = r.variable(QString::fromLatin1(name));
        if (v.size() >= 2 && v.startsWith(u'\'') && v.endsWith(u'\''))
            v = v.mid(1, v.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        return v;
    }
    static QStringList Names(const OwnedList<AListOtch>& rows) {
        QStringList out;
        for (const auto& r : rows)
            out << r->PokV[0];
        return out;
    }
};
