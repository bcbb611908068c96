// The Kitchen page of the settings (TabSheet_Kuhn): the cook-station list at
// the top (KitchenStationsPlace), the kitchen screen's options, the roles it
// shows, its colours, sounds and fonts, and the enable rules of its boxes.
#include "admin/settings/settings_pages.h"

#include "admin/stations/station_list.h"
#include "admin/stations/station_rules.h"

#include "admin/settings/font_dialog.h"
#include "admin/settings/page_controls.h"
#include "admin/settings/settings_controls.h"
#include "admin/settings/settings_page.h"
#include "core/settings/settings.h"
#include "platform/dialogs/dialog_service.h"
#include "platform/sound/sound_player.h"
#include "shell/enable_by_option.h"
#include "shell/messages.h"
#include "shell/services.h"
#include "shell/touch_input.h"

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

// Builds the Kitchen page as three columns. The cook-station panel is built into a placeholder
// group, and its list, colour and password controls are copied into the page's KitchenPageControls
// record. KitchenEnableRules gathers the page's ticks into a KitchenTicks value, has
// KitchenPageEnables compute the enables, and applies them to the stored controls.
// ConnectKitchenHandlers ties the rules to the page's boxes and to the Database page's network
// radio, and also wires the sound-file, font and station handlers. RunKitchenHandlers applies the
// rules once.
void BuildKitchenPage(QWidget* page) {
    // Starts from a fresh record, so any member not set during this build stays empty.
    KitchenPageControls& k = ThePageControls().kitchen = KitchenPageControls{};
    SettingsPageFrame f = MakeSettingsPage(page, 3);
    QBoxLayout* c0 = f.columns[0];
    QGroupBox* stations = k.Panel_SpisKuh = AddGroup(c0, "Panel_SpisKuh", QString(), true);
    auto* place = new QWidget(stations); // the cook-station list and its editors go here
    place->setObjectName(QStringLiteral("KitchenStationsPlace"));
    // The station panel builds its own list and editors inside the placeholder, and only the three
    // controls read by this page's rules are copied into the record.
    const StationPanelControls& panel = BuildStationPanel(place);
    k.ListViewKuh = panel.ListViewKuh.data();
    k.Color_Kuh = panel.Color_Kuh.data();
    k.Edit_IspCvKuhPar = panel.Edit_IspCvKuhPar.data();
    Body(stations)->addWidget(place);
    k.CheckBox_IspCvKuh = AddCheck(Body(stations), "CheckBox_IspCvKuh");
    k.CheckBox_IspCvKuhPar = AddCheck(Body(stations), "CheckBox_IspCvKuhPar");
    QGroupBox* companion = AddGroup(c0, "GroupBox_ParolKuhPril");
    k.Check_IspParolKuhPril = AddCheck(Body(companion), "Check_IspParolKuhPril");
    // Counts through rolePasswords in pairs, label then edit, so the four rows fill eight slots
    // that KuhPrilClick greys together.
    int i = 0;
    for (auto [label, edit] : {std::pair{"Label_ParolMKuh", "Edit_ParolMKuh"},
                               {"Label_ParolMBar", "Edit_ParolMBar"},
                               {"Label_ParolMOfc", "Edit_ParolMOfc"},
                               {"Label_ParolMKas", "Edit_ParolMKas"}}) {
        QBoxLayout* row = AddRow(Body(companion));
        QLabel* l = AddLabel(row, label);
        // A minimum width of 80 lines up the four password boxes under one another.
        l->setMinimumWidth(80);
        QLineEdit* e = AddEdit(row, edit);
        // Typed role passwords are masked.
        e->setEchoMode(QLineEdit::Password);
        k.rolePasswords[i++] = l;
        k.rolePasswords[i++] = e;
    }
    AddCheck(c0, "CheckBox_PokPolosuK");
    QBoxLayout* row = AddRow(c0);
    AddLabel(row, "Label_KolRad");
    AddSpin(row, "SpinEdit_KolRad");
    QGroupBox* roles = AddGroup(c0, "GroupBox_KuhnRoli");
    AddLabel(Body(roles), "LabelOtobrOtv");
    row = AddRow(Body(roles));
    for (const char* name : {"CheckBox_Kuhn", "CheckBox_Barmen", "CheckBox_Oficent", "CheckBox_Kas"})
        AddCheck(row, name);

    QBoxLayout* c1 = f.columns[1];
    for (const char* name : {"CheckBox_OcheredKuh", "CheckBox_SdvZak", "CheckBox_CvetStol"})
        AddCheck(c1, name);
    QGroupBox* header = AddGroup(c1, "GroupBox_StolHV");
    AddLabel(Body(header), "LabelStolHV");
    row = AddRow(Body(header));
    AddRadio(row, "RadioBox_StolHV2");
    AddRadio(row, "RadioBox_StolHV");
    for (const char* name : {"CheckBox_PokTimSozd", "CheckBox_PokZaved"})
        AddCheck(c1, name);
    QGroupBox* leave = AddGroup(c1, "GroupBox_ZakRZakK");
    AddLabel(Body(leave), "LabelZakRZakK");
    k.RadioBox_ZakRZakK0 = AddRadio(Body(leave), "RadioBox_ZakRZakK0");
    k.RadioBox_ZakRZakK1 = AddRadio(Body(leave), "RadioBox_ZakRZakK1");
    k.RadioBox_ZakRZakK2 = AddRadio(Body(leave), "RadioBox_ZakRZakK2");
    k.CheckBox_ZakrZak = AddCheck(c1, "CheckBox_ZakrZak");
    k.CheckBox_ZakrZakSoob = AddCheck(c1, "CheckBox_ZakrZakSoob");
    k.CheckBox_OtmKuh = AddCheck(c1, "CheckBox_OtmKuh");
    k.CheckBox_GotBludSoob = AddCheck(c1, "CheckBox_GotBludSoob");
    k.CheckBox_IschZakBl = AddCheck(c1, "CheckBox_IschZakBl");
    AddCheck(c1, "CheckBox_AvtoShir");
    k.Check_IspFontUmoltK = AddCheck(c1, "Check_IspFontUmoltK");
    row = AddRow(c1);
    k.Button_ShrKuh = AddButton(row, "Button_ShrKuh");
    k.Button_ShrKuhZ = AddButton(row, "Button_ShrKuhZ");

    QBoxLayout* c2 = f.columns[2];
    QGroupBox* notes = AddGroup(c2, "GroupBox_BPrimK");
    k.CheckBox_BPrimK = AddCheck(Body(notes), "CheckBox_BPrimK");
    k.ColorButton_IPrimKP = AddColor(Body(notes), "ColorButton_IPrimKP");
    k.ColorButton_IPrimKV = AddColor(Body(notes), "ColorButton_IPrimKV");
    k.ColorButton_IzmenK = AddColor(Body(notes), "ColorButton_IzmenK");
    QGroupBox* portion = AddGroup(c2, "GroupBox_KolonPorc");
    k.CheckBox_KolonPorc = AddCheck(Body(portion), "CheckBox_KolonPorc");
    row = AddRow(Body(portion));
    k.RadioBox_KolonPorc1 = AddRadio(row, "RadioBox_KolonPorc1");
    k.RadioBox_KolonPorc2 = AddRadio(row, "RadioBox_KolonPorc2");
    k.CheckBox_KolonIzm = AddCheck(c2, "CheckBox_KolonIzm");
    for (const char* name : {"CheckBox_DvigZak", "CheckBox_IzmRazmZak"})
        AddCheck(c2, name);
    k.CheckBox_SoobZal = AddCheck(c2, "CheckBox_SoobZal");
    QGroupBox* sounds = AddGroup(c2, "GroupBox_ZvukKuh");
    k.CheckBox_ZvukKuh = AddCheck(Body(sounds), "CheckBox_ZvukKuh");
    // Three parallel name tables: entry n gives the label, file box and file button of the n-th of
    // the four sounds.
    const char* labels[] = {"Label_ZvukKuh", "Label_ZvukKuh2", "Label_ZvukKuh3", "Label_ZvukKuh4"};
    const char* edits[] = {"Edit_FZvukKuh", "Edit_FZvukKuh2", "Edit_FZvukKuh3", "Edit_FZvukKuh4"};
    const char* buttons[] = {"Button_ZvukKuh", "Button_ZvukKuh2", "Button_ZvukKuh3", "Button_ZvukKuh4"};
    for (int n = 0; n < 4; ++n) {
        k.Label_ZvukKuh[n] = AddLabel(Body(sounds), labels[n]);
        row = AddRow(Body(sounds));
        k.Edit_FZvukKuh[n] = AddEdit(row, edits[n]);
        k.Button_ZvukKuh[n] = AddButton(row, buttons[n], QStringLiteral("Файл"));
    }
    // The sample panel of the kitchen screen.
    if (KitchenPreview* preview = KitchenPreviewService())
        c1->addWidget(preview->buildPreview(page), 0, Qt::AlignLeft);
    // Called after the preview is added, so that the preview is part of column 1 when the page is
    // finished.
    FinishSettingsPage(f);
    // On a touch screen the sound files are typed on the on-screen keyboard.
    for (QLineEdit* box : k.Edit_FZvukKuh)
        AttachTouchKeyboard(box);
}

