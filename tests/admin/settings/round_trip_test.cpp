// Every setting of the settings block through the pages: filled, taken back
// without an edit, and only the documented forced rules change anything.
#include "settings_fixture.h"
#include "settings_snapshot.h"

#include "core/storage/settings_block.h"
#include "platform/devices/device_factory.h"
#include "platform/devices/emulators/device_emulators.h"

#include <QComboBox>
#include <QMap>

#include <stdexcept>
#include <string>

namespace {
// A legal value other than the default for every bound setting.
void SetEveryBoundSetting() {
    Settings& s = TheSettings();
    for (const SettingBinding& b : SettingBindings()) {
        const QString name = QString::fromLatin1(b.setting);
        if (std::holds_alternative<std::monostate>(b.member)) {
            TheModel().NomCheta = 4711;
            continue;
        }
        std::visit(
            [&](auto m) {
                using T = decltype(m);
                if constexpr (std::is_same_v<T, bool Settings::*>) {
                    s.*m = !(s.*m);
                } else if constexpr (std::is_same_v<T, QString Settings::*>) {
                    if (b.kind == BindKind::Password)
                        s.*m = b.rule == BindRule::Digits ? QStringLiteral("4321") : QStringLiteral(" pass word ");
                    else if (b.kind == BindKind::ComboText)
                        s.*m = QStringLiteral("Камера 2");
                    else
                        s.*m = QStringLiteral("Значение ") + name;
                } else if constexpr (std::is_same_v<T, double Settings::*>) {
                    s.*m = b.kind == BindKind::Time ? 0.375 : 12.5;
                } else if constexpr (std::is_same_v<T, TColor Settings::*>) {
                    s.*m = 0x00123456;
                } else if constexpr (std::is_same_v<T, quint8 Settings::*> || std::is_same_v<T, quint16 Settings::*> ||
                                     std::is_same_v<T, qint32 Settings::*>) {
                    using V = std::remove_reference_t<decltype(s.*m)>;
                    if (b.kind == BindKind::Radio)
                        s.*m = V(b.radios.back().value);
                    else if (b.kind == BindKind::Spin)
                        s.*m = V(b.lo + (b.hi - b.lo) / 3 + 1);
                    else if (b.kind == BindKind::RoleMask)
                        s.*m = 6;
                    else if (b.kind == BindKind::ComboData)
                        s.*m = 1;
                    else if (b.kind == BindKind::ComboIndex)
                        s.*m = 0;
                }
            },
            b.member);
    }
    // Values that must stay consistent with each other on a real page.
    s.Name_Zavd = QStringLiteral("Кафе Ромашка");
    s.Adr_Zavd = QStringLiteral("ул. Садовая, 12");
    s.OtchMail = QStringLiteral("manager@cafe.example");
    s.NadbRub = 2; // per guest, with guests counted (Klient flipped on)
    auto step = std::make_unique<NarSkidStep>();
    step->SUMMA = 1000;
    step->SKIDKA = 5;
    TheModel().ListNarSkid.push_back(std::move(step));
    auto language = std::make_unique<AListMYzik>(); // the menu in several languages has one
    language->ID = 1;
    language->Name = QStringLiteral("English");
    TheModel().ListMYzik.push_back(std::move(language));
}
} // namespace

// The window shown and shaped by the settings as the start leaves it, so that
// what the start itself settles (the least list fonts, the order panel's
// heights) is not taken for a change of the pages.
class RoundTripTest : public SettingsFixture {
protected:
    void TearDown() override {
        SettingsFixture::TearDown();
        ClearAutomationClasses();
    }
    void shapeAsTheStartDoes() {
        form->show();
        ApplySettingsAtStart();
    }
};

TEST_F(RoundTripTest, DefaultsComeBackExceptTheForcedRules) {
    shapeAsTheStartDoes();
    const auto before = Snapshot();
    show();
    ASSERT_EQ(SaveSettingsFromPage(), TakeBackResult::Done);
    const QStringList expected = {
        "Kursor: 0 => 1",   // touch-screen mode is off, so the mouse cursor is shown
        "WorkMode: 1 => 4", // the settings mode itself
        "ZakrZak: 1 => 0",  // local mode: no closing on the kitchen screen
        "ZakrZakSoob: 1 => 0",
    };
    EXPECT_EQ(Changes(before, Snapshot()), expected);
}

TEST_F(RoundTripTest, EveryBoundSettingComesBackAsStored) {
    SetEveryBoundSetting();
    // Local mode forces these at the entry; store them as they will be.
    TheSettings().ZakrZak = false;
    TheSettings().ZakrZakSoob = false;
    TheSettings().OtmKuh = false;
    TheSettings().AvtoDobav = true;
    // The devices switched on have their drivers here (emulated), so none is
    // switched off for want of one.
    ASSERT_EQ(InstallDeviceEmulators({QStringLiteral("all")}, dir.path()).size(), 5);
    shapeAsTheStartDoes();
    const auto before = Snapshot();
    show();
    ASSERT_EQ(SaveSettingsFromPage(), TakeBackResult::Done);
    const QStringList expected = {
        "OtprOtchMail: 1 => 0", // the day-close report is a template: not mailed
        "WorkMode: 1 => 4",
        "ZakRZakK: 2 => 0", // "не закрывать" needs the kitchen to close orders
    };
    EXPECT_EQ(Changes(before, Snapshot()), expected);
}

TEST_F(RoundTripTest, EveryRowNamesAControlOfThePages) {
    for (const SettingBinding& b : SettingBindings()) {
        EXPECT_NE(FindIn(root, b.control), nullptr) << b.setting << " " << b.control;
        for (const RadioValue& r : b.radios)
            EXPECT_NE(FindIn(root, r.control), nullptr) << b.setting << " " << r.control;
    }
}

// The table's controls are taken when the pages are built: pages without a
// control the table names (or with one of another kind) fail there, by name.
TEST_F(RoundTripTest, PagesWithoutAControlOfTheTableFailTheirBuild) {
    QWidget bare;
    try {
        ApplyBindingLimits(&bare);
        ADD_FAILURE() << "pages without their controls were taken";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find(SettingBindings().front().control), std::string::npos) << e.what();
    }
    QWidget wrongKind;
    auto* lang = new QLineEdit(&wrongKind); // the language is a combo box
    lang->setObjectName(QString::fromLatin1(SettingBindings().front().control));
    EXPECT_THROW(ApplyBindingLimits(&wrongKind), std::logic_error);
    // The pages built stay bound: their rows still take what is typed.
    show();
    edit("Edit_Name_Firm")->setText(QStringLiteral("ООО Ромашка"));
    ASSERT_EQ(SaveSettingsFromPage(), TakeBackResult::Done);
    EXPECT_EQ(TheSettings().Name_Firm, QStringLiteral("ООО Ромашка"));
}
