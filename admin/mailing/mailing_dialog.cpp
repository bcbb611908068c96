/*
 * Runs the mailing dialog in one of two modes, chosen by DialogMode at construction. In greeting
 * mode, OK copies both texts into the settings, stores them through WriteCardChange and closes
 * Accepted with DialogOk set. In news mode, OK checks the text length and mail access, stores the
 * text, counts the holders due and starts Timer1. Each tick mails the first holder still due,
 * marks and saves that holder and advances the gauge, until none is left, a send fails or the
 * dialog closes. done stops both timers, so every way of closing ends the sending.
 */
#include "admin/mailing/mailing_dialog.h"

#include "admin/cards/card_db.h"
#include "admin/cards/card_jobs.h"
#include "admin/cards/card_rules.h"
#include "admin/menu/editor_seams.h"
#include "admin/settings/settings_page.h"
#include "core/db/db_common.h"
#include "core/db/db_connection.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/settings/settings.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "platform/dialogs/dialog_service.h"
#include "platform/mail/mail_sender.h"
#include "shell/dialog_buttons.h"
#include "shell/lang/caption_pass.h"
#include "shell/lang/program_texts.h"
#include "shell/messages.h"
#include "shell/named_widget.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
using CP = CaptionPart;
using CF = CaptionForm;
// Caption rows bind text lines to widgets by the object names set in the constructor; the news set
// and the greeting set differ only in their first line.
const CaptionRow kGreetingRows[] = {
    {872, 60, "Label1", CP::Text, 0, CF::Plain},
    {261, 12, "Button_OK", CP::Text, 0, CF::Plain},
    {262, 12, "Button_Cansel", CP::Text, 0, CF::Plain},
};
const CaptionRow kNewsRows[] = {
    {874, 60, "Label1", CP::Text, 0, CF::Plain},
    {261, 12, "Button_OK", CP::Text, 0, CF::Plain},
    {262, 12, "Button_Cansel", CP::Text, 0, CF::Plain},
};

// Timer1 runs at this interval, so the first mail leaves one interval after the sending starts,
// not at once.
constexpr int kMailInterval = 60000; // one mail a minute
constexpr int kMinNewsLength = 50;

// Returns a pointer into the model's holder list; it is used only within the tick that found it.
AListKlSkid* FirstDue(TDateTime now) {
    for (auto& h : TheModel().ListKlSkid)
        if (NewsDue(*h, now))
            return h.get();
    return nullptr;
}

// Counts with the same NewsDue test that FirstDue uses, so the gauge's total and the holders
// mailed are judged alike.
int CountDue(TDateTime now) {
    int n = 0;
    for (const auto& h : TheModel().ListKlSkid)
        if (NewsDue(*h, now))
            ++n;
    return n;
}

} // namespace

