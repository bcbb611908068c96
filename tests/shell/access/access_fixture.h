/*
 * Gives each test its own temporary folder as the program folder, with program state reset and
 * services uninstalled before a new scripted dialog service and main window are made. TearDown
 * destroys the window before the dialogs, resets state again and reinstalls the program services.
 * The helpers seed and read what the tests check: the staff list, orders and their lines per
 * table, the event log, the page shown, the checked mode item and the table buttons.
 */
#pragma once
// A main window with the hall built in a temporary program folder, on fresh
// settings, model and exchange values; UI lines from a small table so that
// captions can be checked; dialogs scripted.
#include "core/db/db_common.h"
#include "core/refresh/refresh_timer.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/base/paths.h"
#include "core/settings/local_config.h"
#include "core/settings/settings.h"
#include "core/storage/eventlog.h"
#include "core/text/ui_text.h"
#include "hall/hall_state.h"
#include "hall/hall_widgets.h"
#include "hall/tables/table_buttons.h"
#include "hall/waiter_login.h"
#include "hall/hall_layout.h"
#include "platform/cardreader/card_reader.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "shell/access.h"
#include "shell/main_window.h"
#include "shell/modes.h"
#include "shell/status_bar.h"
#include "support/reset_state.h"
#include "support/service_fakes.h"
#include "app/work_areas.h"

#include <gtest/gtest.h>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class AccessFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed temporary folder stops SetUp, since the program folder and event log live in
        // it.
        ASSERT_TRUE(dir.isValid());
        SetExeDir(dir.path());
        ResetProgramState();
        UninstallServices();
        TheSettings().IspolZvuk = false;
        // Six tables, matching the tests' loops over t < 6.
        TheSettings().KolStolik = 6;
        // Maps UI line numbers to fixed captions so tests can compare them; any other number gives
        // an empty string.
        SetUiLineProvider([](int n) {
            static const std::map<int, QString> lines = {
                {41, "Кухня"},           {97, "Настройки"},    {136, "Закрытие кассы и Отчёты"},
                {279, "Введите пароль"}, {306, "Режим Кухня"}, {831, "Войти"},
                {832, "Выйти"}};
            auto it = lines.find(n);
            return it == lines.end() ? QString() : it->second;
        });
        // The dialog service is made before the window, and TearDown frees them in reverse order.
        dialogs = std::make_unique<ScriptedDialogService>();
        form = std::make_unique<TAForm1>();
        form->resize(900, 670);
        // The log-in button of the order panel and one order control.
        dostup = new QPushButton(form->TabSheet_Ad_Of);
        dostup->setObjectName(QStringLiteral("ButtonLabel_Dostup"));
        payButton = new QPushButton(form->TabSheet_Ad_Of);
        payButton->setObjectName(QStringLiteral("ButtonLabel_Oplat"));
        CreateTableButtons(); // the window connects its mode controls itself
    }

    void TearDown() override {
        // The window goes first, while the dialog service it may use still exists.
        form.reset();
        dialogs.reset();
        ResetProgramState();
        // Restores the program's own services removed by UninstallServices in SetUp.
        InstallProgramServices();
    }

    // The typed answers of the next password prompts (nullopt: cancelled).
    void type(std::initializer_list<std::optional<QString>> codes) {
        // Appends the answers, in order, after any already queued.
        for (const auto& c : codes)
            dialogs->inputs.push_back(c);
    }

    // Adds a worker to the model's staff list and returns a reference to it. The list owns the
    // object through unique_ptr, so the reference stays valid while the element stays in the list.
    AListOB& addStaff(qint32 id, const QString& name, quint8 role, const QString& parol) {
        auto ob = std::make_unique<AListOB>();
        ob->ID = id;
        ob->Naim_OB = name;
        ob->Otvets = role;
        ob->Parol = parol;
        AListOB& ref = *ob;
        TheModel().ListOB.push_back(std::move(ob));
        return ref;
    }

    // Order o of table t; both indices must be within the model's lists.
    AListStol& order(int t, int o) { return *TheModel().ListStolK[size_t(t)]->PLStol[size_t(o)]; }
    // Adds one line with quantity 1, so the order counts as having lines.
    void addLine(int t, int o) {
        auto line = std::make_unique<AListStolB>();
        line->Naim = QStringLiteral("Чай");
        line->Kol = 1;
        order(t, o).PLStol.push_back(std::move(line));
    }

    // The event codes in file order from the log in the program folder.
    std::vector<qint32> loggedEvents() const {
        std::vector<qint32> codes;
        for (const EventLogRecord& r : ReadEventLog(EventLogPath()))
            codes.push_back(r.Code);
        return codes;
    }

    int page() const { return form->PageControl1->currentIndex(); }
    // Index of the first checked mode tool item, or -1 when none is checked.
    int checkedModeItem() const {
        for (int i = 0; i < form->ToolBarEx1Items.size(); ++i)
            if (form->ToolBarEx1Items[i]->isChecked())
                return i;
        return -1;
    }
    bool tableEnabled(int t) const { return TheHallWidgets()->TableButtonsN[size_t(t)]->isEnabled(); }

    QTemporaryDir dir;
    std::unique_ptr<ScriptedDialogService> dialogs;
    std::unique_ptr<TAForm1> form;
    QPushButton* dostup = nullptr;
    QPushButton* payButton = nullptr;
};
