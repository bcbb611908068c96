// The event journal of local mode: whole records of the period from
// log.kv9, the event texts, the photo-log pictures of the same second and
// the choice of the layout with pictures.
#include "reports_fixture.h"
#include "core/text/ui_line_ids.h"

#include "cashdesk/reports/event_journal.h"
#include "core/storage/datafile.h"
#include "core/storage/eventlog.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>

TEST_F(ReportsTest, EventTextsByCode) {
    const std::pair<int, QString> cases[] = {
        // UI line 970: "Перенос блюда", UI line 130: "Печать Чека", UI line 1283: "Продажа абонемента"
        {1, UiLine(UiLineId::ProgramStartEvent)},
        {53, UiLine(970)},   // "Перенос блюда"
        {65, UiLine(130)},   // "Печать Чека"
        {116, UiLine(1283)}, // "Продажа абонемента"
        {121, UiLine(UiLineId::WorkEnd)},
        {0, ""},
        {91, ""},
        {106, ""},
        {117, ""},
        {122, ""},
        {-1, ""}};
    for (const auto& [code, text] : cases)
        EXPECT_EQ(LogEventText(code), text) << code;
    EXPECT_EQ(LogEventText(1), "Вход в программу");
}

TEST_F(ReportsTest, LocalJournalRowsAndPictures) {
    const QString photos = dir.path() + "/photos";
    QDir().mkpath(photos);
    DataFileEnv().photoLogDir = [photos] { return photos; };
    const QString log = EventLogPath();
    ASSERT_TRUE(AppendEventLogRecord(log, T(2026, 3, 4, 23, 59, 59), 1, ToAnsi("before")));
    ASSERT_TRUE(AppendEventLogRecord(log, T(2026, 3, 5, 8, 0, 0), 1, QByteArray()));
    ASSERT_TRUE(AppendEventLogRecord(log, T(2026, 3, 5, 9, 30, 15), 37, ToAnsi("Стол 5")));
    ASSERT_TRUE(AppendEventLogRecord(log, T(2026, 3, 5, 10, 0, 0), 0, ToAnsi("только детали")));
    ASSERT_TRUE(AppendEventLogRecord(log, T(2026, 3, 5, 10, 30, 0), 37, ToAnsi("-200.00")));
    ASSERT_TRUE(AppendEventLogRecord(log, T(2026, 3, 6, 10, 0, 0), 130, ToAnsi("код вне таблицы")));
    // Half a record at the end is not read.
    {
        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(EncodeEventLogRecord(T(2026, 3, 5, 11, 0), 2, "cut").left(14));
    }
    Period(T(2026, 3, 5), T(2026, 3, 6, 23, 59, 59));

    EXPECT_FALSE(BuildJournalRows());
    const auto& rows = TheModel().ListOtch;
    ASSERT_EQ(rows.size(), 5u);
    const std::array<QString, 4> expected[] = {
        {"05.03.2026 - 08:00:00", "", UiLine(UiLineId::ProgramStartEvent), ""},
        {"05.03.2026 - 09:30:15", "", UiLine(UiLineId::CheckPaymentEvent) + " - Стол 5", ""},
        {"05.03.2026 - 10:00:00", "", "только детали", ""},
        {"05.03.2026 - 10:30:00", "", UiLine(UiLineId::CheckPaymentEvent) + ": -200.00", ""}, // not "- -200.00"
        {"06.03.2026 - 10:00:00", "", "код вне таблицы", ""},
    };
    for (size_t i = 0; i < 5; ++i)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(rows[i]->PokV[c], expected[i][c]) << i << "/" << c;

    // A picture of the same second: its row shows it and the whole journal
    // takes the layout with pictures.
    const QString picture = photos + "/2026_03_05__09_30_15.jpg";
    QFile(picture).open(QIODevice::WriteOnly);
    EXPECT_TRUE(BuildJournalRows());
    EXPECT_EQ(TheModel().ListOtch[1]->PokV[3], picture);
    EXPECT_EQ(TheModel().ListOtch[0]->PokV[3], "");

    TheDialogExchange().DialogMode = 0;
    AcceptPeriod();
    LinkBar_FasReportItems8Click();
    EXPECT_EQ(TheDialogExchange().DialogMode, 7);
    ASSERT_EQ(sink.jobs.size(), 1u);
    EXPECT_EQ(sink.jobs[0].job.reportName, UiLine(UiLineId::EventJournal));
    const QStringList texts = sink.jobs[0].textList();
    EXPECT_TRUE(texts.contains(UiLine(UiLineId::Photo))); // the picture column's caption
    EXPECT_TRUE(texts.contains(UiLine(UiLineId::CheckPaymentEvent) + " - Стол 5"));
    EXPECT_TRUE(TheModel().ListOtch.empty());

    // Nothing in the period: nothing shown.
    Period(T(2027, 1, 1), T(2027, 1, 2));
    AcceptPeriod();
    LinkBar_FasReportItems8Click();
    EXPECT_EQ(sink.jobs.size(), 1u);
    DataFileEnv().photoLogDir = {};
}

// The period's end box shows minutes: the journal takes the whole of that
// last minute, so the day's journal up to 22:34 holds a cash-out of
// 22:34:04, and nothing of 22:35.
TEST_F(ReportsTest, TheJournalTakesTheWholeLastMinuteOfThePeriod) {
    const QString log = EventLogPath();
    ASSERT_TRUE(AppendEventLogRecord(log, T(2026, 3, 5, 10, 0, 0), 1, QByteArray()));
    ASSERT_TRUE(AppendEventLogRecord(log, T(2026, 3, 5, 22, 34, 4), 37, ToAnsi("изъятие")));
    ASSERT_TRUE(AppendEventLogRecord(log, T(2026, 3, 5, 22, 34, 59), 37, ToAnsi("последняя секунда")));
    ASSERT_TRUE(AppendEventLogRecord(log, T(2026, 3, 5, 22, 35, 0), 37, ToAnsi("после")));
    Period(T(2026, 3, 5), T(2026, 3, 5, 22, 34));
    AcceptPeriod(1, [](QDialog& dialog) {
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("TimeEdit_PO"))->text(), "22:34");
    });
    LinkBar_FasReportItems8Click();
    ASSERT_EQ(sink.jobs.size(), 1u);
    const QStringList texts = sink.jobs[0].textList();
    EXPECT_TRUE(texts.contains(UiLine(UiLineId::CheckPaymentEvent) + " - изъятие"));
    EXPECT_TRUE(texts.contains(UiLine(UiLineId::CheckPaymentEvent) + " - последняя секунда"));
    EXPECT_FALSE(texts.contains(UiLine(UiLineId::CheckPaymentEvent) + " - после"));
}
