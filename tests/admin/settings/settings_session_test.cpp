// The settings in the real main window: entered behind the settings
// password, a value changed on each page, saved with the save button; after
// a close and a new start every value is there.
#include "admin/settings/settings_controls.h"
#include "admin/settings/settings_page.h"
#include "core/model/model.h"
#include "core/base/paths.h"
#include "core/db/db_common.h"
#include "core/settings/settings.h"
#include "core/storage/datafile.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "platform/report/report_font.h"
#include "shell/access.h"
#include "shell/main_window.h"
#include "support/reset_state.h"
#include "hall/waiter_login.h"
#include "core/storage/historyfile.h"
#include "core/storage/storage_hooks.h"
#include "settings_snapshot.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QTest>
#include <QWheelEvent>
#include <QFontDatabase>
#include <QLineEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {
class SettingsSession : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ResetAll();
        oldCurrent = QDir::currentPath();
        QDir::setCurrent(dir.path());
    }
    void TearDown() override {
        form.reset();
        QDir::setCurrent(oldCurrent);
        ResetAll();
    }
    void ResetAll() {
        ResetProgramState();
        SetExeDir(dir.path());
    }
    void Start() {
        form = std::make_unique<TAForm1>();
        ASSERT_TRUE(form->FormCreate());
        form->show();
    }
    void Close() {
        form->close();
        form.reset();
        ResetAll();
    }
    template <typename T>
    T* W(const char* name) {
        T* found = form->TabSheet_Nastr->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // The restaurant of these tests, written to the data file.
    void WriteRestaurant() {
        Settings& s = TheSettings();
        s.PokPriv = false;
        s.IspolZvuk = false;
        s.WorkMode = 1;
        s.Name_Zavd = QStringLiteral("Кафе Ромашка");
        s.Adr_Zavd = QStringLiteral("ул. Садовая, 12");
        SaveDataFile(false);
        ResetAll();
    }
    // The settings mode, entered with the tool bar's button.
    void EnterSettings() {
        form->ToolBarEx1Items[4]->trigger();
        ASSERT_EQ(form->PageControl1->currentIndex(), int(TAForm1::PageSettings));
    }
    void Save() { form->ToolBarEx2Items[0]->trigger(); }
    // "Применить" of the link bar, clicked.
    void Apply() {
        auto* links = W<QListWidget>("LinkBar_Nastr");
        QTest::mouseClick(links->viewport(), Qt::LeftButton, {}, links->visualItemRect(links->item(2)).center());
    }

    QTemporaryDir dir;
    QString oldCurrent;
    std::unique_ptr<ScriptedDialogService> dialogs = std::make_unique<ScriptedDialogService>();
    std::unique_ptr<TAForm1> form;
};

TEST_F(SettingsSession, ValuesSavedOnEveryPageAreBackAfterTheNextStart) {
    Settings& s = TheSettings();
    s.PokPriv = false;
    s.IspolZvuk = false;
    s.WorkMode = 1;
    s.IspParolN = true;
    s.ParolN = QStringLiteral("555");
    s.Name_Zavd = QStringLiteral("Кафе Ромашка");
    s.Adr_Zavd = QStringLiteral("ул. Садовая, 12");
    SaveDataFile(false);
    ResetAll();

    Start();
    dialogs->inputs.push_back(QStringLiteral("444")); // a wrong code first: the hall stays
    form->ToolBarEx1Items[4]->trigger();
    EXPECT_NE(form->PageControl1->currentIndex(), int(TAForm1::PageSettings));
    dialogs->inputs.push_back(QStringLiteral("555"));
    form->ToolBarEx1Items[4]->trigger();
    ASSERT_EQ(form->PageControl1->currentIndex(), int(TAForm1::PageSettings));
    ASSERT_EQ(W<QLineEdit>("Edit_Name_Zavd")->text(), QStringLiteral("Кафе Ромашка"));

    W<QLineEdit>("Edit_Dolz1")->setText(QStringLiteral("Управляющий")); // Main
    W<QSpinBox>("SpinEdit_KolCopChek")->setValue(3);                    // Check
    SetTickedIn(form->TabSheet_Nastr, "CheckBox_DobCenaLB", true);      // Bartender / waiter
    W<QSpinBox>("SpinEdit_KolRad")->setValue(4);                        // Kitchen
    W<QSpinBox>("SpinEdit_ZakrDanSekDK")->setValue(30);                 // Discount cards
    SetTickedIn(form->TabSheet_Nastr, "CheckBox_ZaprZDpOZ", true);      // Administrator
    W<QLineEdit>("PasEdit_ParolN2")->setText(QStringLiteral("7a7"));
    form->ToolBarEx2Items[0]->trigger();
    Close();

    Start();
    EXPECT_EQ(TheSettings().Dolz1, QStringLiteral("Управляющий"));
    EXPECT_EQ(TheSettings().KolCopChek, 3);
    EXPECT_TRUE(TheSettings().DobCenaLB);
    EXPECT_EQ(TheSettings().KolRad, 4);
    EXPECT_EQ(TheSettings().ZakrDanSekDK, 30);
    EXPECT_TRUE(TheSettings().ZaprZDpOZ);
    EXPECT_TRUE(TheSettings().IspParolN);
    EXPECT_EQ(TheSettings().ParolN2, QStringLiteral("77"));
    Close();
}
} // namespace

TEST_F(SettingsSession, TheStartTakesTheReportFontByItsIndex) {
    const QStringList fonts = QFontDatabase::families();
    ASSERT_GT(fonts.size(), 1);
    TheSettings().PokPriv = false;
    TheSettings().IspolZvuk = false;
    TheSettings().ShriftOtch = 1;
    SaveDataFile(false);
    ResetAll();
    ASSERT_EQ(ReportFontName(), QStringLiteral("MS Sans Serif"));
    Start();
    EXPECT_EQ(ReportFontName(), fonts[1].trimmed());
}

