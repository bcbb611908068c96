// The event log: records, joined texts, the reader's bounds and the start-up
// trim with its retention and crash leftovers.
#include "core/storage/eventlog.h"
#include "storage_fixture.h"

#include <QtEndian>

#include <unistd.h>

// Adds nothing to StorageTest; Path, FileBytes, WriteBytes, Entries, SetAside, now and clock used
// below all come from it.
class EventLogTest : public StorageTest {};

TEST_F(EventLogTest, RecordBytes) {
    TheSettings().VestiLog = true;
    WriteLog(LogEvent::OrderPaid, LogTable::STOL, 120, QStringLiteral("№15"));
    // The expected bytes are one record: an 8-byte time, a 4-byte code and a 4-byte N, followed by
    // N bytes that hold the length byte and the text, so N is the text length plus one (3 + 1 =
    // 4).
    const QByteArray bytes = FileBytes("log.kv9");
    // time, code 37, N = 4, length 3, "№15" in Windows-1251 (№ is 0xB9)
    EXPECT_EQ(bytes.toHex(), QByteArray("0000000070a4e640"
                                        "25000000"
                                        "04000000"
                                        "03"
                                        "b93135"));
    // Reading the file back gives the same fields, and DecodedText turns the stored code-page
    // bytes back into the original string.
    const auto recs = ReadEventLog(Path("log.kv9"));
    ASSERT_EQ(recs.size(), 1u);
    // WriteLog stamps each record with the fixture's clock, so the time read back is exactly now.
    EXPECT_EQ(recs[0].Time, now);
    EXPECT_EQ(recs[0].Code, 37); // LogEvent::OrderPaid
    EXPECT_EQ(recs[0].DecodedText(), QStringLiteral("№15"));
}

// The cases show ' - ' joining the text and the extra, the separator left out for table 9 with
// empty text and when the extra is empty, a 255-byte cap, and characters missing from the code
// page stored as '?'.
TEST_F(EventLogTest, JoinsTexts) {
    struct Case {
        qint32 table;
        QString text, extra;
        QByteArray stored;
    } cases[] = {
        {0, "", "X", " - X"},
        {9, "", "X", "X"},
        {1, "Soup", "5", "Soup - 5"},
        {0, "Soup", "5", "Soup - 5"},
        {0, "Soup", "", "Soup"},
        {0, QString(300, 'a'), "", QByteArray(255, 'a')},
        {0, QString(254, 'a'), "tail", QByteArray(254, 'a') + " "},
        {0, QStringLiteral("Щи ✓"), "", "\xd9\xe8 ?"},
    };
    // Worked cap: 254 letters plus ' - tail' come to 261 bytes, and cutting at 255 keeps the 254
    // letters and the first space of the separator.
    for (const Case& k : cases)
        EXPECT_EQ(EventLogRecordText(k.table, k.text, k.extra), k.stored) << k.text.toStdString();
}

// With VestiLog false, SettingsSaved is dropped but LoggingSwitchedOff is still written, so
// switching logging off leaves its own record.
TEST_F(EventLogTest, OnlyEventThreeWhileLoggingIsOff) {
    TheSettings().VestiLog = false;
    WriteLog(LogEvent::SettingsSaved);
    WriteLog(LogEvent::LoggingSwitchedOff);
    const auto recs = ReadEventLog(Path("log.kv9"));
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].Code, 3); // LogEvent::LoggingSwitchedOff
}

TEST_F(EventLogTest, NetworkModeGoesToTheRowHookAndPhotoHook) {
    // DbMode 2 sends each record to the WriteLogRow hook instead of log.kv9. With VestiFotoLog on
    // and FotoLogRejim 0, the photo hook also gets the record's time.
    TheSettings().DbMode = 2;
    TheSettings().VestiFotoLog = true;
    TheSettings().FotoLogRejim = 0;
    std::vector<EventLogEntry> rows;
    std::vector<TDateTime> photos;
    GetStorageHooks().WriteLogRow = [&](const EventLogEntry& e) { rows.push_back(e); };
    GetStorageHooks().PhotoLogSnapshot = [&](TDateTime t) { photos.push_back(t); };
    // The extra '12345' with empty text on table STOL is stored with no separator, as in the
    // table-9 case of JoinsTexts.
    WriteLog(LogEvent::DiscountCardApplied, LogTable::STOL, 77, "", "12345");
    EXPECT_FALSE(QFile::exists(Path("log.kv9")));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Code, 36);     // LogEvent::DiscountCardApplied
    EXPECT_EQ(rows[0].TableCode, 9); // LogTable::STOL
    EXPECT_EQ(rows[0].ObjectId, 77);
    EXPECT_EQ(rows[0].Text, "12345");
    ASSERT_EQ(photos.size(), 1u);
    EXPECT_EQ(photos[0], now);
    // A failing hook never reaches the caller.
    GetStorageHooks().WriteLogRow = [](const EventLogEntry&) { throw std::runtime_error("db down"); };
    // WriteLog catches what the row hook throws, so a database failure does not reach the code
    // that logged the event.
    EXPECT_NO_THROW(WriteLog(LogEvent::DiscountCardApplied));
}

