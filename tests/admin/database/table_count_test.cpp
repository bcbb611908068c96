// The number of tables changed on the settings page of a workstation of the
// server: every order not yet stored is written to the database before the
// tables are emptied, and an order the server refuses keeps every table, its
// buttons and the count as they were, and says so. Skipped without the test
// server.
#include "database_page_fixture.h"

#include "admin/settings/shown_tables.h"
#include "core/db/db_common.h"
#include "core/model/records_ops.h"
#include "shell/services.h"

#include <QListWidget>

namespace {

class NetworkTableCount : public DatabasePageTest {
protected:
    void SetUpEstablishments() override { Sql("insert into BLUDO (ID, NAZVA, PORC) values (100, 'Борщ', 300)"); }

    // The hall holds at `table` an order of one soup not written yet, and
    // shows its table buttons as the start builds them.
    void holdUnwrittenOrder(int table) {
        AListStol& o = *TheModel().ListStolK[size_t(table)]->PLStol[0];
        auto line = std::make_unique<AListStolB>();
        InitOrderLine(*line);
        line->ID = 100;
        line->Kol = 2;
        line->Cena = 250;
        line->DAT_IZM = ServerNow();
        o.PLStol.push_back(std::move(line));
        o.DAT_IZM = ServerNow();
        o.ZapBD = false;
        ASSERT_NE(HallLinkService(), nullptr);
        HallLinkService()->recreateTableButtons();
        ASSERT_EQ(ShownTableButtons(*form), 25);
    }
    size_t lines(int table) const { return TheModel().ListStolK[size_t(table)]->PLStol[0]->PLStol.size(); }
    // "Применить" of the link bar.
    void apply() {
        auto* links = w<QListWidget>("LinkBar_Nastr");
        emit links->itemClicked(links->item(2));
    }
};

TEST_F(NetworkTableCount, OrdersNotYetStoredAreWrittenBeforeTheTablesAreEmptied) {
    ASSERT_EQ(TheSettings().KolStolik, 25);
    holdUnwrittenOrder(3);
    w<QSpinBox>("SpinEdit_KolStolik")->setValue(10);
    apply();
    EXPECT_TRUE(dialogs->messages.isEmpty()) << messageTexts().join('\n').toStdString(); // nothing is asked
    // The order reached the server with its line, as it was before the emptying.
    EXPECT_EQ(Count("select count(*) from STOL where NOM=3 and DAT_OPL is null"), 1);
    EXPECT_EQ(Count("select count(*) from STOLB b join STOL s on s.ID=b.ID_STOL where s.NOM=3 and b.ID_BL=100"), 1);
    EXPECT_EQ(lines(3), 0u);
    EXPECT_EQ(TheSettings().KolStolik, 10);
    EXPECT_EQ(ShownTableButtons(*form), 10);
}

TEST_F(NetworkTableCount, AnOrderTheServerRefusesKeepsEveryTableAndSaysSo) {
    holdUnwrittenOrder(3);
    Sql("create exception E_NO_ORDERS 'no orders now'");
    Sql("create trigger T_NO_ORDERS for STOL before insert as begin exception E_NO_ORDERS; end");
    w<QSpinBox>("SpinEdit_KolStolik")->setValue(10);
    apply();
    ASSERT_FALSE(dialogs->messages.isEmpty());
    EXPECT_EQ(messageTexts().last(), QStringLiteral("line 66")) << messageTexts().join('\n').toStdString();
    EXPECT_EQ(lines(3), 1u);
    EXPECT_EQ(TheSettings().KolStolik, 25);
    EXPECT_EQ(w<QSpinBox>("SpinEdit_KolStolik")->value(), 25);
    EXPECT_EQ(ShownTableButtons(*form), 25); // the buttons as they were
    EXPECT_EQ(Count("select count(*) from STOL"), 0);
}

} // namespace
