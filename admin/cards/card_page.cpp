#include "admin/cards/card_page.h"

#include "admin/cards/card_db.h"
#include "admin/cards/card_rules.h"
#include "admin/cards/holder_rows.h"
#include "admin/mailing/mailing_dialog.h"
#include "admin/settings/record_again.h"
#include "admin/settings/reference_item.h"
#include "admin/settings/page_controls.h"
#include "admin/settings/settings_controls.h"
#include "admin/settings/settings_page.h"
#include "admin/settings/settings_pages.h"
#include "admin/staff/staff_rules.h"
#include "core/base/paths.h"
#include "core/base/program_state.h"
#include "core/db/db_common.h"
#include "core/db/picture_db.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/settings/money.h"
#include "core/settings/settings.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "platform/dialogs/dialog_service.h"
#include "platform/mail/mail_sender.h"
#include "shell/lang/program_texts.h"
#include "shell/messages.h"
#include "shell/picture_viewer.h"
#include "shell/screen_keyboard.h"
#include "shell/services.h"
#include "shell/touch_input.h"
#include "platform/desktop/picture_file.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QHeaderView>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTreeWidget>

#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

const QDate kCardEpoch(1899, 12, 30);
const QDate kNoBirthday(1900, 1, 1); // the birthday box's "no date"

// The controls of the page, as the last build of the page made them. The
// page is built by the settings (and the mail boxes belong to its Main page):
// the builders' pointers are taken once, when the page is connected.
struct CardPageControls {
    QPointer<QWidget> TabSheet_DK;
    QPointer<QAbstractButton> CheckBox_IspDK;
    QPointer<QAbstractButton> RadioBox_SkidDK2;
    QPointer<QAbstractButton> CheckBox_ZakrDanDK;
    QPointer<QWidget> SpinEdit_ZakrDanSekDK;
    QPointer<QWidget> Label_ZakrDanDK;
    QPointer<QAbstractButton> CheckBox_SbosAutoNarDK;
    QPointer<QWidget> RadioBox_SbosNarDK1;
    QPointer<QWidget> RadioBox_SbosNarDK2;
    QPointer<QWidget> CheckBox_EdinBDDK;
    // The steps.
    QPointer<QTreeWidget> ListView_DKS;
    QPointer<QDoubleSpinBox> SpinEdit_SkidNarDK1;
    QPointer<QSpinBox> SpinEdit_SkidNarDK2;
    // Enabled with the accumulative discount (besides the step list, its
    // two boxes and the automatic reset box).
    std::vector<QPointer<QWidget>> accumulative;
    // The holders.
    QPointer<QTreeWidget> ListView_DK;
    QPointer<QLineEdit> Edit_FIOKientDK;
    QPointer<QLineEdit> Edit_AdresKientDK;
    QPointer<QLineEdit> Edit_EmailKientDK;
    QPointer<QLabel> Label_EmailKientDK;
    QPointer<QLineEdit> Edit_TelKientDK;
    QPointer<QLineEdit> Edit_KodKientDK;
    QPointer<QSpinBox> SpinEdit_SkidKientDK;
    QPointer<QDoubleSpinBox> CalcEdit_PredoplKientDK;
    QPointer<QDateEdit> DateEdit_DRKientDK;
    QPointer<QLineEdit> Edit_FotoKientDK;
    QPointer<QLabel> Image_B;
    QPointer<QLabel> Image_NotFoto_B;
    QPointer<QWidget> VideoWindow2;
    QPointer<QAbstractButton> Check_VklKamera;
    QPointer<QWidget> Button_FotoSKam;
    // The mail settings of the Main page.
    QPointer<QLineEdit> Edit_PNLogin;
    QPointer<QLineEdit> PasswordEdit_PNParol;
    QPointer<QLineEdit> Edit_PNEmail;
    QPointer<QLineEdit> Edit_PNHost;
    QPointer<QSpinBox> SpinEdit_PNPort;
};
CardPageControls g_cardPage;
KAVIO_PROGRAM_STATE(g_cardPage, g_cardPage = CardPageControls{});

const CardPageControls& CardControls() { return g_cardPage; }

QTreeWidget* HolderList() { return g_cardPage.ListView_DK; }
QTreeWidget* StepList() { return g_cardPage.ListView_DKS; }

QString CardBoxText(const QLineEdit* edit) { return edit ? edit->text() : QString(); }
void SetCardBoxText(QLineEdit* edit, const QString& text) {
    if (edit)
        edit->setText(text);
}
bool CardBoxTicked(const QAbstractButton* box) { return box && box->isChecked(); }
void EnableCardControl(QWidget* w, bool on) {
    if (w)
        w->setEnabled(on);
}
void Focus(QWidget* w) {
    if (w)
        w->setFocus();
}

