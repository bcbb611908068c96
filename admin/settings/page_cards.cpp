// The Discount cards page of the settings (TabSheet_DK): how cards are read
// and used, the kind of discount and the reset of accumulated sums, with the
// lists of discount steps and card holders.
#include "admin/settings/settings_pages.h"

#include "admin/cards/card_page.h"
#include "admin/photolog/holder_camera.h"
#include "admin/settings/page_controls.h"
#include "admin/settings/settings_controls.h"
#include "admin/settings/settings_page.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

namespace {
QTreeWidget* AddList(QBoxLayout* into, const char* name, int columns) {
    auto* list = new QTreeWidget(into->parentWidget());
    list->setObjectName(QString::fromLatin1(name));
    list->setColumnCount(columns);
    list->setRootIsDecorated(false);
    list->setMinimumHeight(100);
    into->addWidget(list, 1);
    return list;
}
} // namespace

void BuildCardsPage(QWidget* page) {
    SettingsPageFrame f = MakeSettingsPage(page, 3);
    QBoxLayout* c0 = f.columns[0];
    for (const char* name :
         {"CheckBox_IspDK", "Check_IspRFID_DK", "CheckBox_AutEntrDK", "CheckBox_ZaprVdDK", "CheckBox_PokDanDK"})
        AddCheck(c0, name);
    QBoxLayout* row = AddRow(c0);
    AddCheck(row, "CheckBox_ZakrDanDK");
    AddSpin(row, "SpinEdit_ZakrDanSekDK");
    AddLabel(row, "Label_ZakrDanDK");
    QGroupBox* kind = AddGroup(c0, "GroupBox_SkidDK");
    AddLabel(Body(kind), "Label_SkidDK");
    row = AddRow(Body(kind));
    AddRadio(row, "RadioBox_SkidDK1");
    AddRadio(row, "RadioBox_SkidDK2");
    AddCheck(c0, "Check_SkidLozNaAvans");
    QGroupBox* reset = AddGroup(c0, "GroupBox_SbosNarDK");
    AddCheck(Body(reset), "CheckBox_SbosAutoNarDK");
    row = AddRow(Body(reset));
    AddRadio(row, "RadioBox_SbosNarDK1");
    AddRadio(row, "RadioBox_SbosNarDK2");
    AddButton(Body(reset), "Button_SbrosNarDK");
    CardsPageControls& cards = ThePageControls().cards = CardsPageControls{};
    cards.CheckBox_EdinBDDK = AddCheck(c0, "CheckBox_EdinBDDK");
    AddCheck(c0, "Check_OtprEmailIspDK");

    QBoxLayout* c1 = f.columns[1];
    QGroupBox* steps = AddGroup(c1, "GroupBox_NarSkid");
    cards.ListView_DKS = AddList(Body(steps), "ListView_DKS", 2);
    row = AddRow(Body(steps));
    AddLabel(row, "Label_SkidNarDK1", QStringLiteral("Сумма"));
    auto* threshold = new QDoubleSpinBox(steps);
    threshold->setObjectName(QStringLiteral("SpinEdit_SkidNarDK1"));
    threshold->setDecimals(0);
    threshold->setRange(10, 9999999999.0);
    threshold->setValue(100);
    row->addWidget(threshold);
    AddLabel(row, "Label_SkidNarDK2", QStringLiteral("%"));
    QSpinBox* percent = AddSpin(row, "SpinEdit_SkidNarDK2");
    percent->setRange(0, 100);
    percent->setValue(5);
    row = AddRow(Body(steps));
    for (const char* name : {"Button_AddNarSkidDK", "Button_RedNarSkidDK", "Button_UdalNarSkidDK"})
        AddButton(row, name);

    QBoxLayout* c2 = f.columns[2];
    QGroupBox* holders = AddGroup(c2, "GroupBox_KlientDK");
    QTreeWidget* ListView_DK = AddList(Body(holders), "ListView_DK", 13);
    ListView_DK->setMinimumHeight(170);
    TheSettingsPageState().ListView_DK = ListView_DK;
    QLabel* Label_EmailKientDK = nullptr;
    QLineEdit* Edit_KodKientDK = nullptr;
    for (auto [label, edit] : {std::pair{"Label_FIOKientDK", "Edit_FIOKientDK"},
                               {"Label_AdresKientDK", "Edit_AdresKientDK"},
                               {"Label_EmailKientDK", "Edit_EmailKientDK"},
                               {"Label_TelKientDK", "Edit_TelKientDK"},
                               {"Label_KodKientDK", "Edit_KodKientDK"}}) {
        row = AddRow(Body(holders));
        QLabel* l = AddLabel(row, label);
        l->setMinimumWidth(90);
        QLineEdit* e = AddEdit(row, edit);
        if (qstrcmp(label, "Label_EmailKientDK") == 0)
            Label_EmailKientDK = l;
        if (qstrcmp(edit, "Edit_KodKientDK") == 0)
            Edit_KodKientDK = e;
    }
    Edit_KodKientDK->setEchoMode(QLineEdit::Password);
    Label_EmailKientDK->setText(QStringLiteral("E-mail"));
    TheSettingsPageState().Edit_KodKientDK = Edit_KodKientDK;
    row = AddRow(Body(holders));
    AddLabel(row, "Label_SkidKientDK");
    AddSpin(row, "SpinEdit_SkidKientDK")->setRange(0, 100);
    AddLabel(row, "Label_PredoplKientDK");
    AddRealSpin(row, "CalcEdit_PredoplKientDK")->setRange(-1e9, 1e9);
    row = AddRow(Body(holders));
    AddLabel(row, "Label_DRKientDK");
    auto* birthday = new QDateEdit(holders);
    birthday->setObjectName(QStringLiteral("DateEdit_DRKientDK"));
    cards.DateEdit_DRKientDK = birthday;
    birthday->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    row->addWidget(birthday);
    row = AddRow(Body(holders));
    AddLabel(row, "Label_FotoKientDK", QStringLiteral("Фото"));
    cards.Edit_FotoKientDK = AddEdit(row, "Edit_FotoKientDK");
    AddButton(row, "Button_FotoKientDK", QStringLiteral("Файл"));
    // The photo (or the mark of a missing one) and the camera beside it.
    row = AddRow(Body(holders));
    QLabel* Image_NotFoto_B = nullptr;
    for (const char* name : {"Image_B", "Image_NotFoto_B"}) {
        QLabel* image = AddLabel(row, name);
        image->setFixedSize(120, 150);
        image->setAlignment(Qt::AlignCenter);
        image->setFrameShape(QFrame::StyledPanel);
        if (qstrcmp(name, "Image_NotFoto_B") == 0)
            Image_NotFoto_B = image;
    }
    Image_NotFoto_B->setText(QStringLiteral("—"));
    auto* video = new QLabel(holders);
    video->setObjectName(QStringLiteral("VideoWindow2"));
    video->setFixedSize(160, 120);
    video->setFrameShape(QFrame::StyledPanel);
    video->hide();
    row->addWidget(video);
    QBoxLayout* camera = new QVBoxLayout;
    row->addLayout(camera);
    cards.Check_VklKamera = AddCheck(camera, "Check_VklKamera", QStringLiteral("Включить камеру"));
    AddButton(camera, "Button_FotoSKam", QStringLiteral("Снимок"));
    camera->addStretch(1);
    row->addStretch(1);
    row = AddRow(Body(holders));
    for (const char* name : {"Button_AddKlientDK", "Button_RedKlientDK", "Button_UdalKlientDK"})
        AddButton(row, name);
    row = AddRow(Body(holders));
    for (const char* name : {"Button_PoiskDK", "Button_SpisDK", "Button_OtchetDK"})
        AddButton(row, name);
    AddButton(row, "Button_TestEmailDK", QStringLiteral("Тест E-mail"));
    row = AddRow(Body(holders));
    for (const char* name : {"Button_PozdrDK", "Button_NovostDK"})
        AddButton(row, name);
    FinishSettingsPage(f);
}

// The holders, the steps, the reports and the mailings (admin/cards), and
// the holder's photo from the photo log's camera.
void ConnectCardsHandlers(QWidget* root) {
    ConnectCardPage(root);
    ConnectHolderCamera(root);
}
void RunCardsHandlers(QWidget* root) { RunCardPageRules(root); }
