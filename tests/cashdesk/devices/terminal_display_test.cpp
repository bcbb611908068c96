// The bank-card terminal's authorisation, the customer display's lines and
// writes, the drivers' creation at first show and the settings pages.
#include "shell/lang/program_texts.h"
#include "device_test_base.h"
#include "core/text/ui_line_ids.h"

#include "cashdesk/devices/card_terminal.h"
#include "cashdesk/devices/customer_display.h"
#include "cashdesk/devices/fiscal_register.h"
#include "shell/services.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QLineEdit>

// Each test gets a recording device in the card-terminal driver slot, set up after the currency
// code, so the "Currency=643" entries expected in the terminal log come from this setting.
class TerminalTest : public DeviceTestBase {
protected:
    void SetUp() override {
        DeviceTestBase::SetUp();
        // The code is written to the terminal as it stands, as in the "Currency=643" log entry.
        TheSettings().KodVal = "643";
        // The returned pointer is how the tests script the terminal's answers and read back the
        // log of property writes ("Name=value") and method calls (the bare name).
        terminal = Install(TheDeviceDrivers().PayCardDriver, "AddIn.PayCARD");
    }
    RecordingDevice* terminal = nullptr;
};

// The table pins exact codes rather than ranges. Preparation codes -1 and -9999 stop the payment
// before authorisation, while -5, -10000 and 3 let it go on. Authorisation codes 0, 7 and -10000
// to -10999 are accepted, while -9999, -11000 and -1 are declined.
TEST_F(TerminalTest, PreparationAndAuthorisationCodes) {
    struct Case {
        int prepare;
        int authorise;
        bool ok;
        // When false, the log ends after the preparation's ResultDescription and only one event is
        // kept.
        bool authorised;     // the authorisation was called
        const char* message; // nullptr: none
    };
    const std::vector<Case> cases = {
        {0, 0, true, true, nullptr},
        {-5, 0, true, true, nullptr},
        {-1, 0, false, false, "Событие ПС: нет связи"},
        {-9999, 0, false, false, "Событие ПС: нет связи"},
        {-10000, 0, true, true, nullptr},
        {3, 0, true, true, nullptr},
        {0, 7, true, true, nullptr},
        {0, -10000, true, true, nullptr},
        {0, -10500, true, true, nullptr},
        {0, -10999, true, true, nullptr},
        {0, -9999, false, true, "Оплата не прошла"},
        {0, -11000, false, true, "Оплата не прошла"},
        {0, -1, false, true, "Оплата не прошла"},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh fixture and is torn down at the end of the loop, so the
        // exact log, message and event lists below hold only that case's calls.
        SetUp();
        terminal->script("PrepareOnLineAuthorization", {c.prepare});
        terminal->script("OnLineAuthorization", {c.authorise});
        // The two descriptions are handed out in call order. The preparation reads "нет связи" and
        // the authorisation reads "ответ банка". That is why a failed preparation's message ends
        // in "нет связи" and event 0 always carries that text.
        terminal->script("ResultDescription", {"нет связи", "ответ банка"});
        // A sale of 350.5 for order 77. The 77 comes back as the event's id, and 350.5 is written
        // as "Sum=350.5".
        EXPECT_EQ(AutorizacPC(true, 350.5, 77), c.ok) << c.prepare << " " << c.authorise;
        // "OperationType=0" marks a sale. Preparation and its description are always logged,
        // whatever the codes.
        QStringList expected = {"OperationType=0", "PrepareOnLineAuthorization", "ResultDescription"};
        if (c.authorised)
            expected << "Currency=643"
                     << "Sum=350.5"
                     << "OnLineAuthorization"
                     << "ResultDescription";
        EXPECT_EQ(terminal->log, expected) << c.prepare << " " << c.authorise;
        if (c.message)
            EXPECT_EQ(Messages(), QStringList{c.message}) << c.prepare << " " << c.authorise;
        else
            EXPECT_TRUE(Messages().isEmpty()) << c.prepare << " " << c.authorise;
        // Every answer of the terminal is kept as event 86 of the order.
        ASSERT_EQ(events.size(), c.authorised ? 2u : 1u);
        // Event 0 is the preparation's answer. The authorisation's answer, when there is one, is
        // event 1.
        EXPECT_EQ(events[0].code, 86); // LogEvent::CardTerminalAnswer
        EXPECT_EQ(events[0].table, 9); // LogTable::STOL
        EXPECT_EQ(events[0].id, 77);
        EXPECT_EQ(events[0].text, "нет связи");
        TearDown();
    }
}