// The photo in Image_B, or the mark of a missing one.
void ShowPhoto(const QImage& image) {
    QLabel* shown = CardControls().Image_B;
    QLabel* none = CardControls().Image_NotFoto_B;
    if (!shown || !none)
        return;
    if (image.isNull()) {
        shown->clear();
        shown->hide();
        none->show();
        return;
    }
    shown->setPixmap(QPixmap::fromImage(image.scaled(shown->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    shown->show();
    none->hide();
}

QImage PhotoOf(const AListKlSkid& h) {
    if (IsNetworkMode() && TheSettings().FotoBD && h.ID > 0) {
        try {
            QImage image;
            if (const std::optional<QByteArray> blob = ReadRowPicture(QStringLiteral("KLSKID"), h.ID))
                image = QImage::fromData(*blob, "JPEG");
            if (image.width() > 10)
                return image;
        } catch (...) {
            // the picture file serves
        }
    }
    if (h.Foto.size() < 5)
        return {};
    const QString path = StoredNameToPath(ThePaths().FotoDir, h.Foto);
    return ReadPictureFile(path);
}

// The photo named in Edit_FotoKientDK stored for `holder`; false when the
// user declined to replace a file of that name. A changed holder whose box
// still names its stored photo keeps it.
bool TakePhoto(AListKlSkid& holder, bool changing) {
    const QString chosen = CardBoxText(CardControls().Edit_FotoKientDK).trimmed();
    if (changing && chosen == holder.Foto)
        return true;
    if (chosen.size() < 5) {
        holder.Foto.clear();
        return true;
    }
    if (StaffPhotoWouldReplace(chosen) && !ConfirmYesNo(UiLine(UiLineId::FileExists) + QStringLiteral("\r\n\r\n") +
                                                        QString(15, u' ') + UiLine(UiLineId::ReplaceAndEnter)))
        return false;
    holder.Foto = StoreStaffPhoto(chosen);
    return true;
}

// The boxes into the holder (name and code already checked).
void TakeBoxes(AListKlSkid& h, const CardHolderCheck& c) {
    const CardPageControls& p = CardControls();
    h.FIO = c.name;
    h.Adres = SanitizeSqlText(CardBoxText(p.Edit_AdresKientDK));
    h.Tel = SanitizeSqlText(CardBoxText(p.Edit_TelKientDK));
    h.Email = SanitizeSqlText(CardBoxText(p.Edit_EmailKientDK));
    h.Kod = c.code;
    const int percent = p.SpinEdit_SkidKientDK ? p.SpinEdit_SkidKientDK->value() : 0;
    h.Skidka = quint8(percent > 100 || percent < 0 ? 0 : percent);
    h.DR = 0;
    if (QDateEdit* birthday = p.DateEdit_DRKientDK) {
        const QDate d = birthday->date();
        if (d.isValid() && d > kNoBirthday)
            h.DR = qint32(kCardEpoch.daysTo(d));
    }
    if (QDoubleSpinBox* advance = p.CalcEdit_PredoplKientDK)
        h.Avans = std::fabs(advance->value());
    h.Izm = true;
}

// A refused entry is said, with the focus in the box to mend.
bool Refused(const CardHolderCheck& c) {
    if (c.uiLine == 0)
        return false;
    ShowInfo(c.message);
    Focus(c.uiLine == 451 ? CardControls().Edit_FIOKientDK : CardControls().Edit_KodKientDK);
    return true;
}

// Writes the holder (network mode). False when the database has given his
// code to another holder since the list was loaded: refused as a code in use
// here is, with the entry left in the boxes; nothing changes.
bool WriteHolder(AListKlSkid& h, const CardHolderEdit& typed = {}) {
    QString other;
    bool taken = false;
    WriteCardChange([&] { taken = !StoreCardHolderRow(h, typed, &other); });
    if (!taken)
        return true;
    CardHolderCheck c;
    c.uiLine = 456;
    c.message = CardCodeInUseMessage(other);
    Refused(c);
    return false;
}

void ClearBoxes() {
    const CardPageControls& p = CardControls();
    for (QLineEdit* edit : {p.Edit_FIOKientDK, p.Edit_AdresKientDK, p.Edit_TelKientDK, p.Edit_EmailKientDK,
                            p.Edit_KodKientDK, p.Edit_FotoKientDK})
        SetCardBoxText(edit, QString());
    if (p.SpinEdit_SkidKientDK)
        p.SpinEdit_SkidKientDK->setValue(0);
    if (p.CalcEdit_PredoplKientDK)
        p.CalcEdit_PredoplKientDK->setValue(0);
    if (p.DateEdit_DRKientDK)
        p.DateEdit_DRKientDK->setDate(kNoBirthday);
    ShowPhoto(QImage());
}

// A control of the page that the enabling rules switch (the named ones; the
// inner parts of Qt's widgets have names of their own).
bool PageControl(const QWidget* w) {
    const QString n = w->objectName();
    if (n.isEmpty() || n.startsWith(QLatin1String("qt_")) || n.startsWith(QLatin1String("GroupBox")))
        return false;
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTreeWidget*>(w) || qobject_cast<const QLabel*>(w);
}

// The birthday is typed as on a form with the dots in place: "15.06.1990".
// The empty box shows a blank for "no date", and a date box cannot take
// digits typed after that blank: the first digit typed into it puts a date
// there with the day selected, so that the typed date overwrites it section
// by section. A date box moves to the next section by itself once a section
// is full; the dot typed after it would skip one more, so that dot is taken
// as the one the box has already passed.
class BirthdayTyping : public QObject {
public:
    explicit BirthdayTyping(QDateEdit* box) : QObject(box), box_(box) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString typed = key->text();
        const bool digit = typed.size() == 1 && typed[0].isDigit();
        const bool separator = typed.size() == 1 && (typed[0] == u'.' || typed[0] == u',' || typed[0] == u'/');
        // The box passed to the next section on its own after the last digit.
        const bool moved = afterDigit_ && box_->currentSection() != sectionOfDigit_;
        afterDigit_ = false;
        if (separator && moved)
            return true;
        if (digit && box_->date() == box_->minimumDate()) {
            box_->setDate(QDate(2000, 1, 1));
            box_->setSelectedSection(QDateTimeEdit::DaySection);
        }
        if (digit) {
            afterDigit_ = true;
            sectionOfDigit_ = box_->currentSection();
        }
        return false;
    }

private:
    QDateEdit* box_;
    bool afterDigit_ = false;
    QDateTimeEdit::Section sectionOfDigit_ = QDateTimeEdit::NoSection;
};

// Double clicks on the photo (the viewer) and on the mark of a missing one
// (the file choice); a double click on a holder opens its report.
class CardPictureFilter : public QObject {
public:
    CardPictureFilter(QWidget* root, QObject* parent) : QObject(parent), root_(root) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonDblClick)
            return false;
        if (watched == CardControls().Image_B) {
            Image_BDblClick(root_);
            return true;
        }
        if (watched == CardControls().Image_NotFoto_B) {
            Button_FotoKientDKClick(root_);
            return true;
        }
        return false;
    }

private:
    QWidget* root_;
};

