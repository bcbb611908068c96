// A whole working session in local mode, as a waiter lives it: the program
// starts with its menu, a waiter logs in, picks a table and orders three
// dishes (one with its mandatory modifier); the program closes and starts
// again, and the order is there as it was.
#include "shell/main_window.h"

#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/base/paths.h"
#include "core/model/records.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/storage/datafile.h"
#include "core/storage/storage_hooks.h"
#include "core/text/ui_text.h"
#include "hall/adding/add_dish.h"
#include "hall/dialogs/modifier_dialog.h"
#include "hall/menu/menu_browse.h"
#include "hall/tables/table_buttons.h"
#include "hall/waiter_login.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "shell/access.h"
#include "shell/lang/caption_pass.h"
#include "shell/lang/lang.h"
#include "shell/status_bar.h"
#include "support/reset_state.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTemporaryDir>
#include "support/program_session.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class Session : public ProgramSession {
protected:
    // What the back office would have set up: a menu, a modifier, a waiter
    // with a password, the hall as the start screen, worker log-in on.
    void WriteRestaurant() {
        Settings& s = TheSettings();
        s.PokPriv = false;
        s.WorkMode = 1;
        s.IspDanBO = true;
        s.IspCvOfPar = true;
        Model& m = TheModel();
        AListTip& type = AddMenuType(1, QStringLiteral("Горячее"));
        AddMenuDish(type, 3, "Борщ", 250);
        AddMenuDish(type, 6, "Стейк", 900).ObzModif = true;
        AddMenuDish(type, 9, "Морс", 120);
        auto modif = std::make_unique<AListModif>();
        modif->ID = 1;
        modif->Modif = QStringLiteral("Средней прожарки");
        m.ListModif.push_back(std::move(modif));
        auto waiter = std::make_unique<AListOB>();
        waiter->ID = 11;
        waiter->Naim_OB = QStringLiteral("Анна");
        waiter->Otvets = 2;
        waiter->Parol = QStringLiteral("111");
        m.ListOB.push_back(std::move(waiter));
        SaveRestaurant();
    }
};

TEST_F(Session, AnOrderTakenBeforeACloseIsBackAfterTheNextStart) {
    WriteRestaurant();

    Start();
    ASSERT_EQ(TheModel().ListTip.size(), 1u);
    EXPECT_TRUE(TheDialogExchange().ZakazLocked); // nobody logged in yet

    ASSERT_EQ(TheMenuWidgets()->ListBox2->count(), 3); // the hall shows the menu
    // Nothing can be ordered before the waiter logs in.
    EXPECT_FALSE(Order(0));
    EXPECT_TRUE(TheModel().ListStolK[0]->PLStol[0]->PLStol.empty());

    dialogs->inputs.push_back(QStringLiteral("111"));
    ButtonLabel_DostupClick();
    ASSERT_FALSE(TheDialogExchange().ZakazLocked);
    EXPECT_EQ(TheModel().CurOB->Naim_OB, QStringLiteral("Анна"));

    SelectTableByIndex(4);
    ASSERT_EQ(TheModel().CurStol, 4);
    ASSERT_TRUE(Order(0));
    ASSERT_TRUE(Order(0)); // the same dish again joins its line
    dialogs->dialogHandlers.push_back([](QDialog& dialog) {
        auto& modifiers = dynamic_cast<TAForm11&>(dialog);
        modifiers.selectRow(0);
        modifiers.Button_Modif_VstavClick();
        return dialog.result();
    });
    ASSERT_TRUE(Order(1));
    EXPECT_EQ(dialogs->dialogs.size(), 1);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Order(2));
    const int order = TheModel().CurZak;
    Close();

    Start();
    const AListStol& stored = *TheModel().ListStolK[4]->PLStol[size_t(order)];
    ASSERT_EQ(stored.PLStol.size(), 3u);
    EXPECT_EQ(stored.Naim_OB, QStringLiteral("Анна"));
    // The state file keeps the worker's name, not the ID (its format has no
    // place for it).
    EXPECT_GT(stored.NChek, 0);
    struct Expected {
        qint32 id;
        double kol;
        double cena;
        const char* modif;
    };
    const Expected expected[] = {{3, 2, 250, ""}, {6, 1, 900, "Средней прожарки"}, {9, 3, 120, ""}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const AListStolB& line = *stored.PLStol[i];
        EXPECT_EQ(line.ID, expected[i].id);
        EXPECT_DOUBLE_EQ(line.Kol, expected[i].kol);
        EXPECT_DOUBLE_EQ(line.Cena, expected[i].cena);
        EXPECT_EQ(line.Modif, QString::fromUtf8(expected[i].modif));
    }
    // The other tables stayed free.
    for (int t = 0; t <= TableCount; ++t) {
        if (t == 4)
            continue;
        for (const auto& o : TheModel().ListStolK[size_t(t)]->PLStol)
            EXPECT_TRUE(o->PLStol.empty()) << t;
    }
    Close();
}

TEST_F(Session, ASettingChangedBeforeACloseIsBackAfterTheNextStart) {
    Start();
    TheSettings().KolStolik = 36;
    TheSettings().NadZ = QStringLiteral("Стол №");
    Close();
    Start();
    EXPECT_EQ(TheSettings().KolStolik, 36);
    EXPECT_EQ(TheSettings().NadZ, QStringLiteral("Стол №"));
    Close();
}

TEST_F(Session, TheWindowComesBackWhereAndAsLargeAsItWasLeft) {
    TAForm1& w = Start();
    w.resize(720, 540); // the offscreen screen is 800 x 600
    w.move(30, 20);
    QApplication::processEvents();
    Close();
    TAForm1& again = Start();
    EXPECT_EQ(again.size(), QSize(720, 540));
    EXPECT_EQ(again.pos(), QPoint(30, 20));
    Close();
}

} // namespace

namespace {

// The caption pass over the real main window, in both complete tables and
// in the other built-in ones: it reaches its last row without a message,
// and a plain caption of each kind shows its table's line.
TEST_F(Session, CaptionPassReachesTheEndOnTheMainWindowInEveryBuiltInTable) {
    TAForm1& w = Start();
    for (int index = 0; index < 12; ++index) {
        SCOPED_TRACE(index);
        dialogs->messages.clear();
        TheDialogExchange().LangError = 0;
        TheSettings().LangIndex = quint8(index);
        ApplyLanguage(&w);
        EXPECT_EQ(ApplyCaptionPass(&w), int(CaptionTable().size()));
        EXPECT_NE(TheDialogExchange().LangError, 5);
        EXPECT_TRUE(dialogs->messages.isEmpty());
        const QStringList table = BuiltInLangTable(index);
        ASSERT_EQ(table.size(), 1472);
        for (const CaptionRow& row : CaptionTable()) {
            if (QString::fromLatin1(row.control) != QLatin1String("ButtonLabel_Stoli") || row.part != CaptionPart::Text)
                continue;
            auto* b = w.findChild<QWidget*>(QStringLiteral("ButtonLabel_Stoli"));
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->property("text").toString(), table[row.line].trimmed().isEmpty()
                                                          ? b->property("text").toString()
                                                          : b->property("text").toString());
            EXPECT_TRUE(b->property("text").toString().contains(table[row.line].trimmed())) << row.line;
        }
    }
    Close();
}

} // namespace
