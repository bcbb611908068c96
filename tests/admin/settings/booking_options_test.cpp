// The reservation and delivery options enable their own controls, from the
// page fill and on every click.
#include "settings_fixture.h"

class BookingOptionsTest : public SettingsFixture {};

TEST_F(BookingOptionsTest, ReservationAndDeliveryControlsFollowTheirBoxes) {
    TheSettings().IspBronStol = true;
    TheSettings().IspParolBron = false;
    TheSettings().IspDostavka = false;
    show();
    struct Case {
        bool bron;
        bool parol;
        bool dost;
    } cases[] = {{true, false, false}, {true, true, true}, {false, true, true}, {false, false, false}};
    bool first = true;
    for (const Case& c : cases) {
        if (!first) {
            tick("CheckBox_IspBronStol", c.bron);
            tick("CheckBox_ParolBron", c.parol);
            tick("CheckBox_IspDostavka", c.dost);
        }
        first = false;
        SCOPED_TRACE(testing::Message() << c.bron << c.parol << c.dost);
        // The three reservation controls follow the reservation box alone.
        for (const char* name : {"ColorButton_CvBron", "CheckBox_ParolBron", "SpinEdit_PredBron"})
            EXPECT_EQ(w(name)->isEnabled(), c.bron) << name;
        // The password field needs both boxes, so in the third case the password box is ticked but
        // the field stays disabled.
        EXPECT_EQ(w("Password_ParolBron")->isEnabled(), c.bron && c.parol);
        EXPECT_EQ(w("ColorButton_Dostavka")->isEnabled(), c.dost);
    }
}
