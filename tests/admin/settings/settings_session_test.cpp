// The settings in the real main window: entered behind the settings
// password, a value changed on each page, saved with the save button; after
// a close and a new start every value is there.
#include "admin/settings/settings_controls.h"
#include "admin/settings/settings_page.h"
#include "core/model/model.h"
#include "core/base/paths.h"
#include "core/settings/settings.h"
#include "core/storage/datafile.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "platform/report/report_font.h"
#include "shell/access.h"
#include "shell/main_window.h"
#include "support/reset_state.h"
#include "hall/waiter_login.h"

#include <QAction>
#include <QDir>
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
