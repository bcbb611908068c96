#pragma once
// Two hall workstations on one test server: this one is the real window
// started as the program starts it, in the hall with a menu of borsch and
// tea; the other writes what its program writes, on a connection of its own
// (SecondWorkstation). The program's link goes through a proxy, so that a
// test can drop it.
#include "core/db/db_fixture.h"

#include "core/db/db_connection.h"
#include "core/model/model.h"
#include "core/settings/local_config.h"
#include "hall/editing/order_popup_menu.h"
#include "hall/hall_widgets.h"
#include "shell/main_window.h"
#include "support/program_session.h"
#include "support/refresh_pass.h"
#include "support/second_workstation.h"
#include "support/tcp_proxy.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTreeView>

#include <memory>

class TwoHallsSession : public ProgramSession {
protected:
    void SetUp() override {
        KAVIO_REQUIRE_DB_SERVER();
        ProgramSession::SetUp();
        dbFile = dbtest::FreshDatabaseFile();
        ASSERT_FALSE(dbFile.isEmpty());
        other = std::make_unique<testsupport::SecondWorkstation>(dbFile);
        ASSERT_TRUE(other->write({"insert into ZAVED (ID, ZAVED) values (1, 'Кафе')",
                                  "insert into TIP (ID, ID_ZAV, POZ, NAZVA, VKL) values (1, 1, 1, 'Меню', 1)",
                                  "insert into BLUDO (ID, ID_TIP, POZ, NAZVA, PORC, CENA, VKL, BESKON) values "
                                  "(100, 1, 0, 'Борщ', 300, 250, 1, 1)",
                                  "insert into BLUDO (ID, ID_TIP, POZ, NAZVA, PORC, CENA, VKL, BESKON) values "
                                  "(101, 1, 1, 'Чай', 200, 40, 1, 1)"}));
        proxy = std::make_unique<testsupport::TcpProxy>(dbtest::Env("KAVIO_FB_PORT").toInt());
        ASSERT_TRUE(SetDbCredentials(dbtest::Env("KAVIO_FB_USER"), dbtest::Env("KAVIO_FB_PASSWORD")));
        Settings& s = StartsInTheHall();
        s.DbMode = 2;
        s.ServerHost = dbtest::Env("KAVIO_FB_HOST");
        s.ServerPort = proxy->port();
        s.DbFile = dbFile;
        s.IspolZvuk = false;
        s.IspCvOfPar = false;
        s.ObnovDanBO = true;
        s.AvtoDobav = true;
        s.Pok_Predupr = false;
        ConfigureRestaurant(s);
        SaveRestaurant();
    }
    void TearDown() override {
        ProgramSession::TearDown();
        other.reset();
        proxy.reset();
        if (!dbFile.isEmpty())
            QFile::remove(dbFile);
    }

    // More settings of a test before they are saved.
    virtual void ConfigureRestaurant(Settings&) {}

    // The quantity of the order view's first line typed in through the order
    // menu's "Коррекция количества": a right click on the line, a left click
    // on the item of the menu that opened (which closes the menu: while it is
    // open the refresh waits). Then the correction is stored: by the pass it
    // started or, when a pass of the timer was on its way then, by the next
    // one.
    void typeQuantity(const char* typed) {
        QTreeView* view = TheHallWidgets()->ListView3;
        const QModelIndex first = view->model()->index(0, 0);
        view->setCurrentIndex(first);
        emit view->customContextMenuRequested(view->visualRect(first).center());
        QMenu* menu = PopupMenu3();
        ASSERT_TRUE(menu && menu->isVisible()) << "the right click opens the menu";
        QAction* correct = nullptr;
        for (QAction* a : menu->actions())
            if (a->objectName() == QLatin1String("Vvod_Kol"))
                correct = a;
        ASSERT_NE(correct, nullptr);
        dialogs->inputs = {QString::fromUtf8(typed)};
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(correct).center());
        EXPECT_FALSE(menu->isVisible());
        const size_t table = size_t(TheModel().CurStol);
        const size_t order = size_t(TheModel().CurZak);
        KAVIO_ASSERT_SOON(!SyncPassPending() && TheModel().ListStolK[table]->PLStol[order]->ZapBD,
                          testsupport::kRefreshPassMs);
    }
    static QString notice() {
        auto* label = AForm1() ? AForm1()->findChild<QLabel*>(QStringLiteral("PassingNotice")) : nullptr;
        return label && !label->isHidden() ? label->text() : QString();
    }

    QString dbFile;
    std::unique_ptr<testsupport::SecondWorkstation> other;
    std::unique_ptr<testsupport::TcpProxy> proxy;
};