// The mail settings' boxes of the Main page hold what is not saved yet.
bool MailSettingsTypedNotSaved() {
    const Settings& s = TheSettings();
    const CardPageControls& p = CardControls();
    const std::pair<const QLineEdit*, const QString*> boxes[] = {{p.Edit_PNLogin, &s.PNLogin},
                                                                 {p.PasswordEdit_PNParol, &s.PNParol},
                                                                 {p.Edit_PNEmail, &s.PNEmail},
                                                                 {p.Edit_PNHost, &s.PNHost}};
    for (const auto& [box, stored] : boxes) {
        if (!box)
            continue;
        // The page takes the boxes back trimmed, the password as it is.
        const QString typed = box == p.PasswordEdit_PNParol ? box->text() : box->text().trimmed();
        if (typed != *stored)
            return true;
    }
    return p.SpinEdit_PNPort && p.SpinEdit_PNPort->value() != s.PNPort;
}

} // namespace

void FillCardHolderList(QWidget*, int select) {
    QTreeWidget* list = HolderList();
    if (!list)
        return;
    const auto& holders = TheModel().ListKlSkid;
    list->clear();
    list->addTopLevelItems(MakeHolderRows(holders));
    if (select >= 0 && !holders.empty())
        ShowReferenceItem(std::min<int>(select, int(holders.size()) - 1), list);
}

void FillCardStepList(QWidget*, int select) {
    QTreeWidget* list = StepList();
    if (!list)
        return;
    const auto& steps = TheModel().ListNarSkid;
    list->clear();
    for (const auto& s : steps)
        list->addTopLevelItem(new QTreeWidgetItem({RoundMoneyText(s->SUMMA), QString::number(s->SKIDKA)}));
    if (select >= 0 && !steps.empty())
        ShowReferenceItem(std::min<int>(select, int(steps.size()) - 1), list);
}

