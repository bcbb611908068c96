/*
 * Sets up check-printing tests on top of ReportTestBase. The base SetUp runs first; this one then
 * adds the role names, the sink's three printer names and a screen-output rule that reads the
 * toScreen field. FullOrder builds the order in the model's current slot through AddLine and fills
 * the check settings it relies on, so a test calls it after SetUp and can change any setting
 * afterwards. Var and Q turn a report variable and an expected text into the same quoted form so
 * they compare directly.
 */
#pragma once
// The check-printing fixture: the cash desk's report fixture with the role
// names, three printers in the recording sink, the printer pauses recorded,
// and an order of three lines on table 5.
#include "cashdesk/report_test_base.h"

#include "cashdesk/printing/check_printing.h"
#include "cashdesk/printing/report_components.h"
#include "cashdesk/printing/report_output.h"
#include "core/db/db_common.h"
#include "core/base/clock.h"
#include "core/base/paths.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/text/ui_text.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "platform/report/report_export.h"
#include "platform/report/report_print.h"
#include "platform/report/report_texts.h"
#include "shell/lang/lang.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

class PrintingTest : public ReportTestBase {
protected:
    void SetUp() override {
        ReportTestBase::SetUp();
        TheModel().RoleNames = {"Кухня", "Бармен", "Официант", "Кассир"};
        sink.printers = {QStringLiteral("Check-1"), QStringLiteral("Check-2"), QStringLiteral("Reports")};
        // The lambda reads toScreen on every report, so a test switches between printing and the
        // preview just by setting the field.
        SetReportOutputToScreen([this] { return toScreen; });
    }

    // The returned pointer stays owned by order.PLStol. It stays valid while the line is kept,
    // because the vector holds unique_ptrs and reallocation does not move the lines.
    static AListStolB* AddLine(AListStol& order, const char* name, double kol, double cena, double porc,
                               const char* unit, quint8 prim = 0, bool notSkid = false, const char* modif = "") {
        auto line = std::make_unique<AListStolB>();
        line->Naim = QString::fromUtf8(name);
        line->Kol = kol;
        line->Cena = cena;
        line->Porc = porc;
        line->EdIzm = QString::fromUtf8(unit);
        line->Prim = prim;
        line->NotSkid = notSkid;
        line->Modif = QString::fromUtf8(modif);
        order.PLStol.push_back(std::move(line));
        return order.PLStol.back().get();
    }

    // Table index 4 (shown as 5), order 0: soup with a modifier, tea to take
    // away and served, wine without discount; 10 % discount, a card, an
    // advance, cash and change; a waiter's order.
    AListStol& FullOrder() {
        TheModel().CurStol = 4;
        TheModel().CurZak = 0;
        // CurZakaz is found from CurStol and CurZak, so both must be set first. The next line
        // dereferences it without a null check.
        LocateCurrentOrder();
        AListStol& o = *TheModel().CurZakaz;
        AddLine(o, "Суп", 2, 150.5, 300, "гр", 0, false, "без лука");
        AddLine(o, "Чай", 1, 50, 200, "мл", 2 | 4);
        AddLine(o, "Вино", 1, 400, 150, "мл", 0, true);
        o.NChek = 17;
        o.Klient = 3;
        o.Skidka = 10;
        o.Kod = QStringLiteral("12345");
        o.Naim_OB = QStringLiteral("Анна");
        o.Otvets = 2;
        o.Avans = 100;
        o.Nalich = 1000;
        o.Sdacha = 50;
        // Fixed creation and change times keep the printed dates the same on every run.
        o.DAT_SOZD = ToDateTime(QDateTime(QDate(2026, 3, 5), QTime(12, 30, 15)));
        o.DAT_IZM = ToDateTime(QDateTime(QDate(2026, 3, 5), QTime(13, 45, 0)));
        Settings& s = TheSettings();
        s.Name_Zavd = QStringLiteral("Кафе «Ромашка»");
        s.IspDanBO = true;
        s.NadbObsluz = true;
        s.NadbRub = 1;
        s.NadbObsluzVel = 10;
        s.MetdRashObs = true;
        s.NadbObslu_NV = true;
        s.IspSposOpl = true;
        s.Dob_DE = true;
        s.Dob_DE_Text = QStringLiteral("руб.");
        s.COb = true;
        s.PrinterOb = QStringLiteral("Check-1");
        s.COb2 = true;
        s.PrinterOb2 = QStringLiteral("Check-2");
        s.KolCopChek = 2;
        s.PausMChek = 200;
        return o;
    }

    static QString Var(Report& r, const char* name) { return r.variable(QString::fromLatin1(name)); }
    static QString Q(const char* text) { return QuoteText(QString::fromUtf8(text)); }
    // Doubles every single quote inside and wraps the whole in quotes: O'Brien becomes 'O''Brien',
    // and an empty text becomes ''.
    static QString QuoteText(const QString& t) {
        return QLatin1Char('\'') + QString(t).replace(QStringLiteral("'"), QStringLiteral("''")) + QLatin1Char('\'');
    }

    ScopedClock clock; // records the printer pauses
    bool toScreen = false;
};
