// The cook-station list: IDs, names unique ignoring case, passwords as
// digits, saving one station of three, deleting (the dishes of every type
// lose it), sorting, dropping, the template copy, the kitchen sound names and
// the enable rules of the kitchen page.
#include "core/db/db_fixture.h"
#include "support/db_outage.h"
#include "support/question_hook.h"
#include "core/db/reference_db.h"
#include "core/model/records_ops.h"
#include "admin/stations/station_list.h"
#include "admin/stations/station_rules.h"
#include "admin/settings/reference_item.h"
#include "admin/settings/settings_controls.h"
#include "core/base/paths.h"
#include "core/model/model.h"
#include "core/settings/settings.h"
#include "core/text/ui_text.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "support/reset_state.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <memory>

class Stations : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        TheSettings().IspolZvuk = false;
        SetUiLineProvider([](int n) -> QString {
            switch (n) {
            case 492: return QStringLiteral("Не указан ответственный");
            case 142: return QStringLiteral("Ответственный");
            case 115: return QStringLiteral("уже присутствует в списке.");
            case 494: return QStringLiteral("Удалить ответственного");
            case 460: return QStringLiteral("из списка?");
            default: return {};
            }
        });
        SetExeDir(dir.path());
        root = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(root.get());
        colours = AddCheck(layout, "CheckBox_IspCvKuh");
        auto* place = new QWidget(root.get());
        layout->addWidget(place);
        BuildStationPanel(place);
        ConnectStationHandlers(root.get(), colours, {});
        list = root->findChild<QTreeWidget*>("ListViewKuh");
    }
    void TearDown() override {
        root.reset();
        SetUiLineProvider({});
        ResetProgramState();
    }

    void type(const char* name, const QString& text) { root->findChild<QLineEdit*>(name)->setText(text); }
    void press(const char* name) { root->findChild<QPushButton*>(name)->click(); }
    void add(const QString& name, const QString& password = {}) {
        type("Edit_OtvKuh", name);
        type("Edit_IspCvKuhPar", password);
        press("Button_Kuh_Dobav");
    }
    QStringList names() const {
        QStringList out;
        for (const auto& k : TheModel().ListKuh)
            out << k->Povar;
        return out;
    }
    QStringList column(int c) const {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(c);
        return out;
    }
    void station(qint32 id, const QString& name, const QString& password = {}, const QString& printer = {}) {
        auto k = std::make_unique<AListKuh>();
        k->ID = id;
        k->Povar = name;
        k->Parol = password;
        k->Printr = printer;
        TheModel().ListKuh.push_back(std::move(k));
    }

    QTemporaryDir dir;
    ScriptedDialogService dialogs;
    std::unique_ptr<QWidget> root;
    QCheckBox* colours = nullptr;
    QTreeWidget* list = nullptr;
};

TEST_F(Stations, NextIdIsTheHighestPlusFive) {
    const std::vector<std::pair<std::vector<qint32>, qint32>> cases = {
        {{}, 5}, {{5, 20}, 25}, {{20, 5}, 25}, {{7}, 12}};
    for (const auto& [ids, next] : cases) {
        TheModel().ListKuh.clear();
        for (qint32 id : ids)
            station(id, QString::number(id));
        EXPECT_EQ(NextStationId(), next);
    }
}

TEST_F(Stations, AddRefusesEmptyAndDuplicateNamesIgnoringCase) {
    TheStationState().PrinterKuh = "Pizza";
    add("Пицца", "12a3");
    ASSERT_EQ(TheModel().ListKuh.size(), 1u);
    const AListKuh& k = *TheModel().ListKuh[0];
    EXPECT_EQ(k.ID, 5);
    EXPECT_EQ(k.IDbd, 0);
    EXPECT_EQ(k.Parol, "123");
    EXPECT_EQ(k.Printr, "Pizza");
    EXPECT_EQ(k.Color, 16777215u); // colours off: white
    EXPECT_TRUE(k.Izm);
    EXPECT_TRUE(TheModel().PoslChanged);
    EXPECT_TRUE(root->findChild<QLineEdit*>("Edit_OtvKuh")->text().isEmpty());
    EXPECT_EQ(column(0), QStringList{"1"});
    EXPECT_EQ(column(2), QStringList{"***"}); // the password as asterisks
    EXPECT_EQ(column(3), QStringList{"Pizza"});

    const std::vector<std::pair<const char*, const char*>> refused = {
        {"", "Не указан ответственный"},
        {"   ", "Не указан ответственный"},
        {"пицца", "Ответственный Пицца уже присутствует в списке."},
        {" ПИЦЦА ", "Ответственный Пицца уже присутствует в списке."},
    };
    for (const auto& [name, message] : refused) {
        dialogs.messages.clear();
        add(QString::fromUtf8(name));
        EXPECT_EQ(TheModel().ListKuh.size(), 1u) << name;
        ASSERT_EQ(dialogs.messages.size(), 1) << name;
        EXPECT_TRUE(dialogs.messages[0].text.contains(QString::fromUtf8(message))) << name;
    }

    // With colours the colour button's colour is kept; the name is sanitized.
    colours->setChecked(true);
    root->findChild<ColorButton*>("Color_Kuh")->setColor(0x000080FF);
    add("Гр'иль");
    ASSERT_EQ(TheModel().ListKuh.size(), 2u);
    EXPECT_EQ(TheModel().ListKuh[1]->Povar, "Гриль");
    EXPECT_EQ(TheModel().ListKuh[1]->ID, 10);
    EXPECT_EQ(TheModel().ListKuh[1]->Color, 0x000080FFu);
}

