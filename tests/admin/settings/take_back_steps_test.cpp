// What a take-back puts to work in the window, the establishment check that
// stops it, the table-count change and the access to the settings mode.
#include "settings_fixture.h"
#include "shown_tables.h"

#include "core/model/records_ops.h"
#include "core/storage/datafile.h"
#include "core/settings/connection_choice.h"
#include "shell/services.h"
#include "core/storage/statefile.h"

#include <QFile>
#include <QFileInfo>

#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

class TakeBackStepsTest : public SettingsFixture {
protected:
    AListStolB& addLine(int table, int order) {
        auto line = std::make_unique<AListStolB>();
        line->Naim = QStringLiteral("Борщ");
        auto& lines = TheModel().ListStolK[size_t(table)]->PLStol[size_t(order)]->PLStol;
        lines.push_back(std::move(line));
        return *lines.back();
    }
    size_t lines(int table, int order) {
        return TheModel().ListStolK[size_t(table)]->PLStol[size_t(order)]->PLStol.size();
    }
    // The hall's table buttons, as the start builds them.
    void buildTableButtons() {
        ASSERT_NE(HallLinkService(), nullptr);
        HallLinkService()->recreateTableButtons();
        ASSERT_EQ(ShownTableButtons(*form), TheSettings().KolStolik);
    }
    QStringList messageTexts() const {
        QStringList out;
        for (const MessageRequest& r : dialogs->messages)
            out << r.text.trimmed();
        return out;
    }
};

// Each step of a take-back shows in the window: the tool panel's mode, the
// kitchen columns the cook dragged (stored before the sample is rebuilt, so
// the rebuilt sample keeps them), the sample rebuilt with the kitchen page's
// columns, the Database page's server stored, the main window's timers and
// order panel, and a device switched on without its driver switched off
// again, said.
TEST_F(TakeBackStepsTest, WhatATakeBackTookGoesToWorkInTheWindow) {
    TheSettings().SpisKuh = false; // no tick column: the name comes first
    show();
    auto* preview = form->findChild<QTableWidget*>(QStringLiteral("ListView_NK"));
    ASSERT_NE(preview, nullptr);
    auto* total = form->findChild<QLabel*>(QStringLiteral("ButtonLabel34"));
    ASSERT_NE(total, nullptr);
    ASSERT_FALSE(form->PanelToolBar1Caption->isHidden());
    ASSERT_FALSE(form->Timer_Bron->isActive());
    const int columns = preview->columnCount();
    const bool separateTotal = TheSettings().PokOtdeItogo;

    tick("CheckBox_PanelUprvl", false);
    preview->setColumnWidth(0, 211); // the cook drags the name column
    tick("CheckBox_KolonIzm", !TheSettings().KolonIzm);
    edit("Edit_IPServer")->setText(QStringLiteral("kassa-server"));
    tick("CheckBox_IspBronStol");
    tick("CheckBox_PokOtdeItogo", !separateTotal);
    tick("Check_IspFisReg");
    ASSERT_EQ(SaveSettingsFromPage(), TakeBackResult::Done);

    EXPECT_TRUE(form->PanelToolBar1Caption->isHidden());
    EXPECT_FALSE(form->toolPanelRolledUp());
    EXPECT_EQ(TheSettings().ShirKolK[1], 211);
    EXPECT_EQ(preview->columnWidth(0), 211);
    EXPECT_NE(preview->columnCount(), columns);
    EXPECT_EQ(StoredConnection().ServerHost, QStringLiteral("kassa-server"));
    EXPECT_TRUE(form->Timer_Bron->isActive());
    EXPECT_EQ(total->isHidden(), separateTotal);
    EXPECT_FALSE(TheSettings().IspFisReg);
    EXPECT_FALSE(ticked("Check_IspFisReg"));
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("line 1060")});
    EXPECT_EQ(logged(LogEvent::SettingsSaved), 1);
    EXPECT_TRUE(TheModel().SettingsChanged);
}

// A changed language is applied at once: the window's captions speak it.
TEST_F(TakeBackStepsTest, AChangedLanguageRunsTheCaptionPass) {
    show();
    auto* lang = w<QComboBox>("OfficeComboBox_lang");
    lang->setCurrentIndex(lang->findData(1)); // English
    ASSERT_EQ(SaveSettingsFromPage(), TakeBackResult::Done);
    EXPECT_EQ(TheSettings().LangIndex, 1);
    EXPECT_EQ(box("CheckBox_IspCvOf")->text().trimmed(), QStringLiteral("Use"));
}

