// Reservations: the marking window of the tick, collisions, the booking
// dialog's list, adding and deleting.
#include "core/base/clock.h"
#include "hall/hall_test_base.h"
#include "hall/hall_widgets.h"
#include "hall/reservations/booking_dialog.h"
#include "hall/reservations/reservations.h"
#include "hall/tables/table_buttons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QSpinBox>
#include <QTreeWidget>

// Lets Google Test print QString values readably in failure messages.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// 15.12.2026 as a day number, and a time of that day.
constexpr TDateTime Day = 46371;
// Adds the time as a fraction of a day: At(19, 0) is Day + 68400 / 86400, about Day + 0.7917.
TDateTime At(int h, int m, double s = 0) { return Day + (h * 3600 + m * 60 + s) / 86400.0; }

class Reservations : public HallTestBase {
protected:
    // The numbered texts feed the captions and messages checked below; reservations are turned on
    // with a PredBron of 30 over ten table buttons.
    void SetUp() override {
        ResetHall({{297, "Примечание"},
                   {392, "часов"},
                   {654, "Кол. человек"},
                   {864, "Продолжительность"},
                   {866, "Удалить бронь"},
                   {867, "Не все данные внесены"},
                   {868, "Налагается"}});
        BuildForm(800, 670);
        TheSettings().IspBronStol = true;
        TheSettings().PredBron = 30;
        TheSettings().KolStolik = 10;
        CreateTableButtons();
    }

    // Appends a reservation to the model and returns the stored one; hours and guests are narrowed
    // to quint8.
    AListBron& book(qint32 id, qint32 table, TDateTime start, int hours, int guests = 4, const QString& note = {}) {
        auto b = std::make_unique<AListBron>();
        b->ID = id;
        b->Stol = table;
        b->DatVrem = start;
        b->Prodolz = quint8(hours);
        b->KGost = quint8(guests);
        b->Prim = note;
        TheModel().ListBron.push_back(std::move(b));
        return *TheModel().ListBron.back();
    }
    // Indexes ListStolK by position without bounds checks.
    AListStolK& table(int i) { return *TheModel().ListStolK[size_t(i)]; }

    ScopedClock clock;
};

// Each case sits just inside or just outside an edge of the window around the 19:00 start; a
// reservation is dropped once the time passes the window after its start, even though it lasts
// three hours.
TEST_F(Reservations, TheTickMarksFromTheWindowBeforeAndDropsTheReservationTheWindowAfter) {
    // PredBron 30 minutes of 0.0007 day: 30 min 14.4 s on either side of 19:00.
    struct Case {
        TDateTime now;
        bool marked;
        bool kept;
    } cases[] = {
        {At(18, 29, 45.5), false, true}, {At(18, 29, 45.7), true, true},   {At(19, 0), true, true},
        {At(19, 30, 14.3), true, true},  {At(19, 30, 14.5), false, false}, {At(23, 0), false, false},
    };
    for (const Case& c : cases) {
        // Converts the day fraction to milliseconds since midnight, rounded, so each trace shows
        // its clock time.
        SCOPED_TRACE(QTime::fromMSecsSinceStartOfDay(int((c.now - Day) * 86400000.0 + 0.5))
                         .toString("HH:mm:ss.zzz")
                         .toStdString());
        // Each case starts from a fresh table 2 with ten empty order slots and the single
        // reservation 7.
        TheModel().ListBron.clear();
        table(2) = AListStolK{};
        table(2).PLStol.clear();
        for (int i = 0; i < 10; ++i)
            table(2).PLStol.push_back(std::make_unique<AListStol>());
        book(7, 2, At(19, 0), 3, 4, QStringLiteral("юбилей"));
        clock.set(c.now);
        ReservationTick();
        // A marked table holds the reservation ID, shows its time and details as a note and takes
        // the CvBron font colour.
        EXPECT_EQ(table(2).ID_Bron, c.marked ? 7 : 0);
        EXPECT_EQ(TheModel().ListBron.size(), c.kept ? 1u : 0u);
        if (c.marked) {
            EXPECT_EQ(table(2).PrimT, "15.12.2026 19:00:00");
            EXPECT_EQ(table(2).PrimV, "Продолжительность: 3 часов\rКол. человек: 4\rюбилей");
            EXPECT_EQ(TheHallWidgets()->TableButtonsN[2]->fontColor(), TheSettings().CvBron);
        }
    }
}