TEST_F(Stations, SavingTheSecondOfThreeChangesOnlyIt) {
    for (const char* n : {"Бар", "Кухня", "Пицца"})
        add(QString::fromUtf8(n));
    ShowReferenceItem(1, list);
    EXPECT_EQ(root->findChild<QLineEdit*>("Edit_OtvKuh")->text(), "Кухня");

    type("Edit_OtvKuh", "бар"); // another station's name
    press("Button_Kuh_Korrk");
    EXPECT_EQ(names(), (QStringList{"Бар", "Кухня", "Пицца"}));

    type("Edit_OtvKuh", "КУХНЯ"); // its own name in other letters is fine
    type("Edit_IspCvKuhPar", "77");
    TheStationState().PrinterKuh = "Hot";
    press("Button_Kuh_Korrk");
    EXPECT_EQ(names(), (QStringList{"Бар", "КУХНЯ", "Пицца"}));
    EXPECT_EQ(TheModel().ListKuh[1]->Parol, "77");
    EXPECT_EQ(TheModel().ListKuh[1]->Printr, "Hot");
    EXPECT_TRUE(TheModel().ListKuh[0]->Printr.isEmpty());
    EXPECT_TRUE(TheModel().ListKuh[2]->Parol.isEmpty());
    EXPECT_EQ(list->indexOfTopLevelItem(list->currentItem()), 1);

    // A station shown keeps its printer when saved without choosing another.
    TheStationState().PrinterKuh = "Other";
    ShowReferenceItem(1, list);
    type("Edit_IspCvKuhPar", "78");
    press("Button_Kuh_Korrk");
    EXPECT_EQ(TheModel().ListKuh[1]->Printr, "Hot");
    EXPECT_EQ(TheModel().ListKuh[1]->Parol, "78");

    // No row selected: the click adds.
    list->clearSelection();
    type("Edit_OtvKuh", "Гриль");
    press("Button_Kuh_Korrk");
    EXPECT_EQ(names().size(), 4);
}

TEST_F(Stations, DeleteClearsTheStationFromDishesOfEveryType) {
    station(5, "Бар");
    station(10, "Пицца");
    for (bool inUse : {true, false}) {
        auto tip = std::make_unique<AListTip>();
        tip->Tip_Isp = inUse;
        for (qint32 st : {10, 5}) {
            auto d = std::make_unique<AListBl>();
            d->OtvKuh = st;
            tip->Bludi.push_back(std::move(d));
        }
        TheModel().ListTip.push_back(std::move(tip));
    }
    FillStationList(list, 1);
    dialogs.answers = {MsgAnswer::No};
    press("Button_Kuh_Udal");
    EXPECT_EQ(names().size(), 2);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text.trimmed(), "Удалить ответственного Пицца из списка?");

    dialogs.answers = {MsgAnswer::Yes};
    press("Button_Kuh_Udal");
    EXPECT_EQ(names(), QStringList{"Бар"});
    for (const auto& tip : TheModel().ListTip) {
        EXPECT_EQ(tip->Bludi[0]->OtvKuh, 0);
        EXPECT_TRUE(tip->Bludi[0]->Blud_Izm);
        EXPECT_EQ(tip->Bludi[1]->OtvKuh, 5);
    }
    // A new station may take the freed ID and inherits no dish.
    add("Гриль");
    EXPECT_EQ(TheModel().ListKuh.back()->ID, 10);
    for (const auto& tip : TheModel().ListTip)
        EXPECT_EQ(tip->Bludi[0]->OtvKuh, 0);
    EXPECT_EQ(list->indexOfTopLevelItem(list->currentItem()), 1);
}

