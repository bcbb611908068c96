// The Kitchen page of the settings (TabSheet_Kuhn): the cook-station list at
// the top (KitchenStationsPlace), the kitchen screen's options, the roles it
// shows, its colours, sounds and fonts, and the enable rules of its boxes.
#include "admin/settings/settings_pages.h"

#include "admin/stations/station_list.h"
#include "admin/stations/station_rules.h"

#include "admin/settings/font_dialog.h"
#include "admin/settings/settings_controls.h"
#include "admin/settings/settings_page.h"
#include "core/settings/settings.h"
#include "platform/dialogs/dialog_service.h"
#include "platform/sound/sound_player.h"
#include "shell/enable_by_option.h"
#include "shell/messages.h"
#include "shell/services.h"

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

void BuildKitchenPage(QWidget* page) {
    SettingsPageFrame f = MakeSettingsPage(page, 3);
    QBoxLayout* c0 = f.columns[0];
    QGroupBox* stations = AddGroup(c0, "Panel_SpisKuh", QString(), true);
    auto* place = new QWidget(stations); // the cook-station list and its editors go here
    place->setObjectName(QStringLiteral("KitchenStationsPlace"));
    BuildStationPanel(place);
    Body(stations)->addWidget(place);
    AddCheck(Body(stations), "CheckBox_IspCvKuh");
    AddCheck(Body(stations), "CheckBox_IspCvKuhPar");
    QGroupBox* companion = AddGroup(c0, "GroupBox_ParolKuhPril");
    AddCheck(Body(companion), "Check_IspParolKuhPril");
    for (auto [label, edit] : {std::pair{"Label_ParolMKuh", "Edit_ParolMKuh"},
                               {"Label_ParolMBar", "Edit_ParolMBar"},
                               {"Label_ParolMOfc", "Edit_ParolMOfc"},
                               {"Label_ParolMKas", "Edit_ParolMKas"}}) {
        QBoxLayout* row = AddRow(Body(companion));
        AddLabel(row, label)->setMinimumWidth(80);
        AddEdit(row, edit)->setEchoMode(QLineEdit::Password);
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
    for (const char* name : {"RadioBox_ZakRZakK0", "RadioBox_ZakRZakK1", "RadioBox_ZakRZakK2"})
        AddRadio(Body(leave), name);
    for (const char* name : {"CheckBox_ZakrZak", "CheckBox_ZakrZakSoob", "CheckBox_OtmKuh", "CheckBox_GotBludSoob",
                             "CheckBox_IschZakBl", "CheckBox_AvtoShir", "Check_IspFontUmoltK"})
        AddCheck(c1, name);
    row = AddRow(c1);
    AddButton(row, "Button_ShrKuh");
    AddButton(row, "Button_ShrKuhZ");

    QBoxLayout* c2 = f.columns[2];
    QGroupBox* notes = AddGroup(c2, "GroupBox_BPrimK");
    AddCheck(Body(notes), "CheckBox_BPrimK");
    for (const char* name : {"ColorButton_IPrimKP", "ColorButton_IPrimKV", "ColorButton_IzmenK"})
        AddColor(Body(notes), name);
    QGroupBox* portion = AddGroup(c2, "GroupBox_KolonPorc");
    AddCheck(Body(portion), "CheckBox_KolonPorc");
    row = AddRow(Body(portion));
    AddRadio(row, "RadioBox_KolonPorc1");
    AddRadio(row, "RadioBox_KolonPorc2");
    for (const char* name : {"CheckBox_KolonIzm", "CheckBox_DvigZak", "CheckBox_IzmRazmZak", "CheckBox_SoobZal"})
        AddCheck(c2, name);
    QGroupBox* sounds = AddGroup(c2, "GroupBox_ZvukKuh");
    AddCheck(Body(sounds), "CheckBox_ZvukKuh");
    const char* labels[] = {"Label_ZvukKuh", "Label_ZvukKuh2", "Label_ZvukKuh3", "Label_ZvukKuh4"};
    const char* edits[] = {"Edit_FZvukKuh", "Edit_FZvukKuh2", "Edit_FZvukKuh3", "Edit_FZvukKuh4"};
    const char* buttons[] = {"Button_ZvukKuh", "Button_ZvukKuh2", "Button_ZvukKuh3", "Button_ZvukKuh4"};
    for (int i = 0; i < 4; ++i) {
        AddLabel(Body(sounds), labels[i]);
        row = AddRow(Body(sounds));
        AddEdit(row, edits[i]);
        AddButton(row, buttons[i], QStringLiteral("Файл"));
    }
    // The sample panel of the kitchen screen.
    if (KitchenPreview* preview = KitchenPreviewService())
        c1->addWidget(preview->buildPreview(page), 0, Qt::AlignLeft);
    FinishSettingsPage(f);
}

namespace {
// The companion application's four role passwords: never stored, enabled
// while the option is ticked in network mode.
void KuhPrilClick(QWidget* root) {
    const bool on = TickedIn(root, "Check_IspParolKuhPril") && NetworkTicked(root);
    for (const char* n : {"Label_ParolMKuh", "Edit_ParolMKuh", "Label_ParolMBar", "Edit_ParolMBar", "Label_ParolMOfc",
                          "Edit_ParolMOfc", "Label_ParolMKas", "Edit_ParolMKas"})
        EnableIn(root, n, on);
}

// The enable rules of the page's option boxes.
void KitchenEnableRules(QWidget* root) {
    KitchenTicks t;
    t.SpisKuh = TickedIn(root, "Panel_SpisKuh");
    t.IspCvKuh = TickedIn(root, "CheckBox_IspCvKuh");
    t.IspCvKuhPar = TickedIn(root, "CheckBox_IspCvKuhPar");
    t.OtmKuh = TickedIn(root, "CheckBox_OtmKuh");
    t.BPrimK = TickedIn(root, "CheckBox_BPrimK");
    t.ZakrZak = TickedIn(root, "CheckBox_ZakrZak");
    t.Network = NetworkTicked(root);
    t.ZvukKuh = TickedIn(root, "CheckBox_ZvukKuh");
    t.ZakRZakK = TickedIn(root, "RadioBox_ZakRZakK2") ? 2 : TickedIn(root, "RadioBox_ZakRZakK1") ? 1 : 0;
    const KitchenEnables e = KitchenPageEnables(t);
    // The cook stations follow their group's box; greyed, they name it.
    EnableByOption(FindIn(root, "ListViewKuh"), t.SpisKuh, 490, 307);
    EnableIn(root, "Color_Kuh", e.ColorKuh);
    EnableIn(root, "Edit_IspCvKuhPar", e.StationPassword);
    for (const char* n : {"CheckBox_GotBludSoob", "CheckBox_IschZakBl"})
        EnableIn(root, n, e.ReadyMarks);
    for (const char* n : {"ColorButton_IPrimKP", "ColorButton_IPrimKV", "ColorButton_IzmenK"})
        EnableIn(root, n, e.RowColours);
    EnableIn(root, "CheckBox_ZakrZakSoob", e.CloseMessage);
    EnableIn(root, "RadioBox_ZakRZakK2", e.NotClosing);
    if (e.ZakRZakK != t.ZakRZakK)
        SetTickedIn(root, "RadioBox_ZakRZakK0", true);
    for (const char* n : {"Label_ZvukKuh", "Label_ZvukKuh2", "Label_ZvukKuh3", "Label_ZvukKuh4", "Edit_FZvukKuh",
                          "Edit_FZvukKuh2", "Edit_FZvukKuh3", "Edit_FZvukKuh4", "Button_ZvukKuh", "Button_ZvukKuh2",
                          "Button_ZvukKuh3", "Button_ZvukKuh4"})
        EnableIn(root, n, e.SoundFiles);
}
} // namespace

void ChooseKitchenFont(const QString& title, TFon& fon) {
    QFontDialog dialog;
    dialog.setObjectName(QStringLiteral("FontDialog"));
    dialog.setWindowTitle(title);
    SetFontDialogFromFon(dialog, fon);
    if (Dialogs().exec(dialog) == QDialog::Accepted)
        GetFonFromFontDialog(dialog, fon);
    ClickBeep();
}

void ConnectKitchenHandlers(QWidget* root) {
    if (auto* b = root->findChild<QAbstractButton*>(QStringLiteral("Check_IspParolKuhPril")))
        QObject::connect(b, &QAbstractButton::toggled, root, [root] { KuhPrilClick(root); });
    const char* buttons[] = {"Button_ZvukKuh", "Button_ZvukKuh2", "Button_ZvukKuh3", "Button_ZvukKuh4"};
    for (int i = 0; i < 4; ++i)
        if (auto* b = root->findChild<QPushButton*>(QString::fromLatin1(buttons[i])))
            QObject::connect(b, &QPushButton::clicked, root, [root, i] { ChooseKitchenSoundFile(root, i + 1); });
    for (const char* name : {"Panel_SpisKuh", "CheckBox_IspCvKuh", "CheckBox_IspCvKuhPar", "CheckBox_OtmKuh",
                             "CheckBox_BPrimK", "CheckBox_ZakrZak", "CheckBox_ZvukKuh", "RadioBox_Seti"})
        if (auto* b = root->findChild<QObject*>(QString::fromLatin1(name))) {
            if (auto* box = qobject_cast<QAbstractButton*>(b))
                QObject::connect(box, &QAbstractButton::toggled, root, [root] { KitchenEnableRules(root); });
            else if (auto* group = qobject_cast<QGroupBox*>(b))
                QObject::connect(group, &QGroupBox::toggled, root, [root] { KitchenEnableRules(root); });
        }
    // The hall's rules run after the page's own ones for the same boxes.
    for (const char* name : {"Check_IspFontUmoltK", "CheckBox_KolonIzm", "CheckBox_KolonPorc", "CheckBox_BPrimK"})
        if (auto* box = root->findChild<QAbstractButton*>(QString::fromLatin1(name)))
            QObject::connect(box, &QAbstractButton::toggled, root, [] { HallBoxesClicked(); });
    ConnectStationHandlers(root);
    // A sound file the sound worker could not play was cleared: its box shows it.
    SetSoundFileClearedHandler([page = QPointer<QWidget>(root)](int n) {
        static const char* const edits[] = {"Edit_FZvukKuh", "Edit_FZvukKuh2", "Edit_FZvukKuh3", "Edit_FZvukKuh4"};
        if (!page || n < 1 || n > 4)
            return;
        if (auto* e = page->findChild<QLineEdit*>(QString::fromLatin1(edits[n - 1])))
            e->clear();
    });
    auto fontButton = [root](const char* name, TFon Settings::*fon) {
        if (auto* b = root->findChild<QPushButton*>(QString::fromLatin1(name)))
            QObject::connect(b, &QPushButton::clicked, root,
                             [b, fon] { ChooseKitchenFont(b->text(), TheSettings().*fon); });
    };
    fontButton("Button_ShrKuh", &Settings::FonKuh);
    fontButton("Button_ShrKuhZ", &Settings::FonKuhZ);
}

void RunKitchenHandlers(QWidget* root) {
    KuhPrilClick(root);
    KitchenEnableRules(root);
    HallBoxesClicked();
}
