// In network mode an order whose last line goes leaves the server as a
// deleted one does: no other workstation keeps showing its dishes.
#include "core/db/db_fixture.h"

#include "core/db/order_db.h"
#include "core/model/records_ops.h"
#include "core/text/ui_text.h"
#include "hall/hall_state.h"
#include "hall/hall_widgets.h"
#include "hall/orderview/order_view.h"
#include "hall/tables/table_buttons.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "shell/main_window.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QTreeView>

namespace {

// Fixture whose database holds one row in ZAVED and whose settings give WorkMode 1 and ten tables;
// the main form and the table buttons are built on that database, and the user's answers come from
// a scripted dialog service.
class NetworkEmptied : public dbtest::DbTest {
protected:
    void SetUpDatabase() override {
        TheSettings().IspolZvuk = false;
        TheSettings().Pok_Predupr = false;
        TheSettings().WorkMode = 1;
        TheSettings().KolStolik = 10;
        Sql("insert into ZAVED (ID, ZAVED) values (1, 'Кафе')");
        dialogs = std::make_unique<ScriptedDialogService>();
        form = std::make_unique<TAForm1>();
        CreateTableButtons();
    }
    // The form goes first, then the dialog service, then the database, the reverse of the order
    // SetUpDatabase creates them in.
    void TearDown() override {
        form.reset();
        dialogs.reset();
        DbTest::TearDown();
    }

    std::unique_ptr<ScriptedDialogService> dialogs;
    std::unique_ptr<TAForm1> form;
};

TEST_F(NetworkEmptied, AnOrderEmptiedOfItsLastLineIsMarkedDeletedOnTheServer) {
    // The same order on table index 2 is emptied once by UdalL3 and once by Vvod_Kol; each pass
    // adds a fresh line and saves the order again, so both passes start from a saved order with
    // one line.
    for (const char* action : {"UdalL3", "Vvod_Kol"}) {
        SCOPED_TRACE(action);
        AListStol& order = *TheModel().ListStolK[2]->PLStol[0];
        auto line = std::make_unique<AListStolB>();
        InitOrderLine(*line);
        line->ID = 1;
        line->Naim = line->Naim_nBl = QStringLiteral("Борщ");
        line->Cena = 100;
        order.PLStol.push_back(std::move(line));
        // The save gives the order its server key in IDZAK, which is kept in key because the
        // action is expected to reset IDZAK to 0.
        AssignCheckNumber(order);
        ASSERT_TRUE(SaveOrderToDb(2, 0, true).ok());
        // ZapBD is set to true, as after a completed write.
        order.ZapBD = true;
        const qint32 key = order.IDZAK;
        ASSERT_GT(key, 0);

        TheModel().CurStol = 2;
        TheModel().CurZak = 0;
        LocateCurrentOrder();
        ShowTableOrder(false, true);
        QTreeView* view = TheHallWidgets()->ListView3;
        const QModelIndex row = TheHallWidgets()->ListView3Model->index(0, 0);
        // NoUpdate moves the current index to the row without changing the selection just made, so
        // the row is both selected and current when the action runs.
        view->selectionModel()->select(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view->selectionModel()->setCurrentIndex(row, QItemSelectionModel::NoUpdate);
        // The scripted "0" answers the quantity prompt of Vvod_Kol and sets the line's quantity to
        // zero.
        dialogs->inputs = {QStringLiteral("0")};
        form->findChild<QAction*>(QString::fromLatin1(action))->trigger();

        ASSERT_TRUE(order.PLStol.empty());
        // The local order loses its key, while on the server the row under the saved key gets a
        // UDAL_DT and keeps no STOLB lines.
        EXPECT_EQ(order.IDZAK, 0);
        EXPECT_EQ(
            Count(QStringLiteral("select count(*) from STOL where UDAL_DT is not null and ID=") + QString::number(key)),
            1);
        EXPECT_EQ(Count(QStringLiteral("select count(*) from STOLB where ID_STOL=") + QString::number(key)), 0);
    }
}

} // namespace
