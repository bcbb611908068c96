// Clocking in and out on the time sheet in local mode: the snaps to the
// working day, the night shift, the stale start, the setting off, the worker
// and card dialogs, the shortcut, the history file and the events.
#include "timesheet_fixture.h"
#include "core/text/ui_line_ids.h"

#include "core/storage/historyfile.h"
#include "hall/timesheet/timesheet_rules.h"

#include <cmath>

namespace {

class Timesheet : public TimesheetFixture {};

// Each case clocks one worker in and out once against the working day it sets. The margin is 30
// minutes either way, inclusive: 20 or 30 minutes before a 10:00 start records 10:00, while 40
// minutes keeps 09:20. In the same way 20 or 30 minutes after 23:00 records 23:00, while 40
// minutes keeps 23:40.
TEST_F(Timesheet, ArrivalsAndLeavesSnapToTheWorkingDay) {
    struct Case {
        const char* what;
        // Hours of the day; an end below the start, as 18 to 2, is a shift that ends the next
        // morning.
        double start, end; // the working day, hours
        TDateTime in, out; // the clocks
        TDateTime arrival, leave;
    };
    // The last case keeps the snapped leave from falling before the arrival: in at 23:10 and out
    // at 23:20 both record 23:10.
    const Case cases[] = {
        {"20 min early", 10, 23, At(2, 9, 40), At(2, 18), At(2, 10), At(2, 18)},
        {"40 min early", 10, 23, At(2, 9, 20), At(2, 18), At(2, 9, 20), At(2, 18)},
        {"30 min early", 10, 23, At(2, 9, 30), At(2, 18), At(2, 10), At(2, 18)},
        {"30 min late out", 10, 23, At(2, 10, 5), At(2, 23, 30), At(2, 10, 5), At(2, 23)},
        {"night shift, 30 min early and late", 18, 2, At(2, 17, 30), At(3, 2, 30), At(2, 18), At(3, 2)},
        {"20 min late out", 10, 23, At(2, 10, 5), At(2, 23, 20), At(2, 10, 5), At(2, 23)},
        {"40 min late out", 10, 23, At(2, 10, 5), At(2, 23, 40), At(2, 10, 5), At(2, 23, 40)},
        {"night shift", 18, 2, At(2, 17, 50), At(3, 2, 20), At(2, 18), At(3, 2)},
        {"night shift, late", 18, 2, At(2, 18), At(3, 2, 45), At(2, 18), At(3, 2, 45)},
        {"out in the margin after an arrival past the end", 10, 23, At(2, 23, 10), At(2, 23, 20), At(2, 23, 10),
         At(2, 23, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The sheet is emptied for each case, so the first clock opens a shift and the second
        // closes it.
        TheModel().ListTabelVrem.clear();
        // Settings hold fractions of a day: 10 hours is 10/24, about 0.41667, and 2 hours is 2/24.
        TheSettings().NachRab = c.start / 24;
        TheSettings().KonRab = c.end / 24;
        clock(c.in, "Анна");
        EXPECT_EQ(takeMessages(), QStringList{UiLine(UiLineId::WorkStart) + ": " + Stamp(c.arrival) + " - Анна"});
        clock(c.out, "Анна");
        ASSERT_EQ(dialogs->messages.size(), 1);
        EXPECT_EQ(dialogs->messages[0].icon, MsgIcon::Information);
        // The duration is leave minus arrival formatted as a time; adding a whole day leaves the
        // time of day unchanged, so 10:00 to 18:00 reads 08:00:00.
        EXPECT_EQ(takeMessages(), QStringList{UiLine(UiLineId::WorkEnd) + ": " + Stamp(c.leave) + " - " +
                                              FromDateTime(c.leave - c.arrival + 1).toString("hh:mm:ss") + " - Анна"});
        ASSERT_EQ(TheModel().ListTabelVrem.size(), 1u);
        const AListTabelVrem& e = *TheModel().ListTabelVrem[0];
        EXPECT_EQ(e.Naim_OB, "Анна");
        EXPECT_EQ(e.ID_OB, 0); // local mode: no ID
        // The raw clock times are kept beside the snapped ones. The snapped ones are compared with
        // a tolerance because the day bounds come from a division by 24.
        EXPECT_DOUBLE_EQ(e.DatRegP, c.in);
        EXPECT_NEAR(e.DatPrih, c.arrival, 1e-6);
        EXPECT_DOUBLE_EQ(e.DatRegU, c.out);
        EXPECT_NEAR(e.DatUhod, c.leave, 1e-6);
    }
}

// The data file's default work day, 0.41666666 to 0.958333333, is 10:00 to
// 23:00 to the minute: a snapped arrival reads 10:00:00, not 09:59:59.
TEST_F(Timesheet, TheDefaultWorkDaySnapsToItsFullHours) {
    // 0.41666666 × 24 is 9.99999984 hours, a fraction of a second before 10:00, yet the arrival
    // must print 10:00:00 and the shift 13:00:00.
    TheSettings().NachRab = 0.41666666;
    TheSettings().KonRab = 0.958333333;
    clock(At(2, 9, 40), "Анна");
    EXPECT_EQ(takeMessages(), QStringList{UiLine(UiLineId::WorkStart) + ": 02.03.2026 10:00:00 - Анна"});
    clock(At(2, 23, 20), "Анна");
    EXPECT_EQ(takeMessages(), QStringList{UiLine(UiLineId::WorkEnd) + ": 02.03.2026 23:00:00 - 13:00:00 - Анна"});
}

TEST_F(Timesheet, AStartLeftOpenSinceYesterdayIsDroppedBeforeTheNewStart) {
    // Two starts are left open on day 2. The same worker's clock on the next day finds hers stale,
    // warns, drops it and opens a new one snapped from 09:50 to 10:00, while the other worker's
    // start stays first in the list.
    clock(At(2, 10), "Анна");
    clock(At(2, 11), "Борис");
    takeMessages();
    clock(At(3, 9, 50), "Анна");
    ASSERT_EQ(dialogs->messages.size(), 2);
    EXPECT_EQ(dialogs->messages[0].icon, MsgIcon::Warning);
    EXPECT_EQ(dialogs->messages[1].icon, MsgIcon::Information);
    EXPECT_EQ(takeMessages(), (QStringList{UiLine(UiLineId::YesterdayStartRemoved),
                                           UiLine(UiLineId::WorkStart) + ": " + Stamp(At(3, 10)) + " - Анна"}));
    ASSERT_EQ(TheModel().ListTabelVrem.size(), 2u);
    EXPECT_EQ(TheModel().ListTabelVrem[0]->Naim_OB, "Борис");
    EXPECT_EQ(TheModel().ListTabelVrem[1]->DatPrih, At(3, 10));
    // Just under 18 hours still closes the shift.
    clock(At(4, 3, 59), "Анна");
    EXPECT_TRUE(takeMessages()[0].startsWith(UiLine(UiLineId::WorkEnd)));
    // The stale limit is 18 hours: from 10:00, 03:59 the next day is 17 h 59 min and still closes
    // the shift, while 04:00 is stale.
    EXPECT_FALSE(IsStaleStart(At(3, 10), At(4, 3, 59)));
    EXPECT_TRUE(IsStaleStart(At(3, 10), At(4, 4)));
}

TEST_F(Timesheet, EveryChangeIsInTheHistoryFileAndTheEventLog) {
    // Today's shift: the reading drops entries older than TabelVremI days.
    const TDateTime today = std::floor(NowDateTime());
    clock(today + 10.0 / 24, "Анна");
    clock(today + 19.0 / 24, "Анна");
    // What the file holds is what a fresh start reads.
    TheModel().ListTabelVrem.clear();
    ASSERT_EQ(LoadHistoryFile(), FileLoadResult::Loaded);
    ASSERT_EQ(TheModel().ListTabelVrem.size(), 1u);
    EXPECT_EQ(TheModel().ListTabelVrem[0]->Naim_OB, "Анна");
    EXPECT_DOUBLE_EQ(TheModel().ListTabelVrem[0]->DatUhod, today + 19.0 / 24);
    std::vector<std::pair<qint32, QString>> events;
    // The event log holds one record per clock, 120 for the start and 121 for the end, each
    // carrying the worker's name.
    for (const EventLogRecord& r : ReadEventLog(EventLogPath()))
        events.emplace_back(r.Code, r.DecodedText());
    EXPECT_EQ(events, (std::vector<std::pair<qint32, QString>>{{120, "Анна"}, {121, "Анна"}}));
}

TEST_F(Timesheet, TheShortcutTheSettingAndTheDialogsButtons) {
    // Ctrl+Shift+T in the hall; nothing in another mode.
    auto* action = form->findChild<QAction*>(QStringLiteral("ActionShift_T"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+T")));
    fakeClock.set(At(2, 12));
    // Handlers answer the dialogs in the order they open. The list holds two entries with the
    // worker at index 1. OK with nobody chosen must leave the dialog open (result 0), so the
    // second click is the one that accepts.
    dialogs->dialogHandlers.push_back([](QDialog& d) {
        auto& f = dynamic_cast<TAForm20&>(d);
        EXPECT_EQ(f.windowTitle(), UiLine(UiLineId::TimeSheet));
        EXPECT_EQ(f.OfficeComboBoxOB->count(), 2);
        EXPECT_EQ(f.OfficeComboBoxOB->itemText(1), "  Борис");
        f.Button_OK->click(); // nobody chosen: stays open
        EXPECT_EQ(f.result(), 0);
        f.OfficeComboBoxOB->setCurrentIndex(1);
        f.Button_OK->click();
        return f.result();
    });
    action->trigger();
    EXPECT_EQ(takeMessages(), QStringList{UiLine(UiLineId::WorkStart) + ": " + Stamp(At(2, 12)) + " - Борис"});
    // In back-office mode the shortcut must open no dialog, which the count of one below checks.
    TheSettings().WorkMode = ModeBackOffice;
    action->trigger();
    TheSettings().WorkMode = ModeHall;
    EXPECT_EQ(dialogs->dialogs.size(), 1);

    // Cancel registers nothing.
    dialogs->dialogHandlers.push_back([](QDialog& d) {
        auto& f = dynamic_cast<TAForm20&>(d);
        f.Button_Cansel->click();
        return f.result();
    });
    button()->click();
    EXPECT_EQ(TheModel().ListTabelVrem.size(), 1u);

    // With the time sheet off the button is hidden and does nothing.
    TheSettings().TabelVrem = false;
    LayoutOrderPanel();
    EXPECT_TRUE(button()->isHidden());
    button()->click();
    action->trigger();
    EXPECT_EQ(dialogs->dialogs.size(), 2);
    TheSettings().TabelVrem = true;
    LayoutOrderPanel();
    EXPECT_FALSE(button()->isHidden());
}

TEST_F(Timesheet, WorkersWhoLogInClockWithTheirCard) {
    // With both settings on, the button opens the card dialog in staff mode rather than the worker
    // list.
    TheSettings().IspDanBO = TheSettings().IspCvOfPar = true;
    auto card = [this](const char* code) {
        // The handler types the code and calls the timer handler directly, rather than waiting for
        // the timer, so the code is read at once.
        dialogs->dialogHandlers.push_back([code](QDialog& d) {
            auto& c = dynamic_cast<TAForm12&>(d);
            EXPECT_TRUE(c.staffMode());
            c.FormShow();
            c.PasswordEdit_KodDK->setText(QString::fromLatin1(code));
            c.Timer1Timer();
            return c.result();
        });
        button()->click();
    };
    fakeClock.set(At(2, 10, 30));
    card("2222");
    EXPECT_EQ(takeMessages(), QStringList{UiLine(UiLineId::WorkStart) + ": " + Stamp(At(2, 10, 30)) + " - Борис"});
    card("9999"); // nobody's code
    EXPECT_TRUE(takeMessages().isEmpty());
    ASSERT_EQ(TheModel().ListTabelVrem.size(), 1u);
    EXPECT_EQ(TheModel().ListTabelVrem[0]->ID_OB, 6); // the card dialog knows the worker's ID
}

} // namespace
