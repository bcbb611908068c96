// The rules of single controls: the work-day boxes, the service charge,
// password pairs, the kitchen roles, the day-close mail, kiosk mode, the
// logging events, the fixed work mode and the enabling handlers.
#include "settings_fixture.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include "shell/kiosk.h"
#include "shell/keypad_dialog.h"
#include "shell/lang/program_texts.h"
#include <cmath>

class PageRulesTest : public SettingsFixture {};

TEST(WorkTimeText, ReadByTheRulesOfTheBox) {
    struct Case {
        const char* text;
        bool end;
        int minutes; // expected minutes of the day; 1440 = 24:00
    };
    // The start falls back to 10:00 (600) and the end to 23:00 (1380). "00:00" reads as 24:00
    // (1440) only as an end. Blanks do not stop a time from being read: "9 :3 " is 09:30. Letters,
    // 25 hours, 60 minutes and an empty box all take the fallback.
    const Case cases[] = {
        {"09:30", false, 570}, {"9 :3 ", false, 570}, {" 9:30", false, 570}, {"23:59", false, 1439},
        {"00:00", true, 1440}, {"00:00", false, 0},   {"ab:cd", false, 600}, {"", true, 1380},
        {"25:00", false, 600}, {"12:60", true, 1380},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The fallback is a day fraction: 10/24 is 10:00 and 23/24 is 23:00.
        const TDateTime fallback = c.end ? 23.0 / 24 : 10.0 / 24;
        // A day fraction times 1440, rounded, gives the minutes of the day.
        EXPECT_EQ(std::lround(ParseWorkTime(QString::fromLatin1(c.text), fallback, c.end) * 1440), c.minutes);
    }
    EXPECT_EQ(FormatWorkTime(10.0 / 24), "10:00");
    // A whole day (1.0, 24:00) is shown as 00:00.
    EXPECT_EQ(FormatWorkTime(1.0), "00:00");
}

TEST_F(PageRulesTest, WorkDayBoxesKeepAnUntouchedTimeAndReadAnEditedOne) {
    // 0.41666666 is a little short of 10/24.
    TheSettings().NachRab = 0.41666666; // not exactly 10:00
    show();
    EXPECT_EQ(edit("TimeEdit_NachRab")->text(), "10:00");
    edit("TimeEdit_KonRab")->setText("00:00");
    ASSERT_EQ(SaveSettingsFromPage(), TakeBackResult::Done);
    // The untouched start box keeps the stored value exactly, not its rounded 10:00 text.
    EXPECT_EQ(TheSettings().NachRab, 0.41666666);
    // The edited end box read as "00:00" is stored as 24:00, a whole day.
    EXPECT_EQ(TheSettings().KonRab, 1.0);
}

TEST_F(PageRulesTest, ServiceChargeRadiosSetTheModeAndTheValueRule) {
    TheSettings().NadbObsluz = true;
    TheSettings().NadbRub = 1;
    TheSettings().NadbObsluzVel = 15;
    show();
    auto* value = w<QDoubleSpinBox>("SpinEdit_NadbObsluz");
    // NadbRub 1 is percent, shown without decimals.
    EXPECT_EQ(value->decimals(), 0);
    EXPECT_TRUE(w("Radio_MetdRashObs1")->isEnabled());

    click("RadioBox_NadbRub");           // an amount: decimals above 100
    // A click on the radio changes NadbRub at once, before any save.
    EXPECT_EQ(TheSettings().NadbRub, 0); // taken over at once
    EXPECT_FALSE(w("Radio_MetdRashObs1")->isEnabled());
    value->setValue(150.5);
    EXPECT_DOUBLE_EQ(value->value(), 150.5);

    click("RadioBox_NadbProc"); // back to percent: above 100 becomes 10
    EXPECT_EQ(TheSettings().NadbRub, 1);
    // 150.5 is above 100, so going back to percent resets the value to 10.
    EXPECT_DOUBLE_EQ(value->value(), 10);

    // Per guest needs the guest count; without it the take-back stores percent.
    tick("CheckBox_Klient");
    click("RadioBox_NadbKolKl");
    // Per guest is NadbRub 2; it is only allowed while CheckBox_Klient is ticked.
    EXPECT_EQ(TheSettings().NadbRub, 2);
    tick("CheckBox_Klient", false);
    ASSERT_EQ(SaveSettingsFromPage(), TakeBackResult::Done);
    // Saved without the guest count, the mode falls back to percent (1).
    EXPECT_EQ(TheSettings().NadbRub, 1);
}