void ShowCardHolderItem(QWidget*, int index) {
    auto& holders = TheModel().ListKlSkid;
    if (index < 0 || index >= int(holders.size()))
        return;
    const CardPageControls& p = CardControls();
    AListKlSkid& h = *holders[size_t(index)];
    SetCardBoxText(p.Edit_FIOKientDK, h.FIO);
    SetCardBoxText(p.Edit_AdresKientDK, h.Adres);
    SetCardBoxText(p.Edit_EmailKientDK, h.Email);
    SetCardBoxText(p.Edit_TelKientDK, h.Tel);
    SetCardBoxText(p.Edit_KodKientDK, h.Kod);
    if (p.SpinEdit_SkidKientDK)
        p.SpinEdit_SkidKientDK->setValue(h.Skidka);
    if (p.CalcEdit_PredoplKientDK)
        p.CalcEdit_PredoplKientDK->setValue(h.Avans);
    if (p.DateEdit_DRKientDK)
        p.DateEdit_DRKientDK->setDate(h.DR < 10000 ? kNoBirthday : kCardEpoch.addDays(h.DR));
    if (p.VideoWindow2)
        p.VideoWindow2->hide();
    if (p.Check_VklKamera)
        p.Check_VklKamera->setChecked(false);
    EnableCardControl(p.Button_FotoSKam, false);
    SetCardBoxText(p.Edit_FotoKientDK, h.Foto);
    ShowPhoto(PhotoOf(h));
}

void ShowCardStepItem(QWidget*, int index) {
    const auto& steps = TheModel().ListNarSkid;
    if (index < 0 || index >= int(steps.size()))
        return;
    if (QDoubleSpinBox* sum = CardControls().SpinEdit_SkidNarDK1)
        sum->setValue(steps[size_t(index)]->SUMMA);
    if (QSpinBox* pct = CardControls().SpinEdit_SkidNarDK2)
        pct->setValue(steps[size_t(index)]->SKIDKA);
}

namespace {
void TakeCardControls() {
    const CardsPageControls& c = ThePageControls().cards;
    const MainPageControls& m = ThePageControls().main;
    CardPageControls p;
    p.TabSheet_DK = c.TabSheet_DK.data();
    p.CheckBox_IspDK = c.CheckBox_IspDK.data();
    p.RadioBox_SkidDK2 = c.RadioBox_SkidDK2.data();
    p.CheckBox_ZakrDanDK = c.CheckBox_ZakrDanDK.data();
    p.SpinEdit_ZakrDanSekDK = c.SpinEdit_ZakrDanSekDK.data();
    p.Label_ZakrDanDK = c.Label_ZakrDanDK.data();
    p.CheckBox_SbosAutoNarDK = c.CheckBox_SbosAutoNarDK.data();
    p.RadioBox_SbosNarDK1 = c.RadioBox_SbosNarDK1.data();
    p.RadioBox_SbosNarDK2 = c.RadioBox_SbosNarDK2.data();
    p.CheckBox_EdinBDDK = c.CheckBox_EdinBDDK.data();
    p.ListView_DKS = c.ListView_DKS.data();
    p.SpinEdit_SkidNarDK1 = c.SpinEdit_SkidNarDK1.data();
    p.SpinEdit_SkidNarDK2 = c.SpinEdit_SkidNarDK2.data();
    for (QWidget* w :
         std::initializer_list<QWidget*>{c.Button_SbrosNarDK, c.Label_SkidNarDK1, c.Label_SkidNarDK2,
                                         c.Button_AddNarSkidDK, c.Button_RedNarSkidDK, c.Button_UdalNarSkidDK})
        p.accumulative.push_back(w);
    p.ListView_DK = c.ListView_DK.data();
    p.Edit_FIOKientDK = c.Edit_FIOKientDK.data();
    p.Edit_AdresKientDK = c.Edit_AdresKientDK.data();
    p.Edit_EmailKientDK = c.Edit_EmailKientDK.data();
    p.Label_EmailKientDK = c.Label_EmailKientDK.data();
    p.Edit_TelKientDK = c.Edit_TelKientDK.data();
    p.Edit_KodKientDK = c.Edit_KodKientDK.data();
    p.SpinEdit_SkidKientDK = c.SpinEdit_SkidKientDK.data();
    p.CalcEdit_PredoplKientDK = c.CalcEdit_PredoplKientDK.data();
    p.DateEdit_DRKientDK = c.DateEdit_DRKientDK.data();
    p.Edit_FotoKientDK = c.Edit_FotoKientDK.data();
    p.Image_B = c.Image_B.data();
    p.Image_NotFoto_B = c.Image_NotFoto_B.data();
    p.VideoWindow2 = c.VideoWindow2.data();
    p.Check_VklKamera = c.Check_VklKamera.data();
    p.Button_FotoSKam = c.Button_FotoSKam.data();
    p.Edit_PNLogin = m.Edit_PNLogin.data();
    p.PasswordEdit_PNParol = m.PasswordEdit_PNParol.data();
    p.Edit_PNEmail = m.Edit_PNEmail.data();
    p.Edit_PNHost = m.Edit_PNHost.data();
    p.SpinEdit_PNPort = m.SpinEdit_PNPort.data();
    g_cardPage = std::move(p);
}
} // namespace