// A refund's first write to the terminal is "OperationType=1", and no sale type is written at any
// point.
TEST_F(TerminalTest, RefundIsNeverSentAsASale) {
    EXPECT_TRUE(AutorizacPC(false, 100));
    EXPECT_EQ(terminal->log.value(0), "OperationType=1");
    EXPECT_FALSE(terminal->log.contains("OperationType=0"));
}

TEST_F(TerminalTest, MissingOrFailingDriverDeclinesWithTheDriverMessage) {
    // The driver here is present but throws on authorisation, which gives the "driver not
    // installed" text as the first message.
    terminal->failOn("OnLineAuthorization");
    EXPECT_FALSE(AutorizacPC(true, 100));
    // No driver object: the terminal was switched on after the start.
    TheDeviceDrivers().PayCardDriver.reset();
    // With the slot empty, authorisation declines without any driver call. Its message is the
    // restart text, which the terminal button then repeats.
    EXPECT_FALSE(AutorizacPC(true, 100));
    Button_PayCARDClick();
    // UI line 1191: "Использовать драйвер платёжного…"
    const QString restart = ProgramText(ProgramTextId::DeviceAfterRestart).arg(UiLine(1191).trimmed());
    EXPECT_EQ(Messages(), (QStringList{UiLine(UiLineId::DriverNotInstalled).trimmed(), restart, restart}));
}

class DisplayTest : public DeviceTestBase {};

TEST_F(DisplayTest, LineBuilders) {
    struct Case {
        const char* name;
        int rounding;
        bool unit;
        std::function<DisplayLines()> build;
        QString line1;
        QString line2;
    };
    const QString b(1, u' ');
    const std::vector<Case> cases = {
        {"change and cash", 1, false, [] { return NamePriceLines("Сдача", "Наличные", "", 150); },
         "Сдача" + QString(6, u' ') + " Наличные", QString(14, u' ') + "150.00"},
        {"amount below 0.01 leaves the right part empty", 1, false,
         [] { return NamePriceLines("Итого", "", "Кол. блюд: 3", 0.004); }, "Итого" + QString(15, u' '),
         "Кол. блюд: 3" + QString(8, u' ')},
        {"long texts are cut to the room left", 1, false,
         [] { return NamePriceLines("Очень длинное название блюда", "12", "Ещё одно длинное пояснение", 99.5); },
         "Очень длинное наз 12", "Ещё одно длинн 99.50"},
        {"a right text wider than the line never cuts at a negative width", 1, false,
         [] { return NamePriceLines("Сдача", "Безналичные платежи по карте", "x", 123456789012345678.0); },
         " Безналичные платежи по карте", " 123456789012345680.00"},
        {"whole numbers from rounding mode 3", 3, false, [] { return NamePriceLines("А", "Б", "В", 1234.56); },
         "А" + QString(17, u' ') + " Б", "В" + QString(14, u' ') + " 1235"},
        {"item and total, right-aligned total", 1, false, [] { return QtyPriceLines("Борщ", "Итого: ", 730, 250); },
         "Борщ 250.00", QString(6, u' ') + "Итого:  730.00"},
        {"total with the currency unit", 1, true, [] { return QtyPriceLines("Чай", "Итого: ", 80, 80); }, "Чай 80.00",
         QString(2, u' ') + "Итого:  80.00 руб."},
        {"item text cut to the room", 1, false,
         [] { return QtyPriceLines("Суп-пюре из тыквы со сливками", "Итого: ", 1000, 1000); }, "Суп-пюре из  1000.00",
         QString(5, u' ') + "Итого:  1000.00"},
        {"huge amounts leave no room, never a negative one", 1, true,
         [] { return QtyPriceLines("Борщ", "Итого: ", 1e18, 1e18); }, " 1000000000000000000.00",
         " 1000000000000000000.00 руб."},
        {"centred texts", 1, false, [] { return TwoTexts("abc", ""); }, QString(8, u' ') + "abc" + QString(9, u' '),
         QString(20, u' ')},
        {"a text of 20 or more is left as it is", 1, false,
         [] { return TwoTexts("Приятного аппетита!!", "Приходите к нам ещё раз"); }, "Приятного аппетита!!",
         "Приходите к нам ещё раз"},
    };
    for (const Case& c : cases) {
        // The builders read rounding and the currency-unit flag from the settings at call time, so
        // each case sets both before building.
        TheSettings().RoundingMode = quint8(c.rounding);
        TheSettings().Dob_DE = c.unit;
        const DisplayLines l = c.build();
        EXPECT_EQ(l.line1, c.line1) << c.name;
        EXPECT_EQ(l.line2, c.line2) << c.name;
    }
}