TEST_F(PageRulesTest, PasswordPairsKeepDigitsAndAnEmptyPairSwitchesOff) {
    struct Case {
        const char* first;
        const char* second;
        const char* storedFirst;
        bool on;
        bool told; // the manager is told that a password held no digit
    };
    // "12a3" keeps its digits, 123, and stays on. "abc" has no digit: it is stored empty, switched
    // off, and a message naming ParolN is shown. An empty pair switches off silently. An empty
    // first box with a second box of "x9y" stays on and stores an empty first password.
    const Case cases[] = {
        {"12a3", "", "123", true, false},
        {"abc", "", "", false, true},
        {"", "", "", false, false},
        {"", "x9y", "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        show();
        dialogs->messages.clear();
        tick("CheckBox_ParolN");
        edit("PasEdit_ParolN")->setText(QString::fromLatin1(c.first));
        edit("PasEdit_ParolN2")->setText(QString::fromLatin1(c.second));
        EXPECT_EQ(edit("PasEdit_ParolN")->echoMode(), QLineEdit::Password);
        ASSERT_EQ(SaveSettingsFromPage(), TakeBackResult::Done);
        EXPECT_EQ(TheSettings().ParolN, QString::fromLatin1(c.storedFirst));
        EXPECT_EQ(TheSettings().IspParolN, c.on);
        EXPECT_EQ(dialogs->messages.size(), c.told ? 1 : 0);
        if (c.told) {
            EXPECT_TRUE(dialogs->messages[0].text.contains("ParolN"));
        }
    }
    // The reservation password follows the same rule.
    show();
    tick("CheckBox_ParolBron");
    // "--" has no digit, so the reservation password is switched off.
    edit("Password_ParolBron")->setText("--");
    ASSERT_EQ(SaveSettingsFromPage(), TakeBackResult::Done);
    EXPECT_FALSE(TheSettings().IspParolBron);
    // The mail password is kept as typed, blanks and all.
    show();
    edit("PasswordEdit_PNParol")->setText(" s3cret ");
    ASSERT_EQ(SaveSettingsFromPage(), TakeBackResult::Done);
    EXPECT_EQ(TheSettings().PNParol, " s3cret ");
    EXPECT_EQ(edit("PasswordEdit_PNParol")->echoMode(), QLineEdit::Password);
}

TEST_F(PageRulesTest, KitchenRolesMaskShownAndTakenBack) {
    struct Case {
        quint8 mask;
        bool kitchen, bar, waiter, cashier;
    };
    // Bits: 1 kitchen, 2 bar, 4 waiter, 8 cashier. For example, 6 ticks bar and waiter, 9 ticks
    // kitchen and cashier, 31 ticks all four, and 0 ticks the kitchen.
    const Case cases[] = {{6, false, true, true, false},
                          {9, true, false, false, true},
                          {1, true, false, false, false},
                          {0, true, false, false, false},
                          {31, true, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mask));
        TheSettings().KuhnRoli = c.mask;
        show();
        EXPECT_EQ(ticked("CheckBox_Kuhn"), c.kitchen);
        EXPECT_EQ(ticked("CheckBox_Barmen"), c.bar);
        EXPECT_EQ(ticked("CheckBox_Oficent"), c.waiter);
        EXPECT_EQ(ticked("CheckBox_Kas"), c.cashier);
        ASSERT_EQ(SaveSettingsFromPage(), TakeBackResult::Done);
        // The expected mask is rebuilt from the four boxes, so 31 comes back as 15 and 0 as 1.
        EXPECT_EQ(TheSettings().KuhnRoli,
                  (c.kitchen ? 1 : 0) | (c.bar ? 2 : 0) | (c.waiter ? 4 : 0) | (c.cashier ? 8 : 0));
    }
    // No box ticked: the kitchen, and its box shows it.
    show();
    for (const char* n : {"CheckBox_Kuhn", "CheckBox_Barmen", "CheckBox_Oficent", "CheckBox_Kas"})
        tick(n, false);
    ASSERT_EQ(SaveSettingsFromPage(), TakeBackResult::Done);
    // With no box ticked the kitchen (1) is stored and its box ticked again.
    EXPECT_EQ(TheSettings().KuhnRoli, 1);
    EXPECT_TRUE(ticked("CheckBox_Kuhn"));
}

