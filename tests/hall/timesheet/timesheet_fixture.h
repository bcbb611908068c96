#pragma once
// A main window with the hall built, the Russian UI lines, staff, a program
// folder of its own, the event log on and a clock the test sets; clocking
// goes through the order panel's "Табель" button and the real worker dialog
// (or the card dialog) scripted through the dialog service.
#include "core/base/clock.h"
#include "core/base/paths.h"
#include "core/storage/eventlog.h"
#include "hall/entry/discount_card_dialog.h"
#include "hall/hall_layout.h"
#include "hall/hall_test_base.h"
#include "hall/timesheet/timesheet.h"
#include "hall/timesheet/timesheet_worker_dialog.h"
#include "shell/lang/lang.h"
#include "shell/modes.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

inline TDateTime At(int day, int h, int mi = 0) { return ToDateTime(QDateTime(QDate(2026, 3, day), QTime(h, mi))); }

class TimesheetFixture : public HallTestBase {
protected:
    void SetUp() override {
        ResetHall({});
        SetUiLineProvider({});
        TheSettings().LangIndex = 0;
        ApplyLanguage();
        ASSERT_TRUE(dir.isValid());
        SetExeDir(dir.path());
        TheSettings().VestiLog = true;
        TheSettings().IstorZakz = true;
        TheSettings().TabelVrem = true;
        TheSettings().NachRab = 10.0 / 24;
        TheSettings().KonRab = 23.0 / 24;
        BuildForm(1000, 700);
        TheSettings().WorkMode = ModeHall;
        addStaff(5, "Анна", 2, "1111");
        addStaff(6, "Борис", 1, "2222");
    }

    static void addStaff(qint32 id, const QString& name, quint8 role, const QString& code) {
        auto ob = std::make_unique<AListOB>();
        ob->ID = id;
        ob->Naim_OB = name;
        ob->Otvets = role;
        ob->Parol = code;
        TheModel().ListOB.push_back(std::move(ob));
    }

    QPushButton* button() { return form->findChild<QPushButton*>(QStringLiteral("Button_TabelVrem")); }

    // "Табель" at `when` by the worker picked in the worker dialog.
    void clock(TDateTime when, const QString& worker) {
        fakeClock.set(when);
        dialogs->dialogHandlers.push_back([worker](QDialog& d) {
            auto& f = dynamic_cast<TAForm20&>(d);
            f.OfficeComboBoxOB->setCurrentIndex(f.OfficeComboBoxOB->findText(QStringLiteral("  ") + worker));
            f.Button_OK->click();
            return f.result();
        });
        ASSERT_NE(button(), nullptr);
        button()->click();
    }

    // The texts of the boxes shown, without their padding, and forgets them.
    QStringList takeMessages() {
        QStringList out;
        for (const auto& m : dialogs->messages)
            out << m.text.trimmed();
        dialogs->messages.clear();
        return out;
    }

    static QString Stamp(TDateTime t) { return FromDateTime(t).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")); }

    QTemporaryDir dir;
    ScopedClock fakeClock;
};
