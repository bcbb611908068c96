// Orders in the real main window that must come back as they were: a whole
// order moved to another table and kept by the 30-second save, an item off the
// menu under the name typed for it, and an order begun again on a place that
// was emptied line by line.
#include "core/base/paths.h"
#include "core/model/model.h"
#include "core/storage/background_save.h"
#include "core/storage/statefile.h"
#include "core/text/dates.h"
#include "hall/hall_widgets.h"
#include "hall/tables/table_buttons.h"
#include "platform/report/report_print.h"
#include "admin/menu/dish_dialog.h"
#include "shell/services.h"
#include "support/program_session.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

namespace {

class OrderPlaces : public ProgramSession {
protected:
    void SetUp() override {
        ProgramSession::SetUp();
        // The dish dialog for items off the menu, as the program installs it
        // (other tests of this binary put in their own).
        InstallFreeItemDialog(&TheFreeItemDishDialog());
    }
    void WriteRestaurant() {
        Settings& s = StartsInTheHall();
        s.Pok_Predupr = false;
        AListTip& type = AddMenuType(1, QStringLiteral("Горячее"));
        AddMenuDish(type, 3, "Борщ", 250);
        AddMenuDish(type, 6, "Стейк", 900);
        AddMenuDish(type, 9, "Морс", 120);
        SaveRestaurant();
    }
    static AListStol& OrderOf(int table) { return *TheModel().ListStolK[size_t(table)]->PLStol[0]; }
    static QStringList Names(int table) {
        QStringList names;
        for (const auto& l : OrderOf(table).PLStol)
            names << l->Naim;
        return names;
    }
    // The cells of the order view as the waiter reads them.
    static QStringList ShownCells() {
        QStringList cells;
        const QAbstractItemModel* m = TheHallWidgets()->ListView3->model();
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                cells << m->index(r, c).data().toString().trimmed();
        return cells;
    }
    static void Select(int row) {
        QTreeView* view = TheHallWidgets()->ListView3;
        view->selectionModel()->clearSelection();
        view->selectionModel()->select(view->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        view->selectionModel()->setCurrentIndex(view->model()->index(row, 0), QItemSelectionModel::NoUpdate);
    }
    void Choose(const char* action) {
        QAction* a = form->findChild<QAction*>(QLatin1String(action));
        ASSERT_NE(a, nullptr) << action;
        a->trigger();
    }
    // The hall's 30-second timer fires once, sooner.
    void TickStateFile() {
        form->Timer3->setInterval(1);
        form->Timer3->start();
        QTest::qWait(50);
        form->Timer3->setInterval(30000);
        StateFileSaver().Wait();
    }
    QByteArray StateFileBytes() const {
        QFile f(StateFilePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The program is killed: the next start finds the state file as `bytes`.
    void Kill(const QByteArray& bytes) {
        Close(); // writes the state file at its end, which a kill never does
        QFile f(StateFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
};

TEST_F(OrderPlaces, AMovedOrderIsOnItsNewTableAfterTheNextSaveAndAKill) {
    WriteRestaurant();
    Start();
    SelectTableByIndex(1);
    ASSERT_TRUE(Order(0));
    ASSERT_TRUE(Order(2));
    TickStateFile(); // the order is saved on table 2
    dialogs->inputs = {QStringLiteral("6")};
    Select(0);
    Choose("PerenesZakaz");
    ASSERT_EQ(Names(5), (QStringList{"Борщ", "Морс"}));
    ASSERT_TRUE(Names(1).isEmpty());
    TickStateFile();
    Kill(StateFileBytes());

    Start();
    EXPECT_TRUE(Names(1).isEmpty()) << "the order went back to its old table";
    EXPECT_EQ(Names(5), (QStringList{"Борщ", "Морс"}));
    Close();
}

TEST_F(OrderPlaces, AnItemOffTheMenuKeepsItsNameOnTheTicketAndAfterARestart) {
    Settings& s = TheSettings();
    s.SpisKuh = true;
    s.CK = true;
    s.PrinterK = QStringLiteral("Kitchen");
    s.KolCopChek = 1;
    auto grill = std::make_unique<AListKuh>();
    grill->ID = 4;
    grill->Povar = QStringLiteral("Гриль");
    TheModel().ListKuh.push_back(std::move(grill));
    WriteRestaurant();
    RecordingPrintSink sink;
    sink.printers = {QStringLiteral("Kitchen")};
    SetPrintSink(&sink);
    Start();
    SelectTableByIndex(2);
    ASSERT_TRUE(Order(0));
    qint32 offeredStation = -1;
    int stationChoices = 0;
    dialogs->dialogHandlers.push_back([&](QDialog& d) {
        auto& f = dynamic_cast<TAForm4&>(d);
        offeredStation = f.ComboBoxExKuh->currentData().toInt();
        stationChoices = f.ComboBoxExKuh->count();
        f.Edit1->setText(QStringLiteral("Чизкейк"));
        f.CurrencyEdit->setText(QStringLiteral("300"));
        f.Button_OK->click();
        return f.result();
    });
    Choose("Dobav_Otdel");
    ASSERT_EQ(Names(2), (QStringList{"Борщ", "Чизкейк"}));
    EXPECT_EQ(offeredStation, 0) << "an item off the menu starts without a station";
    EXPECT_EQ(stationChoices, 2) << "none and the one station";
    EXPECT_EQ(OrderOf(2).PLStol[1]->OtvKuh, 0);

    auto* check = form->findChild<QPushButton*>(QStringLiteral("ButtonLabel_ZakKuh"));
    ASSERT_NE(check, nullptr);
    check->show();
    check->click();
    ASSERT_EQ(sink.jobs.size(), 1u);
    EXPECT_TRUE(sink.jobs[0].textList().contains(QStringLiteral("Чизкейк")))
        << sink.jobs[0].textList().join(u'|').toStdString();
    EXPECT_FALSE(sink.jobs[0].textList().join(u'|').contains(QStringLiteral("Новое блюдо")));
    Close();

    Start();
    SelectTableByIndex(2);
    EXPECT_EQ(Names(2), (QStringList{"Борщ", "Чизкейк"}));
    EXPECT_TRUE(ShownCells().contains(QStringLiteral("Чизкейк"))) << ShownCells().join(u'|').toStdString();
    Close();
    SetPrintSink(nullptr);
}

TEST_F(OrderPlaces, AnOrderBegunOnAPlaceEmptiedLineByLineIsCreatedAnew) {
    WriteRestaurant();
    Start();
    SelectTableByIndex(3);
    ASSERT_TRUE(Order(0));
    ASSERT_TRUE(Order(1));
    const TDateTime anHourAgo = NowDateTime() - 1.0 / 24;
    OrderOf(3).DAT_SOZD = anHourAgo; // the order was taken an hour ago
    Select(1);
    Choose("UdalL3");
    Select(0);
    Choose("UdalL3");
    ASSERT_TRUE(Names(3).isEmpty());

    const TDateTime before = NowDateTime();
    ASSERT_TRUE(Order(2));
    EXPECT_GE(OrderOf(3).DAT_SOZD, before - 1.0 / 86400) << "the new order keeps the old one's time";
    Close();
}

} // namespace