TEST_F(PageRulesTest, DayCloseMailRule) {
    struct Case {
        bool templ;
        const char* address;
        bool mailed;
        const char* kept;
    };
    // Only the first case mails. The second and fourth addresses are refused: mailing is off and
    // the address is dropped. In template mode mailing is off, but the address is kept.
    const Case cases[] = {
        {false, "boss@cafe.ru", true, "boss@cafe.ru"},
        {false, "  a@b.c ", false, ""},
        {true, "boss@cafe.ru", false, "boss@cafe.ru"},
        {false, "SUPPORT@kavio.example", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        show();
        click(c.templ ? "RadioBox_ZK2" : "RadioBox_ZK1");
        // The template file box needs the template mode, while the mail box and address need the
        // other mode.
        EXPECT_EQ(w("EditF_ZK")->isEnabled(), c.templ);
        EXPECT_EQ(w("CheckBox_OtprOtchMail")->isEnabled(), !c.templ);
        tick("CheckBox_OtprOtchMail");
        EXPECT_EQ(w("Edit_OtchMail")->isEnabled(), !c.templ);
        edit("Edit_OtchMail")->setText(QString::fromLatin1(c.address));
        ASSERT_EQ(SaveSettingsFromPage(), TakeBackResult::Done);
        EXPECT_EQ(TheSettings().OtprOtchMail, c.mailed);
        EXPECT_EQ(TheSettings().OtchMail, QString::fromLatin1(c.kept));
    }
}

TEST_F(PageRulesTest, KioskModeEnteredAndLeftOnlyOnAChange) {
    show();
    tick("CheckBox_BorderIcon");
    ASSERT_EQ(SaveSettingsFromPage(), TakeBackResult::Done);
    // Ticking the box and saving enters kiosk mode.
    EXPECT_TRUE(TheSettings().BorderIcon);
    EXPECT_TRUE(InKioskMode());
    // A second save without a change leaves kiosk mode as it is.
    ASSERT_EQ(SaveSettingsFromPage(), TakeBackResult::Done);
    EXPECT_TRUE(InKioskMode());
    tick("CheckBox_BorderIcon", false);
    ASSERT_EQ(SaveSettingsFromPage(), TakeBackResult::Done);
    EXPECT_FALSE(TheSettings().BorderIcon);
    // Unticking and saving leaves kiosk mode.
    EXPECT_FALSE(InKioskMode());
}

TEST_F(PageRulesTest, SwitchingLoggingWritesItsEventOnce) {
    show();
    tick("CheckBox_VestiLog", false);
    ASSERT_EQ(SaveSettingsFromPage(), TakeBackResult::Done);
    EXPECT_EQ(logged(LogEvent::LoggingSwitchedOff), 1);
    ASSERT_EQ(SaveSettingsFromPage(), TakeBackResult::Done);
    // A save without a change writes no second event.
    EXPECT_EQ(logged(LogEvent::LoggingSwitchedOff), 1);
    tick("CheckBox_VestiLog");
    ASSERT_EQ(SaveSettingsFromPage(), TakeBackResult::Done);
    EXPECT_EQ(logged(LogEvent::LoggingSwitchedOn), 1);
}

TEST_F(PageRulesTest, FixedWorkModeLeavesOnlyItsModeButton) {
    show();
    tick("CheckBox_RabM");
    // The work mode is fixed to mode 2.
    click("RadioBox_RabM2");
    ASSERT_EQ(SaveSettingsFromPage(), TakeBackResult::Done);
    // Fixed mode disables toolbar items 0 and 1 and leaves items 2 and 3 enabled.
    EXPECT_FALSE(form->ToolBarEx1Items[0]->isEnabled());
    EXPECT_FALSE(form->ToolBarEx1Items[1]->isEnabled());
    EXPECT_TRUE(form->ToolBarEx1Items[2]->isEnabled());
    EXPECT_TRUE(form->ToolBarEx1Items[3]->isEnabled());
    tick("CheckBox_RabM", false);
    ASSERT_EQ(SaveSettingsFromPage(), TakeBackResult::Done);
    // With fixed mode off, the first three items are enabled again.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(form->ToolBarEx1Items[i]->isEnabled());
}

TEST_F(PageRulesTest, EnablingHandlersFollowTheBoxes) {
    TheSettings().IspSensor = true;
    TheSettings().Kursor = false;
    TheSettings().CK = false;
    TheSettings().IspStopList = true;
    show();
    // Filling ran the handlers: the cursor box is usable in touch mode.
    EXPECT_TRUE(w("CheckBox_Kursor")->isEnabled());
    // CK is off at the start, so its printer button begins disabled.
    EXPECT_FALSE(w("Button_PrinterK")->isEnabled());
    // Unticking touch mode disables and ticks the cursor box; it stays shown.
    click("CheckBox_IspSensor");
    // The cursor box is disabled and ticked, and it stays on the page.
    EXPECT_FALSE(w("CheckBox_Kursor")->isEnabled());
    EXPECT_TRUE(ticked("CheckBox_Kursor"));
    // A print flag enables its printer button at once.
    click("CheckBox_CK");
    EXPECT_TRUE(w("Button_PrinterK")->isEnabled());
    // The product stop list needs network mode.
    click("RadioBox_StopListBl");
    EXPECT_FALSE(w("RadioBox_StopListProd")->isEnabled());
    EXPECT_FALSE(w("CheckBox_MinProdOtklBl")->isEnabled());
    ASSERT_EQ(SaveSettingsFromPage(), TakeBackResult::Done);
    // The forced tick of the cursor box is what gets saved.
    EXPECT_TRUE(TheSettings().Kursor);
    EXPECT_TRUE(TheSettings().CK);
}

TEST_F(PageRulesTest, AccumulativeDiscountNeedsAStep) {
    TheSettings().SkidDK = true;
    show();
    // The stored discount on shows as the second radio.
    EXPECT_TRUE(ticked("RadioBox_SkidDK2"));
    ASSERT_EQ(SaveSettingsFromPage(), TakeBackResult::Done);
    // Saved without a step, the discount is switched off and the first radio is selected.
    EXPECT_FALSE(TheSettings().SkidDK);
    EXPECT_TRUE(ticked("RadioBox_SkidDK1"));
}

TEST_F(PageRulesTest, CardHoldWindowSecondsAndPortsAreBounded) {
    show();
    EXPECT_EQ(spin("SpinEdit_ZakrDanSekDK")->maximum(), 255);
    EXPECT_EQ(spin("SpinEdit_ZakrDanSekDK")->minimum(), 1);
    EXPECT_EQ(spin("SpinEdit_PNPort")->maximum(), 65535);
    EXPECT_EQ(spin("SpinEdit_PNPort")->minimum(), 1);
    // The spin box caps 600 at its maximum, so 255 is saved.
    spin("SpinEdit_ZakrDanSekDK")->setValue(600);
    ASSERT_EQ(SaveSettingsFromPage(), TakeBackResult::Done);
    EXPECT_EQ(TheSettings().ZakrDanSekDK, 255);
}

TEST_F(PageRulesTest, TouchModeTypesNumbersOnTheKeypadAndTextsOnTheKeyboard) {
    TheSettings().IspSensor = true;
    TheSettings().EkranKL = true;
    form->show();
    show();
    auto* copies = spin("SpinEdit_KolCopChek");
    // The keypad handler presses 4 and 2, then OK, so the copies box must read 42.
    dialogs->dialogHandlers.push_back([](QDialog& d) {
        auto& pad = static_cast<TAForm7&>(d);
        pad.digitButtons[4]->click();
        pad.digitButtons[2]->click();
        pad.Button_OK->click();
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(copies->findChild<QLineEdit*>(), Qt::LeftButton);
    // Only the keypad (AForm7) opens for a number box.
    ASSERT_EQ(dialogs->dialogs.value(0), "AForm7");
    EXPECT_EQ(copies->value(), 42);

    int shown = 0;
    // The keyboard opened by the text box is only counted and then rejected.
    dialogs->dialogHandlers.push_back([&shown](QDialog&) {
        ++shown;
        return int(QDialog::Rejected);
    });
    auto* host = edit("Edit_PNHost");
    // The first tab is made current so the host box can receive the click.
    w<QTabWidget>("PageControl_Nastr")->setCurrentIndex(0);
    QTest::mouseClick(host, Qt::LeftButton);
    EXPECT_EQ(shown, 1);
    // Without touch-screen mode a tap is only a tap.
    TheSettings().IspSensor = false;
    QTest::mouseClick(copies->findChild<QLineEdit*>(), Qt::LeftButton);
    // Without touch mode the tap opens nothing, so the two earlier dialogs stay the only ones.
    EXPECT_EQ(dialogs->dialogs.size(), 2);
}

// The boxes of the pages, the staff list and the hall's table list, tapped
// as a user taps them with touch-screen mode and the keyboard option on
// (after ticking what enables them): a text box opens the keyboard, a
// password box the PIN pad.
TEST_F(PageRulesTest, TouchModeOpensTheKeyboardOrThePinPadFromTheBoxesOfThePages) {
    TheSettings().IspSensor = true;
    TheSettings().EkranKL = true;
    form->show();
    show();
    struct Case {
        const char* box;
        const char* enabledBy; // a box or group ticked first
        const char* dialog;
    };
    // Text boxes are expected to open AForm18 and password boxes AForm8; the last four boxes first
    // need their group or box ticked.
    const Case cases[] = {
        {"Edit_NadZ", nullptr, "AForm18"},
        {"Edit_FIOKientDK", nullptr, "AForm18"},
        {"Edit_NameStol", "Panel_IspDopStol", "AForm18"},
        {"Edit_FIO", "Panel_IspDanBO", "AForm18"},
        {"PasEdit_ParolA", "CheckBox_ParolA", "AForm8"},
        {"Password_ParolZakProg2", "CheckBox_ParolZakProg", "AForm8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        QLineEdit* box = edit(c.box);
        ASSERT_NE(box, nullptr);
        // The tabs that hold the box are chosen, as the user chooses them.
        for (QTabWidget* tabs : form->findChildren<QTabWidget*>())
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->isAncestorOf(box))
                    tabs->setCurrentIndex(i);
        if (c.enabledBy) {
            // A group box is checked directly; a plain box is clicked only when unticked, so a box
            // already ticked is not turned off.
            if (auto* group = root->findChild<QGroupBox*>(QString::fromLatin1(c.enabledBy)))
                group->setChecked(true);
            else if (QAbstractButton* tick = this->box(c.enabledBy); tick && !tick->isChecked())
                tick->click();
        }
        ASSERT_TRUE(box->isVisible());
        ASSERT_TRUE(box->isEnabled());
        dialogs->dialogs.clear();
        // Each dialog is rejected, and the joined dialog list must name exactly one dialog.
        dialogs->dialogHandlers.push_back([](QDialog&) { return int(QDialog::Rejected); });
        QTest::mouseClick(box, Qt::LeftButton);
        EXPECT_EQ(dialogs->dialogs.join(QLatin1Char(',')).toStdString(), c.dialog);
        dialogs->dialogHandlers.clear();
    }
}

TEST_F(PageRulesTest, WelcomePictureChooserFillsOrEmptiesItsBox) {
    TheSettings().FotoPriv = QStringLiteral("old.jpg");
    show();
    dialogs->files.push_back(dir.path() + QStringLiteral("/pictures/welcome.png"));
    w<QPushButton>("Button_FotoPriv")->click();
    EXPECT_EQ(edit("Edit_FotoPriv")->text(), dir.path() + QStringLiteral("/pictures/welcome.png"));
    // The chosen file's folder is remembered for the next choice.
    EXPECT_EQ(TheSettingsPageState().pictureFolder, dir.path() + QStringLiteral("/pictures"));
    // An empty file name acts as Cancel and empties the box.
    dialogs->files.push_back(QString()); // Cancel
    w<QPushButton>("Button_FotoPriv")->click();
    EXPECT_TRUE(edit("Edit_FotoPriv")->text().isEmpty());
    // The box follows its option.
    tick("CheckBox_PokPriv", false);
    EXPECT_FALSE(w("Edit_FotoPriv")->isEnabled());
    EXPECT_FALSE(w("Button_FotoPriv")->isEnabled());
}

TEST_F(PageRulesTest, BoxesEnableTheControlsTheyGovern) {
    // All governing boxes start unticked. The other settings meet what some governed controls also
    // need: the register on for the ignore box, and the notes on for the change colour.
    TheSettings().IspFotoBl = TheSettings().IspFontUmoltK = TheSettings().KolonPorc = TheSettings().KolonIzm =
        TheSettings().OtprOtchMail = false;
    TheSettings().ZK2 = false;
    TheSettings().IspFisReg = true;
    TheSettings().RazrIgnorFisReg = false;
    TheSettings().BPrimK = true;
    TheSettings().TabelVrem = false;
    TheSettings().UmenRazmSriftB = false;
    TheSettings().IspDopStol = true; // the group of the table options
    show();
    const struct {
        const char* box;
        const char* governed;
        bool enabledWhenTicked;
    } cases[] = {
        {"CheckBox_IspFotoBl", "CheckBox_IspFotoBl_Naim", true},
        {"Check_IspFontUmoltK", "Button_ShrKuh", false}, // the default font needs no font buttons
        {"Check_IspFontUmoltK", "Button_ShrKuhZ", false},
        {"CheckBox_KolonPorc", "RadioBox_KolonPorc2", true},
        {"CheckBox_KolonIzm", "CheckBox_BPrimK", true},
        {"CheckBox_KolonIzm", "ColorButton_IzmenK", true}, // with the notes ticked
        {"CheckBox_OtprOtchMail", "Edit_OtchMail", true},
        {"Check_RazrIgnorFisReg", "Check_IgnorFisReg", true},
        {"Check_TabelVrem", "Spin_TabelVremI", true}, // local mode
        {"Check_TabelVrem", "Label_TabelVremI", true},
        {"Check_UmenRazmSriftB", "SpinEdit_UmenRazmSrift", true},
        {"Check_UmenRazmSriftB", "Label_UmenRazmSrift", true},
    };
    // Each box is clicked twice, so it ends as it began; the cases that share a box rely on that.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        SCOPED_TRACE(c.governed);
        // The boxes start unticked, so at fill time each governed control is in its unticked
        // state.
        EXPECT_EQ(w(c.governed)->isEnabled(), !c.enabledWhenTicked) << "as the page was filled";
        click(c.box);
        EXPECT_EQ(w(c.governed)->isEnabled(), c.enabledWhenTicked);
        click(c.box);
        EXPECT_EQ(w(c.governed)->isEnabled(), !c.enabledWhenTicked);
    }
}

TEST_F(PageRulesTest, TheSchemeButtonOpensTheHallSchemeForArranging) {
    TheSettings().PokStoli = true;
    show();
    auto* button = w<QPushButton>("Button_PokStoli");
    ASSERT_TRUE(button->isEnabled());
    // The button turns on scheme edit mode, switches to the scheme page and marks the layout as
    // changed.
    button->click();
    EXPECT_TRUE(TheHallState().SchemeEditMode);
    EXPECT_EQ(form->PageControl1->currentIndex(), int(TAForm1::PageScheme));
    EXPECT_TRUE(TheModel().PoslChanged);
}

TEST_F(PageRulesTest, TemplateButtonsKeepTheChosenFileOnlyInTheProgramFolder) {
    QTemporaryDir elsewhere;
    // Two files with the same name, one in the program folder and one elsewhere.
    for (const QString& path : {dir.filePath("check.fr3"), elsewhere.filePath("check.fr3")}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    TheSettings().ZK2 = true; // the day close by its own template
    show();
    const std::pair<const char*, const char*> buttons[] = {
        {"Button_Fail_Kl", "EditF_Kl"},       {"Button_Fail_Dost", "EditF_Dost"},
        {"Button_Fail_Ost", "EditF_Ost"},     {"Button_Fail_ZK", "EditF_ZK"},
        {"Button_Fail_Cenik", "EditF_Cenik"}, {"Button_Fail_VozvraTov", "EditF_VozvraTov"},
    };
    for (const auto& [button, box] : buttons) {
        SCOPED_TRACE(button);
        edit(box)->clear();
        ASSERT_TRUE(w<QPushButton>(button)->isEnabled());
        dialogs->messages.clear();
        dialogs->files.push_back(elsewhere.filePath("check.fr3"));
        w<QPushButton>(button)->click();
        // A file outside the program folder is refused, and the box stays empty.
        EXPECT_TRUE(edit(box)->text().isEmpty());
        EXPECT_EQ(dialogs->messages.size(), 1); // the user is told why
        dialogs->files.push_back(dir.filePath("check.fr3"));
        w<QPushButton>(button)->click();
        // A file in the program folder is kept by its bare name.
        EXPECT_EQ(edit(box)->text(), "check.fr3");
    }
}

TEST_F(PageRulesTest, ControlsOfFeaturesOnceNotBuiltAreLive) {
    TheSettings().IspDK = TheSettings().TabelVrem = true;
    show();
    // The tooltip of a control whose feature the program did not have yet.
    const QString why = QStringLiteral("Этой возможности в программе пока нет.");
    // The card holders and the camera of their photo: the photo button
    // follows the camera box.
    for (const char* name : {"Button_AddKlientDK", "Button_RedKlientDK", "Button_UdalKlientDK", "Check_VklKamera"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(w(name)->isEnabled());
        // None of these controls may carry the not-yet-built tooltip.
        EXPECT_NE(w(name)->toolTip(), why);
    }
    EXPECT_FALSE(w<QCheckBox>("Check_VklKamera")->isChecked());
    // The photo button stays disabled while the camera box is unticked.
    EXPECT_FALSE(w("Button_FotoSKam")->isEnabled());
    EXPECT_NE(w("Button_FotoSKam")->toolTip(), why);
    // The type list's price tags and dish import.
    for (const char* name : {"Cenniki_Tip", "Import_E"}) {
        SCOPED_TRACE(name);
        auto* action = form->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->isEnabled());
        EXPECT_NE(action->toolTip(), why);
    }
    // The reports bar: the card report and the time-sheet report.
    auto* bar = form->findChild<QListWidget*>(QStringLiteral("LinkBar_FasReport"));
    ASSERT_NE(bar, nullptr);
    // Both report items are found by their UI line text, exactly once each, and must be enabled.
    for (int line : {881, 1438}) {
        const QList<QListWidgetItem*> items = bar->findItems(UiLine(line), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << line;
        EXPECT_TRUE(items[0]->flags() & Qt::ItemIsEnabled) << line;
        EXPECT_NE(items[0]->toolTip(), why) << line;
    }
}

TEST_F(PageRulesTest, DatesReadAsTheProgramWritesThem) {
    show();
    for (const char* name : {"DateEdit_PokZD", "DateEdit_DRKientDK"}) {
        auto* day = w<QDateEdit>(name);
        day->setDate(QDate(2026, 12, 14));
        // Dates show as day.month.year with dots.
        EXPECT_EQ(day->text(), "14.12.2026") << name;
    }
}

TEST_F(PageRulesTest, ControlsGreyedByAnOptionNameTheOptionAndItsPage) {
    TheSettings().IspDanBO = false;
    TheSettings().SpisKuh = false;
    TheSettings().RazrIzyt_Deneg = false;
    show();
    const QString why = ProgramText(ProgramTextId::EnabledByOption);
    const struct {
        const char* control;
        const char* option;
        int optionLine, pageLine;
    } cases[] = {{"StaffPanel", "Panel_IspDanBO", 182, 197}, {"ListViewKuh", "Panel_SpisKuh", 490, 307}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        EXPECT_FALSE(w(c.control)->isEnabled());
        // While disabled, the tooltip names the option and the page where it is found.
        EXPECT_EQ(w(c.control)->toolTip(), why.arg(UiLine(c.optionLine), UiLine(c.pageLine)));
        tick(c.option);
        EXPECT_TRUE(w(c.control)->isEnabled());
        // Once the option is ticked, the control is enabled and its tooltip is cleared.
        EXPECT_TRUE(w(c.control)->toolTip().isEmpty());
    }
    // Cash in and out in the cash desk.
    EnterCashMode(false);
    for (const char* name : {"Izyat_DenegSredstv", "Vnesen_DenegSredstv"}) {
        QWidget* b = form->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        EXPECT_FALSE(b->isEnabled()) << name;
        // UI line 1024: "Разрешить изъятие денег до…", UI line 209: "Администратор"
        EXPECT_EQ(b->toolTip(), why.arg(UiLine(1024), UiLine(209))) << name;
    }
}
