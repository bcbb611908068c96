#pragma once
// The reports fixture: fresh program state with the Russian UI table and a
// Russian locale, fresh report components, scripted dialogs, a recording
// print sink, a program folder of its own, and helpers that put checks,
// lines and day closes into the model.
#include "support/reset_state.h"

#include "cashdesk/printing/report_components.h"
#include "cashdesk/printing/report_output.h"
#include "cashdesk/reports/report_layouts.h"
#include "cashdesk/reports/report_seams.h"
#include "core/base/paths.h"
#include "core/db/db_common.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/settings/settings.h"
#include "core/text/ui_text.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "platform/report/report.h"
#include "platform/report/report_print.h"
#include "platform/report/report_texts.h"
#include "shell/lang/lang.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>
#include <QTemporaryDir>

inline TDateTime T(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return ToDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi, s)));
}

class ReportsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        ResetDbGlobals();
        ResetReportSeams();
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        S().LangIndex = 0;
        S().IspolZvuk = false;
        ApplyLanguage();
        M().RoleNames = {QStringLiteral("Кухня"), QStringLiteral("Бармен"), QStringLiteral("Официант"),
                         QStringLiteral("Кассир")};
        SetExeDir(dir.path());
        DestroyReportComponents();
        CreateReportComponents();
        PrepareReportComponents();
        S().PrinterOtchet = QStringLiteral("Reports");
        SetPrintSink(&sink);
        SetReportOutputToScreen([] { return false; });
        // The period "dialog" keeps the period the test set.
        ReportSeams().showPeriodDialog = [] {
            D().DialogOk = true;
            return true;
        };
    }
    void TearDown() override {
        SetPrintSink(nullptr);
        SetReportOutputToScreen({});
        ResetReportSeams();
        DestroyReportComponents();
        ResetReportTexts();
        QLocale::setDefault(QLocale::c());
    }

    static void Period(TDateTime from, TDateTime to) {
        D().PeriodStart = from;
        D().PeriodEnd = to;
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
        M().ListKasPeriod.push_back(std::move(k));
        return *M().ListKasPeriod.back();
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
    static void Station(qint32 id, const char* name) {
        auto k = std::make_unique<AListKuh>();
        k->ID = id;
        k->Povar = QString::fromUtf8(name);
        M().ListKuh.push_back(std::move(k));
    }

    static QString Var(Report& r, const char* name) {
        QString v = r.variable(QString::fromLatin1(name));
        if (v.size() >= 2 && v.startsWith(u'\'') && v.endsWith(u'\'')) v = v.mid(1, v.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        return v;
    }
    static QStringList Names(const OwnedList<AListOtch>& rows) {
        QStringList out;
        for (const auto& r : rows) out << r->PokV[0];
        return out;
    }
    QStringList messages() const {
        QStringList out;
        for (const auto& m : dialogs.messages) out << m.text.trimmed();
        return out;
    }

    QTemporaryDir dir;
    ScriptedDialogService dialogs;
    RecordingPrintSink sink;
};
