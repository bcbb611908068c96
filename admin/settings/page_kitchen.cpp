// The Kitchen page of the settings (TabSheet_Kuhn): the kitchen screen's
// options, the roles it shows, its colours and sounds. The cook-station list
// has its place at the top of the page (KitchenStationsPlace).
#include "admin/settings/settings_pages.h"

#include "admin/settings/font_dialog.h"
#include "admin/settings/settings_controls.h"
#include "admin/settings/settings_page.h"
#include "core/settings/settings.h"
#include "shell/services.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

void BuildKitchenPage(QWidget* page) {
    SettingsPageFrame f = MakeSettingsPage(page, 3);
    QBoxLayout* c0 = f.columns[0];
    QGroupBox* stations = AddGroup(c0, "Panel_SpisKuh", QString(), true);
    auto* place = new QWidget(stations);   // the cook-station list and its editors go here
    place->setObjectName(QStringLiteral("KitchenStationsPlace"));
    place->setMinimumHeight(40);
    Body(stations)->addWidget(place);
    AddCheck(Body(stations), "CheckBox_IspCvKuh");
    AddCheck(Body(stations), "CheckBox_IspCvKuhPar");
    QGroupBox* companion = AddGroup(c0, "GroupBox_ParolKuhPril");
    AddCheck(Body(companion), "Check_IspParolKuhPril");
    for (auto [label, edit] : {std::pair{"Label_ParolMKuh", "Edit_ParolMKuh"}, {"Label_ParolMBar", "Edit_ParolMBar"},
                               {"Label_ParolMOfc", "Edit_ParolMOfc"}, {"Label_ParolMKas", "Edit_ParolMKas"}}) {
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
    for (const char* name : {"CheckBox_Kuhn", "CheckBox_Barmen", "CheckBox_Oficent", "CheckBox_Kas"}) AddCheck(row, name);

    QBoxLayout* c1 = f.columns[1];
    for (const char* name : {"CheckBox_OcheredKuh", "CheckBox_SdvZak", "CheckBox_CvetStol"}) AddCheck(c1, name);
    QGroupBox* header = AddGroup(c1, "GroupBox_StolHV");
    AddLabel(Body(header), "LabelStolHV");
    row = AddRow(Body(header));
    AddRadio(row, "RadioBox_StolHV2");
    AddRadio(row, "RadioBox_StolHV");
    for (const char* name : {"CheckBox_PokTimSozd", "CheckBox_PokZaved"}) AddCheck(c1, name);
    QGroupBox* leave = AddGroup(c1, "GroupBox_ZakRZakK");
    AddLabel(Body(leave), "LabelZakRZakK");
    for (const char* name : {"RadioBox_ZakRZakK0", "RadioBox_ZakRZakK1", "RadioBox_ZakRZakK2"}) AddRadio(Body(leave), name);
    for (const char* name : {"CheckBox_ZakrZak", "CheckBox_ZakrZakSoob", "CheckBox_OtmKuh", "CheckBox_GotBludSoob",
                             "CheckBox_IschZakBl", "CheckBox_AvtoShir", "Check_IspFontUmoltK"})
        AddCheck(c1, name);
    row = AddRow(c1);
    AddButton(row, "Button_ShrKuh");
    AddButton(row, "Button_ShrKuhZ");

    QBoxLayout* c2 = f.columns[2];
    QGroupBox* notes = AddGroup(c2, "GroupBox_BPrimK");
    AddCheck(Body(notes), "CheckBox_BPrimK");
    for (const char* name : {"ColorButton_IPrimKP", "ColorButton_IPrimKV", "ColorButton_IzmenK"}) AddColor(Body(notes), name);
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
    if (KitchenPreview* preview = KitchenPreviewService()) c1->addWidget(preview->buildPreview(page), 0, Qt::AlignLeft);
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
}  // namespace

void ConnectKitchenHandlers(QWidget* root) {
    if (auto* b = root->findChild<QAbstractButton*>(QStringLiteral("Check_IspParolKuhPril")))
        QObject::connect(b, &QAbstractButton::toggled, root, [root] { KuhPrilClick(root); });
    const char* edits[] = {"Edit_FZvukKuh", "Edit_FZvukKuh2", "Edit_FZvukKuh3", "Edit_FZvukKuh4"};
    const char* buttons[] = {"Button_ZvukKuh", "Button_ZvukKuh2", "Button_ZvukKuh3", "Button_ZvukKuh4"};
    for (int i = 0; i < 4; ++i)
        if (auto* b = root->findChild<QPushButton*>(QString::fromLatin1(buttons[i])))
            QObject::connect(b, &QPushButton::clicked, root, [root, edit = edits[i]] {
                ChooseFileInto(root, edit, QStringLiteral("Открыть звук"), QStringLiteral("Sounds (*.wav)"), SPS().soundFolder);
            });
    auto fontButton = [root](const char* name, TFon Settings::*fon) {
        if (auto* b = root->findChild<QPushButton*>(QString::fromLatin1(name)))
            QObject::connect(b, &QPushButton::clicked, root, [b, fon] {
                ChooseHallFont(b->text(), FonToQFont(S().*fon, QApplication::font()), S().*fon);
            });
    };
    fontButton("Button_ShrKuh", &Settings::FonKuh);
    fontButton("Button_ShrKuhZ", &Settings::FonKuhZ);
}

void RunKitchenHandlers(QWidget* root) { KuhPrilClick(root); }
