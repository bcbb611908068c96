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

#include <tuple>

namespace {
// Adds a flat multi-column list, parented to the layout's widget, with no root decoration and a
// minimum height of 100. Stretch factor 1 gives it the spare height of its layout.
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

// Resets ThePageControls().cards and refills it while building three columns. The page itself is
// stored as TabSheet_DK, and the holder list and code edit are also placed in the settings page
// state.
void BuildCardsPage(QWidget* page) {
    CardsPageControls& cards = ThePageControls().cards = CardsPageControls{};
    cards.TabSheet_DK = page;
    SettingsPageFrame f = MakeSettingsPage(page, 3);
    QBoxLayout* c0 = f.columns[0];
    cards.CheckBox_IspDK = AddCheck(c0, "CheckBox_IspDK");
    // These four boxes are not stored in CardsPageControls, so no handler reaches them by pointer.
    for (const char* name : {"Check_IspRFID_DK", "CheckBox_AutEntrDK", "CheckBox_ZaprVdDK", "CheckBox_PokDanDK"})
        AddCheck(c0, name);
    QBoxLayout* row = AddRow(c0);
    cards.CheckBox_ZakrDanDK = AddCheck(row, "CheckBox_ZakrDanDK");
    cards.SpinEdit_ZakrDanSekDK = AddSpin(row, "SpinEdit_ZakrDanSekDK");
    cards.Label_ZakrDanDK = AddLabel(row, "Label_ZakrDanDK");
    QGroupBox* kind = AddGroup(c0, "GroupBox_SkidDK");
    AddLabel(Body(kind), "Label_SkidDK");
    row = AddRow(Body(kind));
    cards.RadioBox_SkidDK1 = AddRadio(row, "RadioBox_SkidDK1");
    cards.RadioBox_SkidDK2 = AddRadio(row, "RadioBox_SkidDK2");
    AddCheck(c0, "Check_SkidLozNaAvans");
    QGroupBox* reset = AddGroup(c0, "GroupBox_SbosNarDK");
    cards.CheckBox_SbosAutoNarDK = AddCheck(Body(reset), "CheckBox_SbosAutoNarDK");
    row = AddRow(Body(reset));
    cards.RadioBox_SbosNarDK1 = AddRadio(row, "RadioBox_SbosNarDK1");
    cards.RadioBox_SbosNarDK2 = AddRadio(row, "RadioBox_SbosNarDK2");
    cards.Button_SbrosNarDK = AddButton(Body(reset), "Button_SbrosNarDK");
    cards.CheckBox_EdinBDDK = AddCheck(c0, "CheckBox_EdinBDDK");
    AddCheck(c0, "Check_OtprEmailIspDK");

    QBoxLayout* c1 = f.columns[1];
    QGroupBox* steps = AddGroup(c1, "GroupBox_NarSkid");
    cards.ListView_DKS = AddList(Body(steps), "ListView_DKS", 2);
    row = AddRow(Body(steps));
    cards.Label_SkidNarDK1 = AddLabel(row, "Label_SkidNarDK1", QStringLiteral("Сумма"));
    // A double spin box is used because its upper bound of 9999999999 is larger than an int can
    // hold (2147483647). With zero decimals it still shows whole sums.
    auto* threshold = new QDoubleSpinBox(steps);
    threshold->setObjectName(QStringLiteral("SpinEdit_SkidNarDK1"));
    threshold->setDecimals(0);
    // Step thresholds run from 10 upward and start at 100.
    threshold->setRange(10, 9999999999.0);
    threshold->setValue(100);
    row->addWidget(threshold);
    cards.SpinEdit_SkidNarDK1 = threshold;
    cards.Label_SkidNarDK2 = AddLabel(row, "Label_SkidNarDK2", QStringLiteral("%"));
    QSpinBox* percent = AddSpin(row, "SpinEdit_SkidNarDK2");
    cards.SpinEdit_SkidNarDK2 = percent;
    // The step's percent is limited to 0..100 and starts at 5.
    percent->setRange(0, 100);
    percent->setValue(5);
    row = AddRow(Body(steps));
    cards.Button_AddNarSkidDK = AddButton(row, "Button_AddNarSkidDK");
    cards.Button_RedNarSkidDK = AddButton(row, "Button_RedNarSkidDK");
    cards.Button_UdalNarSkidDK = AddButton(row, "Button_UdalNarSkidDK");

    QBoxLayout* c2 = f.columns[2];
    QGroupBox* holders = AddGroup(c2, "GroupBox_KlientDK");
    // The holder list has 13 columns and a taller minimum of 170 instead of AddList's 100.
    QTreeWidget* ListView_DK = AddList(Body(holders), "ListView_DK", 13);
    ListView_DK->setMinimumHeight(170);
    TheSettingsPageState().ListView_DK = ListView_DK;
    cards.ListView_DK = ListView_DK;
    // The cast on the first nullptr fixes the third tuple element as PagePtr<QLabel>*, so all five
    // braced entries become the same tuple type. Only the E-mail label is kept; the other labels
    // are created but not stored.
    for (auto [label, edit, labelInto, editInto] :
         {std::tuple{"Label_FIOKientDK", "Edit_FIOKientDK", (PagePtr<QLabel>*)nullptr, &cards.Edit_FIOKientDK},
          {"Label_AdresKientDK", "Edit_AdresKientDK", nullptr, &cards.Edit_AdresKientDK},
          {"Label_EmailKientDK", "Edit_EmailKientDK", &cards.Label_EmailKientDK, &cards.Edit_EmailKientDK},
          {"Label_TelKientDK", "Edit_TelKientDK", nullptr, &cards.Edit_TelKientDK},
          {"Label_KodKientDK", "Edit_KodKientDK", nullptr, &cards.Edit_KodKientDK}}) {
        row = AddRow(Body(holders));
        QLabel* l = AddLabel(row, label);
        // The same minimum width keeps the five edit boxes lined up.
        l->setMinimumWidth(90);
        *editInto = AddEdit(row, edit);
        if (labelInto)
            *labelInto = l;
    }
    // Password echo hides the typed code.
    cards.Edit_KodKientDK->setEchoMode(QLineEdit::Password);
    cards.Label_EmailKientDK->setText(QStringLiteral("E-mail"));
    // The page state keeps a plain pointer taken from the holder.
    TheSettingsPageState().Edit_KodKientDK = cards.Edit_KodKientDK.data();
    row = AddRow(Body(holders));
    AddLabel(row, "Label_SkidKientDK");
    cards.SpinEdit_SkidKientDK = AddSpin(row, "SpinEdit_SkidKientDK");
    cards.SpinEdit_SkidKientDK->setRange(0, 100);
    AddLabel(row, "Label_PredoplKientDK");
    cards.CalcEdit_PredoplKientDK = AddRealSpin(row, "CalcEdit_PredoplKientDK");
    // The prepayment range is symmetric, so negative amounts are accepted as well.
    cards.CalcEdit_PredoplKientDK->setRange(-1e9, 1e9);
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
    cards.Button_FotoKientDK = AddButton(row, "Button_FotoKientDK", QStringLiteral("Файл"));
    // The photo (or the mark of a missing one) and the camera beside it.
    row = AddRow(Body(holders));
    // Two labels of the same fixed 120 by 150 size sit side by side, one named for the photo and
    // one for the missing-photo mark.
    for (auto [name, into] : {std::pair{"Image_B", &cards.Image_B}, {"Image_NotFoto_B", &cards.Image_NotFoto_B}}) {
        QLabel* image = AddLabel(row, name);
        image->setFixedSize(120, 150);
        image->setAlignment(Qt::AlignCenter);
        image->setFrameShape(QFrame::StyledPanel);
        *into = image;
    }
    // A dash is the text of the missing-photo label.
    cards.Image_NotFoto_B->setText(QStringLiteral("—"));
    // The video label starts hidden; it is passed to ConnectHolderCamera with the other camera
    // widgets.
    auto* video = new QLabel(holders);
    video->setObjectName(QStringLiteral("VideoWindow2"));
    video->setFixedSize(160, 120);
    video->setFrameShape(QFrame::StyledPanel);
    video->hide();
    row->addWidget(video);
    cards.VideoWindow2 = video;
    // The camera check and snapshot button are stacked in a column with a stretch below them. The
    // stretch after it pushes the row's contents to the left.
    QBoxLayout* camera = new QVBoxLayout;
    row->addLayout(camera);
    cards.Check_VklKamera = AddCheck(camera, "Check_VklKamera", QStringLiteral("Включить камеру"));
    cards.Button_FotoSKam = AddButton(camera, "Button_FotoSKam", QStringLiteral("Снимок"));
    camera->addStretch(1);
    row->addStretch(1);
    row = AddRow(Body(holders));
    cards.Button_AddKlientDK = AddButton(row, "Button_AddKlientDK");
    cards.Button_RedKlientDK = AddButton(row, "Button_RedKlientDK");
    cards.Button_UdalKlientDK = AddButton(row, "Button_UdalKlientDK");
    row = AddRow(Body(holders));
    cards.Button_PoiskDK = AddButton(row, "Button_PoiskDK");
    cards.Button_SpisDK = AddButton(row, "Button_SpisDK");
    cards.Button_OtchetDK = AddButton(row, "Button_OtchetDK");
    cards.Button_TestEmailDK = AddButton(row, "Button_TestEmailDK", QStringLiteral("Тест E-mail"));
    row = AddRow(Body(holders));
    cards.Button_PozdrDK = AddButton(row, "Button_PozdrDK");
    cards.Button_NovostDK = AddButton(row, "Button_NovostDK");
    FinishSettingsPage(f);
}

// The holders, the steps, the reports and the mailings (admin/cards), and
// the holder's photo from the photo log's camera.
void ConnectCardsHandlers(QWidget* root) {
    ConnectCardPage(root);
    const CardsPageControls& cards = ThePageControls().cards;
    // The six widgets go in the order the camera code takes them: switch, snapshot button, video
    // label, photo, missing-photo mark and photo-path edit.
    ConnectHolderCamera(root, {cards.Check_VklKamera.data(), cards.Button_FotoSKam.data(), cards.VideoWindow2.data(),
                               cards.Image_B.data(), cards.Image_NotFoto_B.data(), cards.Edit_FotoKientDK.data()});
}
// The enabled states of this page come from RunCardPageRules.
void RunCardsHandlers(QWidget* root) { RunCardPageRules(root); }