void ConnectCardPage(QWidget* root) {
    TakeCardControls();
    const CardsPageControls& c = ThePageControls().cards;
    auto click = [root](QAbstractButton* button, void (*handler)(QWidget*)) {
        if (button)
            QObject::connect(button, &QAbstractButton::clicked, root, [root, handler] { handler(root); });
    };
    click(c.Button_AddKlientDK, &Button_AddKlientDKClick);
    click(c.Button_RedKlientDK, &Button_RedKlientDKClick);
    click(c.Button_UdalKlientDK, &Button_UdalKlientDKClick);
    click(c.Button_FotoKientDK, &Button_FotoKientDKClick);
    click(c.Button_AddNarSkidDK, &Button_AddNarSkidDKClick);
    click(c.Button_RedNarSkidDK, &Button_RedNarSkidDKClick);
    click(c.Button_UdalNarSkidDK, &Button_UdalNarSkidDKClick);
    click(c.Button_SbrosNarDK, &Button_SbrosNarDKClick);
    click(c.Button_PoiskDK, &Button_PoiskDKClick);
    click(c.Button_SpisDK, &Button_SpisDKClick);
    click(c.Button_OtchetDK, &Button_OtchetDKClick);
    click(c.Button_TestEmailDK, &Button_TestEmailDKClick);
    click(c.Button_PozdrDK, &Button_PozdrDKClick);
    click(c.Button_NovostDK, &Button_NovostDKClick);
    click(c.CheckBox_IspDK, &CheckBox_IspDKClick);
    click(c.RadioBox_SkidDK1, &CheckBox_IspDKClick);
    click(c.RadioBox_SkidDK2, &CheckBox_IspDKClick);
    click(c.CheckBox_ZakrDanDK, &CheckBox_ZakrDanDKClick);
    click(c.CheckBox_SbosAutoNarDK, &CheckBox_SbosAutoNarDKClick);
    const CardPageControls& p = CardControls();
    if (QTreeWidget* list = p.ListView_DK) {
        list->setHeaderLabels({QStringLiteral("№"), QStringLiteral("Дата"), QStringLiteral("ФИО"),
                               QStringLiteral("Фото"), QStringLiteral("День Рождение"), QStringLiteral("Адрес"),
                               QStringLiteral("Телефон"), QStringLiteral("E-mail"), QStringLiteral("Код Карты"),
                               QStringLiteral("Скидка"), QStringLiteral("Аванс / Бонус"), QStringLiteral("Сумма"),
                               QStringLiteral("Итоговая сумма")});
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        // One line for each holder: the list need not measure every row to scroll.
        list->setUniformRowHeights(true);
        list->header()->setSectionsClickable(true);
        QObject::connect(list->header(), &QHeaderView::sectionClicked, list,
                         [root](int column) { ListView_DKColumnClick(root, column); });
        QObject::connect(list, &QTreeWidget::itemDoubleClicked, list,
                         [root](QTreeWidgetItem*, int) { Button_OtchetDKClick(root); });
    }
    if (QTreeWidget* list = p.ListView_DKS) {
        list->setHeaderLabels({QStringLiteral("Сумма"), QStringLiteral("Скидка")});
        list->setSelectionMode(QAbstractItemView::SingleSelection);
    }
    if (QDateEdit* birthday = p.DateEdit_DRKientDK) {
        birthday->setMinimumDate(kNoBirthday);
        birthday->setSpecialValueText(QStringLiteral(" "));
        birthday->setDate(kNoBirthday);
        // Keys reach the box or, while it has the focus, its line edit.
        auto* typing = new BirthdayTyping(birthday);
        birthday->installEventFilter(typing);
        if (auto* line = birthday->findChild<QLineEdit*>())
            line->installEventFilter(typing);
    }
    for (QLabel* image : {p.Image_B, p.Image_NotFoto_B})
        if (image)
            image->installEventFilter(new CardPictureFilter(root, image));
    ShowPhoto(QImage());
}

void RunCardPageRules(QWidget* root) { CheckBox_IspDKClick(root); }

void Button_AddKlientDKClick(QWidget* root) {
    const CardPageControls& p = CardControls();
    const CardHolderCheck c = CheckCardHolderEntry(CardBoxText(p.Edit_FIOKientDK), CardBoxText(p.Edit_KodKientDK), -1);
    if (Refused(c))
        return;
    auto h = std::make_unique<AListKlSkid>();
    if (!TakePhoto(*h, false))
        return;
    h->ID = 0;
    h->DatS = ServerNow();
    TakeBoxes(*h, c);
    if (!WriteHolder(*h))
        return;
    TheModel().ListKlSkid.push_back(std::move(h));
    FillCardHolderList(root, int(TheModel().ListKlSkid.size()) - 1);
    ClickBeep();
    MarkReferenceChanged();
    ClearBoxes();
    Focus(p.Edit_FIOKientDK);
}

