// The cash-day close dialog TAForm13.
#include "cashdesk/cash/day_close_dialog.h"

#include "cashdesk/cash/dialog_keys.h"

#include "core/db/cash_db.h"
#include "core/db/db_common.h"
#include "core/db/db_connection.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/settings/settings.h"
#include "core/text/dates.h"
#include "core/text/ui_line_ids.h"
#include "platform/dialogs/dialog_service.h"
#include "platform/widgets/plain_text.h"
#include "shell/lang/lang.h"
#include "shell/lang/program_texts.h"
#include "shell/main_window.h"
#include "shell/messages.h"
#include "shell/touch_input.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

// Answers the language line that the dialog shows for the refusal. In network mode the database is
// asked about this workstation's closes, and its DbError reaches the caller. Locally, each stored
// close is checked in list order and the first match decides. With closes of day 100 shift 1 and
// day 102 shift 1, asking for day 101 gives 510, day 102 shift 1 gives 509, and day 102 shift 2
// gives 0.
int DayCloseDateRefusal(qint32 kasDen, qint32 smena) {
    if (IsNetworkMode()) {
        const qint32 comp = TheDbGlobals().CompId;
        if (DayCloseExists(comp, kasDen, smena))
            return 509;
        if (LaterDayCloseExists(comp, kasDen))
            return 510;
        return 0;
    }
    for (const auto& z : TheModel().ListZDen) {
        if (z->KasDen == kasDen && z->Smena == smena)
            return 509;
        if (z->KasDen > kasDen)
            return 510;
    }
    return 0;
}

TAForm13::TAForm13(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AForm13"));
    setWindowTitle(QStringLiteral("Закрытие Кассы "));
    Label10 = MakeLabel(QStringLiteral("Работник закрывающий кассу:"), this);
    Label10->setObjectName(QStringLiteral("Label10"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->clear();
    AttachTouchKeyboard(Edit1);
    Label2 = MakeLabel(QStringLiteral("Кассовая дата закрытия дня:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    DateEditZD = new QLineEdit(this);
    DateEditZD->setObjectName(QStringLiteral("DateEditZD"));
    // The box starts at the proposed cash date in DialogMode. The mask takes digits only and shows
    // a blank for each digit not typed, and such a date fails to read in Button_OKClick.
    DateEditZD->setInputMask(QStringLiteral("99.99.9999; "));
    DateEditZD->setMaxLength(10);
    DateEditZD->setText(FormatDateDMY(double(TheDialogExchange().DialogMode)));
    // The filter lets a double click put today's date in the box (eventFilter).
    DateEditZD->installEventFilter(this);
    Combo_Smena = new QComboBox(this);
    Combo_Smena->setObjectName(QStringLiteral("Combo_Smena"));
    // The four items give the shifts 1 to 4 as index plus one in Button_OKClick, within the range
    // the close clamps to.
    Combo_Smena->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    Combo_Smena->setCurrentIndex(0);
    Button_OK = new QPushButton(QStringLiteral("Применить"), this);
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    // Neither button becomes the default one on focus, so Enter is left to keyPressEvent.
    Button_OK->setAutoDefault(false);
    Button_Cansel = new QPushButton(QStringLiteral("Отмена"), this);
    Button_Cansel->setObjectName(QStringLiteral("Button_Cansel"));
    Button_Cansel->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label10, 0, 0, 1, 3);
    grid->addWidget(Edit1, 1, 0, 1, 3);
    grid->addWidget(Label2, 2, 0, 1, 3);
    grid->addWidget(DateEditZD, 3, 0, 1, 2);
    grid->addWidget(Combo_Smena, 3, 2);
    grid->addWidget(Button_OK, 4, 1);
    grid->addWidget(Button_Cansel, 4, 2);
    resize(400, 190);
    // OK closes the dialog only after its checks pass. Cancel rejects and leaves DialogOk as the
    // caller set it.
    connect(Button_OK, &QPushButton::clicked, this, [this] { Button_OKClick(); });
    connect(Button_Cansel, &QPushButton::clicked, this, &QDialog::reject);

    // Captions in order; the first one too long leaves it and the rest at
    // their design texts, without a message.
    struct Cap {
        QWidget* target;
        int line;
        int max;
    };
    const Cap caps[] = {
        {this, 19, 30}, {Label10, 498, 50}, {Label2, 508, 40}, {Button_OK, 261, 12}, {Button_Cansel, 262, 12}};
    bool all = true;
    for (const Cap& c : caps) {
        const QString text = GetLangLine(c.line);
        if (text.length() > c.max) {
            all = false;
            break;
        }
        // An empty language line keeps the design text and moves on to the next caption.
        if (text.isEmpty())
            continue;
        // The window title keeps the trailing space of its design text.
        if (c.target == this)
            setWindowTitle(text + QStringLiteral(" "));
        else if (auto* l = qobject_cast<QLabel*>(c.target))
            l->setText(text);
        else if (auto* b = qobject_cast<QPushButton*>(c.target))
            b->setText(text);
    }
    // The beep comes only when no caption was too long.
    if (all)
        ClickBeep();
}

// Writes what was typed into DialogExchange and accepts only a readable date that no close
// refuses, together with a worker's name. On each refusal the cashier is told, focus goes to the
// box at fault and the dialog stays open, with the worker already in DialogText2.
void TAForm13::Button_OKClick() {
    DialogExchange& d = TheDialogExchange();
    d.DialogText2 = Edit1->text().trimmed();
    const QDate date = QDate::fromString(DateEditZD->text().trimmed(), QStringLiteral("dd.MM.yyyy"));
    if (!date.isValid()) {
        // An unreadable date: the message of a failed conversion, the dialog stays.
        ShowInfo(ProgramText(ProgramTextId::BadDate).arg(DateEditZD->text()));
        DateEditZD->setFocus();
        return;
    }
    // The cash date is the whole day number of midnight on that date.
    d.DialogMode = qint32(std::floor(ToDateTime(QDateTime(date, QTime(0, 0)))));
    d.DialogValue2 = Combo_Smena->currentIndex() + 1;
    int refusal = 0;
    try {
        refusal = DayCloseDateRefusal(d.DialogMode, d.DialogValue2);
    } catch (const DbError& e) {
        // The earlier closes could not be asked: the dialog stays as typed.
        ShowDbError("The day close's date check", e);
        return;
    }
    // The date is checked before the worker, so an empty name is reported only once the date
    // passes.
    if (refusal) {
        ShowInfo(GetLangLine(refusal));
        DateEditZD->setFocus();
        return;
    }
    if (d.DialogText2.isEmpty()) {
        ShowInfo(GetLangLine(UiLineId::NoClosingWorker));
        Edit1->setFocus();
        return;
    }
    // DialogOk is the caller's only sign of success, so it is set last.
    d.DialogOk = true;
    ClickBeep();
    accept();
}

bool TAForm13::eventFilter(QObject* watched, QEvent* event) {
    // The double click is not consumed, and the event still reaches the base filter.
    TodayOnDoubleClick(watched, event, DateEditZD);
    return QDialog::eventFilter(watched, event);
}

void TAForm13::keyPressEvent(QKeyEvent* event) {
    // Enter clicks OK unless ClickOkOnEnter leaves the key, and any other key keeps the dialog's
    // own handling.
    if (!ClickOkOnEnter(event, Button_OK))
        QDialog::keyPressEvent(event);
}

// Runs modally over the main window. The results come back through DialogExchange, not through a
// return value.
void ShowCloseDayDialog() {
    TAForm13 dialog(AForm1());
    Dialogs().exec(dialog);
}
