#pragma once
// A hall workstation on the test server: the real main window in the hall
// with its network refresh, a menu of two dishes shown, the table buttons
// made, dialogs scripted. The test plays the other workstations and the
// kitchen with statements of its own on the same server.
#include "core/db/db_fixture.h"

#include "core/db/network_start.h"
#include "core/model/exchange.h"
#include "core/model/records_ops.h"
#include "core/refresh/refresh_timer.h"
#include "core/storage/storage_hooks.h"
#include "core/sync/sync_tick.h"
#include "core/text/ui_text.h"
#include "hall/hall_state.h"
#include "hall/menu/menu_browse.h"
#include "hall/menu/menu_state.h"
#include "hall/tables/table_buttons.h"
#include "hall/messages/message_display.h"
#include "hall/waiter_login.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "shell/main_window.h"
#include "support/refresh_pass.h"
#include "support/wait_until.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QToolButton>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

class NetworkHallTest : public dbtest::DbTest {
protected:
    void SetUpDatabase() override {
        InstallDatabaseLayer();
        Settings& s = TheSettings();
        s.IspolZvuk = false;
        s.WorkMode = 1;
        s.KolStolik = 10;
        s.IspDanBO = false;
        s.Klient = false;
        s.ObnovDanBO = true;
        s.OtmKuh = true;
        s.AvtoDobav = true;
        s.GotBludSoob = false;
        s.PoluSoob = 2;
        s.VestiLog = false;
        TheDbGlobals().CompId = 1;
        Sql("insert into ZAVED (ID, ZAVED) values (1, 'Кафе')");
        Sql("insert into ZAVED (ID, ZAVED) values (2, 'Бар')");
        Sql("insert into BLUDO (ID, NAZVA, PORC, CENA) values (100, 'Борщ', 300, 150)");
        Sql("insert into BLUDO (ID, NAZVA, PORC, CENA) values (101, 'Чай', 200, 40)");
        auto type = std::make_unique<AListTip>();
        type->ID = 1;
        type->Naim_Tip = QStringLiteral("Меню");
        type->Tip_Isp = true;
        for (auto [id, name, price] : {std::tuple{100, "Борщ", 150.0}, std::tuple{101, "Чай", 40.0}}) {
            auto dish = std::make_unique<AListBl>();
            InitNewDish(*dish, false);
            dish->ID = id;
            dish->Naim_Bl = dish->Naim_nBl = QString::fromUtf8(name);
            dish->Cena = price;
            dish->Porciy = 100;
            dish->Blud_Isp = true;
            dish->Beskon = true;
            type->Bludi.push_back(std::move(dish));
        }
        TheModel().ListTip.push_back(std::move(type));
        dialogs = std::make_unique<ScriptedDialogService>();
        form = std::make_unique<TAForm1>();
        form->resize(1200, 800);
        InstallNetworkRefresh();
        ConfigureHall();
        CreateTableButtons();
        FillTypeList(0);
        SelectDishType();
        // The refresh timer as entering the hall leaves it: the hall's
        // period, running by its rule. (The entry's own pass is left to the
        // tests that enter through the mode button.)
        SetRefreshInterval(HallSyncPeriodMs());
        RestartRefreshTimer();
    }
    // Settings of a fixture before the hall is built.
    virtual void ConfigureHall() {}

    void TearDown() override {
        // Whatever the test did, once the refresh's last pass has ended no
        // pause holds and the timer runs when its rule says so.
        if (form) {
            testsupport::WaitForRefreshPass();
            EXPECT_FALSE(RefreshPaused())
                << "a pause outlived the test" << (RefreshPassOn() ? " (the refresh pass's)" : "");
            EXPECT_EQ(RefreshTimerRunning(), RefreshTimerShouldRun()) << "the refresh timer does not run by its rule";
        }
        form.reset();
        dialogs.reset();
        SetSyncView(nullptr);
        DbTest::TearDown(); // the one program reset
    }

    // The hall's timer with a short period for a while; it stays the
    // program's timer, run by its rule. hallPeriod() puts the hall's back.
    static void shortPeriod(int ms) {
        SetRefreshInterval(ms);
        RestartRefreshTimer();
    }
    static void hallPeriod() { SetRefreshInterval(HallSyncPeriodMs()); }

    template <typename T = QWidget>
    T* w(const QString& name) {
        T* found = form->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    void click(const char* name) {
        if (auto* b = w<QAbstractButton>(QString::fromLatin1(name)))
            b->click();
    }
    // A click on the button of table `table` (0-based), in the list or on
    // the scheme, whichever the hall shows.
    void pickTable(int table) {
        for (const char* kind : {"SpeedButtonN", "SpeedButtonS"})
            if (auto* b = form->findChild<QToolButton*>(QString::fromLatin1(kind) + QString::number(table))) {
                b->click();
                return;
            }
        ADD_FAILURE() << "no button of table " << table;
    }
    // The dish of `row` of the dish list picked and added with the list's tick
    // button.
    void addDish(int row) {
        TheMenuWidgets()->ListBox2->setCurrentRow(row);
        TheMenuWidgets()->ListBox2Check->click();
    }
    static AListStol& order(int table, int zak) { return *TheModel().ListStolK[size_t(table)]->PLStol[size_t(zak)]; }

    // An open order stored by another workstation (number 2) of establishment
    // `zav`: its lines (dish, quantity), changed now. Its key.
    static qint32 StoreOtherOrder(qint32 zav, qint32 table, qint32 zak,
                                  std::initializer_list<std::pair<int, double>> lines) {
        return StoreOtherOrder(zav, table, zak, std::vector<std::pair<int, double>>(lines));
    }
    static qint32 StoreOtherOrder(qint32 zav, qint32 table, qint32 zak,
                                  const std::vector<std::pair<int, double>>& lines) {
        const TDateTime now = ServerNow();
        DbQuery q(QStringLiteral("insert into STOL (ID_ZAV, COMP, NOM, ZAK, KLIENT, DAT_SOZD, DAT_IZM, SUMMA, "
                                 "SUM_ITOGO) values (") +
                  SqlInt(zav) + QStringLiteral(", 2, ") + SqlInt(table) + QStringLiteral(", ") + SqlInt(zak) +
                  QStringLiteral(", 1, ") + SqlReal(now) + QStringLiteral(", ") + SqlReal(now) +
                  QStringLiteral(", 0, 0) returning ID"));
        q.exec();
        const qint32 key = q.intField(QStringLiteral("ID"));
        q.finish();
        int poz = 0;
        for (auto [dish, kol] : lines)
            DbExec(QStringLiteral("insert into STOLB (ID_STOL, POZ, ID_BL, KOLR, CENA, DAT_IZM) values (") +
                   SqlInt(key) + QStringLiteral(", ") + SqlInt(poz++) + QStringLiteral(", ") + SqlInt(dish) +
                   QStringLiteral(", ") + SqlReal(kol) + QStringLiteral(", 100, ") + SqlReal(now) +
                   QStringLiteral(")"));
        return key;
    }

    std::unique_ptr<ScriptedDialogService> dialogs;
    std::unique_ptr<TAForm1> form;
};
