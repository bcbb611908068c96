// The period dialog TAForm9.
#include "cashdesk/cash/period_dialog.h"

#include "cashdesk/cash/dialog_keys.h"
#include "cashdesk/cash/report_period.h"
#include "core/db/db_common.h"
#include "core/model/exchange.h"
#include "core/settings/settings.h"
#include "core/text/dates.h"
#include "core/text/ui_line_ids.h"
#include "platform/dialogs/dialog_service.h"
#include "platform/widgets/plain_text.h"
#include "shell/lang/lang.h"
#include "shell/main_window.h"
#include "shell/messages.h"
#include "shell/screen_keyboard.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

// Parses one date box and one time box into `value` and answers false, leaving `value` untouched,
// when the date is not a valid dd.MM.yyyy date, the time has no single colon, a part is not a
// number, or the hour or minute is out of range; for example "05.03.2024" with "08:30" gives that
// day at 8:30.
bool ReadPeriodField(const QString& date, const QString& time, double& value) {
    const QDate d = QDate::fromString(date.trimmed(), QStringLiteral("dd.MM.yyyy"));
    // Every blank of the time box reads as 0 ("  :  " is midnight).
    const QStringList parts = time.split(QLatin1Char(':'));
    if (!d.isValid() || parts.size() != 2)
        return false;
    int hm[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        QString p = parts[i];
        // Each blank becomes a zero, so "  " reads as 0, but a half-filled "9 " reads as 90 and
        // fails the time check below.
        p.replace(QLatin1Char(' '), QLatin1Char('0'));
        bool ok = true;
        hm[i] = p.isEmpty() ? 0 : p.toInt(&ok);
        if (!ok)
            return false;
    }
    const QTime tm(hm[0], hm[1]);
    if (!tm.isValid())
        return false;
    value = ToDateTime(QDateTime(d, tm));
    return true;
}

namespace {

// A minute less one millisecond, in days.
constexpr double kLastMinuteRest = (60.0 - 0.001) / 86400.0;

// A line edit with an object name and an input mask; the masks used below keep a blank as a space,
// which ReadPeriodField relies on.
QLineEdit* Box(const char* name, const QString& mask, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setInputMask(mask);
    return e;
}

// Captions without a length limit: the period dialog shows every line.
void Caption(QWidget* w, int line) {
    // An empty language line keeps the caption the widget was built with.
    const QString text = GetLangLine(line);
    if (text.isEmpty())
        return;
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(text);
}

} // namespace

