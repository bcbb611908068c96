#pragma once
// A main window with the hall built, on fresh model, settings and exchange
// values; UI lines come from a small table so the texts can be checked.
#include "core/db/db_common.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/text/ui_text.h"
#include "hall/hall_state.h"
#include "hall/hall_widgets.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "shell/main_window.h"

#include <gtest/gtest.h>
#include <QStackedWidget>
#include <QTimer>
#include <map>
#include <memory>

class HallFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetModel();
        ResetSettings();
        ResetExchange();
        ResetDbGlobals();
        ResetHallState();
        ResetHallHooks();
        S().IspolZvuk = false;
        SetUiLineProvider([](int n) {
            static const std::map<int, QString> lines = {
                {61, "Скидка"},       {62, "Итого"},   {274, "Столики"}, {297, "Примечание"},
                {298, "Попозже"},     {299, "На вынос"}, {413, "Обслуживание"}, {1082, "Подано"},
                {41, "Кухня"},        {42, "Бармен"},  {43, "Официант"}, {843, "Кассир"}};
            auto it = lines.find(n);
            return it == lines.end() ? QString() : it->second;
        });
        M().RoleNames = {"Кухня", "Бармен", "Официант", "Кассир"};
        dialogs = std::make_unique<ScriptedDialogService>();
        form = std::make_unique<TAForm1>();
        form->resize(800, 670);
        timer = form->TimerAnalizDB;
        timer->setInterval(10000);
    }

    void TearDown() override {
        form.reset();
        dialogs.reset();
        SetUiLineProvider({});
        ResetHallHooks();
        ResetDbGlobals();
    }

    HallWidgets& w() { return *HW(); }
    AListStolK& table(int i) { return *M().ListStolK[size_t(i)]; }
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
        AListStolB& ref = *line;
        order(t, o).PLStol.push_back(std::move(line));
        return ref;
    }

    void showHall() { form->PageControl1->setCurrentIndex(TAForm1::PageHall); }

    std::unique_ptr<ScriptedDialogService> dialogs;
    std::unique_ptr<TAForm1> form;
    QTimer* timer = nullptr;
};
