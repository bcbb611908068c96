/*
 * Implements the card dialog TAForm12, used for discount cards and, with DialogMode 0, for staff
 * identification with a masked code and only the name row shown. A code arrives by typing,
 * scanning, a pre-filled PinCode, or TimerRFID polling the card reader; a text change, Enter or OK
 * passes it to Enter_DK, which keeps its digits and looks up a holder or a staff member. Results
 * go to the shared DialogExchange and to g_lastLookup, which callers read after exec returns.
 * Timer1 closes the dialog after a delay, Timer2 counts the seconds down in the title, and done()
 * releases the reader once.
 */
#include "hall/entry/discount_card_dialog.h"

#include "core/base/program_state.h"
#include "core/db/db_common.h"
#include "core/db/db_connection.h"
#include "core/db/picture_db.h"
#include "core/log/logging.h"
#include "core/model/exchange.h"
#include "core/base/paths.h"
#include "core/settings/settings.h"
#include "core/text/card_codes.h"
#include "core/text/numbers.h"
#include "core/text/ui_text.h"
#include "hall/entry/card_lookup.h"
#include "platform/cardreader/card_reader.h"
#include "platform/dialogs/dialog_service.h"
#include "platform/widgets/plain_text.h"
#include "shell/dialog_buttons.h"
#include "shell/lang/caption_pass.h"
#include "shell/main_window.h"
#include "shell/messages.h"
#include "shell/named_widget.h"
#include "shell/picture_viewer.h"
#include "shell/services.h"
#include "core/settings/money.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <exception>

namespace {
using CP = CaptionPart;
using CF = CaptionForm;
// Rows handed to ApplyCaptionRows at the end of the constructor; each widget name here matches an
// objectName given there.
const CaptionRow kCaptions[] = {
    {448, 15, "Label_KodDK", CP::Text, 0, CF::Plain}, {444, 15, "Label_FIO", CP::Text, 0, CF::Plain},
    {445, 15, "Label_Adres", CP::Text, 0, CF::Plain}, {446, 15, "Label_Tel", CP::Text, 0, CF::Plain},
    {61, 15, "Label_Skidka", CP::Text, 0, CF::Plain}, {1083, 25, "Label_Avans", CP::Text, 0, CF::Plain},
    {261, 12, "Button_OK", CP::Text, 0, CF::Plain},   {262, 12, "Button_Cansel", CP::Text, 0, CF::Plain},
};

constexpr QSize kPictureSize{160, 200};

// Result of the latest look-up, read by callers through LastCardLookup after the dialog has
// closed.
CardLookupResult g_lastLookup;
QString g_readerLibrary;
KAVIO_PROGRAM_STATE(g_lastLookup, g_lastLookup = CardLookupResult{});
KAVIO_PROGRAM_STATE(g_readerLibrary, g_readerLibrary.clear());

// A grey figure on a light ground: no picture of this person.
QPixmap PlaceholderPicture() {
    QPixmap pm(kPictureSize);
    pm.fill(QColor(0xEE, 0xEE, 0xEE));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xB0, 0xB0, 0xB0));
    const int w = kPictureSize.width();
    const int h = kPictureSize.height();
    // With the 160x200 size the head is a circle of radius 32 centred at (80, 80), and the
    // shoulders are the upper half of a chord box 106 wide starting at x 26, y 120.
    p.drawEllipse(QPoint(w / 2, h * 2 / 5), w / 5, w / 5);
    p.drawChord(QRect(w / 6, h * 3 / 5, w * 2 / 3, h * 2 / 3), 0, 180 * 16);
    return pm;
}