TAForm17::TAForm17(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TAForm17"));
    setWindowTitle(QStringLiteral("Рассылка"));
    DialogExchange& d = TheDialogExchange();
    d.DialogOk = false;
    news_ = d.DialogMode == 5;
    const Settings& s = TheSettings();
    auto* column = new QVBoxLayout(this);
    Label1 = Named(new QLabel(this), "Label1");
    Memo1 = Named(new QPlainTextEdit(this), "Memo1");
    Label2 = Named(new QLabel(this), "Label2");
    Memo2 = Named(new QPlainTextEdit(this), "Memo2");
    Gauge1 = Named(new QProgressBar(this), "Gauge1");
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    Gauge1->hide();
    AnimateGauge1 = Named(new QProgressBar(this), "AnimateGauge1");
    AnimateGauge1->setRange(0, 10);
    AnimateGauge1->setTextVisible(false);
    AnimateGauge1->hide();
    Button_OK = DialogButton(QStringLiteral("Применить"), this, "Button_OK");
    Button_Cansel = DialogButton(QStringLiteral("Отмена"), this, "Button_Cansel");
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kMailInterval);
    AnimateTimer = new QTimer(this);
    AnimateTimer->setObjectName(QStringLiteral("AnimateTimer"));
    AnimateTimer->setInterval(2000);
    column->addWidget(Label1);
    column->addWidget(Memo1, 1);
    column->addWidget(Label2);
    column->addWidget(Memo2, 1);
    column->addWidget(Gauge1);
    column->addWidget(AnimateGauge1);
    column->addStretch(0);
    column->addLayout(OkCancelRow(Button_OK, Button_Cansel));
    resize(520, news_ ? 330 : 440);
    // The caption pass reports failure through LangError, so it is cleared first; otherwise a
    // value left by an earlier dialog could mark this one as failed.
    d.LangError = 0;
    if (news_) {
        Memo1->setPlainText(s.RassilTekst);
        Label1->setText(QStringLiteral("Новость"));
        Label2->hide();
        Memo2->hide();
        Memo1->setFixedHeight(209);
        ApplyCaptionRows(this, kNewsRows);
    } else {
        Memo1->setPlainText(s.RassilTekstDR);
        Memo2->setPlainText(s.RassilTekstDR7);
        Label1->setText(QStringLiteral("В день рождение"));
        ApplyCaptionRows(this, kGreetingRows);
        // The second greeting goes out a week after the birthday: the label
        // says so.
        Label2->setText(ProgramText(ProgramTextId::GreetingWeekAfter));
    }
    captionsFailed_ = d.LangError == 5;
    connect(Button_OK, &QPushButton::clicked, this, [this] { Button_OKClick(); });
    connect(Button_Cansel, &QPushButton::clicked, this, [this] { Button_CanselClick(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    // The moving bar steps every two seconds from 0 to its maximum and wraps: from 10, the next
    // value is 11 % 11, which is 0.
    connect(AnimateTimer, &QTimer::timeout, this,
            [this] { AnimateGauge1->setValue((AnimateGauge1->value() + 1) % (AnimateGauge1->maximum() + 1)); });
    ClickBeep();
}

// Escape goes through the cancel handler, so it beeps and closes Rejected, like a click.
void TAForm17::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        Button_CanselClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAForm17::done(int result) {
    // Closing the window, however it closes, ends the sending.
    Timer1->stop();
    AnimateTimer->stop();
    QDialog::done(result);
}

void TAForm17::Button_CanselClick() {
    ClickBeep();
    done(QDialog::Rejected);
}

void TAForm17::Button_OKClick() {
    Settings& s = TheSettings();
    if (!news_) {
        // Greeting texts are not checked: they are saved as typed, and the dialog closes at once.
        s.RassilTekstDR = Memo1->toPlainText();
        s.RassilTekstDR7 = Memo2->toPlainText();
        WriteCardChange([&s] { StoreGreetingTexts(s.RassilTekstDR, s.RassilTekstDR7); });
        TheDialogExchange().DialogOk = true;
        MarkSettingsChanged();
        ClickBeep();
        done(QDialog::Accepted);
        return;
    }
    s.RassilTekst = Memo1->toPlainText();
    // The news text is kept in the settings before the checks, so a text refused as too short, or
    // stopped by the mail check, is still there when the dialog is opened again.
    MarkSettingsChanged();
    // A text under 50 characters is refused, and the dialog stays open for editing.
    if (s.RassilTekst.size() < kMinNewsLength) {
        ShowInfo(UiLine(878)); // "Слишком маленький текст"
        return;
    }
    if (!MailingInternetCheck()) {
        ShowInfo(UiLine(UiLineId::NoInternetOrMail), true);
        return;
    }
    // The news row is stored once the text may go out.
    WriteCardChange([&s] { StoreNewsText(s.RassilTekst); });
    startNews();
}

void TAForm17::startNews() {
    // The total is fixed here; holders that only become due later may still be mailed by the
    // ticks, but they do not raise it.
    due_ = CountDue(ServerNow());
    sent_ = 0;
    if (due_ == 0) {
        // With nobody due, the dialog closes Accepted without a mail and without starting the
        // timers.
        done(QDialog::Accepted);
        return;
    }
    Label1->setEnabled(false);
    Memo1->setEnabled(false);
    Button_OK->setEnabled(false);
    // "Отмена" stays: the mailing can be stopped at any moment, also in the
    // minute before each mail.
    Gauge1->setValue(0);
    Gauge1->show();
    AnimateGauge1->show();
    AnimateTimer->start();
    Timer1->start();
}

// Each tick looks for the first due holder again rather than keeping a list, so each holder is
// judged by the test at that moment.
void TAForm17::Timer1Timer() {
    const TDateTime now = ServerNow();
    AListKlSkid* h = FirstDue(now);
    if (!h) {
        ClickBeep();
        done(QDialog::Accepted);
        return;
    }
    const Settings& s = TheSettings();
    // A failed mail is shown by the sender itself, once; nobody is marked.
    if (!SendMail(UiLine(875) + QStringLiteral(": ") + s.Name_Zavd, s.RassilTekst, h->Email)) { // "Новости"
        ClickBeep();
        done(QDialog::Rejected);
        return;
    }
    // The holder is marked and written right after its own mail, so stopping midway keeps the
    // marks of those already mailed.
    h->DatRas = WholeDay(now);
    h->Izm = true;
    TheModel().PoslChanged = true;
    WriteCardChange([h] { StoreCardHolderMailDay(*h); });
    EditorSaveDataFile();
    ++sent_;
    // The result is capped at 100, and the divisor is at least 1: with 3 due, after 2 mails the
    // gauge shows 200 / 3 = 66.
    Gauge1->setValue(std::min(100, sent_ * 100 / std::max(1, due_)));
}

void ShowMailingDialog(QWidget* parent) {
    // The dialog is parented to the caller's top-level window and lives on the stack, so it is
    // freed on return.
    TAForm17 dialog(parent ? parent->window() : nullptr);
    // A failed caption pass ends here, without showing the dialog.
    if (dialog.captionsFailed())
        return;
    Dialogs().exec(dialog);
}
