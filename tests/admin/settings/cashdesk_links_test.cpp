// What the settings pages reach of the cash desk (template designer, the
// drivers' setup dialogs, the enabling of the device controls) and the
// camera list of the photo log.
#include "shell/lang/program_texts.h"
#include "settings_fixture.h"

#include "cashdesk/cashdesk_services.h"
#include "cashdesk/printing/report_components.h"
#include "shell/services.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>

namespace {

// Records the cash desk's setup calls without opening anything: boxes counts deviceBoxesClicked,
// and calls holds one entry per designer or driver request.
class RecordingSetup : public CashdeskSetup {
public:
    void deviceBoxesClicked(const DeviceControls&) override { ++boxes; }
    void openTemplateDesigner(const QString& component) override { calls << "designer " + component; }
    void setUpFiscalRegister() override { calls << "register"; }
    void setUpCardTerminal() override { calls << "terminal"; }
    void setUpCustomerDisplay() override { calls << "display"; }
    QStringList calls;
    int boxes = 0;
};

class CashdeskLinks : public SettingsFixture {
protected:
    // The real setup is put back because a test may install a RecordingSetup that lives on its own
    // stack and dies with the test.
    void TearDown() override {
        InstallCashdeskSetup(&TheCashdeskSetup());
        SettingsFixture::TearDown();
    }
    // Every device option is turned on so that each designer and driver button is enabled.
    void useEveryDevice() {
        Settings& s = TheSettings();
        s.IspFisReg = true;
        s.IspDispPok = true;
        s.IspSposOpl = true;
        s.IspPayCARD = true;
        s.ZK2 = 1; // the day-close report from a template
    }
};

TEST_F(CashdeskLinks, EveryDesignerAndDriverButtonReachesItsPartOfTheCashDesk) {
    RecordingSetup setup;
    InstallCashdeskSetup(&setup);
    useEveryDevice();
    show();
    const std::pair<const char*, const char*> cases[] = {
        {"Button_Disin_Kl", "designer frxReport_ChekZal"},
        {"Button_Disin_Dost", "designer frxReport_ChekDost"},
        {"Button_Disin_Ost", "designer frxReport_ChekKuh"},
        {"Button_Disin_ZK", "designer frxReport_ZakitKassi"},
        {"Button_Disin_Cenik", "designer frxReport_Cenniki"},
        {"Button_Disin_VozvraTov", "designer frxReport_VozvrTov"},
        {"Button_NastrDriver", "register"},
        {"Button_PayCARD", "terminal"},
        {"Button_NastrDriverDP", "display"},
    };
    // Each button must be enabled and make exactly one call, naming its report component or its
    // driver.
    for (const auto& [button, expected] : cases) {
        setup.calls.clear();
        auto* b = w<QPushButton>(button);
        ASSERT_TRUE(b);
        EXPECT_TRUE(b->isEnabled()) << button;
        b->click();
        EXPECT_EQ(setup.calls, QStringList{QString::fromLatin1(expected)}) << button;
    }
    // The use boxes of the devices ask the cash desk to enable their controls.
    const int before = setup.boxes;
    // Each of the three device boxes makes one deviceBoxesClicked call.
    for (const char* name : {"Check_IspFisReg", "Check_RazrIgnorFisReg", "Check_IspDispPok"})
        click(name);
    EXPECT_EQ(setup.boxes, before + 3);
}

TEST_F(CashdeskLinks, TheRealCashDeskOpensTheDesignerAndFollowsTheDeviceBoxes) {
    InstallCashdeskSetup(&TheCashdeskSetup());
    useEveryDevice();
    // The display is off at the start, so its driver button begins disabled while the register's
    // is enabled.
    TheSettings().IspDispPok = false;
    show();
    // The display's controls follow its box; the register's its own.
    EXPECT_FALSE(w("Button_NastrDriverDP")->isEnabled());
    EXPECT_TRUE(w("Button_NastrDriver")->isEnabled());
    click("Check_IspDispPok");
    EXPECT_TRUE(w("Button_NastrDriverDP")->isEnabled());
    // The register box starts ticked, so this click turns it off.
    click("Check_IspFisReg");
    EXPECT_FALSE(w("Button_NastrDriver")->isEnabled());

    // The designer opens on the client check's layout; Cancel keeps it.
    Report* check = TheReportComponents().report(QStringLiteral("frxReport_ChekZal"));
    ASSERT_TRUE(check);
    const int pages = int(check->layout().pages.size());
    // The handler answers the designer like Cancel; the report's page count is compared before and
    // after the click.
    dialogs->dialogHandlers.push_back([](QDialog& d) {
        EXPECT_EQ(d.objectName(), "ReportDesigner");
        return int(QDialog::Rejected);
    });
    w<QPushButton>("Button_Disin_Kl")->click();
    EXPECT_EQ(dialogs->dialogs, QStringList{"ReportDesigner"});
    EXPECT_EQ(int(check->layout().pages.size()), pages);

    // Without a driver (the display was off at the start) the setup button
    // says that the display comes with the next start.
    w<QPushButton>("Button_NastrDriverDP")->click();
    ASSERT_FALSE(dialogs->messages.isEmpty());
    // The message text is compared trimmed.
    EXPECT_EQ(dialogs->messages.back().text.trimmed(), ProgramText(ProgramTextId::DeviceAfterRestart).arg("line 1442"));
}

TEST_F(CashdeskLinks, TheDeviceBoxesOfTheCheckAndHallPagesEnableTheirControlsOnEveryPage) {
    InstallCashdeskSetup(&TheCashdeskSetup());
    Settings& s = TheSettings();
    s.IspFisReg = s.RazrIgnorFisReg = s.IspDispPok = false;
    show();
    struct Case {
        bool isp, razr, disp;
    };
    // The ignore permission stays ticked while the register is off.
    for (const Case& c : {Case{true, false, false}, Case{true, true, true}, Case{false, true, true},
                          Case{true, true, false}, Case{true, false, false}}) {
        // Only boxes whose state differs from the case are clicked, so each click toggles and the
        // handlers always run.
        for (const auto& [name, on] : {std::pair{"Check_IspFisReg", c.isp}, std::pair{"Check_RazrIgnorFisReg", c.razr},
                                       std::pair{"Check_IspDispPok", c.disp}})
            if (ticked(name) != on)
                click(name);
        // Check_RazrIgnorFisReg follows the register box, while Check_IgnorFisReg needs both the
        // register and that permission. In the case after the register is turned back on, the
        // permission is still ticked, so the ignore box is enabled without a click.
        const std::pair<const char*, bool> expected[] = {
            {"Button_NastrDriver", c.isp},    {"Radio_VibFisReg0", c.isp},
            {"Radio_VibFisReg1", c.isp},      {"CheckBox_PechFisRegKasir", c.isp},
            {"Check_RazrIgnorFisReg", c.isp}, {"Check_IgnorFisReg", c.isp && c.razr}, // the Administrator page
            {"Radio_VibDispPok0", c.disp},    {"Radio_VibDispPok1", c.disp},
            {"Button_NastrDriverDP", c.disp},
        };
        for (const auto& [name, on] : expected)
            EXPECT_EQ(w(name)->isEnabled(), on) << name << " " << c.isp << c.razr << c.disp;
    }
}

TEST_F(CashdeskLinks, CameraListShowsTheVideoInputsAndKeepsTheStoredCamera) {
    struct Case {
        QStringList attached;
        QString stored;
        QStringList listed;
        QString shown;
    };
    // A stored camera that is attached is selected in place; a stored camera that is not attached
    // is added after the inputs and selected; with nothing attached and nothing stored the list is
    // empty.
    const Case cases[] = {
        {{"USB Camera", "Integrated Webcam"},
         "Integrated Webcam",
         {"USB Camera", "Integrated Webcam"},
         "Integrated Webcam"},
        {{"USB Camera"}, "Old Camera", {"USB Camera", "Old Camera"}, "Old Camera"}, // not attached now: still kept
        {{}, "", {}, ""},
    };
    for (const Case& c : cases) {
        camera->names = c.attached;
        TheSettings().FotoLogKamera = c.stored;
        show();
        auto* list = w<QComboBox>("ComboBox_FotoLogKamera");
        QStringList listed;
        for (int i = 0; i < list->count(); ++i)
            listed << list->itemText(i);
        EXPECT_EQ(listed, c.listed) << c.stored.toStdString();
        // A current index of -1 counts as nothing shown.
        EXPECT_EQ(list->currentIndex() >= 0 ? list->currentText() : QString(), c.shown);
    }
}

} // namespace