TEST_F(Stations, SortByColumnsAndDrop) {
    station(5, "борщевая", "9", "B");
    station(10, "Ассорти", "11", "C");
    station(15, "Вафли", "", "A");
    FillStationList(list);
    const std::vector<std::pair<int, QStringList>> clicks = {
        {1, {"Ассорти", "борщевая", "Вафли"}}, // upper-cased texts
        {1, {"Вафли", "борщевая", "Ассорти"}}, // the same column again reverses
        {3, {"Вафли", "борщевая", "Ассорти"}}, // by printer, ascending
        {2, {"Вафли", "Ассорти", "борщевая"}}, // by password text
        {0, {"Вафли", "Ассорти", "борщевая"}}, // the number column does not sort
    };
    for (const auto& [col, order] : clicks) {
        emit list->header()->sectionClicked(col);
        EXPECT_EQ(names(), order) << col;
        EXPECT_EQ(column(1), order) << col;
        EXPECT_TRUE(list->isEnabled());
    }
    EXPECT_EQ(column(0), (QStringList{"1", "2", "3"}));

    const std::vector<std::tuple<int, int, QStringList>> drops = {
        {0, 2, {"Ассорти", "борщевая", "Вафли"}},
        {0, -1, {"борщевая", "Вафли", "Ассорти"}}, // below the last row: to the end
        {2, 0, {"Ассорти", "борщевая", "Вафли"}},
        {1, 7, {"Ассорти", "Вафли", "борщевая"}}, // beyond the end: to the end
    };
    for (const auto& [from, to, order] : drops) {
        ListViewKuhDragDrop(from, to);
        EXPECT_EQ(names(), order) << from << "->" << to;
    }
}

TEST_F(Stations, RowColoursFollowTheStationsColour) {
    station(5, "Бар");
    TheModel().ListKuh[0]->Color = 0x000000FF; // red in the stored order
    FillStationList(list);
    EXPECT_EQ(list->topLevelItem(0)->background(1).style(), Qt::NoBrush);
    colours->setChecked(true);
    EXPECT_EQ(list->topLevelItem(0)->background(1).color(), QColor(255, 0, 0));
    EXPECT_EQ(StationRowColor(0, false), 0u);
    TheSettings().IspCvKuh = true;
    EXPECT_EQ(StationRowColor(0, false), 0x000000FFu);
}

TEST_F(Stations, TemplateCopiedIntoThePictureFolderWithoutOverwriting) {
    QTemporaryDir elsewhere;
    const QString chosen = elsewhere.filePath("pi'zza.fr3");
    QFile f(chosen);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("new");
    f.close();
    EXPECT_EQ(CopyStationTemplate(chosen), "pizza.fr3");
    QFile copy(ThePaths().FotoDirBS + "pizza.fr3");
    ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
    EXPECT_EQ(copy.readAll(), "new");
    copy.resize(0);
    copy.write("kept");
    copy.close();
    EXPECT_EQ(CopyStationTemplate(chosen), "pizza.fr3");
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "kept");
    EXPECT_EQ(CopyStationTemplate(elsewhere.filePath("gone.fr3")), "");

    // Through the file button: the box takes the stored name.
    dialogs.files = {chosen};
    press("Button_Fail_OtK");
    EXPECT_EQ(root->findChild<QLineEdit*>("Edit_Fail_OtK")->text(), "pizza.fr3");
}

TEST_F(Stations, KitchenSoundNames) {
    QTemporaryDir elsewhere;
    const std::vector<std::pair<QString, QString>> cases = {
        {dir.filePath("ding.wav"), "ding.wav"},
        {elsewhere.filePath("ding.wav"), elsewhere.filePath("ding.wav")},
        {dir.filePath("sub/ding.wav"), dir.filePath("sub/ding.wav")},
    };
    for (const auto& [chosen, stored] : cases)
        EXPECT_EQ(KitchenSoundName(chosen), stored) << chosen.toStdString();
    EXPECT_EQ(KitchenSoundFolder("sound1.wav"), ThePaths().ExeDir);
    EXPECT_EQ(KitchenSoundFolder(""), ThePaths().ExeDir);
    EXPECT_EQ(KitchenSoundFolder(elsewhere.filePath("a.wav")), elsewhere.path());
}

