#pragma once
// Several hall workstations of one restaurant inside one test process. The
// program keeps its state in globals (model, settings, database stamps,
// refresh stamps), so each workstation owns a snapshot of them and becomes
// the program while it is entered: on(ws, ...) swaps its snapshot in, runs,
// and swaps it out again. They share the connection to the test database,
// as separate programs share the server.
#include "../db/db_fixture.h"
#include "support/refresh_pass.h"

#include "core/db/network_start.h"
#include "core/db/order_db.h"
#include "core/model/records_ops.h"
#include "core/storage/storage_hooks.h"
#include "core/sync/sync_tick.h"
#include "core/sync/sync_view.h"
#include "core/text/ui_text.h"

#include <QTimer>

#include <map>
#include <memory>
#include <utility>

namespace synctest {

// Records what the refresh asks of the screens.
class RecordingView : public SyncView {
public:
    int alertMessageCount() override { return heldInAlert; }
    void clearHiddenAlert() override { ++hiddenClears; }
    void showAlertMessage(const DisplayMessage& m) override { alerts.push_back(m); }
    void showMessageBox(const QString& text) override { boxes << text; }
    void showNotice(const QString& text) override { notices << text; }
    void refreshTableButton(int table, int) override { buttons << table; }
    void resetTableLook(int table, int) override { resets << table; }
    bool orderViewEnabled() override { return viewEnabled; }
    int shownOrderTab() override { return shownTab; }
    void showCurrentTable() override { ++currentShown; }
    void hallCatalogsReloaded() override { ++hallReloads; }
    void settingsCardHoldersReloaded() override { ++cardReloads; }
    void settingsReferenceReloaded() override { ++refReloads; }
    void backOfficeMenuReloaded() override { ++menuReloads; }
    void reportError(const QString& text) override { errors << text; }
    void connectionRestored() override { ++restored; }

    int messagesShown() const { return int(alerts.size()) + int(boxes.size()); }

    int heldInAlert = 0;
    bool viewEnabled = true;
    int shownTab = 0;
    std::vector<DisplayMessage> alerts;
    QStringList boxes, notices, errors;
    QList<int> buttons, resets;
    int restored = 0;
    int hiddenClears = 0, currentShown = 0, hallReloads = 0, cardReloads = 0, refReloads = 0, menuReloads = 0;
};

struct Workstation {
    Model model;
    Settings settings;
    DbGlobals db;
    SyncGlobals sync;
    RecordingView view;
};

inline void SwapIn(Workstation& ws) {
    std::swap(TheModel(), ws.model);
    std::swap(TheSettings(), ws.settings);
    std::swap(TheDbGlobals(), ws.db);
    std::swap(TheSyncGlobals(), ws.sync);
}

// The UI lines the refresh writes, as the Russian table has them.
inline QString SyncUiLine(int n) {
    static const std::map<int, QString> lines = {{41, "Кухня"},
                                                 {59, "Столик № "},
                                                 {76, "Бухгалтер"},
                                                 {80, "Заказ столика №"},
                                                 {339, "Готово на кухне"},
                                                 {366, "Готов"},
                                                 {367, "Подойдите на кухню"}};
    auto it = lines.find(n);
    return it == lines.end() ? QString() : it->second;
}

class Workstations : public dbtest::DbTest {
protected:
    void SetUpDatabase() override {
        InstallDatabaseLayer();
        InstallSyncTick(nullptr);
        SetUiLineProvider(SyncUiLine);
        Sql("insert into ZAVED (ID, ZAVED) values (1, 'Кафе')");
        Sql("insert into OB (ID, ID_ZAV, NAME, OTV) values (7, 1, 'Анна', 2)");
        Sql("insert into OB (ID, ID_ZAV, NAME, OTV) values (8, 1, 'Борис', 2)");
        Sql("insert into BLUDO (ID, NAZVA, PORC) values (100, 'Борщ', 300)");
        Sql("insert into BLUDO (ID, NAZVA, PORC) values (101, 'Чай', 200)");
        base = TheSettings();
        base.ObnovDanBO = true;
        base.OtmKuh = true;
        base.AvtoDobav = true;
        base.IspDanBO = true;
        base.Klient = true;
        base.WorkMode = 1;
        base.KolStolik = 25;
        base.PoluSoob = 2;
        base.VestiLog = false;
    }

    void TearDown() override {
        SetSyncView(nullptr);
        stations.clear();
        DbTest::TearDown();
    }

    // A new workstation with number `compId`, its hall empty, the staff list
    // of the database.
    Workstation& station(qint32 compId) {
        auto ws = std::make_unique<Workstation>();
        SwapIn(*ws);
        ResetModel();
        TheSettings() = base;
        TheDbGlobals().CompId = compId;
        UpdateZavedFilter();
        for (auto [id, name] : {std::pair{7, "Анна"}, std::pair{8, "Борис"}}) {
            auto ob = std::make_unique<AListOB>();
            ob->ID = id;
            ob->Naim_OB = QString::fromUtf8(name);
            ob->Otvets = RoleWaiter;
            TheModel().ListOB.push_back(std::move(ob));
        }
        SwapIn(*ws);
        stations.push_back(std::move(ws));
        return *stations.back();
    }

    // Runs `f` as workstation `ws`.
    template <class F>
    static auto on(Workstation& ws, F&& f) {
        SwapIn(ws);
        SetSyncView(&ws.view);
        struct Out {
            Workstation& ws;
            ~Out() {
                SetSyncView(nullptr);
                SwapIn(ws);
            }
        } out{ws};
        return f();
    }

    static void tick(Workstation& ws) {
        on(ws, [] { testsupport::RunRefreshPass(); });
    }

    // An order as a waiter takes it: lines, worker, guests, changed now.
    static AListStol& take(qint32 table, qint32 order, std::initializer_list<std::pair<qint32, double>> lines,
                           const char* worker = "Анна", quint8 guests = 2) {
        AListStol& o = *TheModel().ListStolK[table]->PLStol[order];
        for (auto [dish, kol] : lines)
            addLine(o, dish, kol);
        o.Naim_OB = QString::fromUtf8(worker);
        o.Otvets = RoleWaiter;
        o.Klient = guests;
        touch(o);
        return o;
    }

    static AListStolB& addLine(AListStol& o, qint32 dish, double kol, double cena = 100) {
        auto line = std::make_unique<AListStolB>();
        InitOrderLine(*line);
        line->ID = dish;
        line->Naim = line->Naim_nBl = dish == 100 ? QStringLiteral("Борщ") : QStringLiteral("Чай");
        line->Kol = kol;
        line->Cena = cena;
        line->NotSkid = false;
        line->DAT_IZM = ServerNow();
        o.PLStol.push_back(std::move(line));
        return *o.PLStol.back();
    }

    // The order changed now and waits to be written.
    static void touch(AListStol& o) {
        o.DAT_IZM = ServerNow();
        o.ZapBD = false;
    }

    static AListStol& at(qint32 table, qint32 order) { return *TheModel().ListStolK[table]->PLStol[order]; }

    Settings base;
    std::vector<std::unique_ptr<Workstation>> stations;
};

} // namespace synctest