namespace {
// All rules here read the controls through this accessor, which returns the record filled by the
// last BuildKitchenPage.
const KitchenPageControls& TheKitchenPage() { return ThePageControls().kitchen; }

// The companion application's four role passwords: never stored, enabled
// while the option is ticked in network mode.
void KuhPrilClick(QWidget* root) {
    const KitchenPageControls& k = TheKitchenPage();
    // Reads network mode from the Database page through root, so the role passwords grey whenever
    // network mode is unticked.
    const bool on = IsTicked(k.Check_IspParolKuhPril) && NetworkTicked(root);
    for (QWidget* w : k.rolePasswords)
        EnableAll({w}, on);
}

// The enable rules of the page's option boxes.
void KitchenEnableRules(QWidget* root) {
    const KitchenPageControls& k = TheKitchenPage();
    KitchenTicks t;
    t.SpisKuh = IsTicked(k.Panel_SpisKuh);
    t.IspCvKuh = IsTicked(k.CheckBox_IspCvKuh);
    t.IspCvKuhPar = IsTicked(k.CheckBox_IspCvKuhPar);
    t.OtmKuh = IsTicked(k.CheckBox_OtmKuh);
    t.BPrimK = IsTicked(k.CheckBox_BPrimK);
    t.ZakrZak = IsTicked(k.CheckBox_ZakrZak);
    t.Network = NetworkTicked(root);
    t.ZvukKuh = IsTicked(k.CheckBox_ZvukKuh);
    // Reduces the three radios to one index: 2 if the third radio is ticked, otherwise 1 if the
    // second is, otherwise 0.
    t.ZakRZakK = IsTicked(k.RadioBox_ZakRZakK2) ? 2 : IsTicked(k.RadioBox_ZakRZakK1) ? 1 : 0;
    const KitchenEnables e = KitchenPageEnables(t);
    // The cook stations follow their group's box; greyed, they name it. The
    // station list and its editors are the station panel's own.
    EnableByOption(k.ListViewKuh, t.SpisKuh, 490, 307);
    EnableAll({k.Color_Kuh}, e.ColorKuh);
    EnableAll({k.Edit_IspCvKuhPar}, e.StationPassword);
    EnableAll({k.CheckBox_GotBludSoob, k.CheckBox_IschZakBl}, e.ReadyMarks);
    EnableAll({k.ColorButton_IPrimKP, k.ColorButton_IPrimKV, k.ColorButton_IzmenK}, e.RowColours);
    EnableAll({k.CheckBox_ZakrZakSoob}, e.CloseMessage);
    EnableAll({k.RadioBox_ZakRZakK2}, e.NotClosing);
    // When KitchenPageEnables returns a different choice from the ticked one, the page falls back
    // to ticking the first radio.
    if (e.ZakRZakK != t.ZakRZakK)
        SetTicked(k.RadioBox_ZakRZakK0, true);
    for (int n = 0; n < 4; ++n)
        EnableAll({k.Label_ZvukKuh[n], k.Edit_FZvukKuh[n], k.Button_ZvukKuh[n]}, e.SoundFiles);
}
} // namespace