TEST_F(DisplayTest, WritesToEitherDriverAndShowsItsErrors) {
    // With the first display driver chosen, each write clears the screen, writes both rows at
    // column 0, then reads ResultCode. ResultDescription is read only when that code reports an
    // error.
    TheSettings().IspDispPok = true;
    RecordingDevice* line45 = Install(TheDeviceDrivers().DisplayDriver, "AddIn.Line45");
    DisplayTwoTexts("abc", "");
    EXPECT_EQ(line45->log,
              (QStringList{"ClearTExt", "DisplayTextAt(0,0," + QString(8, u' ') + "abc" + QString(9, u' ') + ",0)",
                           "DisplayTextAt(1,0," + QString(20, u' ') + ",0)", "ResultCode"}));
    EXPECT_TRUE(Messages().isEmpty());
    // A result of -1 turns into one message: "Ошибка устройства: " followed by the driver's
    // description.
    line45->script("ResultCode", {-1});
    line45->script("ResultDescription", {"Устройство не включено"});
    DisplayNamePriceLines("a", "b", "c", 1);
    EXPECT_EQ(Messages(), QStringList{"Ошибка устройства: Устройство не включено"});

    // Choosing 1 switches the writes to the second driver, which clears with ClearDispl and sends
    // one EnterStr per row.
    TheSettings().VibDispPok = 1;
    RecordingDevice* drv = Install(TheDeviceDrivers().DisplayDriver2, "DrvDspl.v1_2");
    DisplayQtyPriceLines("Борщ", "Итого: ", 250, 250);
    EXPECT_EQ(drv->log, (QStringList{"ClearDispl", "EnterStr(0,Борщ 250.00)",
                                     "EnterStr(1," + QString(6, u' ') + "Итого:  250.00)"}));
    // The first row succeeds and the second answers -6. The descriptor text is shown as it is,
    // with no prefix.
    drv->script("EnterStr", {0, -6});
    drv->script("ResultCodeDescriptor", {"Неверный параметр"});
    DisplayTwoTexts("x", "y");
    EXPECT_EQ(Messages().last(), "Неверный параметр");

    // Off: the builders write nothing.
    TheSettings().IspDispPok = false;
    drv->log.clear();
    DisplayTwoTexts("x", "y");
    DisplayNamePriceLines("x", "y", "z", 1);
    DisplayQtyPriceLines("x", "y", 1, 1);
    EXPECT_TRUE(drv->log.isEmpty());
}

class FirstShowTest : public DeviceTestBase {};

