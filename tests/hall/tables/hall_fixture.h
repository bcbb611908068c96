/*
 * Base fixture for the hall table tests. It resets the hall with a small map of UI line ids to
 * texts, builds the main form at 800 by 670 and keeps the form's TimerAnalizDB. Helpers reach the
 * hall widgets and the table and order records by index, and add order lines.
 */
#pragma once
// A main window with the hall built, on fresh model, settings and exchange
// values; UI lines come from a small table so the texts can be checked.
#include "core/model/records_ops.h"
#include "hall/hall_test_base.h"
#include "hall/hall_widgets.h"

#include <QStackedWidget>
#include <QTimer>

class HallFixture : public HallTestBase {
protected:
    void SetUp() override {
        // Only these line ids resolve to text. Tests compare captions, prompts and hint titles
        // against them, for example 297 for notes and 274 for tables.
        ResetHall({{61, "Скидка"},
                   {62, "Итого"},
                   {274, "Столики"},
                   {297, "Примечание"},
                   {298, "Попозже"},
                   {299, "На вынос"},
                   {413, "Обслуживание"},
                   {1082, "Подано"},
                   {41, "Кухня"},
                   {42, "Бармен"},
                   {43, "Официант"},
                   {843, "Кассир"}});
        BuildForm(800, 670);
        timer = form->TimerAnalizDB;
        // The long interval keeps the timer from firing during a test; tests only check whether it
        // is active.
        timer->setInterval(10000);
    }

    HallWidgets& w() { return *TheHallWidgets(); }
    // There is no bounds check, so table and order indexes must exist in the model.
    AListStolK& table(int i) { return *TheModel().ListStolK[size_t(i)]; }
    AListStol& order(int t, int o) { return *table(t).PLStol[size_t(o)]; }

    AListStolB& addLine(int t, int o, const QString& name, double kol, double cena) {
        auto line = std::make_unique<AListStolB>();
        InitOrderLine(*line);
        line->ID = 1;
        line->Naim = name;
        line->Naim_nBl = name;
        line->Kol = kol;
        line->Cena = cena;
        line->NotSkid = false;
        // This reference points at the heap line. It stays valid after the unique_ptr moves into
        // the order, and after later lines are pushed.
        AListStolB& ref = *line;
        order(t, o).PLStol.push_back(std::move(line));
        return ref;
    }

    void showHall() { form->PageControl1->setCurrentIndex(TAForm1::PageHall); }

    QTimer* timer = nullptr;
};