void Button_RedKlientDKClick(QWidget* root) {
    auto& holders = TheModel().ListKlSkid;
    if (holders.empty())
        return;
    int row = SelectedRowOf(HolderList());
    if (row < 0)
        row = 0;
    const CardPageControls& p = CardControls();
    const CardHolderCheck c = CheckCardHolderEntry(CardBoxText(p.Edit_FIOKientDK), CardBoxText(p.Edit_KodKientDK), row);
    if (Refused(c))
        return;
    const AListKlSkid* asked = holders[size_t(row)].get();
    const qint32 id = asked->ID;
    const QString photoBefore = asked->Foto;
    const quint8 discountBefore = asked->Skidka;
    const double advanceBefore = asked->Avans;
    // The photo may ask whether to replace a file; the holders may be
    // refreshed meanwhile, so the photo is taken into a copy and the holder
    // found again afterwards.
    AListKlSkid photo = *asked;
    if (!TakePhoto(photo, true))
        return;
    row = RowAgain(holders, id, asked);
    if (row < 0) {
        ShowInfo(UiLine(UiLineId::DataNotSaved), true); // removed meanwhile by another workstation
        return;
    }
    // The entry goes into a copy first: a code the database refuses leaves
    // the holder as he was.
    AListKlSkid h = *holders[size_t(row)];
    h.Foto = photo.Foto;
    TakeBoxes(h, c);
    CardHolderEdit typed;
    typed.discount = h.Skidka != discountBefore;
    typed.advance = std::fabs(h.Avans - advanceBefore) >= 0.005;
    typed.photo = h.Foto != photoBefore || CardBoxText(p.Edit_FotoKientDK).trimmed() != photoBefore;
    const AListKlSkid* stored = holders[size_t(row)].get();
    if (!WriteHolder(h, typed))
        return;
    // The list may have been loaded again while the database answered.
    row = RowAgain(holders, id, stored);
    if (row < 0) {
        FillCardHolderList(root, -1);
        return;
    }
    *holders[size_t(row)] = h;
    FillCardHolderList(root, row);
    ClickBeep();
    MarkReferenceChanged();
}

void Button_UdalKlientDKClick(QWidget* root) {
    auto& holders = TheModel().ListKlSkid;
    if (holders.empty())
        return;
    int row = SelectedRowOf(HolderList());
    if (row < 0)
        row = 0;
    const AListKlSkid* asked = holders[size_t(row)].get();
    const qint32 id = asked->ID;
    // UI line 459: "Удалить клиента"
    if (!ConfirmYesNo(UiLine(UiLineId::DeleteClient) + QStringLiteral(" ") + asked->FIO + QStringLiteral(" ") +
                      UiLine(UiLineId::FromList)))
        return;
    row = RowAgain(holders, id, asked);
    if (row < 0)
        return; // removed meanwhile by another workstation
    const AListKlSkid& h = *holders[size_t(row)];
    // A holder the database still holds stays in the list with his photo:
    // removed here alone, he would come back with the next load.
    if (!WriteCardChange([&h] { RemoveCardHolderRow(h); }))
        return;
    DeleteCardHolderPhoto(h);
    holders.erase(holders.begin() + row);
    FillCardHolderList(root, std::min(row, int(holders.size()) - 1));
    ClickBeep();
    MarkReferenceChanged();
}

void Button_FotoKientDKClick(QWidget*) {
    QLineEdit* edit = CardControls().Edit_FotoKientDK;
    if (!edit)
        return;
    if (ChooseStaffPicture(edit, nullptr, nullptr))
        ShowPhoto(QImageReader(edit->text()).read());
    else
        ShowPhoto(QImage());
}

void Image_BDblClick(QWidget*) {
    const int row = SelectedRowOf(HolderList());
    if (row < 0 || row >= int(TheModel().ListKlSkid.size()))
        return;
    const AListKlSkid& h = *TheModel().ListKlSkid[size_t(row)];
    DialogExchange& d = TheDialogExchange();
    d.DialogMode = ViewerCardHolder;
    d.DialogId = h.ID;
    d.FotoViewFile = ThePaths().FotoDirBS + BareFileName(h.Foto);
    d.DialogText = h.FIO;
    ShowPhotoViewer();
}

void ListView_DKColumnClick(QWidget* root, int column) {
    QTreeWidget* list = HolderList();
    const int row = SelectedRowOf(list);
    const QString code =
        row >= 0 && row < int(TheModel().ListKlSkid.size()) ? TheModel().ListKlSkid[size_t(row)]->Kod : QString();
    if (list)
        list->setEnabled(false);
    const bool sorted = SortCardHolders(column);
    if (list)
        list->setEnabled(true);
    if (!sorted)
        return;
    int again = -1;
    for (int i = 0; i < int(TheModel().ListKlSkid.size()); ++i)
        if (!code.isEmpty() && TheModel().ListKlSkid[size_t(i)]->Kod == code)
            again = i;
    // The list stays on the columns the user was looking at (the column
    // just sorted by, often far to the right).
    const int across = list ? list->horizontalScrollBar()->value() : 0;
    FillCardHolderList(root, again);
    if (list) {
        list->doItemsLayout();
        list->horizontalScrollBar()->setValue(across);
    }
}

