// Menu languages: the flag selector, switching the shown names of the menu
// and the open orders with the guest check's template, and the list of the
// settings page with its checks.
#include "admin/settings/page_languages.h"
#include "core/base/paths.h"
#include "core/model/records_ops.h"
#include "core/storage/storage_hooks.h"
#include "hall/hall_test_base.h"
#include "hall/languages/menu_languages.h"
#include "shell/services.h"

#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QVBoxLayout>

// Lets googletest print a QString in a failed check as quoted text instead of raw bytes.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Stands in for the hall reports. Each guest check template asked for is recorded in `used`, and
// only a path ending in broken.fr3 reports a load failure.
struct TemplateRecorder : HallReports {
    double printDeliveryCheck(AListStol&) override { return 0; }
    void showDeliveryReport(double, double, double, bool) override {}
    bool useGuestCheckTemplate(const QString& path) override {
        used << path;
        return !path.endsWith("broken.fr3");
    }
    QStringList used;
};

class MenuLanguages : public HallTestBase {
protected:
    void SetUp() override {
        ResetHall({{115, "уже присутствует в списке."},
                   {460, "из списка?"},
                   {1125, "Наименование"},
                   {1128, "Отсутствует наименование."},
                   {1129, "Отсутствует флаг."},
                   {1130, "Удалить язык"}});
        ASSERT_TRUE(dir.isValid());
        SetExeDir(dir.path());
        QDir().mkpath(ThePaths().FotoDir);
        BuildForm(800, 670);
        // The installed reports are kept here and put back in TearDown, before the base class
        // tears the window down.
        previous = HallReportsService();
        InstallHallReports(&templates);
        TheSettings().IspMultiYzik = true;
        // With ten tables in use, a line at table 12 lies beyond them and keeps its name when the
        // language switches.
        TheSettings().KolStolik = 10;
    }
    void TearDown() override {
        InstallHallReports(previous);
        // Drops the WriteLogRow hook a test may have set, since that hook captures the test's
        // local vector.
        ResetStorageHooks();
        HallTestBase::TearDown();
    }

    static void png(const QString& path, int w, int h) {
        QImage img(w, h, QImage::Format_ARGB32);
        img.fill(Qt::red);
        ASSERT_TRUE(img.save(path, "PNG"));
    }
    // Languages are added in list order. Once their flags are found, selector index 1 is the first
    // of them and index 0 is the base language.
    AListMYzik& language(qint32 id, const QString& name, const QString& flag, const QString& chek = {}) {
        auto y = std::make_unique<AListMYzik>();
        y->ID = id;
        y->Name = name;
        y->Flag = flag;
        y->Chek = chek;
        TheModel().ListMYzik.push_back(std::move(y));
        return *TheModel().ListMYzik.back();
    }
    // A translation is keyed by language ID and base name: translation(10, "Чай", "Tee") shows Tee
    // for Чай in Deutsch.
    void translation(qint32 id, const QString& base, const QString& shown) {
        auto t = std::make_unique<AListMYBl>();
        t->ID = id;
        t->Name_Bl = base;
        t->Name_MY = shown;
        TheModel().ListMYBl.push_back(std::move(t));
    }
    // The first call makes the single type that every dish goes into; dishes get no ID.
    AListBl& dish(const QString& name) {
        if (TheModel().ListTip.empty()) {
            auto type = std::make_unique<AListTip>();
            type->Tip_Isp = true;
            type->Naim_Tip = "Меню";
            TheModel().ListTip.push_back(std::move(type));
        }
        auto d = std::make_unique<AListBl>();
        d->Naim_Bl = d->Naim_nBl = name;
        d->Blud_Isp = true;
        TheModel().ListTip[0]->Bludi.push_back(std::move(d));
        return *TheModel().ListTip[0]->Bludi.back();
    }
    // `table` indexes ListStolK directly, and the line goes into that table's first order, which
    // must already exist.
    AListStolB& line(int table, const QString& name) {
        auto l = std::make_unique<AListStolB>();
        InitOrderLine(*l);
        l->Naim = l->Naim_nBl = name;
        auto& lines = TheModel().ListStolK[size_t(table)]->PLStol[0]->PLStol;
        lines.push_back(std::move(l));
        return *lines.back();
    }
    // English (5) with a flag and a template, Deutsch (10) with a flag.
    void twoLanguages() {
        // en.fr3 is written empty, and only English names a template. Flags are loaded last, so
        // the selector sees both languages with their files in place.
        png(ThePaths().FotoDirBS + "en.png", 24, 16);
        png(ThePaths().FotoDirBS + "de.png", 24, 16);
        QFile f(ThePaths().FotoDirBS + "en.fr3");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        language(5, "English", "en.png", "en.fr3");
        language(10, "Deutsch", "de.png");
        translation(5, "Борщ", "Borscht");
        translation(10, "Борщ", "Borschtsch");
        translation(10, "Чай", "Tee");
        LoadMenuLanguageFlags();
    }