// The numbers are what log.kv9, the LOG rows and the other programs on the
// database read: each name must keep writing the number it always wrote.
TEST_F(EventLogTest, NamedCodesKeepTheirStoredNumbers) {
    // Each event is written once in table order, and the records are read back in write order, so
    // each name is tied to its number by position.
    TheSettings().VestiLog = true;
    const std::pair<LogEvent, qint32> events[] = {{LogEvent::ProgramStart, 1},
                                                  {LogEvent::ProgramEnd, 2},
                                                  {LogEvent::LoggingSwitchedOff, 3},
                                                  {LogEvent::LoggingSwitchedOn, 4},
                                                  {LogEvent::SettingsSaved, 5},
                                                  {LogEvent::StopListDishAdded, 14},
                                                  {LogEvent::StopListDishChanged, 15},
                                                  {LogEvent::DataSaved, 19},
                                                  {LogEvent::EstablishmentChanged, 20},
                                                  {LogEvent::CardHolderRemoved, 28},
                                                  {LogEvent::CardHolderAdded, 29},
                                                  {LogEvent::CardHolderChanged, 30},
                                                  {LogEvent::CheckPrinted, 34},
                                                  {LogEvent::ServiceCheckPrinted, 35},
                                                  {LogEvent::DiscountCardApplied, 36},
                                                  {LogEvent::OrderPaid, 37},
                                                  {LogEvent::DishRemoved, 38},
                                                  {LogEvent::LineQuantityChanged, 39},
                                                  {LogEvent::OrderDiscountSet, 40},
                                                  {LogEvent::CheckTabAdded, 41},
                                                  {LogEvent::OrderMoved, 42},
                                                  {LogEvent::OrderDeleted, 43},
                                                  {LogEvent::KitchenMessageSent, 44},
                                                  {LogEvent::DayCloseMailSent, 45},
                                                  {LogEvent::DayCloseMailNotSent, 46},
                                                  {LogEvent::CashDayClosed, 47},
                                                  {LogEvent::CashJournalCleared, 48},
                                                  {LogEvent::OrderHistoryCleared, 49},
                                                  {LogEvent::WorkerAssigned, 50},
                                                  {LogEvent::WorkerChanged, 51},
                                                  {LogEvent::OrderAdded, 52},
                                                  {LogEvent::LinesMoved, 53},
                                                  {LogEvent::ServiceChargeChanged, 54},
                                                  {LogEvent::OffMenuItemAdded, 55},
                                                  {LogEvent::GuestCommentAdded, 57},
                                                  {LogEvent::GuestSettled, 58},
                                                  {LogEvent::WeeklyTariffChanged, 63},
                                                  {LogEvent::ProgressiveTariffChanged, 64},
                                                  {LogEvent::AccountantMessageSent, 66},
                                                  {LogEvent::CashOut, 67},
                                                  {LogEvent::MenuRequestAdded, 68},
                                                  {LogEvent::MenuRequestUpdated, 69},
                                                  {LogEvent::MenuRequestDeleted, 70},
                                                  {LogEvent::FiscalRegisterError, 71},
                                                  {LogEvent::MenuLanguageChosen, 76},
                                                  {LogEvent::CardTerminalAnswer, 86},
                                                  {LogEvent::CashIn, 92},
                                                  {LogEvent::WorkModeEntered, 93},
                                                  {LogEvent::WorkModeLeft, 94},
                                                  {LogEvent::GoodsReturned, 112},
                                                  {LogEvent::ProductsReturned, 113},
                                                  {LogEvent::GoodsReceiptAdded, 114},
                                                  {LogEvent::GoodsReceiptDeleted, 118},
                                                  {LogEvent::WorkStarted, 120},
                                                  {LogEvent::WorkEnded, 121}};
    for (const auto& [event, number] : events)
        WriteLog(event);
    const auto recs = ReadEventLog(Path("log.kv9"));
    ASSERT_EQ(recs.size(), std::size(events));
    for (size_t i = 0; i < recs.size(); ++i)
        EXPECT_EQ(recs[i].Code, events[i].second) << i;

    // The row hook shows TableCode. Each table is written with its expected number as the object
    // id, so TableCode must equal ObjectId on every row.
    TheSettings().DbMode = 2;
    std::vector<EventLogEntry> rows;
    GetStorageHooks().WriteLogRow = [&](const EventLogEntry& e) { rows.push_back(e); };
    const std::pair<LogTable, qint32> tables[] = {
        {LogTable::None, 0},    {LogTable::BLUDO, 1},   {LogTable::EDIZM, 2},     {LogTable::KLSKID, 3},
        {LogTable::KUH, 4},     {LogTable::NARSKID, 5}, {LogTable::OB, 6},        {LogTable::PRODUKT, 7},
        {LogTable::SOOB, 8},    {LogTable::STOL, 9},    {LogTable::TIP, 10},      {LogTable::ZAKDEN, 11},
        {LogTable::ZAVED, 12},  {LogTable::UDALBL, 13}, {LogTable::KLIENTI, 15},  {LogTable::TARIF, 16},
        {LogTable::MTY, 17},    {LogTable::MYZIK, 18},  {LogTable::BLUDO_2, 19},  {LogTable::STRANI, 20},
        {LogTable::ABON, 21},   {LogTable::DOLZN, 22},  {LogTable::STRANI_2, 23}, {LogTable::VOZVTOV, 24},
        {LogTable::PRIHOD, 25}, {LogTable::TABEL, 26}};
    for (const auto& [table, number] : tables)
        WriteLog(LogEvent::OrderPaid, table, number);
    ASSERT_EQ(rows.size(), std::size(tables));
    for (const EventLogEntry& row : rows) {
        EXPECT_EQ(row.Code, 37);
        EXPECT_EQ(row.TableCode, row.ObjectId);
    }
}

