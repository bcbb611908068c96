#pragma once
// Two hall workstations on one test server: this one is the real window
// started as the program starts it, in the hall with a menu of borsch and
// tea; the other writes what its program writes, on a connection of its own
// (SecondWorkstation). The program's link goes through a proxy, so that a
// test can drop it.
#include "core/sync/sync_waited.h"
#include "core/db/db_fixture.h"

#include "core/db/db_connection.h"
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
        // Still the pass waited for on the UI thread: these two-hall rounds
        // were not yet moved to the program's own refresh.
        SetSyncProbeFirst(false);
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
    // menu's "Коррекция количества".
    void typeQuantity(const char* typed) {
        QTreeView* view = TheHallWidgets()->ListView3;
        view->setCurrentIndex(view->model()->index(0, 0));
        emit view->customContextMenuRequested(QPoint(1, 1));
        QAction* correct = nullptr;
        for (QAction* a : PopupMenu3()->actions())
            if (a->objectName() == QLatin1String("Vvod_Kol"))
                correct = a;
        ASSERT_NE(correct, nullptr);
        dialogs->inputs = {QString::fromUtf8(typed)};
        correct->trigger();
        testsupport::WaitForRefreshPass(); // the one the correction ran
    }
    static QString notice() {
        auto* label = AForm1() ? AForm1()->findChild<QLabel*>(QStringLiteral("PassingNotice")) : nullptr;
        return label && !label->isHidden() ? label->text() : QString();
    }

    QString dbFile;
    std::unique_ptr<testsupport::SecondWorkstation> other;
    std::unique_ptr<testsupport::TcpProxy> proxy;
};