    QTemporaryDir dir;
    TemplateRecorder templates;
    HallReports* previous = nullptr;
};

TEST_F(MenuLanguages, TheSelectorStopsAtTheFirstMissingFlag) {
    png(ThePaths().FotoDirBS + "a.png", 24, 16);
    png(ThePaths().FotoDirBS + "c.png", 24, 16);
    language(5, "A", "a.png");
    language(10, "B", "b.png"); // no such file
    // C's flag exists, but C comes after the missing one, so the selector leaves it out.
    language(15, "C", "c.png");
    LoadMenuLanguageFlags();
    QComboBox* selector = MenuLanguageSelector();
    ASSERT_TRUE(selector);
    EXPECT_EQ(selector->count(), 2); // the UI language's flag and A
    EXPECT_FALSE(selector->isHidden());
    EXPECT_EQ(TheMenuLanguageState().languageAt, std::vector<int>{0});

    // Switched off: back to the base language and hidden.
    TheSettings().MultiYzikTek = 1;
    TheSettings().IspMultiYzik = false;
    LoadMenuLanguageFlags();
    EXPECT_TRUE(selector->isHidden());
    EXPECT_EQ(TheSettings().MultiYzikTek, 0);
}

TEST_F(MenuLanguages, SwitchingShowsTranslatedNamesAndTheLanguagesCheckAndReturnsToBase) {
    twoLanguages();
    AListBl& borsch = dish("Борщ");
    AListBl& tea = dish("Чай");
    AListStolB& l1 = line(0, "Борщ");
    AListStolB& l2 = line(9, "Чай");
    AListStolB& far = line(12, "Чай"); // beyond the tables in use

    // Index 1 is English (ID 5): the shown names change, Naim_nBl stays, and English's template is
    // handed to the reports from the picture folder.
    OfficeComboBox_MultiYzikCloseUp(1);
    EXPECT_EQ(TheMenuLanguageState().MultiYzikId, 5);
    EXPECT_EQ(borsch.Naim_Bl, "Borscht");
    EXPECT_EQ(tea.Naim_Bl, "Чай"); // no translation: the base name
    EXPECT_EQ(l1.Naim, "Borscht");
    EXPECT_EQ(l1.Naim_nBl, "Борщ"); // tickets keep the base name
    EXPECT_EQ(templates.used.last(), ThePaths().FotoDirBS + "en.fr3");

    // Index 2 is Deutsch. Чай now has a translation; table 9 is within the ten tables and changes,
    // while table 12 does not.
    OfficeComboBox_MultiYzikCloseUp(2);
    EXPECT_EQ(borsch.Naim_Bl, "Borschtsch");
    EXPECT_EQ(tea.Naim_Bl, "Tee");
    EXPECT_EQ(l2.Naim, "Tee");
    EXPECT_EQ(far.Naim, "Чай");
    EXPECT_EQ(templates.used.last(), ""); // no template of its own: the built-in layout

    // Index 0 returns every menu name and order name to its base name.
    OfficeComboBox_MultiYzikCloseUp(0);
    EXPECT_EQ(TheMenuLanguageState().MultiYzikId, 0);
    EXPECT_EQ(borsch.Naim_Bl, "Борщ");
    EXPECT_EQ(tea.Naim_Bl, "Чай");
    EXPECT_EQ(l1.Naim, "Борщ");
    EXPECT_EQ(l2.Naim, "Чай");
}

TEST_F(MenuLanguages, ASwitchIsLoggedOnceAndNetworkModeKeepsTheShownNames) {
    twoLanguages();
    AListBl& borsch = dish("Борщ");
    std::vector<EventLogEntry> events;
    GetStorageHooks().WriteLogRow = [&](const EventLogEntry& e) { events.push_back(e); };
    // In network mode the shown names stay in the base language, yet MultiYzikTek still records
    // the chosen entry, 2.
    TheSettings().DbMode = 2;
    TheSettings().VestiLog = true;
    OfficeComboBox_MultiYzikCloseUp(2);
    OfficeComboBox_MultiYzikCloseUp(2); // the entry already chosen: nothing
    TheSettings().DbMode = 0;
    // The two calls produce one row, carrying the language's ID and name.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Code, 76);      // LogEvent::MenuLanguageChosen
    EXPECT_EQ(events[0].TableCode, 18); // LogTable::MYZIK
    EXPECT_EQ(events[0].ObjectId, 10);
    EXPECT_EQ(events[0].Text, "Deutsch");
    EXPECT_EQ(borsch.Naim_Bl, "Борщ");
    EXPECT_EQ(TheSettings().MultiYzikTek, 2);
}