TEST_F(EventLogTest, ReaderBounds) {
    // Records built by EncodeEventLogRecord follow the layout above: N is at byte 12 and the
    // length byte at byte 16 of each record.
    QByteArray log = EncodeEventLogRecord(1.0, 1, "first") + EncodeEventLogRecord(2.0, 2, "second");
    // A length byte claiming more than its field: the text stops at the field.
    QByteArray lying = EncodeEventLogRecord(3.0, 3, "abc");
    // The length byte now says 200 while N still says 4, so a reader that trusted the length byte
    // would run into the next record.
    lying[16] = char(200);
    log += lying + EncodeEventLogRecord(4.0, 4, "next");
    auto recs = ParseEventLog(log);
    ASSERT_EQ(recs.size(), 4u);
    // The text stops at the field's 3 bytes, and the next record is read from where N says it
    // starts.
    EXPECT_EQ(recs[2].Text, QByteArray("abc"));
    EXPECT_EQ(recs[3].Text, QByteArray("next"));

    // N outside 1..256 ends the reading; so does half a record.
    QByteArray badN = EncodeEventLogRecord(5.0, 5, "x");
    // 257 is one past the largest N, which is a length byte plus 255 text bytes. The reader stops
    // there, so the valid 'y' record after it is not read either.
    qToLittleEndian<qint32>(257, badN.data() + 12);
    EXPECT_EQ(ParseEventLog(log + badN + EncodeEventLogRecord(6.0, 6, "y")).size(), 4u);
    QByteArray zeroN = badN;
    qToLittleEndian<qint32>(0, zeroN.data() + 12);
    // N = 0 in the first record yields no records at all.
    EXPECT_EQ(ParseEventLog(zeroN).size(), 0u);
    const QByteArray half = EncodeEventLogRecord(7.0, 7, "cut short");
    // 20 bytes are the 16-byte header and 4 of the 10 field bytes of 'cut short'. 10 bytes are not
    // even a header. Both partial tails are dropped and the four whole records are kept.
    EXPECT_EQ(ParseEventLog(log + half.left(20)).size(), 4u);
    EXPECT_EQ(ParseEventLog(log + half.left(10)).size(), 4u);
}

