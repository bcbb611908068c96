// The automation layer: members by name without regard to case, the one
// error type, the factory with nothing registered by default, the recording
// double, and the device block of the workstation configuration.
#include "core/base/clock.h"
#include "core/base/paths.h"
#include "core/settings/local_config.h"
#include "platform/devices/automation.h"
#include "platform/devices/device_factory.h"
#include "platform/devices/recording_device.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// A small automation object with two properties and two methods, enough to check name lookup,
// read-only refusals and argument extraction.
class Sample : public AutomationMembers {
public:
    Sample() : AutomationMembers("Sample.Object") {
        addProperty("Summ", 0.0);
        // The third argument makes ResultCode read-only: a put on it throws below, yet setValue
        // inside CloseCheck still changes it.
        addProperty("ResultCode", 0, true);
        addMethod("CloseCheck", [this](const QVariantList&) {
            ++closes;
            setValue("ResultCode", -3835);
            return -3835;
        });
        // The result is the length of the text at index 1 plus the integer at index 0, so {1,
        // "abc"} gives 3 + 1 = 4. Either extractor throws AutomationError when its index is
        // missing or its value has the wrong type.
        addMethod("EnterStr", [](const QVariantList& args) {
            return TextArgument("EnterStr", args, 1).size() + IntArgument("EnterStr", args, 0);
        });
    }
    int closes = 0;
};
} // namespace

TEST(AutomationTest, MembersByNameWithoutCaseAndOneErrorType) {
    Sample s;
    // "summ" and "SUMM" both reach Summ because lookups ignore case.
    s.put("summ", 12.5);
    EXPECT_EQ(s.get("SUMM").toDouble(), 12.5);
    // A get of a method calls it; a call of a property answers its value.
    EXPECT_EQ(s.getInt("closecheck"), -3835);
    EXPECT_EQ(s.closes, 1);
    // CloseCheck has already set ResultCode, so calling the property answers -3835.
    EXPECT_EQ(s.callInt("ResultCode"), -3835);
    EXPECT_EQ(s.callInt("enterstr", {1, "abc"}), 4);

    struct Case {
        const char* what;
        std::function<void()> run;
    };
    // Every case must throw AutomationError in particular, and the failure message names the case.
    // {0} has no text at index 1, and in {"x", "y"} the "x" at index 0 is not an integer.
    const std::vector<Case> failing = {
        {"unknown put", [&] { s.put("Nothing", 1); }},
        {"unknown get", [&] { s.get("Nothing"); }},
        {"unknown call", [&] { s.call("Nothing"); }},
        {"put of a read-only property", [&] { s.put("ResultCode", 0); }},
        {"put of a method", [&] { s.put("CloseCheck", 0); }},
        {"a property called with arguments", [&] { s.call("Summ", {1}); }},
        {"missing argument", [&] { s.call("EnterStr", {0}); }},
        {"argument of the wrong type",
         [&] {
             s.call("EnterStr", {"x", "y"});
         }},
    };
    for (const Case& c : failing)
        EXPECT_THROW(c.run(), AutomationError) << c.what;
}

TEST(AutomationTest, FactoryHasNoBackEndUntilOneIsRegistered) {
    // The registry is shared by all tests, so it is cleared both before and after this one.
    ClearAutomationClasses();
    // With nothing registered, every name throws, including the names the emulators use.
    for (const char* name : {"AddIn.FprnM45", "Addin.DrvFR", "AddIn.PayCARD", "AddIn.Line45", "DrvDspl.v1_2"})
        EXPECT_THROW(CreateAutomationObject(name), AutomationError) << name;
    RegisterAutomationClass("AddIn.PayCARD", [] { return std::make_unique<Sample>(); });
    // Lookup ignores case. The object comes from the registered factory, so its progId is Sample's
    // own and not the registered name.
    EXPECT_EQ(CreateAutomationObject("addin.paycard")->progId(), "Sample.Object");
    // A factory that returns null makes creation throw instead of handing back an empty pointer.
    RegisterAutomationClass("Broken.Driver", [] { return std::unique_ptr<AutomationObject>(); });
    EXPECT_THROW(CreateAutomationObject("Broken.Driver"), AutomationError);
    // Unregistering ignores case as well.
    UnregisterAutomationClass("ADDIN.PAYCARD");
    EXPECT_THROW(CreateAutomationObject("AddIn.PayCARD"), AutomationError);
    ClearAutomationClasses();
}

TEST(AutomationTest, WaitsGoThroughTheClock) {
    // While it lives, ScopedClock records each sleep that DeviceWait asks for.
    ScopedClock clock;
    DeviceWait(10);
    // A wait of 0 is not recorded, so only 10 and 1010 show up.
    DeviceWait(0);
    DeviceWait(1010);
    EXPECT_EQ(clock.sleeps(), (std::vector<int>{10, 1010}));
}

