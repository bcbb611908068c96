// Catalogues changed elsewhere reach a workstation through the change stamps
// of the establishment's IZMEN row: each screen reloads what it shows.
#include "workstations.h"

#include "../../support/tcp_proxy.h"

#include <QFileInfo>

using namespace synctest;

namespace {

class CatalogueStamps : public Workstations {
protected:
    void stamp(const char* column, TDateTime t) {
        Sql(QStringLiteral("update or insert into IZMEN (ID, %1) values (1, %2) matching (ID)")
                .arg(QString::fromLatin1(column), SqlReal(t)));
    }
    // A new dish type with one dish, changed at `t`.
    void newDish(TDateTime t) {
        Sql("insert into TIP (ID, ID_ZAV, POZ, NAZVA, VKL, DAT_IZM) values (5, 1, 1, 'Супы', 1, " + SqlReal(t) + ")");
        Sql("insert into BLUDO (ID, ID_TIP, POZ, NAZVA, CENA, VKL, DAT_IZM) values (102, 5, 1, 'Уха', 250, 1, " +
            SqlReal(t) + ")");
    }
    void newCardHolder(TDateTime t) {
        Sql("insert into KLSKID (ID, ID_ZAVED, FIO, KOD, SKIDKA, DAT_IZM) values (31, 1, 'Иванов', '1234', 5, " +
            SqlReal(t) + ")");
    }
    static bool hasWorker(const char* name) {
        for (const auto& ob : TheModel().ListOB)
            if (ob->Naim_OB == QString::fromUtf8(name))
                return true;
        return false;
    }
    QString dataFile() const { return dir.path() + QStringLiteral("/Posl.kv9"); }
};

TEST_F(CatalogueStamps, TheHallReloadsTheMenuCardHoldersAndReferenceDataThatMoved) {
    Workstation& a = station(1);
    tick(a);
    EXPECT_EQ(a.view.hallReloads, 0);
    EXPECT_FALSE(QFileInfo::exists(dataFile()));

    const TDateTime t = ServerNow();
    newDish(t);
    newCardHolder(t);
    Sql("insert into OB (ID, ID_ZAV, NAME, OTV) values (9, 1, 'Вера', 2)");
    stamp("DATTU", t);
    stamp("DATDK", t);
    stamp("DAT", t);
    tick(a);
    on(a, [&] {
        ASSERT_EQ(TheModel().ListTip.size(), 1u);
        EXPECT_EQ(TheModel().ListTip[0]->Naim_Tip, QStringLiteral("Супы"));
        ASSERT_EQ(TheModel().ListTip[0]->Bludi.size(), 1u);
        EXPECT_EQ(TheModel().ListTip[0]->Bludi[0]->Naim_Bl, QStringLiteral("Уха"));
        ASSERT_EQ(TheModel().ListKlSkid.size(), 1u);
        EXPECT_EQ(TheModel().ListKlSkid[0]->FIO, QStringLiteral("Иванов"));
        EXPECT_TRUE(hasWorker("Вера"));
        EXPECT_DOUBLE_EQ(TheDbGlobals().MenuStamp, t);
        EXPECT_DOUBLE_EQ(TheDbGlobals().CardStamp, t);
        EXPECT_GE(TheDbGlobals().RefStamp, t);
    });
    EXPECT_EQ(a.view.hallReloads, 1);
    EXPECT_TRUE(QFileInfo::exists(dataFile()));

    // Nothing moved since: nothing is read again.
    tick(a);
    EXPECT_EQ(a.view.hallReloads, 1);
}

// A menu refresh that a failing read cuts short ends its pass and is read
// again on the next; a reference load that the lost link cuts short is done
// again on the next pass. One that fails whatever happens is not repeated on
// every pass.
TEST_F(CatalogueStamps, AReloadCutShortIsDoneAgainOnTheNextPass) {
    Workstation& a = station(1);
    tick(a);
    const TDateTime t = ServerNow();
    newDish(t);
    Sql("insert into MYZIK (ID, ID_ZAV, NAME) values (20, 1, 'English')");
    stamp("DATTU", t);
    stamp("DAT", t);
    Sql("alter table BLUDO alter column SHTRIH to SHTRIH_OLD");
    tick(a);
    EXPECT_EQ(a.view.errors.size(), 1);
    Sql("alter table BLUDO alter column SHTRIH_OLD to SHTRIH");

    // The link goes in the middle of the reference load, after the
    // discount steps.
    auto proxy = std::make_unique<testsupport::TcpProxy>(dbtest::Env("KAVIO_FB_PORT").toInt());
    TheSettings().ServerPort = proxy->port();
    ASSERT_TRUE(ReconnectDatabaseFromSettings()) << LastDatabaseError().toStdString();
    RefHooks().catalogueRead = [&proxy](const char* what) {
        if (QByteArray(what) == "the discount steps")
            proxy.reset();
    };
    tick(a);
    RefHooks().catalogueRead = {};
    on(a, [] {
        ASSERT_EQ(TheModel().ListTip.size(), 1u);
        EXPECT_EQ(TheModel().ListTip[0]->Bludi.size(), 1u);
        EXPECT_TRUE(TheModel().ListMYzik.empty());
    });
    TheSettings().ServerPort = dbtest::Env("KAVIO_FB_PORT").toInt();
    ASSERT_TRUE(ReconnectDatabaseFromSettings()) << LastDatabaseError().toStdString();
    tick(a);
    on(a, [] { EXPECT_EQ(TheModel().ListMYzik.size(), 1u); });

    // A catalogue the server cannot give as read: loaded once, not again.
    const int reloads = a.view.hallReloads;
    Sql("insert into OB (ID, ID_ZAV, NAME, OTV) values (9, 1, 'Вера', 2)");
    Sql("alter table MYZIK alter column NFLAG to NFLAG_OLD");
    stamp("DAT", ServerNow());
    tick(a);
    tick(a);
    EXPECT_EQ(a.view.hallReloads, reloads + 1);
    on(a, [] { EXPECT_TRUE(hasWorker("Вера")); });
}

TEST_F(CatalogueStamps, EachOfficeScreenReloadsOnlyWhatItShows) {
    Workstation& settings = station(1);
    Workstation& office = station(2);
    settings.settings.WorkMode = 4;
    office.settings.WorkMode = 0;
    const TDateTime t = ServerNow();
    newDish(t);
    newCardHolder(t);
    stamp("DATTU", t);
    stamp("DATDK", t);
    tick(settings);
    tick(office);
    // The settings pages follow the card holders, not the menu.
    EXPECT_EQ(settings.view.cardReloads, 1);
    EXPECT_EQ(settings.view.menuReloads, 0);
    on(settings, [] {
        EXPECT_EQ(TheModel().ListKlSkid.size(), 1u);
        EXPECT_TRUE(TheModel().ListTip.empty());
    });
    EXPECT_TRUE(QFileInfo::exists(dataFile()));
    // The back office follows the menu, not the card holders.
    EXPECT_EQ(office.view.menuReloads, 1);
    EXPECT_EQ(office.view.cardReloads, 0);
    on(office, [] {
        EXPECT_EQ(TheModel().ListTip.size(), 1u);
        EXPECT_TRUE(TheModel().ListKlSkid.empty());
    });

    // Reference data: both reload it.
    Sql("insert into OB (ID, ID_ZAV, NAME, OTV) values (9, 1, 'Вера', 2)");
    stamp("DAT", ServerNow() + 1.0 / 86400);
    tick(settings);
    tick(office);
    EXPECT_EQ(settings.view.refReloads, 1);
    on(settings, [] { EXPECT_TRUE(hasWorker("Вера")); });
    on(office, [] { EXPECT_TRUE(hasWorker("Вера")); });
}

} // namespace