TEST_F(EventLogTest, TrimKeepsTheRetentionPeriod) {
    // With VestiLogD at 15, the record from 20 back is dropped at the trim and the ones from 3, 2
    // and 1 back are kept.
    TheSettings().VestiLogD = 15;
    const TDateTime today = NowDateTime();
    QByteArray log = EncodeEventLogRecord(today - 20, 1, "old") + EncodeEventLogRecord(today - 3, 2, "recent") +
                     EncodeEventLogRecord(today - 3, 2, "recent") + EncodeEventLogRecord(today - 1, 3, "last");
    QByteArray lying = EncodeEventLogRecord(today - 2, 4, "ab");
    lying[16] = char(9); // its N recomputed from what was really read
    // The last record is torn: its 19 bytes are the header and 3 of the 5 field bytes of 'torn',
    // so the trim drops it.
    WriteBytes("log.kv9", log + lying + EncodeEventLogRecord(today, 5, "torn").left(19));
    EXPECT_EQ(TrimEventLog(), TrimResult::Trimmed);
    const auto recs = ReadEventLog(Path("log.kv9"));
    ASSERT_EQ(recs.size(), 4u);
    EXPECT_EQ(recs[0].Text, "recent");
    EXPECT_EQ(recs[1].Text, "recent"); // same time and code: both kept
    EXPECT_EQ(recs[2].Text, "last");
    EXPECT_EQ(recs[3].Text, "ab");
    // Worked size: four 16-byte headers plus fields of 7 ('recent' twice), 5 ('last') and 3 ('ab'
    // with N recomputed) come to 90 bytes, and no other file is left in the folder.
    EXPECT_EQ(FileBytes("log.kv9").size(), 4 * 16 + 7 + 7 + 5 + 3);
    EXPECT_EQ(Entries(), QStringList{"log.kv9"});
}

TEST_F(EventLogTest, TrimBoundaryAndNoLog) {
    // This overload takes the log path, the temporary path, the current time and the retention.
    // When there is no log.kv9 it reports NoLog and creates nothing.
    EXPECT_EQ(TrimEventLog(Path("log.kv9"), Path("log.tmp"), 100.0, 15), TrimResult::NoLog);
    EXPECT_FALSE(QFile::exists(Path("log.kv9")));
    // A time of 100 with 15 kept puts the cut at 85.0: the record exactly at the cut stays and the
    // one at 84.999 goes.
    WriteBytes("log.kv9", EncodeEventLogRecord(85.0, 1, "exactly") + EncodeEventLogRecord(84.999, 2, "before"));
    EXPECT_EQ(TrimEventLog(Path("log.kv9"), Path("log.tmp"), 100.0, 15), TrimResult::Trimmed);
    const auto recs = ReadEventLog(Path("log.kv9"));
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].Text, "exactly");
}

TEST_F(EventLogTest, TrimHandlesCrashLeftovers) {
    // Each record here is 18 bytes (16 of header and 2 of field for one letter), so whole is 36
    // bytes and half of it is exactly the 'a' record.
    const QByteArray whole = EncodeEventLogRecord(99.0, 1, "a") + EncodeEventLogRecord(99.5, 2, "b");
    // A partial log.tmp beside a whole log: the log is what counts.
    WriteBytes("log.kv9", whole);
    WriteBytes("log.tmp", whole.left(10));
    // A 10-byte log.tmp holds no whole record. The trim keeps both records of log.kv9 and removes
    // log.tmp.
    EXPECT_EQ(TrimEventLog(Path("log.kv9"), Path("log.tmp"), 100.0, 15), TrimResult::Trimmed);
    EXPECT_EQ(ReadEventLog(Path("log.kv9")).size(), 2u);
    EXPECT_FALSE(QFile::exists(Path("log.tmp")));
    // A genuine pair of equal records stays a pair.
    const QByteArray pair = EncodeEventLogRecord(99.0, 7, "x") + EncodeEventLogRecord(99.0, 7, "x");
    WriteBytes("log.kv9", pair);
    // log.tmp holds one copy of the doubled record. The trim does not treat the matching copy in
    // log.kv9 as already written, so both copies stay.
    WriteBytes("log.tmp", pair.left(pair.size() / 2));
    TrimEventLog(Path("log.kv9"), Path("log.tmp"), 100.0, 15);
    EXPECT_EQ(FileBytes("log.kv9"), pair);
    // The whole old log in log.tmp beside a partly written new log that has
    // had an event appended since: nothing is lost, nothing doubled.
    const QByteArray c = EncodeEventLogRecord(99.7, 3, "c"), d = EncodeEventLogRecord(99.9, 4, "d");
    WriteBytes("log.tmp", whole + c);
    // log.kv9 is record 'a' then 'd', and log.tmp has 'a', 'b' and 'c'. The result keeps log.tmp's
    // records, drops the repeated 'a' and adds 'd' after them.
    WriteBytes("log.kv9", whole.left(whole.size() / 2) + d);
    EXPECT_EQ(TrimEventLog(Path("log.kv9"), Path("log.tmp"), 100.0, 15), TrimResult::Trimmed);
    EXPECT_EQ(FileBytes("log.kv9"), whole + c + d);
    EXPECT_EQ(Entries(), QStringList{"log.kv9"});
    // Only log.tmp: the log was moved aside when the crash came; it is put back.
    QFile::remove(Path("log.kv9"));
    // With log.kv9 removed and only log.tmp present, its records become log.kv9 again and log.tmp
    // is not left behind.
    WriteBytes("log.tmp", whole);
    EXPECT_EQ(TrimEventLog(Path("log.kv9"), Path("log.tmp"), 100.0, 15), TrimResult::Trimmed);
    EXPECT_EQ(FileBytes("log.kv9"), whole);
    EXPECT_EQ(Entries(), QStringList{"log.kv9"});
}

