#include "admin/cards/card_page.h"

#include "admin/cards/card_db.h"
#include "admin/cards/card_rules.h"
#include "admin/cards/holder_rows.h"
#include "admin/mailing/mailing_dialog.h"
#include "admin/settings/record_again.h"
#include "admin/settings/reference_item.h"
#include "admin/settings/settings_controls.h"
#include "admin/settings/settings_page.h"
#include "admin/settings/settings_pages.h"
#include "admin/staff/staff_rules.h"
#include "core/base/paths.h"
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
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTreeWidget>

#include <cmath>

namespace {

const QDate kCardEpoch(1899, 12, 30);
const QDate kNoBirthday(1900, 1, 1); // the birthday box's "no date"

QTreeWidget* HolderList(QWidget* root) { return ChildIn<QTreeWidget>(root, "ListView_DK"); }
QTreeWidget* StepList(QWidget* root) { return ChildIn<QTreeWidget>(root, "ListView_DKS"); }

void Focus(QWidget* root, const char* name) {
    if (QWidget* w = ChildIn<QWidget>(root, name))
        w->setFocus();
}

// The photo in Image_B, or the mark of a missing one.
void ShowPhoto(QWidget* root, const QImage& image) {
    auto* shown = ChildIn<QLabel>(root, "Image_B");
    auto* none = ChildIn<QLabel>(root, "Image_NotFoto_B");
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
bool TakePhoto(QWidget* root, AListKlSkid& holder, bool changing) {
    const QString chosen = TextIn(root, "Edit_FotoKientDK").trimmed();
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
void TakeBoxes(QWidget* root, AListKlSkid& h, const CardHolderCheck& c) {
    h.FIO = c.name;
    h.Adres = SanitizeSqlText(TextIn(root, "Edit_AdresKientDK"));
    h.Tel = SanitizeSqlText(TextIn(root, "Edit_TelKientDK"));
    h.Email = SanitizeSqlText(TextIn(root, "Edit_EmailKientDK"));
    h.Kod = c.code;
    auto* percentBox = ChildIn<QSpinBox>(root, "SpinEdit_SkidKientDK");
    const int percent = percentBox ? percentBox->value() : 0;
    h.Skidka = quint8(percent > 100 || percent < 0 ? 0 : percent);
    h.DR = 0;
    if (auto* birthday = ChildIn<QDateEdit>(root, "DateEdit_DRKientDK")) {
        const QDate d = birthday->date();
        if (d.isValid() && d > kNoBirthday)
            h.DR = qint32(kCardEpoch.daysTo(d));
    }
    if (auto* advance = ChildIn<QDoubleSpinBox>(root, "CalcEdit_PredoplKientDK"))
        h.Avans = std::fabs(advance->value());
    h.Izm = true;
}

// A refused entry is said, with the focus in the box to mend.
bool Refused(QWidget* root, const CardHolderCheck& c) {
    if (c.uiLine == 0)
        return false;
    ShowInfo(c.message);
    Focus(root, c.uiLine == 451 ? "Edit_FIOKientDK" : "Edit_KodKientDK");
    return true;
}

// Writes the holder (network mode). False when the database has given his
// code to another holder since the list was loaded: refused as a code in use
// here is, with the entry left in the boxes; nothing changes.
bool WriteHolder(QWidget* root, AListKlSkid& h, const CardHolderEdit& typed = {}) {
    QString other;
    bool taken = false;
    WriteCardChange([&] { taken = !StoreCardHolderRow(h, typed, &other); });
    if (!taken)
        return true;
    CardHolderCheck c;
    c.uiLine = 456;
    c.message = CardCodeInUseMessage(other);
    Refused(root, c);
    return false;
}

void ClearBoxes(QWidget* root) {
    for (const char* name : {"Edit_FIOKientDK", "Edit_AdresKientDK", "Edit_TelKientDK", "Edit_EmailKientDK",
                             "Edit_KodKientDK", "Edit_FotoKientDK"})
        SetTextIn(root, name, QString());
    if (auto* pct = ChildIn<QSpinBox>(root, "SpinEdit_SkidKientDK"))
        pct->setValue(0);
    if (auto* advance = ChildIn<QDoubleSpinBox>(root, "CalcEdit_PredoplKientDK"))
        advance->setValue(0);
    if (auto* birthday = ChildIn<QDateEdit>(root, "DateEdit_DRKientDK"))
        birthday->setDate(kNoBirthday);
    ShowPhoto(root, QImage());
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

void EnableControl(QWidget* root, const char* name, bool on) {
    QWidget* w = ChildIn<QWidget>(root, name);
    if (w)
        w->setEnabled(on);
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
        if (watched->objectName() == QLatin1String("Image_B")) {
            Image_BDblClick(root_);
            return true;
        }
        if (watched->objectName() == QLatin1String("Image_NotFoto_B")) {
            Button_FotoKientDKClick(root_);
            return true;
        }
        return false;
    }

private:
    QWidget* root_;
};

// The mail settings' boxes of the Main page hold what is not saved yet.
bool MailSettingsTypedNotSaved(QWidget* root) {
    const Settings& s = TheSettings();
    const std::pair<const char*, const QString*> boxes[] = {{"Edit_PNLogin", &s.PNLogin},
                                                            {"PasswordEdit_PNParol", &s.PNParol},
                                                            {"Edit_PNEmail", &s.PNEmail},
                                                            {"Edit_PNHost", &s.PNHost}};
    for (const auto& [name, stored] : boxes) {
        const auto* box = ChildIn<QLineEdit>(root, name);
        if (!box)
            continue;
        // The page takes the boxes back trimmed, the password as it is.
        const QString typed = qstrcmp(name, "PasswordEdit_PNParol") == 0 ? box->text() : box->text().trimmed();
        if (typed != *stored)
            return true;
    }
    const auto* port = ChildIn<QSpinBox>(root, "SpinEdit_PNPort");
    return port && port->value() != s.PNPort;
}

} // namespace

void FillCardHolderList(QWidget* root, int select) {
    QTreeWidget* list = HolderList(root);
    if (!list)
        return;
    const auto& holders = TheModel().ListKlSkid;
    list->clear();
    list->addTopLevelItems(MakeHolderRows(holders));
    if (select >= 0 && !holders.empty())
        ShowReferenceItem(std::min<int>(select, int(holders.size()) - 1), list);
}

void FillCardStepList(QWidget* root, int select) {
    QTreeWidget* list = StepList(root);
    if (!list)
        return;
    const auto& steps = TheModel().ListNarSkid;
    list->clear();
    for (const auto& s : steps)
        list->addTopLevelItem(new QTreeWidgetItem({RoundMoneyText(s->SUMMA), QString::number(s->SKIDKA)}));
    if (select >= 0 && !steps.empty())
        ShowReferenceItem(std::min<int>(select, int(steps.size()) - 1), list);
}

void ShowCardHolderItem(QWidget* root, int index) {
    auto& holders = TheModel().ListKlSkid;
    if (index < 0 || index >= int(holders.size()))
        return;
    AListKlSkid& h = *holders[size_t(index)];
    SetTextIn(root, "Edit_FIOKientDK", h.FIO);
    SetTextIn(root, "Edit_AdresKientDK", h.Adres);
    SetTextIn(root, "Edit_EmailKientDK", h.Email);
    SetTextIn(root, "Edit_TelKientDK", h.Tel);
    SetTextIn(root, "Edit_KodKientDK", h.Kod);
    if (auto* pct = ChildIn<QSpinBox>(root, "SpinEdit_SkidKientDK"))
        pct->setValue(h.Skidka);
    if (auto* advance = ChildIn<QDoubleSpinBox>(root, "CalcEdit_PredoplKientDK"))
        advance->setValue(h.Avans);
    if (auto* birthday = ChildIn<QDateEdit>(root, "DateEdit_DRKientDK"))
        birthday->setDate(h.DR < 10000 ? kNoBirthday : kCardEpoch.addDays(h.DR));
    if (QWidget* camera = ChildIn<QWidget>(root, "VideoWindow2"))
        camera->hide();
    SetTickedIn(root, "Check_VklKamera", false);
    EnableControl(root, "Button_FotoSKam", false);
    SetTextIn(root, "Edit_FotoKientDK", h.Foto);
    ShowPhoto(root, PhotoOf(h));
}

void ShowCardStepItem(QWidget* root, int index) {
    const auto& steps = TheModel().ListNarSkid;
    if (index < 0 || index >= int(steps.size()))
        return;
    if (auto* sum = ChildIn<QDoubleSpinBox>(root, "SpinEdit_SkidNarDK1"))
        sum->setValue(steps[size_t(index)]->SUMMA);
    if (auto* pct = ChildIn<QSpinBox>(root, "SpinEdit_SkidNarDK2"))
        pct->setValue(steps[size_t(index)]->SKIDKA);
}

void ConnectCardPage(QWidget* root) {
    auto click = [root](const char* name, void (*handler)(QWidget*)) {
        ConnectButton(root, name, [root, handler] { handler(root); });
    };
    click("Button_AddKlientDK", &Button_AddKlientDKClick);
    click("Button_RedKlientDK", &Button_RedKlientDKClick);
    click("Button_UdalKlientDK", &Button_UdalKlientDKClick);
    click("Button_FotoKientDK", &Button_FotoKientDKClick);
    click("Button_AddNarSkidDK", &Button_AddNarSkidDKClick);
    click("Button_RedNarSkidDK", &Button_RedNarSkidDKClick);
    click("Button_UdalNarSkidDK", &Button_UdalNarSkidDKClick);
    click("Button_SbrosNarDK", &Button_SbrosNarDKClick);
    click("Button_PoiskDK", &Button_PoiskDKClick);
    click("Button_SpisDK", &Button_SpisDKClick);
    click("Button_OtchetDK", &Button_OtchetDKClick);
    click("Button_TestEmailDK", &Button_TestEmailDKClick);
    click("Button_PozdrDK", &Button_PozdrDKClick);
    click("Button_NovostDK", &Button_NovostDKClick);
    click("CheckBox_IspDK", &CheckBox_IspDKClick);
    click("RadioBox_SkidDK1", &CheckBox_IspDKClick);
    click("RadioBox_SkidDK2", &CheckBox_IspDKClick);
    click("CheckBox_ZakrDanDK", &CheckBox_ZakrDanDKClick);
    click("CheckBox_SbosAutoNarDK", &CheckBox_SbosAutoNarDKClick);
    if (QTreeWidget* list = HolderList(root)) {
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
    if (QTreeWidget* list = StepList(root)) {
        list->setHeaderLabels({QStringLiteral("Сумма"), QStringLiteral("Скидка")});
        list->setSelectionMode(QAbstractItemView::SingleSelection);
    }
    if (auto* birthday = ChildIn<QDateEdit>(root, "DateEdit_DRKientDK")) {
        birthday->setMinimumDate(kNoBirthday);
        birthday->setSpecialValueText(QStringLiteral(" "));
        birthday->setDate(kNoBirthday);
        // Keys reach the box or, while it has the focus, its line edit.
        auto* typing = new BirthdayTyping(birthday);
        birthday->installEventFilter(typing);
        if (auto* line = birthday->findChild<QLineEdit*>())
            line->installEventFilter(typing);
    }
    for (const char* name : {"Image_B", "Image_NotFoto_B"})
        if (QWidget* image = ChildIn<QWidget>(root, name))
            image->installEventFilter(new CardPictureFilter(root, image));
    ShowPhoto(root, QImage());
}

void RunCardPageRules(QWidget* root) { CheckBox_IspDKClick(root); }

void Button_AddKlientDKClick(QWidget* root) {
    const CardHolderCheck c =
        CheckCardHolderEntry(TextIn(root, "Edit_FIOKientDK"), TextIn(root, "Edit_KodKientDK"), -1);
    if (Refused(root, c))
        return;
    auto h = std::make_unique<AListKlSkid>();
    if (!TakePhoto(root, *h, false))
        return;
    h->ID = 0;
    h->DatS = ServerNow();
    TakeBoxes(root, *h, c);
    if (!WriteHolder(root, *h))
        return;
    TheModel().ListKlSkid.push_back(std::move(h));
    FillCardHolderList(root, int(TheModel().ListKlSkid.size()) - 1);
    ClickBeep();
    MarkReferenceChanged();
    ClearBoxes(root);
    Focus(root, "Edit_FIOKientDK");
}

void Button_RedKlientDKClick(QWidget* root) {
    auto& holders = TheModel().ListKlSkid;
    if (holders.empty())
        return;
    int row = SelectedRowOf(HolderList(root));
    if (row < 0)
        row = 0;
    const CardHolderCheck c =
        CheckCardHolderEntry(TextIn(root, "Edit_FIOKientDK"), TextIn(root, "Edit_KodKientDK"), row);
    if (Refused(root, c))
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
    if (!TakePhoto(root, photo, true))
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
    TakeBoxes(root, h, c);
    CardHolderEdit typed;
    typed.discount = h.Skidka != discountBefore;
    typed.advance = std::fabs(h.Avans - advanceBefore) >= 0.005;
    typed.photo = h.Foto != photoBefore || TextIn(root, "Edit_FotoKientDK").trimmed() != photoBefore;
    const AListKlSkid* stored = holders[size_t(row)].get();
    if (!WriteHolder(root, h, typed))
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
    int row = SelectedRowOf(HolderList(root));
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

void Button_FotoKientDKClick(QWidget* root) {
    auto* edit = ChildIn<QLineEdit>(root, "Edit_FotoKientDK");
    if (!edit)
        return;
    if (ChooseStaffPicture(edit, nullptr, nullptr))
        ShowPhoto(root, QImageReader(edit->text()).read());
    else
        ShowPhoto(root, QImage());
}

void Image_BDblClick(QWidget* root) {
    const int row = SelectedRowOf(HolderList(root));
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
    QTreeWidget* list = HolderList(root);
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
double ThresholdBox(QWidget* root) {
    auto* sum = ChildIn<QDoubleSpinBox>(root, "SpinEdit_SkidNarDK1");
    return sum ? sum->value() : 0;
}
int PercentBox(QWidget* root) {
    auto* pct = ChildIn<QSpinBox>(root, "SpinEdit_SkidNarDK2");
    return pct ? pct->value() : 0;
}
// The step at `row` after an add or a save (-1: its threshold is taken).
void StepStored(QWidget* root, int row) {
    if (row < 0) {
        ShowInfo(UiLine(464)); // "Данная сумма уже есть…"
        Focus(root, "SpinEdit_SkidNarDK1");
        return;
    }
    NarSkidStep& step = *TheModel().ListNarSkid[size_t(row)];
    WriteCardChange([&step] { StoreCardStepRow(step); });
    FillCardStepList(root, row);
    ClickBeep();
    MarkReferenceChanged();
}
} // namespace

void Button_AddNarSkidDKClick(QWidget* root) { StepStored(root, AddCardStep(ThresholdBox(root), PercentBox(root))); }

void Button_RedNarSkidDKClick(QWidget* root) {
    if (TheModel().ListNarSkid.empty())
        return;
    int row = SelectedRowOf(StepList(root));
    if (row < 0)
        row = 0;
    StepStored(root, SaveCardStep(row, ThresholdBox(root), PercentBox(root)));
}

void Button_UdalNarSkidDKClick(QWidget* root) {
    auto& steps = TheModel().ListNarSkid;
    int row = SelectedRowOf(StepList(root));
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

void Button_PoiskDKClick(QWidget* root) {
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
        ShowReferenceItem(found, HolderList(root));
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

void Button_OtchetDKClick(QWidget* root) {
    const int row = SelectedRowOf(HolderList(root));
    if (row < 0 || row >= int(TheModel().ListKlSkid.size()))
        return;
    const QString code = TheModel().ListKlSkid[size_t(row)]->Kod;
    if (CardReports* reports = CardReportsService(); reports && !code.isEmpty())
        reports->showHolderPurchases(code);
}

void Button_TestEmailDKClick(QWidget* root) {
    const Settings& s = TheSettings();
    const QString address = TextIn(root, "Edit_EmailKientDK").trimmed();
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
        const auto* label = ChildIn<QLabel>(root, "Label_EmailKientDK");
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
    if (MailSettingsTypedNotSaved(root)) {
        ShowInfo(ProgramText(ProgramTextId::MailSettingsNotSaved).arg(UiLine(UiLineId::MainTab).trimmed()), true);
        return;
    }
    TheDialogExchange().DialogMode = 5;
    ShowMailingDialog(root);
}

void CheckBox_IspDKClick(QWidget* root) {
    QWidget* page = ChildIn<QWidget>(root, "TabSheet_DK");
    if (!page)
        page = root;
    if (!page)
        return;
    const bool on = TickedIn(root, "CheckBox_IspDK");
    for (QWidget* w : page->findChildren<QWidget*>())
        if (PageControl(w) && w->objectName() != QLatin1String("CheckBox_IspDK"))
            w->setEnabled(on);
    const bool accumulative = on && TickedIn(root, "RadioBox_SkidDK2");
    for (const char* name : {"Button_SbrosNarDK", "SpinEdit_SkidNarDK1", "SpinEdit_SkidNarDK2", "Label_SkidNarDK1",
                             "Label_SkidNarDK2", "ListView_DKS", "Button_AddNarSkidDK", "Button_RedNarSkidDK",
                             "Button_UdalNarSkidDK", "CheckBox_SbosAutoNarDK"})
        EnableControl(root, name, accumulative);
    CheckBox_SbosAutoNarDKClick(root);
    EnableControl(root, "CheckBox_EdinBDDK", on && NetworkTicked(root));
    EnableControl(root, "Button_FotoSKam", on && TickedIn(root, "Check_VklKamera"));
    CheckBox_ZakrDanDKClick(root);
}

void CheckBox_ZakrDanDKClick(QWidget* root) {
    const bool on = TickedIn(root, "CheckBox_ZakrDanDK") && TickedIn(root, "CheckBox_IspDK");
    EnableControl(root, "SpinEdit_ZakrDanSekDK", on);
    EnableControl(root, "Label_ZakrDanDK", on);
}

void CheckBox_SbosAutoNarDKClick(QWidget* root) {
    const bool on = TickedIn(root, "CheckBox_SbosAutoNarDK") && TickedIn(root, "CheckBox_IspDK") &&
                    TickedIn(root, "RadioBox_SkidDK2");
    EnableControl(root, "RadioBox_SbosNarDK1", on);
    EnableControl(root, "RadioBox_SbosNarDK2", on);
}