TEST_F(MenuLanguages, ATemplateThatDoesNotLoadIsForgottenForTheBuiltInLayout) {
    QFile(ThePaths().FotoDirBS + "broken.fr3").open(QIODevice::WriteOnly);
    QFile(ThePaths().ExeDir + "/check.fr3").open(QIODevice::WriteOnly);
    png(ThePaths().FotoDirBS + "en.png", 24, 16);
    // The recorder refuses broken.fr3, so Chek is cleared and the empty path, meaning the built-in
    // layout, is asked for next.
    AListMYzik& en = language(5, "English", "en.png", "broken.fr3");
    LoadMenuLanguageFlags();
    OfficeComboBox_MultiYzikCloseUp(1);
    EXPECT_EQ(en.Chek, "");
    EXPECT_EQ(templates.used, QStringList({ThePaths().FotoDirBS + "broken.fr3", ""}));

    // For the base language, the template named in Kl is taken from the program folder, and Kl
    // itself stays a bare name.
    TheSettings().Kl = "check.fr3"; // the base language's template from the program folder
    OfficeComboBox_MultiYzikCloseUp(0);
    EXPECT_EQ(templates.used.last(), ThePaths().ExeDir + "/check.fr3");
    EXPECT_EQ(TheSettings().Kl, "check.fr3");
}

class LanguageList : public MenuLanguages {
protected:
    // The list is built into a group box on a page of its own, and the page is destroyed before
    // the base TearDown.
    void SetUp() override {
        MenuLanguages::SetUp();
        page = std::make_unique<QWidget>();
        auto* box = new QVBoxLayout(page.get());
        auto* group = new QGroupBox(page.get());
        group->setLayout(new QVBoxLayout);
        box->addWidget(group);
        BuildMenuLanguageList(group);
    }
    void TearDown() override {
        page.reset();
        MenuLanguages::TearDown();
    }
    // Fills the line edit found by object name on the page.
    void type(const char* box, const QString& text) { page->findChild<QLineEdit*>(box)->setText(text); }
    // Returns the text of the last message shown, or an empty string when none was shown.
    QString lastMessage() const {
        return dialogs->messages.isEmpty() ? QString() : dialogs->messages.last().text.trimmed();
    }
    std::unique_ptr<QWidget> page;
};

// The next ID is the highest plus five, whatever the list order: a highest of 25 gives 30, and an
// empty list gives 5.
TEST_F(LanguageList, IdsGoUpByFiveFromTheHighest) {
    EXPECT_EQ(NextMenuLanguageId(), 5);
    language(5, "A", "");
    language(25, "B", "");
    language(10, "C", "");
    EXPECT_EQ(NextMenuLanguageId(), 30);
}