TEST_F(EventLogTest, AppendsAfterExistingRecords) {
    WriteLog(LogEvent::ProgramStart);
    // Moving the fixture clock on by 0.5 gives the second record its own time, so recs[1] can only
    // be the appended record.
    now += 0.5;
    clock.set(now);
    WriteLog(LogEvent::ProgramEnd, LogTable::None, 0, "", "x");
    const auto recs = ReadEventLog(Path("log.kv9"));
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[1].Time, now);
    // Empty text with extra 'x' on table None is stored as ' - x', as in the first JoinsTexts
    // case.
    EXPECT_EQ(recs[1].Text, " - x");
}

TEST_F(EventLogTest, DamagedLogIsSetAsideBeforeTheTrim) {
    QStringList shown;
    // ShowProblem collects the messages the trim raises, so the test can check that a set-aside
    // copy is reported once and by both file names.
    GetStorageHooks().ShowProblem = [&](const QString& t) { shown << t; };
    const QByteArray good = EncodeEventLogRecord(99.0, 1, "a") + EncodeEventLogRecord(99.5, 2, "b");
    QByteArray badN = EncodeEventLogRecord(99.6, 5, "x");
    qToLittleEndian<qint32>(300, badN.data() + 12);
    const QByteArray after = EncodeEventLogRecord(99.7, 6, "lost without a copy");
    struct Case {
        const char* name;
        QByteArray log;
        bool setAside;
    } cases[] = {
        {"whole", good, false},
        {"half_a_record_at_the_end", good + after.left(20), false},
        {"bad_length_inside", good + badN + after, true},
        {"zero_length_first", QByteArray(16, '\0') + good, true},
    };
    // A half record at the end is taken as a torn write and needs no copy. A bad N inside the
    // file, or a zero N in the first header, makes the trim copy the whole file aside before
    // cutting it.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Copies left by the previous case are removed so that each case sees only its own.
        for (const QString& name : SetAside("log.kv9"))
            QFile::remove(Path(name));
        shown.clear();
        WriteBytes("log.kv9", k.log);
        // After the copy, the trim keeps only the whole records before the damage. When the first
        // header has N = 0 that is nothing, so log.kv9 ends up empty.
        EXPECT_EQ(TrimEventLog(Path("log.kv9"), Path("log.tmp"), 100.0, 15), TrimResult::Trimmed);
        const QStringList aside = SetAside("log.kv9");
        if (k.setAside) {
            ASSERT_EQ(aside.size(), 1);
            EXPECT_EQ(FileBytes(aside[0]), k.log); // everything, the damage and what follows it
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(shown[0].contains("log.kv9"));
            EXPECT_TRUE(shown[0].contains(aside[0]));
        } else {
            EXPECT_TRUE(aside.isEmpty());
            EXPECT_TRUE(shown.isEmpty());
        }
        // The trim itself keeps the whole records before the damage.
        EXPECT_EQ(FileBytes("log.kv9"), k.setAside && k.log.startsWith(QByteArray(16, '\0')) ? QByteArray() : good);
        // The hooks are reset between cases and ShowProblem is installed again, so no case's hook
        // state carries into the next.
        ResetStorageHooks();
        GetStorageHooks().ShowProblem = [&](const QString& t) { shown << t; };
    }
}

TEST_F(EventLogTest, DamagedLogThatCannotBeCopiedIsLeftUntrimmed) {
    QByteArray log = EncodeEventLogRecord(99.0, 1, "a") + QByteArray(16, '\0') + EncodeEventLogRecord(99.5, 2, "b");
    WriteBytes("log.kv9", log);
    // No copy can be made in a folder that refuses new files.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes anywhere";
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // With only read and search rights on the folder, no copy of the damaged log can be made, so
    // the trim reports Untouched rather than cutting records that would have no copy.
    EXPECT_EQ(TrimEventLog(Path("log.kv9"), Path("log.tmp"), 100.0, 15), TrimResult::Untouched);
    // Write rights are given back before the file is checked so that the folder is writable again
    // after the test.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(FileBytes("log.kv9"), log);
}
