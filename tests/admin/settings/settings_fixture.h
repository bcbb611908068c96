#pragma once
// The main window with its settings tab in a temporary program folder, on
// fresh settings and model, dialogs scripted, no camera attached, the network
// refresh recorded.
#include "admin/settings/settings_binding.h"
#include "admin/settings/settings_controls.h"
#include "admin/settings/settings_page.h"
#include "core/db/db_common.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/base/paths.h"
#include "core/storage/eventlog.h"
#include "core/settings/local_config.h"
#include "core/settings/settings.h"
#include "core/text/ui_text.h"
#include "hall/hall_state.h"
#include "platform/camera/fake_camera_source.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "shell/access.h"
#include "shell/lang/lang.h"
#include "shell/main_window.h"
#include "shell/modes.h"
#include "shell/status_bar.h"
#include "support/reset_state.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class SettingsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ResetProgramState();
        SetExeDir(dir.path());
        TheSettings().IspolZvuk = false;
        TheSettings().Name_Zavd = QStringLiteral("Кафе Ромашка");
        TheSettings().Adr_Zavd = QStringLiteral("ул. Садовая, 12");
        auto zav = std::make_unique<AListZav>();
        zav->ID = TheSettings().CurZavedId;
        zav->ZAVED = TheSettings().Name_Zavd;
        zav->ADR = TheSettings().Adr_Zavd;
        TheModel().ListZav.push_back(std::move(zav));
        SetUiLineProvider([](int n) { return QStringLiteral("line %1").arg(n); });
        dialogs = std::make_unique<ScriptedDialogService>();
        camera = std::make_unique<FakeCameraSource>();
        form = std::make_unique<TAForm1>();
        form->resize(1280, 800);
        root = TheSettingsPageState().root;
        SetLanguageRoot(form.get()); // as the start does: the caption pass reaches the window
        record();
    }

    void TearDown() override {
        form.reset();
        camera.reset();
        dialogs.reset();
        ResetProgramState();
    }

    // The network refresh only records that it ran.
    void record() {
        SetSyncTickHook([this] { refreshes << QStringLiteral("sync"); });
    }

    // Enters the mode without a password and forgets the refreshes of the entry.
    void show() {
        ASSERT_TRUE(ShowSettingsPage(false));
        refreshes.clear();
    }

    template <typename T = QWidget>
    T* w(const char* name) {
        T* found = root->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QLineEdit* edit(const char* name) { return w<QLineEdit>(name); }
    QSpinBox* spin(const char* name) { return w<QSpinBox>(name); }
    QAbstractButton* box(const char* name) { return w<QAbstractButton>(name); }
    bool ticked(const char* name) { return TickedIn(root, name); }
    void tick(const char* name, bool on = true) { SetTickedIn(root, name, on); }
    // A user's click on a radio or check box (runs its handlers).
    void click(const char* name) { box(name)->click(); }

    // How often the event log of the program folder holds `event`.
    int logged(LogEvent event) const {
        int n = 0;
        for (const EventLogRecord& r : ReadEventLog(EventLogPath()))
            n += r.Code == qint32(event) ? 1 : 0;
        return n;
    }

    QTemporaryDir dir;
    std::unique_ptr<ScriptedDialogService> dialogs;
    std::unique_ptr<FakeCameraSource> camera; // its names are the cameras attached
    std::unique_ptr<TAForm1> form;
    QWidget* root = nullptr;
    QStringList refreshes;
};