// At 19:00 the 12:00 reservation is already gone; at 19:35 the 19:00 one is past its window and
// dropped, while 19:10 is still kept.
TEST_F(Reservations, AnOverReservationUnmarksItsTableAndLeavesTheOthers) {
    table(3).Prim = QStringLiteral("у окна");
    book(1, 3, At(12, 0), 1);
    book(2, 4, At(19, 0), 2);
    book(3, 5, At(19, 10), 2);
    clock.set(At(19, 0));
    ReservationTick();
    ASSERT_EQ(table(4).ID_Bron, 2);
    ASSERT_EQ(table(5).ID_Bron, 3);
    // Cleared so the test can see that dropping a reservation sets SettingsChanged again.
    TheModel().SettingsChanged = false;

    // A table with its own Prim keeps the "Примечание" title with an empty text, while table 4
    // loses its note entirely.
    clock.set(At(19, 35));
    ReservationTick();
    EXPECT_EQ(table(3).PrimT, "Примечание"); // its own note keeps its title
    EXPECT_EQ(table(3).PrimV, "");
    EXPECT_EQ(table(4).ID_Bron, 0);
    EXPECT_EQ(table(4).PrimT, "");
    EXPECT_EQ(table(5).ID_Bron, 3);
    ASSERT_EQ(TheModel().ListBron.size(), 1u);
    EXPECT_EQ(TheModel().ListBron[0]->ID, 3);
    EXPECT_TRUE(TheModel().SettingsChanged);

    // A reservation of a table beyond those in use is kept but marks nothing.
    book(4, 20, At(19, 35), 1);
    ReservationTick();
    EXPECT_EQ(TheModel().ListBron.size(), 2u);
}

// Each table gets a name, a fill colour and a 19:00 reservation after the buttons exist.
TEST_F(Reservations, ATickThatMarksEveryTableLeavesEachButtonPaintedAfterItsTable) {
    // Names and colours given after the buttons were made: only a paint of
    // the hall puts them on the buttons.
    TheSettings().IspDopStol = true;
    TheSettings().IspFonStol = true;
    for (int i = 0; i < 10; ++i) {
        table(i).NameStol = QStringLiteral("Стол %1").arg(i);
        table(i).Color = TColor(0x000010 * (i + 1));
        book(i + 1, i, At(19, 0), 2);
    }
    // At 17:00 no window is open, so the tick marks nothing and no button is switched to its own
    // drawing.
    clock.set(At(17, 0)); // before every window: nothing is styled, nothing painted
    ReservationTick();
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(TheHallWidgets()->TableButtonsN[size_t(i)]->ownDrawing()) << i;

    clock.set(At(19, 0));
    ReservationTick();
    // After the tick every button shows its table's name and fill colour as well as the
    // reservation colour.
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const TableButton* b = TheHallWidgets()->TableButtonsN[size_t(i)];
        EXPECT_EQ(table(i).ID_Bron, i + 1);
        EXPECT_EQ(b->fontColor(), TheSettings().CvBron);
        EXPECT_TRUE(b->ownDrawing());
        EXPECT_EQ(b->caption(), QStringLiteral("Стол %1").arg(i));
        EXPECT_EQ(b->fillColor(), TColor(0x000010 * (i + 1)));
    }
}