TEST_F(TakeBackStepsTest, EstablishmentCheckStopsBeforeAnythingOfTheEstablishmentChanges) {
    struct Case {
        const char* name;
        const char* address;
        TakeBackResult result;
        int uiLine; // the message shown, 0 none
    };
    const Case cases[] = {
        {"Ка'фе", "ул. Садовая, 12", TakeBackResult::Done, 0},                 // four letters and an apostrophe
        {"К'аф", "ул. Садовая, 12", TakeBackResult::NoEstablishmentName, 352}, // three after the apostrophe goes
        {"   Каф   ", "ул. Садовая, 12", TakeBackResult::NoEstablishmentName, 352},
        {"Кафе Луна", "ул. Мира", TakeBackResult::NoEstablishmentAddress, 1448},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetModel();
        auto zav = std::make_unique<AListZav>();
        zav->ID = TheSettings().CurZavedId;
        zav->ZAVED = QStringLiteral("Старое");
        TheModel().ListZav.push_back(std::move(zav));
        TheSettings().Name_Zavd = QStringLiteral("Старое");
        TheSettings().Adr_Zavd = QStringLiteral("ул. Старая, 1");
        TheSettings().Dolz1 = QStringLiteral("Директор");
        show();
        dialogs->messages.clear();
        QFile::remove(EventLogPath()); // what the case before logged
        w<QComboBox>("OfficeComboBox_lang")->setCurrentIndex(2);
        edit("Edit_Name_Zavd")->setText(QString::fromUtf8(c.name));
        edit("Edit_Adr_Zavd")->setText(QString::fromUtf8(c.address));
        edit("Edit_Dolz1")->setText(QStringLiteral("Управляющий"));
        EXPECT_EQ(SaveSettingsFromPage(), c.result);
        EXPECT_EQ(TheSettings().LangIndex, 2); // the language is taken before the check
        if (c.uiLine == 0) {
            EXPECT_EQ(TheModel().ListZav[0]->ZAVED, QStringLiteral("Кафе"));
            EXPECT_EQ(TheSettings().Name_Zavd, QStringLiteral("Кафе"));
            continue;
        }
        ASSERT_EQ(dialogs->messages.size(), 1);
        EXPECT_EQ(dialogs->messages[0].text.trimmed(), QStringLiteral("line %1").arg(c.uiLine));
        EXPECT_EQ(TheModel().ListZav[0]->ZAVED, QStringLiteral("Старое")); // nothing half-written
        EXPECT_EQ(TheSettings().Name_Zavd, QStringLiteral("Старое"));
        EXPECT_EQ(TheSettings().Dolz1, QStringLiteral("Директор"));
        EXPECT_EQ(logged(LogEvent::SettingsSaved), 0);
        EXPECT_EQ(w<QTabWidget>("PageControl_Nastr")->currentWidget()->objectName(), "TabSheet_NOsn");
        TheSettings().LangIndex = 0;
    }
}

TEST_F(TakeBackStepsTest, TableCountInLocalModeCancelledKeepsTheEarlierPagesOnly) {
    addLine(3, 0);
    show();
    spin("SpinEdit_KolStolik")->setValue(40);
    edit("Edit_Dolz1")->setText(QStringLiteral("Управляющий")); // Main page
    tick("CheckBox_PecPSZ");                                    // Check page
    tick("CheckBox_NeOchRab");                                  // hall page before the count
    tick("CheckBox_DobCenaLB");                                 // hall page after the count
    tick("CheckBox_SdvZak", false);                             // Kitchen page
    tick("CheckBox_IspBronStol");                               // a timer of the main window
    dialogs->answers.push_back(MsgAnswer::Cancel);
    EXPECT_EQ(SaveSettingsFromPage(), TakeBackResult::TableCountCancelled);
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_EQ(dialogs->messages[0].text.trimmed(), QStringLiteral("line 90"));
    EXPECT_EQ(TheSettings().Dolz1, QStringLiteral("Управляющий"));
    EXPECT_TRUE(TheSettings().PecPSZ);
    EXPECT_TRUE(TheSettings().NeOchRab);
    EXPECT_FALSE(TheSettings().DobCenaLB);
    EXPECT_TRUE(TheSettings().SdvZak);
    EXPECT_EQ(TheSettings().KolStolik, 25);
    EXPECT_EQ(lines(3, 0), 1u);
    EXPECT_EQ(logged(LogEvent::SettingsSaved), 0);
    EXPECT_FALSE(TheSettings().IspBronStol);
    EXPECT_FALSE(form->Timer_Bron->isActive()); // the main window is not shaped anew
}

// The hall shows a button for each table of the new count: the old ones
// hidden first, then the new count built (the other way round none would
// show).
TEST_F(TakeBackStepsTest, TableCountInLocalModeConfirmedEmptiesEveryTable) {
    addLine(3, 0);
    addLine(300, 9);
    TheModel().ListStolK[3]->PozZak = 2;
    buildTableButtons();
    show();
    for (const int count : {40, 10}) {
        SCOPED_TRACE(count);
        spin("SpinEdit_KolStolik")->setValue(count);
        dialogs->answers.push_back(MsgAnswer::Ok);
        EXPECT_EQ(SaveSettingsFromPage(), TakeBackResult::Done);
        EXPECT_EQ(TheSettings().KolStolik, count);
        EXPECT_EQ(ShownTableButtons(*form), count);
        EXPECT_EQ(lines(3, 0), 0u);
        EXPECT_EQ(lines(300, 9), 0u);
        EXPECT_EQ(TheModel().ListStolK[3]->PozZak, 0);
    }
    EXPECT_EQ(logged(LogEvent::SettingsSaved), 2);
}

