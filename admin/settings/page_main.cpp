// The Main page of the settings (TabSheet_NOsn): language, establishment and
// signatories, work day, mail, general options and money rounding.
#include "admin/settings/settings_pages.h"

#include "admin/settings/page_controls.h"
#include "admin/settings/settings_controls.h"
#include "admin/settings/settings_page.h"
#include "platform/dialogs/dialog_service.h"
#include "shell/lang/lang.h"
#include "shell/messages.h"
#include "shell/touch_input.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QSpinBox>
#include <tuple>
#include <vector>

// Builds the three-column Main page into ThePageControls().main, reset first so no pointers from
// an earlier build remain. Column 0 holds the interface language and its file, the establishment
// and three signatory rows; column 1 the work day and mail; column 2 the welcome picture, option
// boxes and price rounding.
void BuildMainPage(QWidget* page) {
    MainPageControls& c = ThePageControls().main = MainPageControls{};
    c.TabSheet_NOsn = page;
    // On a touch screen the time boxes and the mail boxes are typed on the
    // on-screen keyboard.
    std::vector<QLineEdit*> typedOnScreen;
    SettingsPageFrame f = MakeSettingsPage(page, 3);
    QBoxLayout* c0 = f.columns[0];
    QBoxLayout* row = AddRow(c0);
    AddLabel(row, "LabelS_lang", QStringLiteral("Язык интерфейса"));
    QComboBox* lang = c.OfficeComboBox_lang = AddCombo(row, "OfficeComboBox_lang");
    // The combo lists 12 built-in languages, each item's data being its index.
    for (int i = 0; i < 12; ++i)
        lang->addItem(BuiltInLangName(i), i);
    row = AddRow(c0);
    c.Edit_lang = AddEdit(row, "Edit_lang");
    c.Button_lang = AddButton(row, "Button_lang", QStringLiteral("Файл"));

    QGroupBox* firm = AddGroup(c0, "GroupBox_Zaved");
    // Each tuple names the label and the edit and gives the field that receives the edit.
    for (auto [label, edit, box] : {std::tuple{"Label_Name_Firm", "Edit_Name_Firm", &c.Edit_Name_Firm},
                                    {"Label_Name_Zavd", "Edit_Name_Zavd", &c.Edit_Name_Zavd},
                                    {"Label_INN_Zavd", "Edit_INN_Zavd", &c.Edit_INN_Zavd},
                                    {"Label_Adr_Zavd", "Edit_Adr_Zavd", &c.Edit_Adr_Zavd}}) {
        AddLabel(Body(firm), label);
        *box = AddEdit(Body(firm), edit);
    }
    QGroupBox* sign = AddGroup(c0, "GroupBox_Podpis");
    row = AddRow(Body(sign));
    c.Label_Dolz = AddLabel(row, "Label_Dolz");
    c.Label_FIO = AddLabel(row, "Label_FIO");
    // Three post and name pairs, each pair on its own row under the two column labels.
    for (auto [post, name, postBox, nameBox] : {std::tuple{"Edit_Dolz1", "Edit_FIO1", &c.Edit_Dolz1, &c.Edit_FIO1},
                                                {"Edit_Dolz2", "Edit_FIO2", &c.Edit_Dolz2, &c.Edit_FIO2},
                                                {"Edit_Dolz3", "Edit_FIO3", &c.Edit_Dolz3, &c.Edit_FIO3}}) {
        row = AddRow(Body(sign));
        *postBox = AddEdit(row, post);
        *nameBox = AddEdit(row, name);
    }

    QBoxLayout* c1 = f.columns[1];
    QGroupBox* day = AddGroup(c1, "GroupBox_Rab");
    AddLabel(Body(day), "Label_Rab");
    row = AddRow(Body(day));
    AddLabel(row, "Label_NachRab");
    // The two time boxes are plain line edits held to 60 pixels wide.
    typedOnScreen.push_back(AddEdit(row, "TimeEdit_NachRab"));
    typedOnScreen.back()->setMaximumWidth(60);
    AddLabel(row, "Label_KonRab");
    typedOnScreen.push_back(AddEdit(row, "TimeEdit_KonRab"));
    typedOnScreen.back()->setMaximumWidth(60);
    AddLabel(row, "Label_RabR");
    row->addStretch(1);
    // The mail settings in a grid: the boxes line up after the widest label,
    // and no label is narrower than its text in any language.
    QGroupBox* mail = AddGroup(c1, "GroupBox_PochNastr");
    auto* mailGrid = new QGridLayout;
    mailGrid->setHorizontalSpacing(4);
    mailGrid->setColumnStretch(1, 1);
    Body(mail)->addLayout(mailGrid);
    int mailRow = 0;
    for (auto [label, edit, into] : {std::tuple{"Label_PNLogin", "Edit_PNLogin", &c.Edit_PNLogin},
                                     {"Label_PNParol", "PasswordEdit_PNParol", &c.PasswordEdit_PNParol},
                                     {"Label_PNEmail", "Edit_PNEmail", &c.Edit_PNEmail},
                                     {"Label_PNHost", "Edit_PNHost", &c.Edit_PNHost}}) {
        // Label and box are created with no layout (nullptr) and placed in the grid, labels in
        // column 0 and boxes in the stretching column 1.
        mailGrid->addWidget(AddLabel(nullptr, label), mailRow, 0);
        QLineEdit* box = AddEdit(nullptr, edit);
        mailGrid->addWidget(box, mailRow, 1);
        *into = box;
        // The password box is left out here and joins the on-screen list after the page is
        // finished.
        if (into != &c.PasswordEdit_PNParol)
            typedOnScreen.push_back(box);
        ++mailRow;
    }
    // The port spin box takes the row after the four text boxes, left-aligned so it does not
    // stretch with the column.
    mailGrid->addWidget(AddLabel(nullptr, "Label_PNPort"), mailRow, 0);
    c.SpinEdit_PNPort = AddSpin(nullptr, "SpinEdit_PNPort");
    mailGrid->addWidget(c.SpinEdit_PNPort, mailRow, 1, Qt::AlignLeft);

    QBoxLayout* c2 = f.columns[2];
    c.CheckBox_PokPriv = AddCheck(c2, "CheckBox_PokPriv");
    row = AddRow(c2);
    c.Edit_FotoPriv = AddEdit(row, "Edit_FotoPriv");
    c.Button_FotoPriv = AddButton(row, "Button_FotoPriv", QStringLiteral("Файл"));
    // These check boxes and the rounding radio buttons are not kept in MainPageControls; only
    // their object names identify them.
    for (const char* name : {"IspolZvuk", "PokazHint", "Pok_Predupr", "CheckBox_PanelUprvl", "CheckBox_PorcEdIzm",
                             "CheckRadio_DatPoslProfIsp"})
        AddCheck(c2, name);
    QGroupBox* round = AddGroup(c2, "GroupBox_Okrug", QStringLiteral("Округление цены"));
    for (const char* name :
         {"RadioBox_do001", "RadioBox_do010", "RadioBox_do1", "RadioBox_do10", "RadioBox_do100", "RadioBox_do1000"})
        AddRadio(Body(round), name);
    FinishSettingsPage(f);

    // The mail password, the language file and the welcome picture too.
    typedOnScreen.insert(typedOnScreen.end(), {c.PasswordEdit_PNParol, c.Edit_lang, c.Edit_FotoPriv});
    // Each collected box gets the on-screen keyboard through AttachTouchKeyboard.
    for (QLineEdit* box : typedOnScreen)
        AttachTouchKeyboard(box);
}