// A save after changing only the establishment's name writes that name and
// changes nothing else, also after the next start: the ban on working without
// the server stays on, and the kitchen columns keep the widths the cook gave
// them (a sample column grown to its head or to its bounds is not a choice).
TEST_F(SettingsSession, ASaveChangesOnlyWhatThePageChanged) {
    TheSettings().ShirKolK = {20, 10, 40, 35, 100, 100, 100}; // a name width below the column's least
    TheSettings().ShirPanK = 60;                              // a panel narrower than the sample can be
    WriteRestaurant();
    Start();
    ASSERT_TRUE(TheSettings().ZaprRabProg);
    EnterSettings();
    const auto before = Snapshot();
    W<QLineEdit>("Edit_Name_Zavd")->setText(QStringLiteral("Кафе Лютик"));
    Save();
    const QStringList changed = {"Name_Zavd: Кафе Ромашка => Кафе Лютик"};
    EXPECT_EQ(Changes(before, Snapshot()), changed);
    Save(); // and again: still nothing else
    EXPECT_EQ(Changes(before, Snapshot()), changed);
    Close();

    Start();
    EXPECT_EQ(TheSettings().Name_Zavd, QStringLiteral("Кафе Лютик"));
    EXPECT_TRUE(TheSettings().ZaprRabProg);
    const std::array<quint16, 7> widths{20, 10, 40, 35, 100, 100, 100};
    EXPECT_EQ(TheSettings().ShirKolK, widths);
    EXPECT_EQ(TheSettings().ShirPanK, 60);
    Close();
}

// After "Применить" the pages show what was taken over, also where a rule of
// the page replaced what was typed.
TEST_F(SettingsSession, ApplyShowsWhatTheRulesOfThePageKept) {
    WriteRestaurant();
    Start();
    EnterSettings();
    W<QLineEdit>("PasEdit_ParolN2")->setText(QStringLiteral("7a7")); // digits only
    SetTickedIn(form->TabSheet_Nastr, "CheckBox_Kursor", false);     // forced on without the touch screen
    SetTickedIn(form->TabSheet_Nastr, "CheckBox_ParolBron", true);   // off without its password
    W<QLineEdit>("Password_ParolBron")->clear();
    Apply();
    EXPECT_EQ(TheSettings().ParolN2, QStringLiteral("77"));
    EXPECT_EQ(W<QLineEdit>("PasEdit_ParolN2")->text(), QStringLiteral("77"));
    EXPECT_TRUE(TheSettings().Kursor);
    EXPECT_TRUE(W<QAbstractButton>("CheckBox_Kursor")->isChecked());
    EXPECT_FALSE(TheSettings().IspParolBron);
    EXPECT_FALSE(W<QAbstractButton>("CheckBox_ParolBron")->isChecked());
    Close();
}

// The history keeps the days "Максимальное количество дней" says, at every
// start: a check paid 20 days ago stays with 30 days and goes with 10.
TEST_F(SettingsSession, TheHistoryKeepsTheDaysItsSettingSays) {
    for (int days : {30, 10}) {
        SCOPED_TRACE(days);
        QFile::remove(dir.filePath("Istr.kv9"));
        WriteRestaurant();
        Start();
        auto check = std::make_unique<AListKas>();
        check->NChek = 7;
        check->Dat = ServerNow() - 20;
        TheModel().ListKasIstr.push_back(std::move(check));
        ASSERT_TRUE(SaveHistoryFile().ok());
        EnterSettings();
        W<QSpinBox>("SpinEdit_IstorZakz")->setValue(days);
        Save();
        Close();

        Start();
        EXPECT_EQ(TheSettings().IstorZakzD, days);
        EXPECT_EQ(TheModel().ListKasIstr.size(), days == 30 ? 1u : 0u);
        Close();
        Start();
        EXPECT_EQ(TheSettings().IstorZakzD, days);
        EXPECT_EQ(TheModel().ListKasIstr.size(), days == 30 ? 1u : 0u);
        Close();
    }
}

// The mouse wheel over a page scrolls it: a spin box or combo box passing
// under the pointer keeps its value; the box with the focus takes the wheel.
TEST_F(SettingsSession, TheWheelChangesOnlyTheBoxWithTheFocus) {
    WriteRestaurant();
    Start();
    EnterSettings();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    auto wheel = [](QWidget* box) {
        const QPoint at = box->rect().center();
        QWheelEvent e(QPointF(at), QPointF(box->mapToGlobal(at)), QPoint(0, 120), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &e);
    };
    auto* spin = W<QSpinBox>("SpinEdit_IstorZakz");
    auto* combo = W<QComboBox>("OfficeComboBox_lang");
    ASSERT_GE(combo->count(), 2);
    struct Case {
        const char* what;
        bool focused;
    };
    for (const Case& c : {Case{"passing under the pointer", false}, Case{"with the focus", true}}) {
        SCOPED_TRACE(c.what);
        spin->setValue(10);
        combo->setCurrentIndex(1);
        for (QWidget* box : {static_cast<QWidget*>(spin), static_cast<QWidget*>(combo)}) {
            if (c.focused)
                box->setFocus();
            else
                W<QListWidget>("LinkBar_Nastr")->setFocus();
            wheel(box);
        }
        EXPECT_EQ(spin->value() != 10, c.focused);
        EXPECT_EQ(combo->currentIndex() != 1, c.focused);
    }
    Close();
}
