/*
 * Checks the shell's password gates through the fixture's scripted dialogs. It covers AccessDenied
 * against two stored codes via the password prompt, the staff-card dialog or the touch pin pad. It
 * also covers how a welcome-page code picks a work mode and how a click enters it, and the
 * settings gate with its own codes or the installation's service code. The remaining tests cover
 * the window title and how password check boxes enable settings fields. Each case queues a prompt
 * answer in dialogs->inputs before the call, with nullopt meaning cancelled.
 */
#include "shell/access/access_fixture.h"

#include "admin/settings/password_boxes.h"
#include "shell/pin_pad_dialog.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>

namespace {

// Adds nothing to the fixture; the name only groups these tests.
class AccessDeniedTest : public AccessFixture {};

// One row of the two-code table: on is AccessDenied's first argument, code1 and code2 the stored
// codes, denied the expected result and pin what PinCode must hold afterwards.
struct DeniedCase {
    const char* label;
    bool on;
    const char* code1;
    const char* code2;
    std::optional<QString> typed; // the password prompt's answer; nullopt: cancelled
    bool denied;
    const char* pin; // PinCode afterwards
};

TEST_F(AccessDeniedTest, TypedPasswordsAgainstTwoCodes) {
    // Only the digits of an entry are compared: "1a-2b 3" becomes 123 and matches. An entry with
    // no digits left never matches, not even two empty codes. PinCode gets those digits whether or
    // not they match, so "12a" typed against a stored "12a" leaves 12 and is denied.
    const DeniedCase cases[] = {
        {"flag off: allowed, nothing asked", false, "1", "2", std::nullopt, false, ""},
        {"first code", true, "123", "456", QString("123"), false, "123"},
        {"second code", true, "123", "456", QString("456"), false, "456"},
        {"only the digits of a mixed entry", true, "123", "", QString("1a-2b 3"), false, "123"},
        {"wrong code", true, "123", "456", QString("124"), true, "124"},
        {"both codes empty, empty entry", true, "", "", QString(""), true, ""},
        {"both codes empty, any entry", true, "", "", QString("123"), true, "123"},
        {"empty entry never matches", true, "", "7", QString("abc"), true, ""},
        {"cancelled", true, "123", "", std::nullopt, true, ""},
        {"letters in the stored code cannot be typed", true, "12a", "", QString("12a"), true, "12"},
    };
    for (const DeniedCase& c : cases) {
        // Drops the previous row's prompts and answers so the prompt count below belongs to this
        // row alone.
        dialogs->prompts.clear();
        dialogs->inputs.clear();
        dialogs->inputs.push_back(c.typed);
        // Seeds PinCode with a value no row expects, so each pin check proves AccessDenied wrote
        // it, including an empty string on cancel.
        TheDialogExchange().PinCode = QStringLiteral("stale");
        EXPECT_EQ(AccessDenied(c.on, QString::fromLatin1(c.code1), QString::fromLatin1(c.code2)), c.denied) << c.label;
        // With the flag off nothing is asked; with it on, exactly one prompt.
        EXPECT_EQ(dialogs->prompts.size(), c.on ? 1 : 0) << c.label;
        // PinCode is checked only for rows that asked for a code.
        if (c.on) {
            EXPECT_EQ(TheDialogExchange().PinCode, QString::fromLatin1(c.pin)) << c.label;
        }
    }
}

// With IspPaswPK set, the code comes from the staff-card dialog instead of the password prompt.
// The stored code is upper-cased before comparing, so a card read as "AB12" matches a stored
// "ab12", while a lower-case reading and an empty card are denied.
TEST_F(AccessDeniedTest, StaffCardCodesAreComparedWithTheStoredCodeInCapitals) {
    TheSettings().IspPaswPK = true;
    QString card;
    int opened = 0;
    // Counts each opening, checks the dialog is opened with DialogMode 0, and hands back this
    // row's card through PinCode.
    FakeStaffCardDialog staffCard([&] {
        ++opened;
        EXPECT_EQ(TheDialogExchange().DialogMode, 0);
        TheDialogExchange().PinCode = card;
    });
    InstallStaffCardDialog(&staffCard);
    const struct {
        const char* card;
        const char* stored;
        bool denied;
    } cases[] = {
        {"04031551000000", "04031551000000", false},
        {"AB12", "ab12", false}, // stored in small letters, read in capitals
        {"ab12", "ab12", true},  // read in small letters: never matches letters
        {"", "", true},
    };
    for (const auto& c : cases) {
        card = QString::fromLatin1(c.card);
        EXPECT_EQ(AccessDenied(true, QString::fromLatin1(c.stored), QString()), c.denied) << c.card;
    }
    // One opening per row: four rows, four openings.
    EXPECT_EQ(opened, 4);
    EXPECT_TRUE(dialogs->prompts.isEmpty()); // no password prompt with staff cards
    // Uninstalls the fake before the local staffCard goes out of scope.
    InstallStaffCardDialog(nullptr);
}

// With IspSensor set, the code is typed on the TAForm8 pin pad, one handler per call.
TEST_F(AccessDeniedTest, TouchModeUsesThePinPad) {
    TheSettings().IspSensor = true;
    // Stale DialogText2; the first handler then expects the pad's EditVCh field to be empty.
    TheDialogExchange().DialogText2 = QStringLiteral("leftover");
    dialogs->dialogHandlers.push_back([](QDialog& d) {
        auto& pad = static_cast<TAForm8&>(d);
        EXPECT_TRUE(pad.EditVCh->text().isEmpty()); // an empty prompt
        // Digit buttons 4 and 2 then Enter give 42, the second stored code, so the first call is
        // allowed; the second handler cancels, so that call is denied.
        pad.digitButtons[4]->click();
        pad.digitButtons[2]->click();
        pad.Button_Enter->click();
        return d.result();
    });
    dialogs->dialogHandlers.push_back([](QDialog& d) {
        static_cast<TAForm8&>(d).Button_Cancel->click();
        return d.result();
    });
    EXPECT_FALSE(AccessDenied(true, QStringLiteral("9"), QStringLiteral("42")));
    EXPECT_TRUE(AccessDenied(true, QStringLiteral("9"), QStringLiteral("42")));
    // Both calls opened the pad, recorded by its name.
    EXPECT_EQ(dialogs->dialogs, (QStringList{"AForm8", "AForm8"}));
}

// An empty code gives -1. Each of the three stored codes and their second codes gives its own
// mode. The 13-character ServiceCode also opens the settings, but its first 12 characters or any
// unknown code give the hall.
TEST_F(AccessDeniedTest, WelcomePageCodeChoosesTheMode) {
    TheSettings().ParolA = "111";
    TheSettings().ParolA2 = "112";
    TheSettings().ParolZ = "222";
    TheSettings().ParolZ2 = "111"; // equal to a back-office code: the cash desk wins
    TheSettings().ParolN = "333";
    // An empty second settings code must not let an empty entry open the settings: the first row
    // expects -1.
    TheSettings().ParolN2 = "";
    const QString service = ServiceCode();
    // The length is fixed here, so left(12) below is always a strict prefix that must fail.
    ASSERT_EQ(service.size(), 13);
    const struct {
        QString code;
        int mode;
    } cases[] = {
        {"", -1},
        {"112", ModeBackOffice},
        {"111", ModeCashDesk},
        {"222", ModeCashDesk},
        {"333", ModeSettings},
        {service, ModeSettings},
        {"999", ModeHall},
        {service.left(12), ModeHall},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WelcomeModeForCode(c.code), c.mode) << c.code.toStdString();

    // The code is this installation's own: another one does not open the settings.
    EXPECT_EQ(WelcomeModeForCode(QStringLiteral("1234567890123") == service ? QStringLiteral("1234567890124")
                                                                            : QStringLiteral("1234567890123")),
              ModeHall);
}

// A welcome-page click asks for a code only when IspParolA, IspParolZ and IspParolN are all on;
// otherwise it goes straight to the hall. A cancel or an entry without digits keeps the welcome
// page and hall mode. Any other code sets both the page and WorkMode, and an unknown code such as
// "5" lands in the hall.
TEST_F(AccessDeniedTest, WelcomePageClickEntersTheChosenMode) {
    TheSettings().ParolA = "111";
    TheSettings().ParolZ = "222";
    TheSettings().ParolN = "333";
    const QString service = ServiceCode();
    struct Case {
        bool allThree;
        std::optional<QString> typed;
        int page;
        int workMode;
    };
    const Case cases[] = {
        {false, std::nullopt, TAForm1::PageHall, ModeHall},     // not all on: the hall, nothing asked
        {true, std::nullopt, TAForm1::PageWelcome, ModeHall},   // cancelled: the welcome page stays
        {true, QString("abc"), TAForm1::PageWelcome, ModeHall}, // no digits: the same
        {true, QString("111"), TAForm1::PageBackOffice, ModeBackOffice},
        {true, QString("222"), TAForm1::PageCashDesk, ModeCashDesk},
        {true, QString("333"), TAForm1::PageSettings, ModeSettings},
        {true, service, TAForm1::PageSettings, ModeSettings},
        {true, QString("5"), TAForm1::PageHall, ModeHall},
    };
    for (const Case& c : cases) {
        // Each row starts again from hall mode on the welcome page, since the previous row may
        // have moved both.
        TheSettings().WorkMode = ModeHall;
        TheSettings().IspParolA = TheSettings().IspParolZ = true;
        TheSettings().IspParolN = c.allThree;
        form->PageControl1->setCurrentIndex(TAForm1::PageWelcome);
        dialogs->prompts.clear();
        dialogs->inputs.clear();
        dialogs->inputs.push_back(c.typed);
        emit form->welcomeClicked();
        EXPECT_EQ(page(), c.page) << (c.typed ? c.typed->toStdString() : "cancel");
        EXPECT_EQ(TheSettings().WorkMode, c.workMode);
        EXPECT_EQ(dialogs->prompts.size(), c.allThree ? 1 : 0); // the mode is entered without asking again
    }
}

// SettingsAccessDenied(false) skips the check. With true, it asks once and accepts ParolN, ParolN2
// or the service code, and denies any other entry, a cancel or an empty entry.
TEST_F(AccessDeniedTest, SettingsOpenWithTheirCodesOrTheServiceCode) {
    TheSettings().IspParolN = true;
    TheSettings().ParolN = "333";
    TheSettings().ParolN2 = "334";
    const QString service = ServiceCode();
    const struct {
        bool check;
        std::optional<QString> typed;
        bool denied;
    } cases[] = {
        {false, std::nullopt, false}, {true, QString("333"), false}, {true, QString("334"), false},
        {true, service, false},       {true, QString("335"), true},  {true, std::nullopt, true},
        {true, QString(""), true},
    };
    for (const auto& c : cases) {
        // Only the answers are reset; prompts pile up, as the loop does not check them.
        dialogs->inputs.clear();
        dialogs->inputs.push_back(c.typed);
        EXPECT_EQ(SettingsAccessDenied(c.check), c.denied) << (c.typed ? c.typed->toStdString() : "-");
    }
    // With the settings password off nothing is asked.
    TheSettings().IspParolN = false;
    // Cleared so the emptiness check below covers only this last call.
    dialogs->prompts.clear();
    EXPECT_FALSE(SettingsAccessDenied(true));
    EXPECT_TRUE(dialogs->prompts.isEmpty());
}

// SetAppTitle appends " - " and Name_Zavd to the program name when a name is set. The window title
// carries one leading space that the display name lacks.
TEST_F(AccessDeniedTest, AppTitleNamesTheEstablishment) {
    SetAppTitle();
    EXPECT_EQ(form->windowTitle(), QStringLiteral(" Kavio 2.09"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Kavio 2.09"));
    TheSettings().Name_Zavd = QStringLiteral("Кафе Лето");
    SetAppTitle();
    EXPECT_EQ(form->windowTitle(), QStringLiteral(" Kavio 2.09 - Кафе Лето"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Kavio 2.09 - Кафе Лето"));
}

// Widgets on a bare page are found by object name. ApplyPasswordCheckBoxes sets the starting
// enabled state from the boxes, and ConnectPasswordCheckBoxes makes later toggles update their
// fields.
TEST_F(AccessDeniedTest, PasswordCheckBoxesEnableTheirFields) {
    QWidget page;
    auto box = [&](const char* name) {
        auto* b = new QCheckBox(&page);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    auto edit = [&](const char* name) {
        auto* e = new QLineEdit(&page);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    QCheckBox* a = box("CheckBox_ParolA");
    QLineEdit* a1 = edit("PasEdit_ParolA");
    QLineEdit* a2 = edit("PasEdit_ParolA2");
    QCheckBox* pet = box("CheckBox_ParolPetChek");
    // Created only so the page has this field; its state is not checked.
    edit("Password_ParolPetChek");
    QCheckBox* second = box("CheckBox_VtorPechParol");
    QCheckBox* ignor = box("Check_IgnorFisReg");
    QCheckBox* fis = box("Check_IspFisReg");
    QLineEdit* ig1 = edit("Password_IgnorFisReg");
    QCheckBox* prog = box("CheckBox_ParolZakProg");
    QCheckBox* cards = box("CheckBox_IspPaswPK");
    QLineEdit* prog1 = edit("Password_ParolZakProg");

    // Every box starts unchecked, so every dependent field listed below starts disabled.
    ApplyPasswordCheckBoxes(&page);
    for (QWidget* w : std::initializer_list<QWidget*>{a1, a2, second, ig1, prog1})
        EXPECT_FALSE(w->isEnabled());
    ConnectPasswordCheckBoxes(&page);
    a->setChecked(true);
    EXPECT_TRUE(a1->isEnabled());
    EXPECT_TRUE(a2->isEnabled());
    pet->setChecked(true);
    EXPECT_TRUE(second->isEnabled());
    ignor->setChecked(true);
    EXPECT_FALSE(ig1->isEnabled()); // only while the fiscal register is on too
    fis->setChecked(true);
    EXPECT_TRUE(ig1->isEnabled());
    fis->setChecked(false);
    EXPECT_FALSE(ig1->isEnabled());
    prog->setChecked(true);
    // Disabled by hand after the closing-password box enabled it, so the check below proves the
    // staff-card toggle re-ran that handler.
    prog1->setEnabled(false);
    cards->setChecked(true); // the staff-card box runs the closing password's handler
    EXPECT_TRUE(prog1->isEnabled());
}

} // namespace