namespace {
// The welcome picture's box and button are enabled only while CheckBox_PokPriv is ticked.
void PokPrivClick() {
    const MainPageControls& c = ThePageControls().main;
    EnableAll({c.Edit_FotoPriv, c.Button_FotoPriv}, IsTicked(c.CheckBox_PokPriv));
}

// The welcome picture: OK puts the file into the box and remembers its
// folder; Cancel empties the box.
void FotoPrivClick(QLineEdit* box) {
    if (!box)
        return;
    // The dialog starts in the remembered picture folder, or in the folder of the file already in
    // the box.
    QString start = TheSettingsPageState().pictureFolder;
    if (!box->text().isEmpty())
        start = QFileInfo(box->text()).absolutePath();
    const QString file = Dialogs().openFileName(QStringLiteral("Открыть фото"), start,
                                                QStringLiteral("Pictures (*.jpg *.jpeg *.png *.bmp)"));
    if (file.isEmpty()) {
        box->clear();
        return;
    }
    box->setText(file);
    // The folder is kept in the shared page state for the next choice.
    TheSettingsPageState().pictureFolder = QFileInfo(file).absolutePath();
    ClickBeep();
}
} // namespace

// Wires the Main page's controls with root as the connection context; the button lambdas capture
// the box pointer as it is at connect time.
void ConnectMainHandlers(QWidget* root) {
    const MainPageControls& c = ThePageControls().main;
    OnToggled(c.CheckBox_PokPriv, root, PokPrivClick);
    // A button missing from the build is skipped.
    if (c.Button_FotoPriv)
        QObject::connect(c.Button_FotoPriv, &QPushButton::clicked, root,
                         [box = c.Edit_FotoPriv] { FotoPrivClick(box); });
    if (c.Button_lang)
        QObject::connect(c.Button_lang, &QPushButton::clicked, root, [box = c.Edit_lang] { Button_langClick(box); });
}

// Runs PokPrivClick once so the picture controls match the check box without waiting for a toggle.
void RunMainHandlers(QWidget*) { PokPrivClick(); }