namespace {
double ThresholdBox() {
    const QDoubleSpinBox* sum = CardControls().SpinEdit_SkidNarDK1;
    return sum ? sum->value() : 0;
}
int PercentBox() {
    const QSpinBox* pct = CardControls().SpinEdit_SkidNarDK2;
    return pct ? pct->value() : 0;
}
// The step at `row` after an add or a save (-1: its threshold is taken).
void StepStored(QWidget* root, int row) {
    if (row < 0) {
        ShowInfo(UiLine(464)); // "Данная сумма уже есть…"
        Focus(CardControls().SpinEdit_SkidNarDK1);
        return;
    }
    NarSkidStep& step = *TheModel().ListNarSkid[size_t(row)];
    WriteCardChange([&step] { StoreCardStepRow(step); });
    FillCardStepList(root, row);
    ClickBeep();
    MarkReferenceChanged();
}
} // namespace

void Button_AddNarSkidDKClick(QWidget* root) { StepStored(root, AddCardStep(ThresholdBox(), PercentBox())); }

void Button_RedNarSkidDKClick(QWidget* root) {
    if (TheModel().ListNarSkid.empty())
        return;
    int row = SelectedRowOf(StepList());
    if (row < 0)
        row = 0;
    StepStored(root, SaveCardStep(row, ThresholdBox(), PercentBox()));
}

void Button_UdalNarSkidDKClick(QWidget* root) {
    auto& steps = TheModel().ListNarSkid;
    int row = SelectedRowOf(StepList());
    if (row < 0 || row >= int(steps.size()))
        return;
    const NarSkidStep* asked = steps[size_t(row)].get();
    const qint32 id = asked->ID;
    // UI line 465: "Удалить сумму", UI line 466: "со скидкой"
    if (!ConfirmYesNo(UiLine(UiLineId::DeleteSum) + QStringLiteral(" ") + RoundMoneyText(asked->SUMMA) +
                      QStringLiteral(" ") + UiLine(UiLineId::WithDiscount) + QStringLiteral(" ") +
                      QString::number(asked->SKIDKA) + QStringLiteral("% ") + UiLine(UiLineId::FromList)))
        return;
    row = RowAgain(steps, id, asked);
    if (row < 0)
        return; // removed meanwhile by another workstation
    const NarSkidStep& s = *steps[size_t(row)];
    if (!WriteCardChange([&s] { RemoveCardStepRow(s); }))
        return;
    steps.erase(steps.begin() + row);
    FillCardStepList(root, std::min(row, int(steps.size()) - 1));
    MarkReferenceChanged();
    ClickBeep();
}

void Button_SbrosNarDKClick(QWidget* root) {
    if (!ConfirmYesNo(UiLine(461))) // "Вы действительно хотите сбросить…"
        return;
    ResetCardSums(ServerNow());
    WriteCardChange([] { StoreCardSumsReset(); });
    FillCardHolderList(root, 0);
    ClickBeep();
    MarkReferenceChanged();
}

void Button_PoiskDKClick(QWidget*) {
    if (TheModel().ListKlSkid.empty())
        return;
    ClickBeep();
    CardPageState& st = TheCardPageState();
    if (st.SearchPos == 0) {
        QString text = st.SearchText;
        if (ScreenKeyboardInUse()) {
            TheDialogExchange().KeyboardText = text;
            ShowTouchKeyboard();
            if (!TheDialogExchange().DialogOk)
                return;
            text = TheDialogExchange().KeyboardText;
        } else if (!Dialogs().inputQuery(UiLine(UiLineId::Search), UiLine(405), text)) { // "Результат поиска:"
            return;
        }
        text = text.trimmed();
        if (text.isEmpty())
            return;
        st.SearchText = text;
    }
    const int found = SearchCardHolder(st.SearchText, st.SearchPos);
    if (found >= 0) {
        st.SearchPos = found + 1;
        ShowReferenceItem(found, HolderList());
        return;
    }
    // Both boxes carry 15 blanks of their own on each side, within the box's.
    const QString pad(15, u' ');
    const QString quoted = QStringLiteral("\" ") + st.SearchText + QStringLiteral(" \"");
    if (st.SearchPos == 0) {
        ShowInfo(pad + quoted + QStringLiteral(" - ") + UiLine(1112) + pad); // "не найдено."
        return;
    }
    st.SearchPos = 0;
    // UI line 1114: "Поиск", UI line 1113: "завершён. Начать заново?"
    ConfirmYesNo(pad + UiLine(UiLineId::CardSearch) + QStringLiteral(" ") + quoted + QStringLiteral(" ") +
                 UiLine(UiLineId::FinishedStartAgain) + pad);
}

