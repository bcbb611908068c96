// Messages addressed to the hall: which are shown, in which words, by whom.
#include "workstations.h"

using namespace synctest;

namespace {

class HallMessages : public Workstations {
protected:
    // A pending message; answers its key.
    qint32 post(qint32 address, qint32 worker = 0, const QString& text = {}, qint32 establishment = 1) {
        DbQuery q(QStringLiteral("insert into SOOB (ID_ZAV, ID_OB, NAPRV, DAT, TEXT) values (:f0, :f1, :f2, :f3, :f4) "
                                 "returning ID"));
        q.setInt(0, establishment);
        q.setIntIfPositive(1, worker);
        q.setInt(2, address);
        q.setReal(3, sent);
        q.setTextIfNotEmpty(4, text);
        q.exec();
        const qint32 id = q.intField(QStringLiteral("ID"));
        q.finish();
        return id;
    }
    bool pending(qint32 id) {
        return Count("select count(*) from SOOB where UDAL_DT is null and ID=" + SqlInt(id)) == 1;
    }
    const TDateTime sent = 46005.5; // 14.12.2025 12:00:00
};

TEST_F(HallMessages, EachAddressIsShownInItsOwnWordsOrConsumedUnseen) {
    const QString at = QStringLiteral("  14.12.2025 12:00:00");
    struct Case {
        qint32 address;
        qint32 worker;
        const char* text;
        QString title; // empty: consumed, shown nowhere
        QString body;
    };
    const std::vector<Case> cases = {
        {123, 7, nullptr, "Кухня" + at, "Заказ столика № 13.4 (Анна) - Готов"},
        {123, 0, nullptr, "Кухня" + at, "Заказ столика № 13.4"},
        {0, 8, nullptr, "Кухня" + at, "Заказ столика № 1.1 (Борис) - Готов"},
        // Every table of the hall, not only the first 52.
        {511, 7, nullptr, "Кухня" + at, "Заказ столика № 52.2 (Анна) - Готов"},
        {3009, 7, nullptr, "Кухня" + at, "Заказ столика № 301.10 (Анна) - Готов"},
        {3010, 7, nullptr, {}, {}},
        {5000, 7, nullptr, {}, {}},
        {7777, 7, nullptr, "Кухня" + at, "Анна - Подойдите на кухню"},
        {7777, 0, nullptr, {}, {}},
        {5555, 0, "Зайдите за зарплатой", "Бухгалтер" + at, "Зайдите за зарплатой"},
        {5555, 0, nullptr, {}, {}},
    };
    Workstation& a = station(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        a.view.alerts.clear();
        const qint32 id = post(c.address, c.worker, c.text ? QString::fromUtf8(c.text) : QString());
        tick(a);
        EXPECT_FALSE(pending(id));
        if (c.title.isEmpty()) {
            EXPECT_EQ(a.view.messagesShown(), 0);
            continue;
        }
        ASSERT_EQ(a.view.alerts.size(), 1u);
        EXPECT_EQ(a.view.alerts[0].title, c.title);
        EXPECT_EQ(a.view.alerts[0].body, QStringList{c.body});
    }
    // Texts to the kitchen and to the accountant, and other establishments'
    // messages, stay for their readers.
    const qint32 kitchen = post(9999, 7, QStringLiteral("Нет хлеба"));
    const qint32 office = post(9555, 7, QStringLiteral("Счёт"));
    const qint32 elsewhere = post(7777, 7, {}, 2);
    tick(a);
    EXPECT_TRUE(pending(kitchen));
    EXPECT_TRUE(pending(office));
    EXPECT_TRUE(pending(elsewhere));
    EXPECT_EQ(a.view.messagesShown(), 0);
}

TEST_F(HallMessages, OneMessageAPassAndOnlyWhileThePopUpIsEmpty) {
    Workstation& a = station(1);
    const qint32 first = post(41, 7);
    const qint32 second = post(42, 7);
    a.view.heldInAlert = 1;
    tick(a);
    EXPECT_TRUE(pending(first));
    EXPECT_GE(a.view.hiddenClears, 1);
    a.view.heldInAlert = 0;
    tick(a);
    EXPECT_FALSE(pending(first));
    EXPECT_TRUE(pending(second));
    ASSERT_EQ(a.view.alerts.size(), 1u);
    EXPECT_EQ(a.view.alerts[0].body, QStringList{QStringLiteral("Заказ столика № 5.2 (Анна) - Готов")});
    tick(a);
    EXPECT_FALSE(pending(second));
    EXPECT_EQ(a.view.alerts.size(), 2u);
}

TEST_F(HallMessages, AsAMessageBoxTheTextIsLaidOutWithBlanks) {
    Workstation& a = station(1);
    a.settings.PoluSoob = 1;
    post(5555, 0, QStringLiteral("Касса"));
    tick(a);
    ASSERT_EQ(a.view.boxes.size(), 1);
    EXPECT_EQ(a.view.boxes[0],
              QStringLiteral("Бухгалтер  14.12.2025 12:00:00\r\r") + QString(15, ' ') + QStringLiteral("Касса"));
    EXPECT_TRUE(a.view.alerts.empty());
}

TEST_F(HallMessages, TextsFromTheDatabaseArriveAsPlainText) {
    // The window that shows them escapes them; here they must arrive as they
    // were stored, markup and all, never interpreted on the way.
    Sql("update OB set NAME='<b>Анна</b> & Co' where ID=7");
    Workstation& a = station(1);
    post(7777, 7);
    post(5555, 0, QStringLiteral("<img src=x onerror=alert(1)>"));
    tick(a);
    tick(a);
    ASSERT_EQ(a.view.alerts.size(), 2u);
    EXPECT_EQ(a.view.alerts[0].body, QStringList{QStringLiteral("<b>Анна</b> & Co - Подойдите на кухню")});
    EXPECT_EQ(a.view.alerts[1].body, QStringList{QStringLiteral("<img src=x onerror=alert(1)>")});
}

TEST_F(HallMessages, AMessageIsShownByOnlyOneOfTwoHallWorkstations) {
    Workstation& a = station(1);
    Workstation& b = station(2);
    for (int i = 0; i < 10; ++i) {
        const qint32 id = post(100 + i, 7);
        tick(i % 2 ? a : b);
        tick(i % 2 ? b : a);
        EXPECT_FALSE(pending(id));
    }
    EXPECT_EQ(a.view.messagesShown(), 5);
    EXPECT_EQ(b.view.messagesShown(), 5);
}

TEST_F(HallMessages, TheKitchenShowsTextsToTheKitchenOfEveryEstablishmentOnce) {
    Sql("insert into ZAVED (ID, ZAVED) values (2, 'Бар <у моста>')");
    Workstation& kitchen = station(1);
    Workstation& other = station(2);
    kitchen.settings.WorkMode = 2;
    other.settings.WorkMode = 2;
    SetKitchenPassHook([](TDateTime p) { ShowKitchenTextMessage(p); });
    const qint32 hall = post(41, 7);
    const qint32 text = post(9999, 8, QStringLiteral("Нет хлеба"), 2);
    tick(kitchen);
    tick(other);
    EXPECT_FALSE(pending(text));
    EXPECT_TRUE(pending(hall));
    ASSERT_EQ(kitchen.view.alerts.size(), 1u);
    const DisplayMessage& m = kitchen.view.alerts[0];
    EXPECT_EQ(m.title, QStringLiteral("Бар <у моста>"));
    EXPECT_EQ(m.senderBold, QStringLiteral("Борис"));
    EXPECT_EQ(m.senderTail, QStringLiteral("  14.12.2025 12:00:00"));
    EXPECT_EQ(m.body, QStringList{QStringLiteral("Нет хлеба")});
    EXPECT_EQ(other.view.messagesShown(), 0);
    EXPECT_EQ(MessageBoxText(m), QStringLiteral("Бар <у моста>\r") + QString(15, ' ') +
                                     QStringLiteral("Борис  14.12.2025 12:00:00\r\r") + QString(15, ' ') +
                                     QStringLiteral("Нет хлеба"));
}

} // namespace
