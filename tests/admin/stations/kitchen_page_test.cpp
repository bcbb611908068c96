// The kitchen page in the settings window: the station list filled when the
// page is shown, the enable rules run on the clicks of their boxes, the fonts
// and the sound files.
#include "admin/settings/settings_fixture.h"

#include "admin/stations/station_rules.h"
#include "support/recording_sound_sink.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

class KitchenPage : public SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        const struct {
            qint32 id;
            const char* name;
            TColor color;
            const char* password;
            const char* printer;
            const char* tmpl;
        } stations[] = {{5, "Горячий цех", 0x00C0E0FF, "1234", "Kitchen-Hot", ""},
                        {10, "Пицца", 0x00A0FFA0, "", "Pizza", "pizza.fr3"},
                        {15, "Бар", 0x00FFD0A0, "77", "", ""}};
        for (const auto& s : stations) {
            auto k = std::make_unique<AListKuh>();
            k->ID = s.id;
            k->Povar = QString::fromUtf8(s.name);
            k->Color = s.color;
            k->Parol = QString::fromLatin1(s.password);
            k->Printr = QString::fromLatin1(s.printer);
            k->FilChk = QString::fromLatin1(s.tmpl);
            TheModel().ListKuh.push_back(std::move(k));
        }
    }
};

TEST_F(KitchenPage, ListAndEnableRules) {
    TheSettings().SpisKuh = true;
    TheSettings().IspCvKuh = true;
    TheSettings().ZvukKuh = true;
    TheSettings().ZakrZak = true;
    TheSettings().ZakRZakK = 2;
    TheSettings().DbMode = 2; // local mode has no closing on the kitchen screen
    show();
    auto* list = w<QTreeWidget>("ListViewKuh");
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(0)->text(2), "****");
    EXPECT_EQ(list->topLevelItem(1)->text(4), "pizza.fr3");
    EXPECT_EQ(list->topLevelItem(2)->text(0), "3");

    const std::vector<std::tuple<const char*, const char*, bool>> rules = {
        // after clicking the box, the control is enabled or not
        {"CheckBox_ZvukKuh", "Edit_FZvukKuh3", true},
        {"CheckBox_ZvukKuh", "Button_ZvukKuh", false},
        {"CheckBox_OtmKuh", "CheckBox_IschZakBl", true},
        {"CheckBox_IspCvKuh", "Color_Kuh", false},
        {"CheckBox_IspCvKuhPar", "Edit_IspCvKuhPar", true},
        {"CheckBox_BPrimK", "ColorButton_IzmenK", false}, // on by default: the click unticks it
    };
    for (const auto& [clicked, control, enabled] : rules) {
        click(clicked);
        EXPECT_EQ(w(control)->isEnabled(), enabled) << clicked << " -> " << control;
    }
    // "не закрывать" chosen, then the box that allows it unticked: the first rule.
    EXPECT_TRUE(w<QRadioButton>("RadioBox_ZakRZakK2")->isChecked());
    click("CheckBox_ZakrZak");
    EXPECT_FALSE(w("RadioBox_ZakRZakK2")->isEnabled());
    EXPECT_TRUE(w<QRadioButton>("RadioBox_ZakRZakK0")->isChecked());
}

TEST_F(KitchenPage, FontsStoredOnOkAndUnchangedOnCancel) {
    TheSettings().IspFontUmoltK = false; // the font buttons serve only an own font
    show();
    TheSettings().FonKuh = TFon{}; // the empty font record
    dialogs->dialogHandlers = {[](QDialog&) { return int(QDialog::Rejected); }};
    box("Button_ShrKuh")->click();
    EXPECT_TRUE(TheSettings().FonKuh.Na.isEmpty());
    EXPECT_EQ(TheSettings().FonKuh.Si, 0);

    dialogs->dialogHandlers = {[](QDialog& d) {
        auto& fonts = static_cast<QFontDialog&>(d);
        QFont f(QStringLiteral("DejaVu Sans"), 14);
        f.setBold(true);
        fonts.setCurrentFont(f);
        return int(QDialog::Accepted);
    }};
    box("Button_ShrKuhZ")->click();
    EXPECT_EQ(TheSettings().FonKuhZ.Na, "DejaVu Sans");
    EXPECT_EQ(TheSettings().FonKuhZ.Si, 14);
    EXPECT_EQ(TheSettings().FonKuhZ.St & fsBold, fsBold);
    EXPECT_TRUE(TheSettings().FonKuh.Na.isEmpty());
}

TEST_F(KitchenPage, ASoundFileTheWorkerClearedLeavesItsBox) {
    RecordingSoundSink sink;
    TheSettings().ZvukKuh = false;
    TheSettings().FZvukKuh2 = "missing.wav";
    show();
    ASSERT_EQ(edit("Edit_FZvukKuh2")->text(), "missing.wav");
    PlaySoundNo(2);
    FlushSounds();
    EXPECT_TRUE(TheSettings().FZvukKuh2.isEmpty());
    EXPECT_TRUE(edit("Edit_FZvukKuh2")->text().isEmpty());
    EXPECT_EQ(edit("Edit_FZvukKuh")->text(), "sound1.wav");
    StopSoundWorker();
}

// The sound chooser plays the file selected in it before it is taken; the
// chosen file lands in the sound's box, by its bare name in the program folder.
TEST_F(KitchenPage, TheSoundChooserPlaysTheSelectedFile) {
    RecordingSoundSink sink;
    TheSettings().ZvukKuh = false;
    const QString wav = QDir(ThePaths().ExeDir).filePath(QStringLiteral("bell.wav"));
    {
        QFile f(wav);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("RIFF");
    }
    show();
    QString title;
    QStringList played;
    dialogs->dialogHandlers.push_back([&](QDialog& d) {
        title = d.windowTitle();
        auto& chooser = dynamic_cast<QFileDialog&>(d);
        chooser.selectFile(wav);
        auto* play = d.findChild<QPushButton*>(QStringLiteral("OpenSoundDialogPlayButton"));
        if (!play || !play->isVisibleTo(&d))
            return int(QDialog::Rejected);
        play->click();
        FlushSounds();
        played = sink.events();
        return int(QDialog::Accepted);
    });
    click("Button_ZvukKuh2");
    EXPECT_EQ(dialogs->dialogs, QStringList{"OpenSoundDialog"});
    EXPECT_EQ(title, UiLine(331));
    EXPECT_EQ(played, QStringList{QStringLiteral("start ") + wav});
    EXPECT_EQ(edit("Edit_FZvukKuh2")->text(), "bell.wav");
    StopSoundWorker();
}
