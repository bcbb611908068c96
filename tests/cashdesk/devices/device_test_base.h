#pragma once
// What the device tests share: fresh globals, the Russian UI lines, the
// scripted dialogs, recorded waits and events, a fixed server time, and
// recording doubles installed as the drivers.
#include "cashdesk/devices/device_drivers.h"
#include "core/base/program_state.h"
#include "core/base/clock.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/local_config.h"
#include "core/settings/settings.h"
#include "core/storage/storage_hooks.h"
#include "core/text/ui_text.h"
#include "platform/devices/device_factory.h"
#include "platform/devices/recording_device.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "shell/lang/lang.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

struct LoggedEvent {
    qint32 code;
    qint32 table;
    qint32 id;
    QString text;
};

class DeviceTestBase : public ::testing::Test {
protected:
    // 15.12.2026 12:30:00 as TDateTime.
    static constexpr double kNow = 46371.0 + 12.5 / 24.0;

    void SetUp() override {
        dialogs.reset();
        events.clear();
        ResetProgramState();
        clock.clearSleeps();
        clock.set(kNow);
        ClearAutomationClasses();
        ReleaseDeviceDriversAtClose();
        const QStringList table = BuiltInLangTable(0);
        SetUiLineProvider([table](int n) { return n >= 0 && n < table.size() ? table[n] : QString(); });
        ResetModel(); // role names from the table
        TheSettings().IspolZvuk = false;
        TheSettings().VestiLog = true;
        TheSettings().DbMode = 2;
        GetStorageHooks().WriteLogRow = [this](const EventLogEntry& e) {
            events.push_back({e.Code, e.TableCode, e.ObjectId, e.Text});
        };
        dialogs = std::make_unique<ScriptedDialogService>();
    }

    void TearDown() override {
        ReleaseDeviceDriversAtClose();
        ClearAutomationClasses();
        dialogs.reset();
        ResetProgramState();
    }

    // A recording double as the driver in `slot`; the pointer stays valid
    // while the slot holds it.
    RecordingDevice* Install(std::unique_ptr<AutomationObject>& slot, const QString& progId) {
        auto device = std::make_unique<RecordingDevice>(progId);
        RecordingDevice* raw = device.get();
        slot = std::move(device);
        return raw;
    }

    // The texts of the message boxes shown, without the padding.
    QStringList Messages() const {
        QStringList out;
        for (const MessageRequest& m : dialogs->messages)
            out << m.text.trimmed();
        return out;
    }

    std::unique_ptr<ScriptedDialogService> dialogs;
    ScopedClock clock; // kNow; the device waits are recorded, not slept
    std::vector<LoggedEvent> events;
};

// A line of an order.
inline std::unique_ptr<AListStolB> OrderLine(const QString& name, double price, double qty, quint8 role = 2,
                                             bool notSkid = false, quint8 postSkid = 0) {
    auto l = std::make_unique<AListStolB>();
    l->Naim = name;
    l->Cena = price;
    l->Kol = qty;
    l->Otvets = role;
    l->NotSkid = notSkid;
    l->PostSkid = postSkid;
    return l;
}
