/*
 * Edits the model's current dish, CurBl, in a modal dialog, creating an empty dish first when
 * there is none. The constructor fills every field from CurBl and remembers the shown price and
 * remainder, so that OK can tell an edited value from an untouched one. ButtonOKClick validates
 * the texts with CheckDishForm, writes every field back into CurBl, carries out a deferred picture
 * removal and accepts with DialogOk set; ShowDishDialog keeps DialogOk only for an Accepted
 * result. Pictures come from the database in network mode with database photos on, otherwise from
 * the picture folder. FreeItemDishDialog reuses the dialog for an item off the menu by copying it
 * into and out of CurBl.
 */
#include "admin/menu/dish_dialog.h"

#include "core/base/program_state.h"
#include "admin/menu/editor_seams.h"
#include "admin/menu/menu_rules.h"
#include "core/db/db_common.h"
#include "core/db/picture_db.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/base/paths.h"
#include "core/settings/settings.h"
#include "core/text/card_codes.h"
#include "core/text/numbers.h"
#include "core/text/ui_text.h"
#include "platform/cardreader/card_reader.h"
#include "platform/dialogs/dialog_service.h"
#include "shell/named_widget.h"
#include "shell/dialog_buttons.h"
#include "shell/lang/caption_pass.h"
#include "shell/keypad_dialog.h"
#include "shell/messages.h"
#include "shell/picture_files.h"
#include "shell/picture_viewer.h"
#include "shell/services.h"
#include "shell/touch_input.h"
#include "core/settings/money.h"
#include "platform/desktop/picture_file.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {
using CP = CaptionPart;
using CF = CaptionForm;
// Rows name their widgets by the object names given through Named below; the four ComboBox12 rows
// fill items 0 to 3, the four items the constructor adds.
const CaptionRow kDishDialogRows[] = {
    {260, 40, "Label10", CP::Text, 0, CF::Plain},          {141, 20, "Label2", CP::Text, 0, CF::Plain},
    {399, 18, "Label5", CP::Text, 0, CF::Plain},           {46, 15, "Label3", CP::Text, 0, CF::Plain},
    {142, 20, "Label4", CP::Text, 0, CF::Plain},           {1457, 25, "CheckBox_KolSL", CP::Text, 0, CF::Plain},
    {41, 30, "ComboBox12", CP::Item, 0, CF::Plain},        {42, 30, "ComboBox12", CP::Item, 1, CF::Plain},
    {43, 30, "ComboBox12", CP::Item, 2, CF::Plain},        {843, 30, "ComboBox12", CP::Item, 3, CF::Plain},
    {820, 55, "CheckBox_NotSkid", CP::Text, 0, CF::Plain}, {821, 25, "Label_PostSkid", CP::Text, 0, CF::Plain},
    {1451, 55, "Check_ObzModif", CP::Text, 0, CF::Plain},  {978, 25, "Label_Strih", CP::Text, 0, CF::Plain},
    {447, 12, "Button_Foto", CP::Text, 0, CF::Plain},      {261, 12, "Button_OK", CP::Text, 0, CF::Plain},
    {262, 12, "Button_Cansel", CP::Text, 0, CF::Plain},
};

// Remainder counting is on only when the stop list is used and StopListBl is 1; both the infinite
// check box and the count depend on it.
bool StopListByCount() { return TheSettings().IspStopList && TheSettings().StopListBl == 1; }

QLabel* PictureBox(QWidget* parent, const char* name) {
    auto* l = Named(new QLabel(parent), name);
    l->setFixedSize(160, 120);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::StyledPanel);
    return l;
}
} // namespace