TAForm9::TAForm9(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AForm9"));
    setWindowTitle(QStringLiteral("Период"));
    DialogExchange& d = TheDialogExchange();
    // Cleared first, so closing by Cancel or the window leaves DialogOk false; only Button_OKClick
    // sets it.
    d.DialogOk = false;
    // Any value but 0 lets the next OK press through; the touch keyboard sets 0 in eventFilter.
    d.DialogIndex = 10;

    Label1 = MakeLabel(QStringLiteral("Заказы по"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    auto radio = [this](const char* name, const char* text) {
        auto* r = new QRadioButton(QString::fromUtf8(text), this);
        r->setObjectName(QString::fromLatin1(name));
        // Every radio button re-runs updateTimeBoxes, so the time boxes follow the cash-day
        // choice.
        connect(r, &QRadioButton::clicked, this, [this] { updateTimeBoxes(); });
        return r;
    };
    RadioBox_TD1 = radio("RadioBox_TD1", "дням");
    RadioBox_TD2 = radio("RadioBox_TD2", "неделям");
    RadioBox_TD3 = radio("RadioBox_TD3", "месяцам");
    RadioBox_TD4 = radio("RadioBox_TD4", "кассовым дням");
    RadioBox_TD5 = radio("RadioBox_TD5", "часам");
    RadioBox_TD6 = radio("RadioBox_TD6", "дням недели");
    CheckBox_TD4 = new QCheckBox(QStringLiteral("Кассовые дни"), this);
    CheckBox_TD4->setObjectName(QStringLiteral("CheckBox_TD4"));
    connect(CheckBox_TD4, &QCheckBox::clicked, this, [this] { updateTimeBoxes(); });
    CheckBox_PokVseComp = new QCheckBox(QStringLiteral("Показать все"), this);
    CheckBox_PokVseComp->setObjectName(QStringLiteral("CheckBox_PokVseComp"));
    LabelS = MakeLabel(QStringLiteral("С"), this);
    LabelS->setObjectName(QStringLiteral("LabelS"));
    LabelPO = MakeLabel(QStringLiteral("до"), this);
    LabelPO->setObjectName(QStringLiteral("LabelPO"));
    DateEdit_S = Box("DateEdit_S", QStringLiteral("99.99.9999; "), this);
    TimeEdit_S = Box("TimeEdit_S", QStringLiteral("90:00; "), this);
    DateEdit_PO = Box("DateEdit_PO", QStringLiteral("99.99.9999; "), this);
    TimeEdit_PO = Box("TimeEdit_PO", QStringLiteral("90:00; "), this);
    // The filter gives the date boxes their double-click copy and the time boxes the touch
    // keyboard.
    for (QLineEdit* e : {DateEdit_S, DateEdit_PO, TimeEdit_S, TimeEdit_PO})
        e->installEventFilter(this);
    Button_OK = new QPushButton(QStringLiteral("Применить"), this);
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    Button_OK->setAutoDefault(false);
    Button_Cansel = new QPushButton(QStringLiteral("Отмена"), this);
    Button_Cansel->setObjectName(QStringLiteral("Button_Cansel"));
    Button_Cansel->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(LabelS, 0, 0);
    grid->addWidget(DateEdit_S, 0, 1);
    grid->addWidget(TimeEdit_S, 0, 2);
    grid->addWidget(LabelPO, 1, 0);
    grid->addWidget(DateEdit_PO, 1, 1);
    grid->addWidget(TimeEdit_PO, 1, 2);
    grid->addWidget(Label1, 2, 0, 1, 3);
    grid->addWidget(RadioBox_TD1, 3, 0);
    grid->addWidget(RadioBox_TD2, 3, 1);
    grid->addWidget(RadioBox_TD3, 3, 2);
    grid->addWidget(RadioBox_TD4, 4, 0);
    grid->addWidget(RadioBox_TD5, 4, 1);
    grid->addWidget(RadioBox_TD6, 4, 2);
    grid->addWidget(CheckBox_TD4, 5, 0, 1, 2);
    grid->addWidget(CheckBox_PokVseComp, 6, 0, 1, 3);
    grid->addWidget(Button_OK, 7, 1);
    grid->addWidget(Button_Cansel, 7, 2);
    resize(380, 260);

    // The grouping choices show only in DialogMode 1; the cash-days check box shows outside modes
    // 1 and 7.
    const bool grouping = d.DialogMode == 1;
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, RadioBox_TD1, RadioBox_TD2, RadioBox_TD3, RadioBox_TD4,
                                                      RadioBox_TD5, RadioBox_TD6})
        w->setVisible(grouping);
    CheckBox_TD4->setVisible(!grouping && d.DialogMode != 7);
    if (grouping) {
        // PeriodGrouping 2 to 6 selects the matching radio button; 10 means days with the
        // cash-days box ticked, and any other value falls back to days.
        switch (d.PeriodGrouping) {
        case 2: RadioBox_TD2->setChecked(true); break;
        case 3: RadioBox_TD3->setChecked(true); break;
        case 4: RadioBox_TD4->setChecked(true); break;
        case 5: RadioBox_TD5->setChecked(true); break;
        case 6: RadioBox_TD6->setChecked(true); break;
        case 10:
            CheckBox_TD4->setChecked(true);
            RadioBox_TD1->setChecked(true);
            break;
        default: RadioBox_TD1->setChecked(true); break;
        }
    }
    CheckBox_PokVseComp->setVisible(IsNetworkMode());
    CheckBox_PokVseComp->setChecked(d.PeriodShowAll);
    // The boxes start from the period kept in TheDialogExchange, so reopening the dialog shows the
    // last choice.
    TimeEdit_S->setText(FormatTimeHM(d.PeriodStart));
    TimeEdit_PO->setText(FormatTimeHM(d.PeriodEnd));
    DateEdit_S->setText(FormatDateDMY(d.PeriodStart));
    DateEdit_PO->setText(FormatDateDMY(d.PeriodEnd));

    connect(Button_OK, &QPushButton::clicked, this, [this] { Button_OKClick(); });
    connect(Button_Cansel, &QPushButton::clicked, this, &QDialog::reject);
    const std::pair<QWidget*, int> captions[] = {{Label1, 233},        {RadioBox_TD1, 389}, {RadioBox_TD2, 390},
                                                 {RadioBox_TD3, 391},  {RadioBox_TD4, 514}, {RadioBox_TD5, 1140},
                                                 {RadioBox_TD6, 1141}, {CheckBox_TD4, 515}, {CheckBox_PokVseComp, 865},
                                                 {LabelS, 356},        {LabelPO, 357},      {Button_OK, 145},
                                                 {Button_Cansel, 262}};
    // The Russian title stays when the language has no line for it.
    if (!GetLangLine(UiLineId::Period).isEmpty())
        setWindowTitle(GetLangLine(UiLineId::Period));
    for (const auto& [w, line] : captions)
        Caption(w, line);
    ClickBeep();
}