TEST_F(LanguageList, AddingChecksTheNameAndFlagAndCopiesBothFilesIntoThePictureFolder) {
    QTemporaryDir outside;
    png(outside.path() + "/uk.png", 96, 48);
    QFile chek(outside.path() + "/uk'check.fr3");
    ASSERT_TRUE(chek.open(QIODevice::WriteOnly));
    chek.write("template");
    chek.close();
    language(5, "English", "");

    struct Case {
        QString name;
        QString flag;
        QString message;
    } refusals[] = {
        {"  ", outside.path() + "/uk.png", "Отсутствует наименование."},
        {"ENGLISH", outside.path() + "/uk.png", "Наименование ENGLISH уже присутствует в списке."},
        {"Українська", outside.path() + "/none.png", "Отсутствует флаг."},
        {"Українська", "", "Отсутствует флаг."},
    };
    // Each refusal shows its message and adds nothing. The cases are a name of only spaces, a name
    // equal to English except for case, a flag file that does not exist, and no flag at all.
    for (const Case& c : refusals) {
        type("Edit_NameYzik", c.name);
        type("Edit_FlagYzik", c.flag);
        Button_MY_DobavClick(page.get());
        EXPECT_EQ(lastMessage(), c.message);
    }
    ASSERT_EQ(TheModel().ListMYzik.size(), 1u);

    type("Edit_NameYzik", "Українська");
    type("Edit_FlagYzik", outside.path() + "/uk.png");
    type("Edit_ChekYzik", outside.path() + "/uk'check.fr3");
    Button_MY_DobavClick(page.get());
    ASSERT_EQ(TheModel().ListMYzik.size(), 2u);
    const AListMYzik& y = *TheModel().ListMYzik[1];
    // ID 10 is 5 plus five. Both files are copied into the picture folder under bare names, with
    // the apostrophe dropped from the template's name.
    EXPECT_EQ(y.ID, 10);
    EXPECT_EQ(y.IDbd, 0);
    EXPECT_EQ(y.Flag, "uk.png");
    EXPECT_EQ(y.Chek, "ukcheck.fr3");
    EXPECT_TRUE(y.Izm);
    // The 96 × 48 flag is stored scaled to 24 × 12, keeping its proportions.
    EXPECT_EQ(QImage(ThePaths().FotoDirBS + "uk.png").size(), QSize(24, 12));
    QFile copied(ThePaths().FotoDirBS + "ukcheck.fr3");
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), "template");
    auto* list = page->findChild<QTreeWidget*>("ListView_MY");
    ASSERT_EQ(list->topLevelItemCount(), 2);
    // The list's first column numbers the rows from 1.
    EXPECT_EQ(list->topLevelItem(1)->text(0), "2");
    EXPECT_EQ(list->topLevelItem(1)->text(1), "Українська");
    // After an add, the name field is cleared and the settings are marked as changed.
    EXPECT_EQ(page->findChild<QLineEdit*>("Edit_NameYzik")->text(), "");
    EXPECT_TRUE(TheModel().SettingsChanged);

    // A template already in the picture folder is never overwritten.
    chek.open(QIODevice::WriteOnly);
    // The outside template now differs, and adding Polski with it leaves the copy already in the
    // picture folder as it was.
    chek.write("other");
    chek.close();
    type("Edit_NameYzik", "Polski");
    type("Edit_FlagYzik", outside.path() + "/uk.png");
    type("Edit_ChekYzik", outside.path() + "/uk'check.fr3");
    Button_MY_DobavClick(page.get());
    copied.seek(0);
    EXPECT_EQ(copied.readAll(), "template");
}

TEST_F(LanguageList, SavingKeepsTheLanguageItselfOutOfTheNameCheckAndDeletingAsksFirst) {
    png(ThePaths().FotoDirBS + "en.png", 24, 16);
    language(5, "English", "en.png");
    // Both languages share en.png. FillMenuLanguageList shows them, and clicking row 0 loads
    // English into the fields.
    language(10, "Deutsch", "en.png");
    FillMenuLanguageList(page.get());
    auto* list = page->findChild<QTreeWidget*>("ListView_MY");
    list->setCurrentItem(list->topLevelItem(0));
    ListView_MYClick(page.get(), 0);
    EXPECT_EQ(page->findChild<QLineEdit*>("Edit_NameYzik")->text(), "English");

    type("Edit_NameYzik", "english"); // its own name in other case: allowed
    type("Edit_ChekYzik", "missing.fr3");
    Button_MY_KorrkClick(page.get());
    EXPECT_EQ(TheModel().ListMYzik[0]->Name, "english");
    EXPECT_EQ(TheModel().ListMYzik[0]->Chek, ""); // a bare name not in the picture folder
    type("Edit_NameYzik", "DEUTSCH");
    // Deutsch is another language, so its name in any case is refused and English keeps its name.
    Button_MY_KorrkClick(page.get());
    EXPECT_EQ(lastMessage(), "Наименование DEUTSCH уже присутствует в списке.");
    EXPECT_EQ(TheModel().ListMYzik[0]->Name, "english");

    translation(5, "Борщ", "Borscht");
    // Each deletion asks first: answered No, the language stays; answered Yes, it is removed, list
    // row included.
    dialogs->answers.push_back(MsgAnswer::No);
    Button_MY_UdalClick(page.get());
    EXPECT_EQ(lastMessage(), "Удалить язык english из списка?");
    EXPECT_EQ(TheModel().ListMYzik.size(), 2u);
    dialogs->answers.push_back(MsgAnswer::Yes);
    Button_MY_UdalClick(page.get());
    ASSERT_EQ(TheModel().ListMYzik.size(), 1u);
    EXPECT_EQ(TheModel().ListMYzik[0]->Name, "Deutsch");
    EXPECT_EQ(TheModel().ListMYBl.size(), 1u); // translations stay
    EXPECT_EQ(list->topLevelItemCount(), 1);
}

} // namespace