TEST_F(Stations, EnableRulesOfTheKitchenPage) {
    auto ticks = [](std::initializer_list<bool KitchenTicks::*> on, int leave = 0) {
        KitchenTicks t;
        for (auto m : on)
            t.*m = true;
        t.ZakRZakK = leave;
        return t;
    };
    using T = KitchenTicks;
    const std::vector<std::pair<KitchenTicks, KitchenEnables>> cases = {
        // ColorKuh, password, ready marks, row colours, close message, not closing, leave rule, sounds
        {ticks({}), {false, false, false, false, false, false, 0, true}},
        {ticks({&T::IspCvKuh, &T::IspCvKuhPar}), {false, false, false, false, false, false, 0, true}},
        {ticks({&T::SpisKuh, &T::IspCvKuh}), {true, false, false, false, false, false, 0, true}},
        {ticks({&T::SpisKuh, &T::IspCvKuhPar}), {false, true, false, false, false, false, 0, true}},
        {ticks({&T::OtmKuh, &T::BPrimK, &T::ZvukKuh}), {false, false, true, true, false, false, 0, false}},
        {ticks({&T::ZakrZak}, 2), {false, false, false, false, false, true, 2, true}},
        {ticks({&T::ZakrZak, &T::Network}, 1), {false, false, false, false, true, true, 1, true}},
        {ticks({&T::Network}, 2), {false, false, false, false, false, false, 0, true}},
        {ticks({&T::Network}, 1), {false, false, false, false, false, false, 1, true}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const KitchenEnables e = KitchenPageEnables(cases[i].first);
        const KitchenEnables& x = cases[i].second;
        EXPECT_EQ(std::tie(e.ColorKuh, e.StationPassword, e.ReadyMarks, e.RowColours, e.CloseMessage, e.NotClosing,
                           e.ZakRZakK, e.SoundFiles),
                  std::tie(x.ColorKuh, x.StationPassword, x.ReadyMarks, x.RowColours, x.CloseMessage, x.NotClosing,
                           x.ZakRZakK, x.SoundFiles))
            << "case " << i;
    }
}

// The station page on the shared database while the server is stopped or the
// link cut: a change it could not take is told and kept in the list, and a
// station the database still holds is not taken off the list.
class StationsOnServer : public Stations {
protected:
    void SetUp() override {
        Stations::SetUp();
        KAVIO_REQUIRE_DB_SERVER();
        ASSERT_EQ(outage.openFreshDatabase(), QString());
    }
    void click(const char* name) { root->findChild<QPushButton*>(name)->click(); }
    bool toldNoLink() const { return testsupport::ToldNoLink(dialogs.messages); }
    testsupport::DbOutage outage;
};

TEST_F(StationsOnServer, ChangesTheDatabaseCannotTakeAreToldAndKept) {
    using testsupport::Outage;
    for (Outage kind : {Outage::Stopped, Outage::Cut}) {
        SCOPED_TRACE(testsupport::OutageName(kind));
        ASSERT_EQ(outage.start(), QString());
        FreeRecordList(TheModel().ListKuh);
        DbExec(QStringLiteral("delete from KUH"));
        type("Edit_OtvKuh", QStringLiteral("Кухня"));
        click("Button_Kuh_Dobav");
        ASSERT_GT(TheModel().ListKuh.at(0)->IDbd, 0);
        dialogs.messages.clear();

        outage.begin(kind);
        type("Edit_OtvKuh", QStringLiteral("Бар"));
        click("Button_Kuh_Dobav");
        EXPECT_TRUE(toldNoLink());
        EXPECT_EQ(names(), (QStringList{"Кухня", "Бар"})); // what was typed stays
        dialogs.messages.clear();
        list->setCurrentItem(list->topLevelItem(0));
        dialogs.answers = {MsgAnswer::Yes};
        click("Button_Kuh_Udal");
        EXPECT_TRUE(toldNoLink());
        EXPECT_EQ(names(), (QStringList{"Кухня", "Бар"}));

        ASSERT_TRUE(outage.back());
        EXPECT_EQ(dbtest::CountRows(QStringLiteral("select count(*) from KUH where UDAL_DT is null")), 1);
    }
}

TEST_F(StationsOnServer, AStationDeletedAfterARefreshDuringTheQuestionIsTheOneAsked) {
    ASSERT_EQ(outage.start(), QString());
    DbExec("insert into ZAVED (ID, ZAVED) values (" + SqlInt(TheSettings().CurZavedId) + ", 'Кафе')");
    for (const char* name : {"Кухня", "Бар", "Гриль"}) {
        type("Edit_OtvKuh", QString::fromUtf8(name));
        click("Button_Kuh_Dobav");
    }
    ASSERT_EQ(names(), (QStringList{"Кухня", "Бар", "Гриль"}));
    const qint32 kitchen = TheModel().ListKuh[0]->IDbd;
    QuestionHookDialogs questions;
    questions.duringQuestion = [kitchen] {
        // Another workstation removes "Кухня"; this one loads the stations anew.
        DbExec("update KUH set UDAL_DT=" + SqlReal(ServerNow()) + " where ID=" + SqlInt(kitchen));
        ASSERT_TRUE(LoadReferenceData(false, false));
    };
    list->setCurrentItem(list->topLevelItem(1)); // Бар
    click("Button_Kuh_Udal");
    EXPECT_EQ(names(), QStringList{"Гриль"});
    EXPECT_EQ(dbtest::CountRows(QStringLiteral("select count(*) from KUH where UDAL_DT is null and NAME='Гриль'")), 1);
    EXPECT_EQ(dbtest::CountRows(QStringLiteral("select count(*) from KUH where UDAL_DT is null")), 1);
}