TEST(RecordingDeviceTest, RecordsAndAnswersFromScripts) {
    RecordingDevice d("AddIn.FprnM45");
    d.put("Price", 250.0);
    d.put("DeviceEnabled", true);
    d.put("Caption", "Счёт № 5");
    // The scripted answers for ResultCode are matched without regard to case. Each get or call
    // takes the next one, so the get answers -3, the call 0, and once the script is used up the
    // answer is 0.
    d.script("resultcode", {-3, 0});
    EXPECT_EQ(d.getInt("ResultCode"), -3);
    EXPECT_EQ(d.callInt("ResultCode"), 0);
    EXPECT_EQ(d.getInt("ResultCode"), 0);            // scripts used up: 0
    EXPECT_EQ(d.get("Price").toDouble(), 250.0);     // a property answers what was put
    EXPECT_EQ(d.getString("ResultDescription"), ""); // descriptions answer empty
    // A call with arguments is logged as its name followed by the arguments, comma separated and
    // without spaces.
    d.call("DisplayTextAt", {0, 0, "abc", 0});
    // Only the second call of Registration throws; the first and the third succeed, and all three
    // are logged.
    d.failOn("Registration", 2);
    EXPECT_NO_THROW(d.call("Registration"));
    EXPECT_THROW(d.call("Registration"), AutomationError);
    EXPECT_NO_THROW(d.call("Registration"));
    // A put is logged as Name=value, with 250.0 written as 250; gets and calls without arguments
    // are logged as the bare name.
    EXPECT_EQ(d.log, (QStringList{"Price=250", "DeviceEnabled=true", "Caption=Счёт № 5", "ResultCode", "ResultCode",
                                  "ResultCode", "Price", "ResultDescription", "DisplayTextAt(0,0,abc,0)",
                                  "Registration", "Registration", "Registration"}));
    // logFrom returns the log from the first matching entry onward: DisplayTextAt plus three
    // Registration entries makes 4. A name that was never logged gives an empty list.
    EXPECT_EQ(d.logFrom("DisplayTextAt(0,0,abc,0)").size(), 4);
    EXPECT_TRUE(d.logFrom("Nothing").isEmpty());
}

TEST(DeviceConfigTest, DefaultsRoundTripBoundsAndOwnerOnly) {
    QTemporaryDir dir;
    // The config file now lives in the temporary directory, and ResetLocalConfig rereads it, so
    // DevCfg reflects whatever the file holds.
    SetExeDir(dir.path());
    ResetLocalConfig();
    // The makers' factory values until changed.
    EXPECT_EQ(DevCfg().ParolKKMKassir, "1");
    EXPECT_EQ(DevCfg().ParolKKMAdmin, "29");
    EXPECT_EQ(DevCfg().ParolKKMSysAdmin, "30");
    EXPECT_EQ(DevCfg().ParolShtrih, 30);
    EXPECT_EQ(DevCfg().MaxDepartment, 16);
    EXPECT_TRUE(DevCfg().DeviceEmulators.isEmpty());

    DeviceConfig cfg;
    // The "=" and the backslash check that the file's escaping survives a save and a reload.
    cfg.ParolKKMKassir = "a=b\\c";
    cfg.ParolShtrih = 1234;
    cfg.AvansTypeCloseAtol = 3;
    cfg.AvansSummShtrih = 4;
    cfg.MaxDepartment = 30;
    cfg.DeviceEmulators = "AddIn.FprnM45, AddIn.Line45";
    ASSERT_TRUE(SetDeviceConfig(cfg));
    // Saving the device block must leave the database password exactly as it was.
    const QString secretBefore = DbPassword();
    ResetLocalConfig();
    EXPECT_EQ(DevCfg().ParolKKMKassir, "a=b\\c");
    EXPECT_EQ(DevCfg().ParolShtrih, 1234);
    EXPECT_EQ(DevCfg().AvansTypeCloseAtol, 3);
    EXPECT_EQ(DevCfg().AvansSummShtrih, 4);
    EXPECT_EQ(DevCfg().MaxDepartment, 30);
    EXPECT_EQ(DevCfg().DeviceEmulators, "AddIn.FprnM45, AddIn.Line45");
    EXPECT_EQ(DbPassword(), secretBefore);
    // The saved file must give no read permission to the group or to others.
    EXPECT_EQ(QFile::permissions(LocalConfigPath()) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions{});

    // Values out of range keep the defaults; the other keys are unharmed.
    QFile f(LocalConfigPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // ParolShtrih is not a number, and AvansSummShtrih 9 and MaxDepartment 0 are out of range, so
    // they fall back to 30, 3 and 16. ServiceCode and the unknown Other key are still read.
    f.write("ServiceCode=1234567890123\nParolShtrih=abc\nAvansSummShtrih=9\nMaxDepartment=0\nOther=kept\n");
    f.close();
    ResetLocalConfig();
    EXPECT_EQ(DevCfg().ParolShtrih, 30);
    EXPECT_EQ(DevCfg().AvansSummShtrih, 3);
    EXPECT_EQ(DevCfg().MaxDepartment, 16);
    EXPECT_EQ(ServiceCode(), "1234567890123");
    // Saving rewrites the file but must keep the unknown Other=kept line.
    ASSERT_TRUE(SetDeviceConfig(DevCfg()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("Other=kept"));
    // The directory is restored and the config reloaded, so later tests do not read this temporary
    // file.
    SetExeDir({});
    ResetLocalConfig();
}