// Only the classes in "registered" can be created; each creation is recorded in order in
// "created". Creation and failure depend on the options. The ATOL class registered in lower case
// is still the one created. The card terminal is created only when the payment dialog option is on
// as well. A driver that cannot be created switches its option off and adds one message per
// option.
TEST_F(FirstShowTest, CreatesTheDriversOfTheOptionsOrSwitchesThemOff) {
    struct Case {
        const char* name;
        std::function<void()> settings;
        QStringList registered; // automation names with a back end
        QStringList created;    // names of the drivers made
        QStringList messages;
        std::function<bool()> optionsAfter;
    };
    const std::vector<Case> cases = {
        {"nothing in use creates nothing", [] {}, {"AddIn.FprnM45"}, {}, {}, [] { return true; }},
        {"ATOL register and both terminal options",
         [] {
             TheSettings().IspFisReg = true;
             TheSettings().IspSposOpl = true;
             TheSettings().IspPayCARD = true;
         },
         {"addin.fprnm45", "AddIn.PayCARD"},
         {"addin.fprnm45", "AddIn.PayCARD"},
         {},
         [] { return TheSettings().IspFisReg && TheSettings().IspPayCARD; }},
        {"Shtrih-M register made at the first show",
         [] {
             TheSettings().IspFisReg = true;
             TheSettings().VibFisReg = 1;
         },
         {"Addin.DrvFR"},
         {"Addin.DrvFR"},
         {},
         [] { return TheSettings().IspFisReg; }},
        {"Shtrih-M register without its driver: off with its message",
         [] {
             TheSettings().IspFisReg = true;
             TheSettings().VibFisReg = 1;
         },
         {"AddIn.FprnM45"},
         {},
         {"Не удалось создать объект общего драйвера ККМ"},
         [] { return !TheSettings().IspFisReg; }},
        {"no drivers at all: every option off with its message",
         [] {
             TheSettings().IspFisReg = true;
             TheSettings().IspSposOpl = true;
             TheSettings().IspPayCARD = true;
             TheSettings().IspDispPok = true;
         },
         {},
         {},
         {"Не удалось создать объект общего драйвера ККМ", "Не удалось создать объект драйвера Платёжных Систем",
          "Не удалось создать объект общего драйвера Дисплея Покупателя"},
         [] { return !TheSettings().IspFisReg && !TheSettings().IspPayCARD && !TheSettings().IspDispPok; }},
        {"terminal without the payment dialog is not created",
         [] { TheSettings().IspPayCARD = true; },
         {"AddIn.PayCARD"},
         {},
         {},
         [] { return TheSettings().IspPayCARD; }},
        {"second display driver missing",
         [] {
             TheSettings().IspDispPok = true;
             TheSettings().VibDispPok = 1;
         },
         {},
         {},
         {"Ошибка при обращении к объекту DrvDspl.v1_2"},
         [] { return !TheSettings().IspDispPok; }},
    };
    for (const Case& c : cases) {
        SetUp();
        c.settings();
        QStringList created;
        std::vector<RecordingDevice*> devices;
        for (const QString& name : c.registered)
            RegisterAutomationClass(name, [name, &created, &devices] {
                auto d = std::make_unique<RecordingDevice>(name);
                created << name;
                devices.push_back(d.get());
                return d;
            });
        // 4242 is the window handle. Every created driver except Shtrih-M must log
        // "ApplicationHandle=4242" as its first entry.
        CreateDeviceDriversAtFirstShow(4242);
        EXPECT_EQ(created, c.created) << c.name;
        EXPECT_EQ(Messages(), c.messages) << c.name;
        EXPECT_TRUE(c.optionsAfter()) << c.name;
        // The Shtrih-M driver takes no window.
        for (RecordingDevice* d : devices)
            EXPECT_EQ(d->log.value(0),
                      d->progId() == QLatin1String("Addin.DrvFR") ? QString() : "ApplicationHandle=4242")
                << c.name;
        TearDown();
    }
}

TEST_F(FirstShowTest, DisplaysAreSwitchedOnAndEverythingIsReleasedAtClose) {
    TheSettings().IspDispPok = true;
    RecordingDevice* line45 = nullptr;
    // The first display driver is set up with the window handle, then switched on with
    // "DeviceEnabled=true".
    RegisterAutomationClass("AddIn.Line45", [&line45] {
        auto d = std::make_unique<RecordingDevice>("AddIn.Line45");
        line45 = d.get();
        return d;
    });
    CreateDeviceDriversAtFirstShow(1);
    ASSERT_NE(line45, nullptr);
    EXPECT_EQ(line45->log, (QStringList{"ApplicationHandle=1", "DeviceEnabled=true"}));

    TheSettings().VibDispPok = 1;
    RecordingDevice* drv = nullptr;
    RegisterAutomationClass("DrvDspl.v1_2", [&drv] {
        auto d = std::make_unique<RecordingDevice>("DrvDspl.v1_2");
        drv = d.get();
        return d;
    });
    // A second first-show call with the second display chosen creates that driver. It gets only
    // "Enable=1", with no window handle.
    CreateDeviceDriversAtFirstShow(1);
    ASSERT_NE(drv, nullptr);
    EXPECT_EQ(drv->log, QStringList{"Enable=1"});

    TheSettings().VibFisReg = 1;
    RegisterAutomationClass("Addin.DrvFR", [] { return std::make_unique<RecordingDevice>("Addin.DrvFR"); });
    // This creates the Shtrih-M driver, so the release below empties all five driver slots, not
    // only those made at first show.
    GetShtrihDriver();
    ReleaseDeviceDriversAtClose();
    EXPECT_FALSE(TheDeviceDrivers().DisplayDriver || TheDeviceDrivers().DisplayDriver2 || TheDeviceDrivers().FDriver ||
                 TheDeviceDrivers().AtolDriver || TheDeviceDrivers().PayCardDriver);
}

TEST_F(FirstShowTest, ShtrihDriverOnlyWhileChosen) {
    RegisterAutomationClass("Addin.DrvFR", [] { return std::make_unique<RecordingDevice>("Addin.DrvFR"); });
    // The class is registered, but while Shtrih-M is not the chosen register, asking for its
    // driver throws.
    EXPECT_THROW(GetShtrihDriver(), AutomationError);
    TheSettings().VibFisReg = 1;
    AutomationObject& first = GetShtrihDriver();
    // Once chosen, each call returns the same object rather than creating a new one.
    EXPECT_EQ(&first, &GetShtrihDriver());
}