TEST_F(TakeBackStepsTest, AccessNeedsTheSettingsPasswordOrTheServiceCode) {
    TheSettings().IspParolN = true;
    TheSettings().ParolN = QStringLiteral("1111");
    TheSettings().ParolN2 = QStringLiteral("2222");
    struct Case {
        QString typed;
        bool opens;
    };
    const Case cases[] = {{"1111", true}, {"2222", true}, {ServiceCode(), true}, {"3333", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        TheSettings().WorkMode = ModeHall;
        form->PageControl1->setCurrentIndex(TAForm1::PageHall);
        dialogs->inputs.push_back(c.typed.isEmpty() ? std::nullopt : std::optional<QString>(c.typed));
        EXPECT_EQ(ShowSettingsPage(true), c.opens);
        EXPECT_EQ(TheSettings().WorkMode, c.opens ? ModeSettings : ModeHall);
        EXPECT_EQ(form->PageControl1->currentIndex(), c.opens ? int(TAForm1::PageSettings) : int(TAForm1::PageHall));
    }
    // Without the check nothing is asked.
    dialogs->prompts.clear();
    EXPECT_TRUE(ShowSettingsPage(false));
    EXPECT_TRUE(dialogs->prompts.isEmpty());
}

TEST_F(TakeBackStepsTest, LocalModeForcesItsFourSettingsVisiblyOnThePages) {
    TheSettings().OtmKuh = true;
    TheSettings().ZakrZak = true;
    TheSettings().ZakrZakSoob = true;
    TheSettings().AvtoDobav = false;
    show();
    EXPECT_FALSE(TheSettings().OtmKuh || TheSettings().ZakrZak || TheSettings().ZakrZakSoob);
    EXPECT_TRUE(TheSettings().AvtoDobav);
    EXPECT_FALSE(ticked("CheckBox_OtmKuh"));
    EXPECT_FALSE(ticked("CheckBox_ZakrZak"));
    EXPECT_FALSE(ticked("CheckBox_ZakrZakSoob"));

    TheSettings().DbMode = 2; // network mode keeps them
    TheSettings().OtmKuh = true;
    show();
    EXPECT_TRUE(ticked("CheckBox_OtmKuh"));
}

TEST_F(TakeBackStepsTest, SaveButtonTakesThePageBackThenWritesTheFiles) {
    show();
    QString takenAtTheRefresh; // what the refresh after the take-back found
    SetSyncTickHook([&] {
        takenAtTheRefresh = TheSettings().Dolz2;
        refreshes << QStringLiteral("sync");
    });
    edit("Edit_Dolz2")->setText(QStringLiteral("Шеф"));
    TheModel().StolChanged = true; // the hall has something to write
    form->ToolBarEx2Items[0]->trigger();
    EXPECT_EQ(TheSettings().Dolz2, QStringLiteral("Шеф"));
    EXPECT_EQ(refreshes, (QStringList{"sync"}));
    EXPECT_EQ(takenAtTheRefresh, QStringLiteral("Шеф"));
    EXPECT_EQ(logged(LogEvent::SettingsSaved), 1);
    EXPECT_TRUE(QFileInfo::exists(StateFilePath()));
    EXPECT_TRUE(QFileInfo::exists(DataFilePath()));
    EXPECT_EQ(logged(LogEvent::DataSaved), 1);

    // Away from the settings tab the pages are not taken back.
    refreshes.clear();
    form->PageControl1->setCurrentIndex(TAForm1::PageHall);
    edit("Edit_Dolz2")->setText(QStringLiteral("Повар"));
    form->ToolBarEx2Items[0]->trigger();
    EXPECT_EQ(TheSettings().Dolz2, QStringLiteral("Шеф"));
    EXPECT_EQ(refreshes, (QStringList{"sync"}));
    EXPECT_EQ(logged(LogEvent::SettingsSaved), 1);
    EXPECT_EQ(logged(LogEvent::DataSaved), 2);
}

TEST_F(TakeBackStepsTest, ApplyLinkTakesThePageBackAndWritesNoFile) {
    show();
    edit("Edit_FIO3")->setText(QStringLiteral("Орлова О. О."));
    auto* links = w<QListWidget>("LinkBar_Nastr");
    emit links->itemClicked(links->item(2));
    EXPECT_EQ(TheSettings().FIO3, QStringLiteral("Орлова О. О."));
    EXPECT_EQ(logged(LogEvent::SettingsSaved), 1);
    EXPECT_FALSE(QFileInfo::exists(DataFilePath()));
    EXPECT_FALSE(QFileInfo::exists(StateFilePath()));
}

TEST_F(TakeBackStepsTest, ALanguageWithoutAnItemOfItsOwnIsKept) {
    TheSettings().LangIndex = 13; // a language that only a language file gives
    show();
    // A caption of the window as no caption pass leaves it.
    box("CheckBox_IspCvOf")->setText(QStringLiteral("as it was"));
    ASSERT_EQ(SaveSettingsFromPage(), TakeBackResult::Done);
    EXPECT_EQ(TheSettings().LangIndex, 13);
    EXPECT_EQ(box("CheckBox_IspCvOf")->text(), QStringLiteral("as it was")); // no caption pass ran
}