TAForm4::TAForm4(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TAForm4"));
    DialogExchange& d = TheDialogExchange();
    const Settings& s = TheSettings();
    Model& m = TheModel();
    // DialogOpen is cleared again in done and in the destructor.
    d.DialogOpen = true;
    d.DialogOk = false;
    // Every later step reads CurBl without a null check, so a dish is made here when none is
    // current.
    if (!m.CurBl)
        m.CurBl = std::make_unique<AListBl>();
    const AListBl& dish = *m.CurBl;
    setWindowTitle(dish.Naim_Bl);

    Label10 = Named(new QLabel(QStringLiteral("Наименование блюда"), this), "Label10");
    Edit1 = Named(new QLineEdit(dish.Naim_Bl, this), "Edit1");
    Edit1->setMaxLength(kDishNameLength);
    Label2 = Named(new QLabel(QStringLiteral("Порция"), this), "Label2");
    Edit2 = Named(new QLineEdit(FloatToDotText(dish.Porciy), this), "Edit2");
    Label5 = Named(new QLabel(QStringLiteral("Ед. измерения"), this), "Label5");
    ComboBox5 = Named(new QComboBox(this), "ComboBox5");
    ComboBox5->setEditable(true);
    ComboBox5->lineEdit()->setMaxLength(kUnitNameLength);
    for (const auto& u : m.ListEdIzm)
        ComboBox5->addItem(u->Naim_ED.trimmed());
    // No item is selected and the dish's unit is set as edit text, so a unit missing from the list
    // still shows.
    ComboBox5->setCurrentIndex(-1);
    ComboBox5->setEditText(dish.Naim_ED);
    Label3 = Named(new QLabel(QStringLiteral("Цена"), this), "Label3");
    // The price text is remembered so that OK can keep the stored price when the text was not
    // changed.
    shownPrice_ = RoundMoneyText(dish.Cena);
    CurrencyEdit = Named(new QLineEdit(shownPrice_, this), "CurrencyEdit");
    Label4 = Named(new QLabel(QStringLiteral("Ответственный"), this), "Label4");
    ComboBox12 = Named(new QComboBox(this), "ComboBox12");
    for (int r = 0; r < 4; ++r)
        ComboBox12->addItem(m.RoleNames[size_t(r)]);
    // A stored role above 3 falls back to the first of the four.
    ComboBox12->setCurrentIndex(dish.Otvets <= 3 ? dish.Otvets : 0);
    ComboBoxExKuh = Named(new QComboBox(this), "ComboBoxExKuh");
    // The first entry is no station: a dish without one keeps none, and one
    // with a station can be given none again.
    ComboBoxExKuh->addItem(QString(), qint32(0));
    for (const auto& k : m.ListKuh) {
        ComboBoxExKuh->addItem(k->Povar, k->ID);
        // A stored station of 0, or one no longer in ListKuh, leaves the empty first entry
        // selected.
        if (dish.OtvKuh != 0 && k->ID == dish.OtvKuh)
            ComboBoxExKuh->setCurrentIndex(ComboBoxExKuh->count() - 1);
    }
    // The station choice shows only for the role at index 0, and only when station lists are on;
    // ComboBox12Change keeps the same rule.
    ComboBoxExKuh->setVisible(dish.Otvets == 0 && s.SpisKuh);

    CheckBox_KolSL = Named(new QCheckBox(QStringLiteral("Бесконечный"), this), "CheckBox_KolSL");
    CheckBox_KolSL->setEnabled(StopListByCount());
    // The box is checked only when remainder counting is on, so with counting off the dish never
    // shows as infinite.
    CheckBox_KolSL->setChecked(CheckBox_KolSL->isEnabled() && dish.Beskon);
    SpinEdit_KolSL = Named(new QSpinBox(this), "SpinEdit_KolSL");
    SpinEdit_KolSL->setRange(0, 999999);
    SpinEdit_KolSL->setEnabled(CheckBox_KolSL->isEnabled() && !CheckBox_KolSL->isChecked());
    // An infinite dish shows 0; otherwise the remainder is clamped to the spin range and
    // truncated, so 2.5 shows as 2.
    SpinEdit_KolSL->setValue(CheckBox_KolSL->isChecked() ? 0 : int(std::clamp(dish.KolSL, 0.0, 999999.0)));
    // The shown value is kept so that OK writes the remainder back only when it was changed or the
    // dish was infinite before.
    shownRemainder_ = SpinEdit_KolSL->value();
    CheckBox_NotSkid = Named(new QCheckBox(QStringLiteral("Не применять скидки"), this), "CheckBox_NotSkid");
    CheckBox_NotSkid->setChecked(dish.NotSkid);
    Label_PostSkid = Named(new QLabel(QStringLiteral("Постоянная скидка"), this), "Label_PostSkid");
    SpinEdit_PostSkid = Named(new QSpinBox(this), "SpinEdit_PostSkid");
    SpinEdit_PostSkid->setRange(0, 100);
    SpinEdit_PostSkid->setValue(dish.PostSkid);
    Check_ObzModif = Named(new QCheckBox(QStringLiteral("Обязательный модификатор"), this), "Check_ObzModif");
    Check_ObzModif->setChecked(dish.ObzModif);
    Label_Strih = Named(new QLabel(QStringLiteral("Штрих-код"), this), "Label_Strih");
    Edit_Strih = Named(new QLineEdit(dish.Strih, this), "Edit_Strih");
    Edit_Strih->setEnabled(s.IspStrih);
    Label_Strih->setEnabled(s.IspStrih);

    Image1 = PictureBox(this, "Image1");
    Image_NotFoto = PictureBox(this, "Image_NotFoto");
    Image_NotFoto->setText(QStringLiteral("—"));
    Image_Flag = Named(new QLabel(this), "Image_Flag");
    Image_Flag->setFixedSize(24, 16);
    Image_Flag->hide();
    Button_Foto = Named(new QPushButton(QStringLiteral("Фото"), this), "Button_Foto");
    Button_UdalFoto = Named(new QPushButton(QStringLiteral("Удалить изображение"), this), "Button_UdalFoto");
    Button_OK = Named(new QPushButton(QStringLiteral("Ввести"), this), "Button_OK");
    Button_Cansel = Named(new QPushButton(QStringLiteral("Отмена"), this), "Button_Cansel");
    TimerRFID = Named(new QTimer(this), "TimerRFID");
    // The tag reader is polled every 700 ms; polling starts in showEvent, not here.
    TimerRFID->setInterval(700);

    auto* grid = new QGridLayout;
    int row = 0;
    auto pair = [&](QWidget* label, QWidget* field, QWidget* extra = nullptr) {
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        if (extra)
            grid->addWidget(extra, row, 2);
        ++row;
    };
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(Edit1, 1);
    nameRow->addWidget(Image_Flag);
    grid->addWidget(Label10, row, 0);
    // The name row spans columns 1 and 2, so the language flag sits to the right of the name.
    grid->addLayout(nameRow, row++, 1, 1, 2);
    pair(Label2, Edit2);
    pair(Label5, ComboBox5);
    pair(Label3, CurrencyEdit);
    pair(Label4, ComboBox12, ComboBoxExKuh);
    pair(CheckBox_KolSL, SpinEdit_KolSL);
    grid->addWidget(CheckBox_NotSkid, row++, 0, 1, 3);
    pair(Label_PostSkid, SpinEdit_PostSkid);
    grid->addWidget(Check_ObzModif, row++, 0, 1, 3);
    pair(Label_Strih, Edit_Strih);
    auto* picture = new QVBoxLayout;
    picture->addWidget(Image1);
    picture->addWidget(Image_NotFoto);
    picture->addWidget(Button_Foto);
    picture->addWidget(Button_UdalFoto);
    picture->addStretch(1);
    auto* body = new QHBoxLayout;
    body->addLayout(grid, 1);
    body->addLayout(picture);
    auto* main = new QVBoxLayout(this);
    main->addLayout(body);
    main->addLayout(OkCancelRow(Button_OK, Button_Cansel));

    // The picture and then the flag are set before the caption pass and the connections.
    showPicture();
    showLanguageFlag();
    ApplyCaptionRows(this, kDishDialogRows);

    connect(Button_OK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
    connect(Button_Cansel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button_Foto, &QPushButton::clicked, this, [this] { ButtonFotoClick(); });
    connect(Button_UdalFoto, &QPushButton::clicked, this, [this] { ButtonUdalFotoClick(); });
    connect(CheckBox_KolSL, &QCheckBox::clicked, this, [this] { CheckBoxKolSLClick(); });
    connect(ComboBox12, &QComboBox::currentIndexChanged, this, [this] { ComboBox12Change(); });
    connect(TimerRFID, &QTimer::timeout, this, [this] { TimerRFIDTimer(); });
    AttachTouchKeyboard(Edit1);
    AttachTouchKeyboard(Edit_Strih);
    AttachTouchKeyboard(Edit2);
    // The price edit and both picture boxes are watched by eventFilter; the other edits get the
    // touch keyboard instead.
    CurrencyEdit->installEventFilter(this);
    Image_NotFoto->installEventFilter(this);
    Image1->installEventFilter(this);
    ClickBeep();
}

bool TAForm4::eventFilter(QObject* watched, QEvent* event) {
    // With the screen keyboard in use, a press on the price opens the numeric keypad and is
    // consumed, so the edit itself does not take the click.
    if (watched == CurrencyEdit && event->type() == QEvent::MouseButtonPress && ScreenKeyboardInUse()) {
        CurrencyEditClick();
        return true;
    }
    // A double-click on the placeholder chooses a picture; a double-click on the picture opens the
    // viewer.
    if (watched == Image_NotFoto && event->type() == QEvent::MouseButtonDblClick) {
        ButtonFotoClick();
        return true;
    }
    if (watched == Image1 && event->type() == QEvent::MouseButtonDblClick) {
        Image1DblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TAForm4::Image1DblClick() {
    DialogExchange& d = TheDialogExchange();
    // The viewer gets its input through DialogExchange: the typed name, the dish's ID and its
    // stored picture name.
    d.DialogText = Edit1->text().trimmed();
    d.DialogId = TheModel().CurBl->ID;
    d.FotoViewFile = TheModel().CurBl->Foto;
    d.DialogMode = ViewerDish;
    ShowPhotoViewer();
}

void TAForm4::CurrencyEditClick() {
    DialogExchange& d = TheDialogExchange();
    d.KeypadMode = QStringLiteral("so");
    // A negative typed price starts the keypad at 0; any other price is rounded as money first.
    const double typed = ParseFloatLenient(CurrencyEdit->text());
    d.DialogValue = typed < 0 ? 0 : RoundMoney(typed);
    ShowNumericKeypad();
    // The keypad's answer counts only when it confirmed with a non-negative value; otherwise the
    // price text stays as it was.
    const bool taken = d.DialogOk && d.DialogValue >= 0;
    d.DialogOk = false; // the dish dialog's own result is still open
    if (taken)
        CurrencyEdit->setText(RoundMoneyText(d.DialogValue));
}

// Clears DialogOpen also when the dialog is destroyed without going through done.
TAForm4::~TAForm4() { TheDialogExchange().DialogOpen = false; }

void TAForm4::showPictureImage(const QImage& image) {
    // A null image hides the picture box and shows the placeholder, which is how pictureShown
    // tells the two apart.
    if (image.isNull()) {
        Image1->clear();
        Image1->hide();
        Image_NotFoto->show();
        return;
    }
    Image1->setPixmap(QPixmap::fromImage(image.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    Image1->show();
    Image_NotFoto->hide();
}

// Uses isHidden rather than isVisible, so the answer holds even before the dialog is on screen.
bool TAForm4::pictureShown() const { return !Image1->isHidden(); }

void TAForm4::showPicture() {
    const AListBl& dish = *TheModel().CurBl;
    QImage image;
    // In network mode with database photos, the big picture is read by the dish's ID and decoded
    // as JPEG; the stored file name is not used.
    if (IsNetworkMode() && TheSettings().FotoBD) {
        try {
            image = QImage::fromData(ReadDishBigPicture(dish.ID), "JPEG");
            // A picture of 50 pixels or less on either side counts as none and shows the
            // placeholder.
            if (image.height() <= 50 || image.width() <= 50)
                image = QImage();
        } catch (...) {
            image = QImage(); // a read error shows the placeholder
        }
    } else if (!dish.Foto.isEmpty()) {
        // A stored name is only ever a file of the picture folder.
        const QString path = DishPicturePath(dish.Foto);
        // An empty path from DishPicturePath means no picture is read.
        if (!path.isEmpty())
            image = ReadPictureFile(path);
    }
    showPictureImage(image);
}

void TAForm4::showLanguageFlag() {
    const Settings& s = TheSettings();
    Model& m = TheModel();
    // Without multiple languages, or with an empty language list, nothing is done and the flag
    // stays hidden.
    if (!s.IspMultiYzik || m.ListMYzik.empty())
        return;
    // MultiYzikTek counts languages from 1; a value of 0 or less means none, and MultiYzikId is
    // then set to 0.
    if (s.MultiYzikTek < 1) {
        TheMenuEditState().MultiYzikId = 0;
        return;
    }
    try {
        const int at = s.MultiYzikTek - 1;
        // An index past the list is thrown to the catch below, which resets both the language ID
        // and MultiYzikTek to 0.
        if (at >= int(m.ListMYzik.size()))
            throw std::out_of_range("menu language");
        AListMYzik& lang = *m.ListMYzik[size_t(at)];
        TheMenuEditState().MultiYzikId = lang.ID;
        if (lang.Flag.size() > 4) {
            const QString path = DishPicturePath(lang.Flag);
            QImage flag;
            // A flag file that is missing, or whose path comes back empty, drops the flag name
            // from the language record.
            if (!path.isEmpty() && QFileInfo::exists(path))
                flag = ReadPictureFile(path);
            else
                lang.Flag.clear();
            if (!flag.isNull()) {
                Image_Flag->setPixmap(QPixmap::fromImage(flag.scaled(Image_Flag->size(), Qt::KeepAspectRatio)));
                Image_Flag->show();
            }
        }
    } catch (...) {
        TheMenuEditState().MultiYzikId = 0;
        TheSettings().MultiYzikTek = 0;
    }
}

void TAForm4::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    const Settings& s = TheSettings();
    // showEvent can run more than once; the reader is made only the first time, and only when
    // barcodes and tag reading are both on.
    if (s.IspStrih && s.IspRFID_BL && !reader_) {
        reader_ = std::make_unique<CardReader>();
        if (reader_->load())
            TimerRFID->start();
        else
            reader_.reset(); // no reader library: the tag reader stays off
    }
}

void TAForm4::done(int result) {
    // done can be reached more than once, through accept, reject and closing; the cleanup and the
    // beep happen only the first time.
    if (!closed_) {
        closed_ = true;
        TimerRFID->stop();
        reader_.reset();
        TheDialogExchange().DialogOpen = false;
        ClickBeep();
    }
    QDialog::done(result);
}

void TAForm4::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const Settings& s = TheSettings();
        // Enter is always consumed, so it never reaches the dialog's default button; it presses OK
        // only when barcodes are off and the screen keyboard is not in use.
        if (!s.IspStrih && !ScreenKeyboardInUse())
            ButtonOKClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAForm4::TimerRFIDTimer() {
    if (!reader_)
        return;
    const QString code = reader_->readCard();
    // An empty read means no tag in this poll, and the barcode is left as it is.
    if (code.isEmpty())
        return;
    // The tag code is turned into digits before it replaces the barcode text.
    Edit_Strih->setText(CardCodeToDigits(code));
    ClickBeep();
}

void TAForm4::CheckBoxKolSLClick() {
    SpinEdit_KolSL->setEnabled(CheckBox_KolSL->isEnabled() && !CheckBox_KolSL->isChecked());
}

void TAForm4::ComboBox12Change() {
    ComboBoxExKuh->setVisible(ComboBox12->currentIndex() == 0 && TheSettings().SpisKuh);
}

void TAForm4::ButtonOKClick() {
    const Settings& s = TheSettings();
    Model& m = TheModel();
    DishFormInput in;
    in.name = Edit1->text();
    in.barcode = Edit_Strih->text();
    in.portion = Edit2->text();
    in.price = CurrencyEdit->text();
    DishCheck r = CheckDishForm(in, TheMenuEditState().CurBlOrig);
    // An unchanged price text keeps the stored price, so a price with more digits than the text
    // shows is not replaced by its rounded form.
    if (r.uiLine == 0 && CurrencyEdit->text() == shownPrice_)
        r.price = m.CurBl->Cena;
    if (r.uiLine != 0) {
        ShowInfo(r.message);
        // On a refused field, the message is shown, focus goes to that field and nothing is
        // written to the dish.
        switch (r.focus) {
        case DishField::Name: Edit1->setFocus(); break;
        case DishField::Barcode: Edit_Strih->setFocus(); break;
        case DishField::Portion: Edit2->setFocus(); break;
        case DishField::Price:
            if (CurrencyEdit->isEnabled())
                CurrencyEdit->setFocus();
            break;
        case DishField::None: break;
        }
        return;
    }
    // When warnings are on, a zero price asks first: Yes returns to the price to fix it, No saves
    // the zero price.
    if (r.price == 0 && s.Pok_Predupr && ConfirmYesNo(UiLine(273))) { // "Цена равно 0. Исправить?"
        if (CurrencyEdit->isEnabled())
            CurrencyEdit->setFocus();
        return;
    }
    AListBl& dish = *m.CurBl;
    dish.Naim_Bl = r.name;
    dish.Strih = r.barcode;
    dish.Porciy = r.portion;
    dish.Cena = r.price;
    // An empty role selection, index -1, is stored as role 0.
    dish.Otvets = quint8(std::max(0, ComboBox12->currentIndex()));
    dish.Naim_ED = SanitizeSqlText(ComboBox5->currentText());
    // The unit text is cleaned for SQL before it is looked up or added, and the unit ID follows
    // the cleaned name.
    dish.ID_ED = FindOrAddUnit(dish.Naim_ED);
    if (StopListByCount()) {
        // With counting on, an infinite dish keeps no remainder; a limited one takes the spin
        // value only when it was infinite before or the value was changed, so an untouched 2.5
        // stays 2.5 rather than becoming the shown 2.
        const bool wasLimited = !dish.Beskon;
        dish.Beskon = CheckBox_KolSL->isChecked();
        if (dish.Beskon)
            dish.KolSL = 0;
        else if (!wasLimited || SpinEdit_KolSL->value() != shownRemainder_)
            dish.KolSL = double(SpinEdit_KolSL->value());
    } else {
        // With counting off, every dish is stored as limited, with remainder 0.
        dish.Beskon = false;
        dish.KolSL = 0;
    }
    dish.OtvKuh = 0;
    if (s.SpisKuh) {
        // Only a station still in ListKuh is stored; the empty entry, with data 0, leaves the dish
        // without one.
        const qint32 chosen = ComboBoxExKuh->currentData().toInt();
        for (const auto& k : m.ListKuh)
            if (chosen != 0 && k->ID == chosen) {
                dish.OtvKuh = k->ID;
                break;
            }
    }
    dish.NotSkid = CheckBox_NotSkid->isChecked();
    dish.PostSkid = quint8(SpinEdit_PostSkid->value());
    dish.ObzModif = Check_ObzModif->isChecked();
    // Database pictures are deleted only here, on OK, so Cancel never deletes them; an error is
    // shown and the save goes on.
    if (picturesRemoved_) {
        try {
            if (HallMenu* menu = HallMenuService()) {
                // A fresh record carries only the ID and the picture name as it was before the
                // first removal.
                AListBl removed;
                removed.ID = dish.ID;
                removed.Foto = removedPicture_;
                menu->deleteDishPhotos(removed, removedPicture_);
            }
        } catch (const std::exception& e) {
            ShowActionError("Removing a dish's pictures", e);
        }
    }
    TheDialogExchange().DialogOk = true;
    accept();
}

void TAForm4::ButtonFotoClick() {
    DialogExchange& d = TheDialogExchange();
    // The picture folder is created if missing; the file dialog starts there, or in the folder of
    // the last picture chosen.
    QDir().mkpath(ThePaths().FotoDir);
    const QString start = d.DialogFoto.isEmpty() ? ThePaths().FotoDir : QFileInfo(d.DialogFoto).absolutePath();
    const QString chosen = Dialogs().openFileName(QStringLiteral("Открыть фото"), start,
                                                  QStringLiteral("Pictures (*.jpg *.jpeg *.png *.bmp)"));
    if (chosen.isEmpty())
        return;
    d.DialogFoto = chosen;
    QString stored;
    HallMenu* menu = HallMenuService();
    // The picture is stored through the hall menu service; without the service, or when storing
    // fails, the dish keeps its picture.
    if (!menu || !menu->storeDishPhoto(chosen, 2000, stored))
        return; // an unreadable picture: the dish keeps its old one
    // Only the file name of the stored copy is kept on the dish.
    TheModel().CurBl->Foto = QFileInfo(stored).fileName();
    showPictureImage(ReadPictureFile(stored));
    EditorMarkSettingsChanged();
    ClickBeep();
}

void TAForm4::ButtonUdalFotoClick() {
    AListBl& dish = *TheModel().CurBl;
    // In network mode, the first removal remembers the picture name for OK; later removals, even
    // after a new picture, keep that first name.
    if (IsNetworkMode() && !picturesRemoved_) {
        picturesRemoved_ = true;
        removedPicture_ = dish.Foto;
    }
    TheDialogExchange().DialogFoto.clear();
    // The name is cleared at once in both modes; in local mode this is the whole removal.
    dish.Foto.clear();
    showPictureImage(QImage());
    EditorMarkSettingsChanged();
    ClickBeep();
}

void ShowDishDialog() {
    TAForm4 dialog;
    // The on-screen keyboard and the keypad inside the dialog set DialogOk
    // too: only the dialog's own OK counts.
    const int result = Dialogs().exec(dialog);
    TheDialogExchange().DialogOk = TheDialogExchange().DialogOk && result == QDialog::Accepted;
}

namespace {
// The dish dialog for an item off the menu: a new dish, compared with the
// whole menu as any new dish is.
class FreeItemDishDialog : public FreeItemDialog {
public:
    // A dish that is CurBl itself is edited in place; any other is copied into CurBl and copied
    // back only when the dialog ended with OK, so Cancel leaves it untouched.
    bool editFreeItem(AListBl& dish) override {
        Model& m = TheModel();
        if (!m.CurBl)
            m.CurBl = std::make_unique<AListBl>();
        const bool own = &dish == m.CurBl.get();
        if (!own)
            CopyDish(*m.CurBl, dish);
        TheMenuEditState().CurBlOrig = nullptr;
        ShowDishDialog();
        if (TheDialogExchange().DialogOk && !own)
            CopyDish(dish, *m.CurBl);
        // CurBl keeps the edited copy afterwards in either case.
        return TheDialogExchange().DialogOk;
    }
};
} // namespace

FreeItemDialog& TheFreeItemDishDialog() {
    // One instance for the program's whole life, created on the first call.
    static FreeItemDishDialog dialog;
    return dialog;
}
KAVIO_PROGRAM_STATE_KEPT(dialog, "the program's own service object");