class SettingsPageTest : public DeviceTestBase {};

// Ticking the register option enables its group: the settings button, the first choice, the
// permission box and the cashier box. The ignore box and both password fields are enabled only
// when both the register and the permission box are ticked.
TEST_F(SettingsPageTest, RegisterAndDisplayControlsFollowTheirTicks) {
    QWidget page;
    auto* isp = new QCheckBox(&page);
    auto* razr = new QCheckBox(&page);
    auto* ignor = new QCheckBox(&page);
    auto* kasir = new QCheckBox(&page);
    auto* button = new QPushButton(&page);
    auto* radio0 = new QRadioButton(&page);
    auto* pass1 = new QLineEdit(&page);
    auto* pass2 = new QLineEdit(&page);
    DeviceControls controls;
    controls.Check_IspFisReg = isp;
    controls.Check_RazrIgnorFisReg = razr;
    controls.Check_IgnorFisReg = ignor;
    controls.CheckBox_PechFisRegKasir = kasir;
    controls.Button_NastrDriver = button;
    controls.Radio_VibFisReg0 = radio0;
    controls.Password_IgnorFisReg = pass1;
    controls.Password_IgnorFisReg2 = pass2;

    struct Case {
        bool isp, razr;
        bool group, ignore;
    };
    for (const Case& c : {Case{false, false, false, false}, Case{true, false, true, false},
                          Case{false, true, false, false}, Case{true, true, true, true}}) {
        isp->setChecked(c.isp);
        razr->setChecked(c.razr);
        Check_IspFisRegClick(controls);
        EXPECT_EQ(button->isEnabled(), c.group);
        EXPECT_EQ(radio0->isEnabled(), c.group);
        EXPECT_EQ(razr->isEnabled(), c.group);
        EXPECT_EQ(kasir->isEnabled(), c.group);
        EXPECT_EQ(ignor->isEnabled(), c.ignore);
        EXPECT_EQ(pass1->isEnabled(), c.ignore);
        EXPECT_EQ(pass2->isEnabled(), c.ignore);
        // The second box alone gives the same rule for the ignore group (a
        // click on either box runs the register's one rule).
        razr->setChecked(!c.razr);
        Check_IspFisRegClick(controls);
        EXPECT_EQ(ignor->isEnabled(), c.isp && !c.razr);
    }

    // The display option enables only the display driver's settings button.
    auto* disp = new QCheckBox(&page);
    auto* dp = new QPushButton(&page);
    controls.Check_IspDispPok = disp;
    controls.Button_NastrDriverDP = dp;
    for (bool on : {true, false}) {
        disp->setChecked(on);
        Check_IspDispPokClick(controls);
        EXPECT_EQ(dp->isEnabled(), on);
    }
}

TEST_F(SettingsPageTest, DriverButtonsOpenTheDriversOwnDialogOrSayThereIsNone) {
    // Switched on after the start: no driver objects yet.
    Button_NastrDriverClick();
    Button_NastrDriverDPClick();
    const QString restart = ProgramText(ProgramTextId::DeviceAfterRestart);
    // UI line 1442: "Использовать дисплей покупателя"
    EXPECT_EQ(Messages(), (QStringList{restart.arg(UiLine(UiLineId::UseFiscalRegister).trimmed()),
                                       restart.arg(UiLine(1442).trimmed())})); // "Использовать дисплей покупателя"
    RecordingDevice* atol = Install(TheDeviceDrivers().AtolDriver, "AddIn.FprnM45");
    RecordingDevice* line45 = Install(TheDeviceDrivers().DisplayDriver, "AddIn.Line45");
    RecordingDevice* drv = Install(TheDeviceDrivers().DisplayDriver2, "DrvDspl.v1_2");
    // With drivers installed, the ATOL and first display drivers open ShowProperties and the
    // second display opens ShowVisual. The size check shows that none of these calls adds a
    // message.
    Button_NastrDriverClick();
    Button_NastrDriverDPClick();
    TheSettings().VibDispPok = 1;
    Button_NastrDriverDPClick();
    EXPECT_EQ(atol->log, QStringList{"ShowProperties"});
    EXPECT_EQ(line45->log, QStringList{"ShowProperties"});
    EXPECT_EQ(drv->log, QStringList{"ShowVisual"});
    EXPECT_EQ(Messages().size(), 2);
}