void Button_SpisDKClick(QWidget*) {
    if (CardReports* reports = CardReportsService())
        reports->showCardHolderList();
}

void Button_OtchetDKClick(QWidget*) {
    const int row = SelectedRowOf(HolderList());
    if (row < 0 || row >= int(TheModel().ListKlSkid.size()))
        return;
    const QString code = TheModel().ListKlSkid[size_t(row)]->Kod;
    if (CardReports* reports = CardReportsService(); reports && !code.isEmpty())
        reports->showHolderPurchases(code);
}

void Button_TestEmailDKClick(QWidget*) {
    const Settings& s = TheSettings();
    const QString address = CardBoxText(CardControls().Edit_EmailKientDK).trimmed();
    // Every mail setting left empty, by its caption on the main page.
    const std::pair<const QString*, int> needed[] = {
        {&s.PNLogin, 1196}, {&s.PNParol, 208}, {&s.PNEmail, 1197}, {&s.PNHost, 1198}};
    QStringList empty;
    for (const auto& [value, caption] : needed)
        if (value->isEmpty())
            empty << UiLine(caption).trimmed();
    if (!empty.isEmpty()) {
        ShowInfo(ProgramText(ProgramTextId::MailSettingMissing)
                     .arg(empty.join(QStringLiteral(", ")), UiLine(UiLineId::MainTab).trimmed()),
                 true);
        return;
    }
    if (address.size() <= 5) {
        const QLabel* label = CardControls().Label_EmailKientDK;
        ShowInfo(ProgramText(ProgramTextId::MailAddressMissing).arg(label ? label->text() : QStringLiteral("E-mail")),
                 true);
        return;
    }
    if (!IsSingleMailAddress(address)) {
        ShowInfo(ProgramText(ProgramTextId::BadMailAddress).arg(address), true);
        return;
    }
    SendMail(UiLine(UiLineId::TestEmail), UiLine(UiLineId::TestEmail), address);
    ClickBeep();
}

void Button_PozdrDKClick(QWidget* root) {
    TheDialogExchange().DialogMode = 0;
    ShowMailingDialog(root);
}

void Button_NovostDKClick(QWidget* root) {
    // The news goes out with the saved mail settings: typed ones not yet
    // saved would not be used.
    if (MailSettingsTypedNotSaved()) {
        ShowInfo(ProgramText(ProgramTextId::MailSettingsNotSaved).arg(UiLine(UiLineId::MainTab).trimmed()), true);
        return;
    }
    TheDialogExchange().DialogMode = 5;
    ShowMailingDialog(root);
}

void CheckBox_IspDKClick(QWidget* root) {
    const CardPageControls& p = CardControls();
    QWidget* page = p.TabSheet_DK ? p.TabSheet_DK.data() : root;
    if (!page)
        return;
    const bool on = CardBoxTicked(p.CheckBox_IspDK);
    // Every control of the page, whoever made it (the photo log's camera too).
    for (QWidget* w : page->findChildren<QWidget*>())
        if (PageControl(w) && w != p.CheckBox_IspDK)
            w->setEnabled(on);
    const bool accumulative = on && CardBoxTicked(p.RadioBox_SkidDK2);
    for (const QPointer<QWidget>& w : p.accumulative)
        EnableCardControl(w, accumulative);
    for (QWidget* w : std::initializer_list<QWidget*>{p.SpinEdit_SkidNarDK1, p.SpinEdit_SkidNarDK2, p.ListView_DKS,
                                                      p.CheckBox_SbosAutoNarDK})
        EnableCardControl(w, accumulative);
    CheckBox_SbosAutoNarDKClick(root);
    EnableCardControl(p.CheckBox_EdinBDDK, on && NetworkTicked(root));
    EnableCardControl(p.Button_FotoSKam, on && CardBoxTicked(p.Check_VklKamera));
    CheckBox_ZakrDanDKClick(root);
}

void CheckBox_ZakrDanDKClick(QWidget*) {
    const CardPageControls& p = CardControls();
    const bool on = CardBoxTicked(p.CheckBox_ZakrDanDK) && CardBoxTicked(p.CheckBox_IspDK);
    EnableCardControl(p.SpinEdit_ZakrDanSekDK, on);
    EnableCardControl(p.Label_ZakrDanDK, on);
}

void CheckBox_SbosAutoNarDKClick(QWidget*) {
    const CardPageControls& p = CardControls();
    const bool on =
        CardBoxTicked(p.CheckBox_SbosAutoNarDK) && CardBoxTicked(p.CheckBox_IspDK) && CardBoxTicked(p.RadioBox_SkidDK2);
    EnableCardControl(p.RadioBox_SbosNarDK1, on);
    EnableCardControl(p.RadioBox_SbosNarDK2, on);
}