// The existing booking runs from 21:00 to 23:00; intervals that only touch at an end do not count
// as overlapping.
TEST_F(Reservations, OverlapsIncludeEnclosureButNotTouchingEnds) {
    book(1, 2, At(21, 0), 2);
    struct Case {
        qint32 table;
        TDateTime start;
        int hours;
        bool conflict;
    } cases[] = {
        {2, At(20, 0), 2, true},  // ends inside
        {2, At(22, 0), 3, true},  // starts inside
        {2, At(21, 30), 1, true}, // inside
        {2, At(20, 0), 5, true},  // encloses it
        {2, At(21, 0), 2, true},  // the same
        {2, At(18, 0), 2, false}, // before
        {2, At(19, 0), 2, false}, // ends where it starts
        {2, At(23, 0), 1, false}, // starts where it ends
        {3, At(21, 0), 2, false}, // another table
    };
    // ConflictingReservation returns the clashing reservation or nullptr.
    for (const Case& c : cases)
        EXPECT_EQ(ConflictingReservation(c.table, c.start, c.hours) != nullptr, c.conflict)
            << c.table << " " << c.start << " " << c.hours;
}

TEST_F(Reservations, TheListShowsMidnightWithItsTime) {
    EXPECT_EQ(ReservationTimeText(Day), "15.12.2026 00:00");
    EXPECT_EQ(ReservationTimeText(At(19, 5)), "15.12.2026 19:05:00");
    EXPECT_EQ(ReservationTimeText(At(23, 59, 59.9999)), "16.12.2026 00:00");
}

// Builds 300 tables with CurStol 279, so the table box lists 300 entries and preselects "280", the
// one-based number.
TEST_F(Reservations, TheDialogBooksTable280Of300AndRefusesBadInputAndOverlaps) {
    TheSettings().KolStolik = 300;
    TheModel().CurStol = 279;
    book(5, 279, At(21, 0), 2);
    TAForm16 dialog;
    EXPECT_EQ(dialog.ComboBox_Stol->count(), 300);
    EXPECT_EQ(dialog.ComboBox_Stol->currentText(), "280");
    EXPECT_EQ(dialog.ListView_Bron->topLevelItemCount(), 1);

    dialog.DateEdit_Dat->setDate(QDate(2026, 12, 15));
    dialog.Edit_Vrem->setText("20:00");
    dialog.SpinEdit_Prodolz->setValue(2);
    // With no guest count chosen, OK reports missing data; the next OK, from 20:00 for 2 hours,
    // runs into the 21:00 booking.
    dialog.ComboBox_KGost->setCurrentIndex(-1);
    dialog.Button_OKClick(); // no guests
    dialog.ComboBox_KGost->setCurrentIndex(2);
    dialog.Button_OKClick(); // 20:00-22:00 runs into 21:00
    ASSERT_EQ(dialogs->messages.size(), 2);
    EXPECT_EQ(dialogs->messages[0].text.trimmed(), "Не все данные внесены");
    EXPECT_EQ(dialogs->messages[1].text.trimmed(), "Налагается");
    EXPECT_EQ(TheModel().ListBron.size(), 1u);
    EXPECT_FALSE(TheDialogExchange().DialogOk);

    dialog.Edit_Vrem->setText("18:00");
    dialog.Edit_Prim->setText("день 'рождения'");
    // 18:00 to 20:00 ends where 21:00 begins minus an hour, so it is accepted; guest index 2
    // becomes KGost 3 and the quote marks are removed from the note.
    dialog.Button_OKClick();
    ASSERT_EQ(TheModel().ListBron.size(), 2u);
    const AListBron& b = *TheModel().ListBron.back();
    // The new ID follows the existing reservation's ID 5.
    EXPECT_EQ(b.ID, 6);
    EXPECT_EQ(b.Stol, 279);
    EXPECT_DOUBLE_EQ(b.DatVrem, At(18, 0));
    EXPECT_EQ(b.Prodolz, 2);
    EXPECT_EQ(b.KGost, 3);
    EXPECT_EQ(b.Prim, "день рождения");
    EXPECT_TRUE(TheDialogExchange().DialogOk);
}