QLineEdit* ReadOnlyBox(QWidget* parent, const char* name) {
    auto* e = Named(new QLineEdit(parent), name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

QLabel* NamedLabel(const QString& text, QWidget* parent, const char* name) {
    return Named(MakeLabel(text, parent), name);
}
} // namespace

const CardLookupResult& LastCardLookup() { return g_lastLookup; }
void SetCardDialogReaderLibrary(const QString& path) { g_readerLibrary = path; }

TAForm12::TAForm12(QWidget* parent) : QDialog(parent), reader_(std::make_unique<CardReader>()) {
    setObjectName(QStringLiteral("AForm12"));
    DialogExchange& d = TheDialogExchange();
    const Settings& s = TheSettings();
    // The caller sets DialogMode before construction; it is read only here, so changing it later
    // does not switch the dialog's mode.
    staff_ = d.DialogMode == 0;
    // Reset on every opening, so a caller never sees the result of an earlier dialog.
    g_lastLookup = CardLookupResult{};
    g_lastLookup.staff = staff_;
    d.DialogOpen = true;
    d.DialogValue2 = 0;

    Label_KodDK = NamedLabel(QStringLiteral("Код Карты"), this, "Label_KodDK");
    PasswordEdit_KodDK = new QLineEdit(this);
    PasswordEdit_KodDK->setObjectName(QStringLiteral("PasswordEdit_KodDK"));
    if (staff_)
        PasswordEdit_KodDK->setEchoMode(QLineEdit::Password);
    Label_FIO = NamedLabel(QStringLiteral("ФИО"), this, "Label_FIO");
    Edit_FIO = ReadOnlyBox(this, "Edit_FIO");
    Label_Adres = NamedLabel(QStringLiteral("Адрес"), this, "Label_Adres");
    Edit_Adres = ReadOnlyBox(this, "Edit_Adres");
    Label_Tel = NamedLabel(QStringLiteral("Телефон"), this, "Label_Tel");
    Edit_Tel = ReadOnlyBox(this, "Edit_Tel");
    Label_Skidka = NamedLabel(QStringLiteral("Скидка"), this, "Label_Skidka");
    Edit_Skidka = ReadOnlyBox(this, "Edit_Skidka");
    Label_Avans = NamedLabel(QStringLiteral("Аванс / Бонус"), this, "Label_Avans");
    Edit_Avans = ReadOnlyBox(this, "Edit_Avans");
    Image_Foto = new QLabel(this);
    Image_Foto->setObjectName(QStringLiteral("Image_Foto"));
    Image_Foto->setFixedSize(kPictureSize);
    Image_Foto->setAlignment(Qt::AlignCenter);
    Image_Foto->installEventFilter(this);
    Image_Foto->hide();
    Image_NotFoto_B = new QLabel(this);
    Image_NotFoto_B->setObjectName(QStringLiteral("Image_NotFoto_B"));
    Image_NotFoto_B->setFixedSize(kPictureSize);
    Image_NotFoto_B->setPixmap(PlaceholderPicture());
    Button_OK = DialogButton(QStringLiteral("Применить"), this, "Button_OK");
    Button_Cansel = DialogButton(QStringLiteral("Отмена"), this, "Button_Cansel");

    auto* grid = new QGridLayout;
    int row = 0;
    for (auto [label, box] : {std::pair<QLabel*, QLineEdit*>{Label_KodDK, PasswordEdit_KodDK},
                              {Label_FIO, Edit_FIO},
                              {Label_Adres, Edit_Adres},
                              {Label_Tel, Edit_Tel},
                              {Label_Skidka, Edit_Skidka},
                              {Label_Avans, Edit_Avans}}) {
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
        ++row;
    }
    grid->setRowStretch(row, 1);
    auto* top = new QHBoxLayout;
    auto* pictures = new QGridLayout;
    pictures->addWidget(Image_Foto, 0, 0);
    // Both pictures share cell (0,0); showPicture keeps just one of them visible, the placeholder
    // at first.
    pictures->addWidget(Image_NotFoto_B, 0, 0);
    top->addLayout(pictures);
    top->addLayout(grid, 1);
    auto* outer = new QGridLayout(this);
    outer->addLayout(top, 0, 0);
    outer->addLayout(OkCancelRow(Button_OK, Button_Cansel), 1, 0);
    resize(560, 260);

    TimerRFID = new QTimer(this);
    TimerRFID->setObjectName(QStringLiteral("TimerRFID"));
    TimerRFID->setInterval(kCardReaderPollMs);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(1000);
    connect(TimerRFID, &QTimer::timeout, this, [this] { TimerRFIDTimer(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2Timer(); });
    connect(PasswordEdit_KodDK, &QLineEdit::textChanged, this, [this] { PasswordEdit_KodDKChange(); });
    connect(Button_OK, &QPushButton::clicked, this, [this] { Button_OKClick(); });
    connect(Button_Cansel, &QPushButton::clicked, this, [this] { Button_CanselClick(); });

    // With ZaprVdDK the OK button is hidden and Enter is ignored in keyPressEvent, so the dialog
    // closes only through a look-up's own accept or closing timer, or by cancelling.
    if (s.ZaprVdDK)
        Button_OK->hide();
    if (staff_) {
        for (QWidget* w :
             {static_cast<QWidget*>(Label_Adres), static_cast<QWidget*>(Edit_Adres), static_cast<QWidget*>(Label_Tel),
              static_cast<QWidget*>(Edit_Tel), static_cast<QWidget*>(Label_Skidka), static_cast<QWidget*>(Edit_Skidka),
              static_cast<QWidget*>(Label_Avans), static_cast<QWidget*>(Edit_Avans)})
            w->hide();
        // The caption is cut to 40 characters and kept as startCaption_, restored after a code
        // that finds nobody.
        d.DialogText = UiLine(478).left(40); // "Идентификация персонала"
    } else {
        d.DialogText = UiLine(472).left(40); // "Ввод кода Дисконтной Карты"
    }
    startCaption_ = d.DialogText;
    setWindowTitle(d.DialogText);
    ApplyCaptionRows(this, kCaptions);
    ClickBeep();
}

TAForm12::~TAForm12() {
    // closed_ is set by done(), which has then already cleared DialogOpen and unloaded the reader;
    // this covers a dialog destroyed without being closed.
    if (!closed_) {
        TheDialogExchange().DialogOpen = false;
        reader_->unload();
    }
}

bool TAForm12::readerBound() const { return reader_->isBound(); }

void TAForm12::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // FormShow runs on the first show only, so later shows neither reload the reader nor refill
    // the code.
    if (!shownOnce_)
        FormShow();
}

void TAForm12::FormShow() {
    if (shownOnce_)
        return;
    shownOnce_ = true;
    const Settings& s = TheSettings();
    if (s.IspDK && s.IspRFID_DK) {
        try {
            // A loading failure only logs; typed and scanned codes still work.
            if (g_readerLibrary.isEmpty())
                reader_->load();
            else
                reader_->load(g_readerLibrary);
        } catch (const std::exception& e) {
            qCWarning(lcHall) << "card reader not loaded:" << e.what();
            reader_->unload();
        }
        TimerRFID->start();
    }
    PasswordEdit_KodDK->setFocus();
    // setText goes through PasswordEdit_KodDKChange like any typed code, so a pre-filled code may
    // be looked up at once.
    if (!TheDialogExchange().PinCode.isEmpty())
        PasswordEdit_KodDK->setText(TheDialogExchange().PinCode);
}

void TAForm12::TimerRFIDTimer() {
    const QString code = reader_->readCard();
    if (code.isEmpty())
        return;
    // Clearing the flag lets the next text change run the automatic look-up again after a failed
    // one.
    autoLookupFailed_ = false; // a new card: asked again
    PasswordEdit_KodDK->setText(code);
    ClickBeep();
}

void TAForm12::PasswordEdit_KodDKChange() {
    const Settings& s = TheSettings();
    const QString text = PasswordEdit_KodDK->text();
    // Codes may then arrive only whole, from the reader or the scanner.
    if (s.ZaprVdDK && !text.isEmpty() && text.size() < 3) {
        PasswordEdit_KodDK->clear();
        return;
    }
    // Digits only are counted: "12a" has 2 and waits, "123" looks up. Each further change with
    // more than 2 digits looks up again, unless the last look-up failed.
    if (s.AutEntrDK && !autoLookupFailed_ && DigitsOnly(text).size() > 2)
        Enter_DK();
}

void TAForm12::showPicture(const QImage& image) {
    picture_ = image;
    if (image.isNull()) {
        Image_Foto->clear();
        Image_Foto->hide();
        Image_NotFoto_B->show();
        return;
    }
    // Scaled to fit 160x200 keeping proportions: a 400x300 image becomes 160x120.
    Image_Foto->setPixmap(
        QPixmap::fromImage(image.scaled(kPictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    Image_NotFoto_B->hide();
    Image_Foto->show();
}

void TAForm12::lookUpCard(const QString& code) {
    DialogExchange& d = TheDialogExchange();
    const Settings& s = TheSettings();
    CardHolderFound holder;
    g_lastLookup.failed = false;
    try {
        // Given up while the server was asked: as a failed look-up, without
        // a word.
        if (!LookUpCardWithWait(code, holder))
            g_lastLookup.failed = true;
    } catch (const DbError& e) {
        // Shown as no holder found: nothing of an earlier code stays. The
        // typed code stays, for another try.
        ShowDbError("The card look-up", e);
        g_lastLookup.failed = true;
    }
    // After a failure the automatic look-up stops asking on every further keystroke, until a new
    // card is read.
    autoLookupFailed_ = g_lastLookup.failed;
    g_lastLookup.found = holder.found;
    // With PokDanDK off, a found holder's name, address, phone and picture are not shown and
    // earlier ones stay; discount and advance below are shown either way.
    if (holder.found && s.PokDanDK) {
        d.DialogText = holder.FIO;
        Edit_FIO->setText(holder.FIO);
        Edit_Adres->setText(holder.Adres);
        Edit_Tel->setText(holder.Tel);
        QImage image;
        if (IsNetworkMode()) {
            // In network mode the picture name goes to DialogFoto when it has at least 5
            // characters, even if no image then loads; locally only when the file gave an image.
            if (holder.Foto.size() >= 5) {
                d.DialogFoto = holder.Foto;
                image = s.FotoBD ? PictureFromBlob(holder.FotoBlob) : PictureFromFolder(holder.Foto);
            }
        } else if (holder.Foto.size() > 4) {
            image = PictureFromFolder(holder.Foto);
            if (!image.isNull())
                d.DialogFoto = holder.Foto;
        }
        showPicture(image);
    } else if (!holder.found) {
        // Nothing of a holder found for an earlier, shorter code stays.
        d.DialogText = startCaption_;
        d.DialogFoto.clear();
        Edit_FIO->clear();
        Edit_Adres->clear();
        Edit_Tel->clear();
        showPicture({});
    }
    // Written on every look-up, found or not, so the caller reads this code's result and never an
    // earlier one.
    d.DialogId = holder.ID;
    d.DialogValue2 = holder.Skidka;
    d.DialogValue = holder.Avans;
    Edit_Skidka->setText(holder.found ? QString::number(holder.Skidka) : QString());
    Edit_Avans->setText(holder.found ? RoundMoneyText(holder.Avans) : QString());

    // With ZakrDanDK the dialog closes itself after ZakrDanSekDK seconds while the title counts
    // down: 3 shows "Name - 3", then 2, then 1, then the bare name.
    if (s.ZakrDanDK) {
        seconds_ = s.ZakrDanSekDK;
        Timer1->start(seconds_ * 1000);
        setWindowTitle(d.DialogText + QStringLiteral(" - ") + QString::number(seconds_));
        Timer2->start();
    } else if (holder.found && !IsNetworkMode() && !s.PokDanDK) {
        accept();
    }
}

void TAForm12::lookUpStaff(const QString& code) {
    DialogExchange& d = TheDialogExchange();
    const Settings& s = TheSettings();
    const StaffFound member = LookUpStaff(code);
    g_lastLookup.found = member.found;
    if (member.found) {
        if (s.PokDanDK)
            Edit_FIO->setText(member.Name);
        d.DialogIndex = member.ID;
        d.DialogWorker = member.Name;
        d.DialogText = member.Name;
        QImage image;
        QString foto = member.Foto;
        try {
            if (IsNetworkMode()) {
                QByteArray blob;
                // ReadStaffPictureRow is given foto and blob for the staff ID; a read error only
                // logs and leaves the placeholder.
                ReadStaffPictureRow(member.ID, foto, blob);
                if (foto.size() >= 5)
                    image = s.FotoBD ? PictureFromBlob(blob) : PictureFromFolder(foto);
            } else {
                image = PictureFromFolder(foto);
            }
        } catch (const std::exception& e) {
            qCWarning(lcDb) << "staff picture not read:" << e.what();
        }
        if (foto.size() > 4)
            d.DialogFoto = foto;
        showPicture(image);
    } else {
        // A code of nobody shows nothing, whatever else it may open, and
        // keeps nobody found for an earlier, shorter code.
        d.DialogIndex = 0;
        d.DialogWorker.clear();
        d.DialogText = startCaption_;
        d.DialogFoto.clear();
        Edit_FIO->clear();
        showPicture({});
    }
    // The staff dialog closes kStaffCloseMs after each look-up, found or not; a later look-up
    // restarts the single-shot timer.
    Timer1->start(kStaffCloseMs);
}

void TAForm12::Enter_DK() {
    DialogExchange& d = TheDialogExchange();
    // Only the field's digits are looked up and handed on in PinCode, so other characters from a
    // reader or scanner are dropped.
    d.PinCode = DigitsOnly(PasswordEdit_KodDK->text());
    if (staff_)
        lookUpStaff(d.PinCode);
    else
        lookUpCard(d.PinCode);
}

void TAForm12::Button_OKClick() {
    Enter_DK();
    // A look-up the database could not answer keeps the dialog open.
    if (!TheSettings().ZakrDanDK && !closed_ && !g_lastLookup.failed)
        accept();
}

void TAForm12::Button_CanselClick() {
    DialogExchange& d = TheDialogExchange();
    // Cancel clears the code and the money values, so the caller's non-empty PinCode test fails
    // and nothing is applied.
    d.PinCode.clear();
    d.DialogValue2 = 0;
    d.DialogValue = 0;
    g_lastLookup.found = false;
    g_lastLookup.failed = false;
    reject();
}

void TAForm12::Timer1Timer() {
    Timer1->stop();
    Timer2->stop();
    accept();
}

void TAForm12::Timer2Timer() {
    if (seconds_ > 0)
        --seconds_;
    QString caption = TheDialogExchange().DialogText;
    if (seconds_ > 0)
        caption += QStringLiteral(" - ") + QString::number(seconds_);
    setWindowTitle(caption);
}

void TAForm12::Image_FotoDblClick() {
    DialogExchange& d = TheDialogExchange();
    if (d.DialogFoto.isEmpty())
        return;
    d.DialogMode = 0;
    d.FotoViewFile = ThePaths().FotoDirBS + d.DialogFoto;
    ShowPhotoViewer();
}

void TAForm12::done(int result) {
    // The cleanup runs once however often done is reached; the timers are stopped so none fires
    // into a closed dialog.
    if (!closed_) {
        closed_ = true;
        TimerRFID->stop();
        Timer1->stop();
        Timer2->stop();
        TheDialogExchange().DialogOpen = false;
        reader_->unload();
        ClickBeep();
    }
    QDialog::done(result);
}

void TAForm12::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!TheSettings().ZaprVdDK)
            Button_OKClick();
        return;
    case Qt::Key_Escape: Button_CanselClick(); return;
    default: QDialog::keyPressEvent(event);
    }
}

bool TAForm12::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Image_Foto && event->type() == QEvent::MouseButtonDblClick) {
        Image_FotoDblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ShowDiscountCardDialog() {
    // The dialog lives on the stack for the modal run; its results are read from DialogExchange
    // and LastCardLookup after exec returns.
    TAForm12 dialog(AForm1());
    Dialogs().exec(dialog);
}

namespace {
class HallStaffCardDialog : public StaffCardDialog {
public:
    void readStaffCard() override {
        TheDialogExchange().DialogMode = 0;
        ShowDiscountCardDialog();
    }
};
} // namespace

StaffCardDialog& TheStaffCardDialog() {
    static HallStaffCardDialog service;
    return service;
}
KAVIO_PROGRAM_STATE_KEPT(service, "the program's own service object");
