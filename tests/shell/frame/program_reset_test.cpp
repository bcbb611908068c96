// The one program reset: it runs every reset function the program's headers
// declare, the register of program state holds every piece of mutable state
// the sources define, so a new piece of state that is not registered fails
// here, and state of every layer set away from its start reads as new after it.
#include "admin/settings/settings_page.h"
#include "core/db/db_common.h"
#include "core/model/model.h"
#include "core/settings/settings.h"
#include "core/storage/storage_hooks.h"
#include "core/db/db_thread.h"
#include "core/storage/background_save.h"
#include "core/sync/kitchen_sync.h"
#include "core/sync/sync_tick.h"
#include "core/sync/sync_view.h"
#include "platform/desktop/disk_space.h"
#include "platform/report/report_texts.h"
#include "shell/screen_keyboard.h"
#include "hall/entry/number_entry.h"
#include "hall/hall_state.h"
#include "shell/lang/qt_translations.h"
#include "shell/program_state.h"
#include "support/program_state_scan.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>

namespace {

// Every `void ResetXxx();` declared in a header of the program's layers.
QStringList DeclaredResets() {
    static const QRegularExpression declaration(QStringLiteral("^void (Reset[A-Z][A-Za-z]*)\\(\\);"),
                                                QRegularExpression::MultilineOption);
    QStringList names;
    for (const char* folder : {"core", "platform", "shell", "hall", "kitchen", "cashdesk", "admin"}) {
        QDirIterator it(QStringLiteral(KAVIO_SOURCE_DIR "/") + QLatin1String(folder), {QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile header(it.next());
            if (!header.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(header.readAll());
            for (auto m = declaration.globalMatch(text); m.hasNext();)
                names << m.next().captured(1);
        }
    }
    names.removeAll(QStringLiteral("ResetProgramState"));
    return names;
}

QSet<QString> RegisteredResets() {
    QSet<QString> names;
    for (const StateReset& reset : ProgramStateResets())
        names.insert(QString::fromLatin1(reset.name));
    return names;
}

TEST(ProgramReset, RunsEveryResetTheHeadersDeclare) {
    const QStringList declared = DeclaredResets();
    ASSERT_GT(declared.size(), 30); // the scan found the tree
    const QSet<QString> registered = RegisteredResets();
    QStringList missing;
    for (const QString& name : declared)
        if (!registered.contains(name))
            missing << name;
    EXPECT_TRUE(missing.isEmpty()) << "not reached by ResetProgramState: " << missing.join(u' ').toStdString();
}

// Mutable state that is not entered in the register, and why.
const std::map<QString, const char*>& NotRegistered() {
    static const std::map<QString, const char*> exempt = {
        {QStringLiteral("core/base/program_state.cpp|entries"), "the register itself"},
        // The codec stands below the register (it links Qt Core alone).
        {QStringLiteral("core/storage/codec/lzss_compress.cpp|kept"),
         "cache of blank chain tables for the next compression; they change no output"},
        {QStringLiteral("core/storage/codec/lzss_compress.cpp|mutex"), "lock of the kept chain tables"},
    };
    return exempt;
}

TEST(ProgramReset, TheRegisterHoldsEveryPieceOfStateOfTheTree) {
    const QString root = QStringLiteral(KAVIO_SOURCE_DIR);
    const std::map<QString, int> found = statescan::DefinitionsInTree(root);
    ASSERT_GT(found.size(), 150u); // the scan found the tree
    const std::map<QString, int> registered = statescan::RegisteredState(root);
    QStringList unregistered;
    for (const auto& [key, count] : found) {
        const auto it = registered.find(key);
        const int entered = it == registered.end() ? 0 : it->second;
        if (entered != count && !NotRegistered().count(key))
            unregistered << QStringLiteral("%1 (%2 defined, %3 entered)").arg(key).arg(count).arg(entered);
    }
    EXPECT_TRUE(unregistered.isEmpty()) << "not in the register: " << unregistered.join(u' ').toStdString();
    QStringList gone;
    for (const auto& [key, count] : registered)
        if (!found.count(key))
            gone << key;
    EXPECT_TRUE(gone.isEmpty()) << "registered, not defined: " << gone.join(u' ').toStdString();
    for (const auto& [key, why] : NotRegistered())
        EXPECT_TRUE(found.count(key)) << "exempt, not defined: " << key.toStdString();
}

// A piece of state put back by a reset function names one that runs.
TEST(ProgramReset, StatePutBackByAFunctionNamesOneThatRuns) {
    QSet<QString> runs;
    for (const StateReset& reset : ProgramStateResets())
        runs.insert(QString::fromLatin1(reset.name));
    for (const ProgramStateEntry& e : ProgramStateRegister()) {
        if (e.kind == ProgramStateEntry::Kind::ResetBy) {
            EXPECT_TRUE(runs.contains(QString::fromLatin1(e.why))) << e.file << ": " << e.name << " by " << e.why;
        }
    }
}

// The kinds of state a reset leaves: the reason of a kept piece begins with
// one of them. Everything a run can change (settings read, counters, pauses,
// flags, pointers to windows, test-settable bounds) has a reset instead.
const char* const kKeptKinds[] = {
    "an installed service",             // installed once for the process, or by a scope that puts the old one back
    "the program's own service object", // made once; holds nothing a run changes
    "a registry",                       // of types or work areas, filled at start
    "a cache of constant data",         // its content is the same in every run
    "a lock",                           // holds nothing
    "a thread's own",                   // thread_local: each thread's, out of a reset's reach
    "a scope's own",                    // set by a scope on the stack and put back when it closes
    "a worker thread's",                // shared with a thread that may outlive a reset
    "set once for the process",         // before the reset at start, or at the program's end
    "unique within the process",        // names and numbers that must never repeat
};

TEST(ProgramReset, KeptStateIsOfAKindAResetLeaves) {
    QStringList others;
    for (const ProgramStateEntry& e : ProgramStateRegister()) {
        if (e.kind != ProgramStateEntry::Kind::Kept)
            continue;
        const QString why = QString::fromUtf8(e.why ? e.why : "");
        const bool known = std::any_of(std::begin(kKeptKinds), std::end(kKeptKinds),
                                       [&](const char* kind) { return why.startsWith(QString::fromUtf8(kind)); });
        if (!known)
            others << QStringLiteral("%1: %2 (%3)").arg(QString::fromUtf8(e.file), QString::fromUtf8(e.name), why);
    }
    EXPECT_TRUE(others.isEmpty()) << "kept for another reason: " << others.join(u' ').toStdString();
}

TEST(ProgramReset, RunsEachResetOnce) {
    QStringList names;
    for (const StateReset& reset : ProgramStateResets()) {
        EXPECT_FALSE(names.contains(QString::fromLatin1(reset.name))) << reset.name;
        names << QString::fromLatin1(reset.name);
    }
}

// State of each layer set away from its start value, then read back after
// the reset.
struct StateCase {
    const char* what;
    std::function<void()> change;
    std::function<bool()> isNew;
};

// A refresh's view installed: after the reset the silent view is in use.
template <class View, void (*set)(View*), View& (*inUse)()>
StateCase ViewCase(const char* what) {
    return {what,
            [] {
                static View view;
                set(&view);
            },
            [] {
                View& shown = inUse();
                set(nullptr);
                return &inUse() == &shown;
            }};
}

TEST(ProgramReset, PutsStateOfEveryLayerBack) {
    const std::vector<StateCase> cases = {
        {"settings", [] { TheSettings().KolStolik = 77; },
         [] { return TheSettings().KolStolik == Settings{}.KolStolik; }},
        {"model", [] { TheModel().SettingsChanged = true; }, [] { return !TheModel().SettingsChanged; }},
        {"storage callbacks", [] { GetStorageHooks().FocusOrderInput = [] {}; },
         [] { return !GetStorageHooks().FocusOrderInput; }},
        {"hall state", [] { TheHallState().SortColumn = 4; }, [] { return TheHallState().SortColumn == 0; }},
        {"number entry", [] { TheNumberEntryState().TableNumberBuffer = QStringLiteral("12"); },
         [] { return TheNumberEntryState().TableNumberBuffer.isEmpty(); }},
        {"Qt's own texts", [] { ApplyQtTranslations(QStringLiteral("uk")); },
         [] { return QtTranslationsInForce().isEmpty(); }},
        {"settings-page state", [] { TheSettingsPageState().soundFolder = QStringLiteral("/tmp"); },
         [] { return TheSettingsPageState().soundFolder.isEmpty(); }},
        ViewCase<SyncView, SetSyncView, SyncViewInUse>("network refresh's view"),
        ViewCase<KitchenView, SetKitchenView, KitchenViewInUse>("kitchen refresh's view"),
        {"database call bounds",
         [] {
             SetDbCallBoundMs(DbChannel::Main, 7);
             SetDbCallBoundMs(DbChannel::Refresh, 7);
             SetDbOpenBoundMs(7);
         },
         [] {
             return DbCallBoundMs(DbChannel::Main) > 7 && DbCallBoundMs(DbChannel::Refresh) > 7 && DbOpenBoundMs() > 7;
         }},
        {"background saving", [] { SetBackgroundSaving(true); }, [] { return !BackgroundSaving(); }},
        {"keyboard layout", [] { NativeKeyboardLayout() = kLayoutUkrainian; },
         [] { return NativeKeyboardLayout() == kLayoutRussian; }},
        {"no-printer text", [] { SetNoPrinterText([] { return QStringLiteral("x"); }); },
         [] { return NoPrinterText() != QStringLiteral("x"); }},
        {"free disk space's stand-in", [] { SetFreeDiskBytesStandIn([](const QString&) { return qint64(1); }); },
         [] { return FreeDiskBytes(QDir::tempPath()) != 1; }},
    };
    for (const StateCase& c : cases)
        c.change();
    ResetProgramState();
    for (const StateCase& c : cases)
        EXPECT_TRUE(c.isNew()) << c.what;
}

} // namespace