// Three reservations, two on table 1 and one at midnight on table 4, let the list show one table
// or all of them.
TEST_F(Reservations, TheDialogListsOneTableOrAllSortsByColumnAndDeletes) {
    TheModel().CurStol = 1;
    book(1, 1, At(20, 0), 2, 2, QStringLiteral("b"));
    book(2, 4, Day, 1, 6, QStringLiteral("A"));
    book(3, 1, At(12, 0), 3, 4, QStringLiteral("c"));
    TAForm16 dialog;
    QTreeWidget* list = dialog.ListView_Bron;
    auto column = [list](int c) {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(c);
        return out;
    };
    // Table 1's bookings are listed by time, 12:00 before 20:00.
    EXPECT_EQ(column(2), QStringList({"15.12.2026 12:00:00", "15.12.2026 20:00:00"}));
    EXPECT_EQ(dialog.Edit_Vrem->text(), "12:00"); // the first row fills the boxes

    // Showing all tables lists the midnight booking of table 4, shown as "5", first.
    dialog.CheckBox_PokVse->setChecked(true);
    EXPECT_EQ(column(1), QStringList({"5", "2", "2"}));
    EXPECT_EQ(column(2)[0], "15.12.2026 00:00");
    // Repeating a click on the note column reverses the order.
    dialog.SortByColumn(5);
    EXPECT_EQ(column(5), QStringList({"A", "b", "c"}));
    dialog.SortByColumn(5);
    EXPECT_EQ(column(5), QStringList({"c", "b", "A"}));
    // After sorting by guests the first column is renumbered 1 to 3, and the selected midnight
    // reservation moves from row 0 to row 2.
    dialog.SortByColumn(4);
    EXPECT_EQ(column(4), QStringList({"2", "4", "6"}));
    EXPECT_EQ(column(0), QStringList({"1", "2", "3"}));
    EXPECT_EQ(list->currentItem(), list->topLevelItem(2)); // the selected reservation stays selected

    // Deleting the first row (guests 2: reservation 1) after confirming.
    table(1).ID_Bron = 1;
    // The first row now has 2 guests, which is reservation 1 on table 1 at 20:00, shown as table
    // 2.
    list->setCurrentItem(list->topLevelItem(0));
    dialogs->answers.push_back(MsgAnswer::No);
    dialog.Udal_BronClick();
    EXPECT_EQ(TheModel().ListBron.size(), 3u);
    dialogs->answers.push_back(MsgAnswer::Yes);
    // The No answer keeps all three; the Yes answer deletes reservation 1 and clears table 1's
    // ID_Bron, which pointed to it.
    dialog.Udal_BronClick();
    ASSERT_EQ(dialogs->messages.size(), 2);
    EXPECT_EQ(dialogs->messages[1].text.trimmed(), "Удалить бронь 2 - 15.12.2026 20:00:00");
    EXPECT_EQ(TheModel().ListBron.size(), 2u);
    EXPECT_EQ(table(1).ID_Bron, 0);
    EXPECT_EQ(column(4), QStringList({"4", "6"}));
}

// Each click consumes one queued input: the wrong password opens nothing, and the right one opens
// the AForm16 dialog.
TEST_F(Reservations, ThePasswordGuardsTheBookingDialog) {
    TheSettings().IspParolBron = true;
    TheSettings().ParolBron = "4711";
    dialogs->inputs.push_back(QStringLiteral("1234"));
    dialogs->inputs.push_back(QStringLiteral("4711"));
    Bron_StolClick();
    EXPECT_TRUE(dialogs->dialogs.isEmpty());
    Bron_StolClick();
    EXPECT_EQ(dialogs->dialogs, QStringList({"AForm16"}));
}

} // namespace