void TAForm9::updateTimeBoxes() {
    // Cash days come from the radio button in grouping mode or from the check box otherwise; only
    // a visible control counts, since a hidden one can still hold its checked state.
    const bool cashDays = (RadioBox_TD4->isVisible() && RadioBox_TD4->isChecked()) ||
                          (CheckBox_TD4->isVisible() && CheckBox_TD4->isChecked());
    // A cash-day period is whole days, so its times cannot be edited.
    TimeEdit_S->setEnabled(!cashDays);
    TimeEdit_PO->setEnabled(!cashDays);
}

void TAForm9::Button_OKClick() {
    DialogExchange& d = TheDialogExchange();
    // A DialogIndex of 0 means the touch keyboard was just shown; that press only resets the index
    // and keeps the dialog open.
    if (d.DialogIndex == 0) {
        // The press that closed the on-screen keyboard is not an OK.
        d.DialogIndex = 10;
        return;
    }
    const TDateTime now = ServerNow();
    double v = 0;
    // An unreadable start falls back to the start of yesterday: floor(now - 1).
    d.PeriodStart = ReadPeriodField(DateEdit_S->text(), TimeEdit_S->text(), v) ? v : std::floor(now - 1);
    // The end box shows minutes: the period takes the whole of its last
    // minute (up to its last millisecond).
    d.PeriodEnd =
        ReadPeriodField(DateEdit_PO->text(), TimeEdit_PO->text(), v) ? v + kLastMinuteRest : std::floor(now + 1);
    d.PeriodGrouping = 1;
    const std::pair<QRadioButton*, int> groups[] = {
        {RadioBox_TD2, 2}, {RadioBox_TD3, 3}, {RadioBox_TD4, 4}, {RadioBox_TD5, 5}, {RadioBox_TD6, 6}};
    // The radio buttons are exclusive, so at most one of them sets the grouping; with none of
    // these checked it stays 1, days.
    for (const auto& [r, g] : groups)
        if (r->isChecked())
            d.PeriodGrouping = g;
    // The visible cash-days check box overrides the radio choice with grouping 10.
    if (CheckBox_TD4->isChecked() && !CheckBox_TD4->isHidden())
        d.PeriodGrouping = 10;
    d.PeriodShowAll = CheckBox_PokVseComp->isChecked();
    d.DialogOk = true;
    accept();
}

bool TAForm9::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        // A double click on a date box copies the other date box into it, so a single day is quick
        // to enter.
        if (watched == DateEdit_S)
            DateEdit_S->setText(DateEdit_PO->text());
        else if (watched == DateEdit_PO)
            DateEdit_PO->setText(DateEdit_S->text());
    } else if (event->type() == QEvent::MouseButtonPress && (watched == TimeEdit_S || watched == TimeEdit_PO) &&
               TheSettings().IspSensor && TheSettings().EkranKL) {
        // On a touch screen with the on-screen keyboard enabled, a press on a time box edits its
        // text through KeyboardText and the keyboard instead.
        auto* box = static_cast<QLineEdit*>(watched);
        TheDialogExchange().KeyboardText = box->text();
        ShowTouchKeyboard();
        box->setText(TheDialogExchange().KeyboardText);
        TheDialogExchange().DialogIndex = 0;
        // The press is consumed, so the box itself never receives it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TAForm9::keyPressEvent(QKeyEvent* event) {
    // Keys that ClickOkOnEnter does not handle go to the default dialog handling.
    if (!ClickOkOnEnter(event, Button_OK))
        QDialog::keyPressEvent(event);
}

// Shows the dialog modally over the main window; the caller reads the chosen period, grouping and
// DialogOk from TheDialogExchange afterwards.
void ShowPeriodDialog() {
    TAForm9 dialog(AForm1());
    Dialogs().exec(dialog);
}
