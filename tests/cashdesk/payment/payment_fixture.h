/*
 * Gives each payment test a fresh temporary folder as the program's folder, a program state
 * brought back to fixed settings, and a scripted dialog service that records the messages shown
 * and answers the questions asked. SetUp runs Reset before the program is pointed at the folder,
 * and TearDown clears the hooks, drivers and dialogs again. Tests build an order with
 * StandardOrder or AddLine, add a card holder with AddHolder, pay with Pay and then check the
 * model. Restart checks what the files alone bring back, and Messages reads what the dialogs were
 * asked to show.
 */
#pragma once
// What the payment tests share: a program folder of their own, the Russian
// UI lines, scripted dialogs, a fixed clock, an order on table 3 and the
// files read again as a restart reads them.
#include "cashdesk/devices/device_drivers.h"
#include "core/base/program_state.h"
#include "cashdesk/payment/bill_payment.h"
#include "cashdesk/payment/payment_dialog.h"
#include "core/base/clock.h"
#include "core/base/paths.h"
#include "core/db/db_common.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/local_config.h"
#include "core/settings/settings.h"
#include "core/storage/background_save.h"
#include "core/storage/historyfile.h"
#include "core/storage/payment_journal.h"
#include "core/storage/statefile.h"
#include "core/storage/storage_hooks.h"
#include "core/text/ui_text.h"
#include "platform/devices/device_factory.h"
#include "platform/devices/recording_device.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "shell/lang/lang.h"
#include "shell/services.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

class PaymentTest : public ::testing::Test {
protected:
    static constexpr double kNow = 46371.0 + 12.5 / 24.0; // 15.12.2026 12:30
    static constexpr int kTable = 2;                      // table 3

    // Reset removes the files by the folder's own path, so it can run before SetExeDir. The dialog
    // service is made last, and a later Reset inside a test keeps the same service and the
    // messages it has already recorded.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        Reset();
        SetExeDir(dir.path());
        dialogs = std::make_unique<ScriptedDialogService>();
    }
    // The step hook is cleared first, so that a hook a test left armed, such as one that throws at
    // a step, does not outlive the test.
    void TearDown() override {
        SetPaymentStepHook({});
        ReleaseDeviceDriversAtClose();
        ClearAutomationClasses();
        dialogs.reset();
        ResetProgramState();
    }

    // Brings the program back to a known start between the cases of one test. It removes the five
    // program files, drops the hooks, the drivers and background saving, installs the built-in UI
    // lines of language 0 and writes the settings the tests take as default. A case must set its
    // own settings after calling Reset, because Reset overwrites these.
    void Reset() {
        for (const char* f : {"Stol.kv9", "Istr.kv9", "Posl.kv9", "log.kv9", "pay_journal.kv9"})
            QFile::remove(dir.filePath(f));
        SetPaymentStepHook({});
        ResetProgramState();
        ClearAutomationClasses();
        ReleaseDeviceDriversAtClose();
        SetBackgroundSaving(false);
        const QStringList table = BuiltInLangTable(0);
        // Gives line n of the table, or an empty string for any n outside it, negative numbers
        // included.
        SetUiLineProvider([table](int n) { return n >= 0 && n < table.size() ? table[n] : QString(); });
        ResetModel();
        Settings& s = TheSettings();
        s.WorkMode = 1;
        s.DbMode = 0;
        s.IspolZvuk = false;
        s.VestiLog = false;
        s.IstorZakz = true;
        s.HranKas = true;
        s.COb = s.COb2 = false;
        s.IspSposOpl = false;
        s.Klient = false;
        s.IspDanBO = false;
        s.NadbObsluz = false;
        // With a fixed clock, the creation time StandardOrder sets and the time printed on a
        // receipt are the same in every run.
        clock.set(kNow);
        TheModel().CurStol = kTable;
        // CurZak 0 is the same order slot that Order() reads as PLStol[0], so the payment and the
        // checks look at one order.
        TheModel().CurZak = 0;
        LocateCurrentOrder();
    }

    // Indexes the table and its first order without a check, so it relies on LocateCurrentOrder
    // having made that slot.
    AListStol& Order() { return *TheModel().ListStolK[size_t(kTable)]->PLStol[0]; }

    // The ID follows the order's size, so the first line gets 100 and the second 101, and lines
    // added to one order never share an ID.
    void AddLine(const QString& name, double price, double qty, bool notSkid = false) {
        auto l = std::make_unique<AListStolB>();
        InitOrderLine(*l);
        l->ID = 100 + int(Order().PLStol.size());
        l->Naim = l->Naim_nBl = name;
        l->Cena = price;
        l->Kol = qty;
        l->NotSkid = notSkid;
        l->Otvets = 0;
        Order().PLStol.push_back(std::move(l));
    }
    // Borscht 2 x 150 and tea 1 x 40: 340.
    void StandardOrder() {
        AddLine(QStringLiteral("Борщ"), 150, 2);
        AddLine(QStringLiteral("Чай"), 40, 1);
        Order().NChek = 17;
        Order().DAT_SOZD = kNow - 0.05;
        TheModel().NomCheta = 17;
    }
    // The ID is always 9, and Summa is copied into UtogSm, so a case that checks both after a
    // stopped payment expects the starting sum in each. The returned reference lets a case read
    // the holder after Pay without searching for it.
    AListKlSkid& AddHolder(const QString& code, double avans, double summa = 0, const QString& email = {}) {
        auto h = std::make_unique<AListKlSkid>();
        h->ID = 9;
        h->Kod = code;
        h->Avans = avans;
        h->Summa = summa;
        h->UtogSm = summa;
        h->Email = email;
        TheModel().ListKlSkid.push_back(std::move(h));
        return *TheModel().ListKlSkid.back();
    }

    void Pay() { PayOrder(kTable, 0, panel); }

    // The program closes and starts again: only the files are left, and a
    // payment journal among them is finished.
    void Restart() {
        ResetModel();
        TheModel().CurStol = kTable;
        // The journal is finished only after the state and history files are loaded, so it works
        // on the model those files give. The order is located last, so Order() reads the restored
        // table.
        LoadStateFile();
        LoadHistoryFile();
        FinishPaymentJournal();
        LocateCurrentOrder();
    }

    // The texts are trimmed, so a comparison with a UiLine string ignores any surrounding
    // whitespace.
    QStringList Messages() const {
        QStringList out;
        for (const MessageRequest& m : dialogs->messages)
            out << m.text.trimmed();
        return out;
    }

    // The folder is removed together with its files when the fixture is destroyed.
    QTemporaryDir dir;
    std::unique_ptr<ScriptedDialogService> dialogs;
    OrderPanel panel;
    ScopedClock clock;
};