// The dialog starts from the given TFon and writes back into it only when accepted; a cancel
// leaves the font as it was. The beep sounds either way.
void ChooseKitchenFont(const QString& title, TFon& fon) {
    QFontDialog dialog;
    dialog.setObjectName(QStringLiteral("FontDialog"));
    dialog.setWindowTitle(title);
    SetFontDialogFromFon(dialog, fon);
    if (Dialogs().exec(dialog) == QDialog::Accepted)
        GetFonFromFontDialog(dialog, fon);
    ClickBeep();
}

// Wires the page's rules and handlers. The rule list also includes the Database page's network
// radio, taken from the shared record.
void ConnectKitchenHandlers(QWidget* root) {
    const KitchenPageControls& k = TheKitchenPage();
    OnToggled(k.Check_IspParolKuhPril, root, [root] { KuhPrilClick(root); });
    for (int i = 0; i < 4; ++i)
        OnClicked(k.Button_ZvukKuh[i], root, [root, i] { ChooseKitchenSoundFile(root, i + 1); });
    // The same rule runs on any of these eight toggles, because KitchenEnableRules rereads every
    // tick each time.
    for (QWidget* box : std::initializer_list<QWidget*>{k.Panel_SpisKuh, k.CheckBox_IspCvKuh, k.CheckBox_IspCvKuhPar,
                                                        k.CheckBox_OtmKuh, k.CheckBox_BPrimK, k.CheckBox_ZakrZak,
                                                        k.CheckBox_ZvukKuh, ThePageControls().database.RadioBox_Seti})
        OnToggled(box, root, [root] { KitchenEnableRules(root); });
    // The hall's rules run after the page's own ones for the same boxes.
    for (QWidget* box : {k.Check_IspFontUmoltK.data(), k.CheckBox_KolonIzm.data(), k.CheckBox_KolonPorc.data(),
                         k.CheckBox_BPrimK.data()})
        OnToggled(box, root, HallBoxesClicked);
    // The station handlers are given the station-password box and the four sound-file boxes.
    ConnectStationHandlers(root, k.CheckBox_IspCvKuh,
                           {k.Edit_FZvukKuh[0], k.Edit_FZvukKuh[1], k.Edit_FZvukKuh[2], k.Edit_FZvukKuh[3]});
    // A sound file the sound worker could not play was cleared: its box shows it.
    SetSoundFileClearedHandler([edits = k.Edit_FZvukKuh](int n) {
        // The sound number is one-based: 1 to 4 clears Edit_FZvukKuh[0] to [3], and any other
        // number is ignored.
        if (n < 1 || n > 4)
            return;
        if (QLineEdit* e = edits[n - 1])
            e->clear();
    });
    // The same helper pattern as on the hall page, except that the chooser starts from the stored
    // TFon itself.
    auto fontButton = [root](QPushButton* b, TFon Settings::*fon) {
        if (b)
            OnClicked(b, root, [b, fon] { ChooseKitchenFont(b->text(), TheSettings().*fon); });
    };
    fontButton(k.Button_ShrKuh, &Settings::FonKuh);
    fontButton(k.Button_ShrKuhZ, &Settings::FonKuhZ);
}

// Applies the role-password rule, the page rules and the hall's shared rule once, in the order
// they are connected.
void RunKitchenHandlers(QWidget* root) {
    KuhPrilClick(root);
    KitchenEnableRules(root);
    HallBoxesClicked();
}
