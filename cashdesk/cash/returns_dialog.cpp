// The returns dialog TAForm51.
#include "cashdesk/cash/returns_dialog.h"

#include "cashdesk/cash/dialog_keys.h"
#include "cashdesk/cash/goods_return.h"
#include "core/db/db_common.h"
#include "core/db/db_connection.h"
#include "core/db/delivery_db.h"
#include "core/log/logging.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/money.h"
#include "core/settings/settings.h"
#include "core/text/dates.h"
#include "core/text/numbers.h"
#include "core/text/ui_line_ids.h"
#include "platform/dialogs/dialog_service.h"
#include "platform/widgets/plain_text.h"
#include "shell/lang/program_texts.h"
#include "shell/keypad_dialog.h"
#include "shell/lang/lang.h"
#include "shell/db_wait.h"
#include "shell/main_window.h"
#include "shell/messages.h"
#include "shell/touch_input.h"

#include <QAction>
#include <QDateTime>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <cmath>
#include <memory>

namespace {

// Makes a label through MakeLabel and gives it the object name passed in, which the constructor
// keeps equal to the member that stores the label.
QLabel* Named(const char* name, const QString& text, QWidget* parent) {
    QLabel* l = MakeLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// The customer of a delivery: name, address and telephone.
QString DeliveryCustomer(qint32 delivery) {
    // Collects the customer's name, address and telephone in that order. If nothing is found the
    // result is an empty string, and Label_ID_DostV stays blank.
    QStringList parts;
    if (IsNetworkMode()) {
        try {
            // Read on the database thread while the cashier sees the wait;
            // given up, the check is shown without its customer.
            auto read = std::make_shared<QStringList>();
            // The lambda holds the shared list by value, so the list stays alive for the database
            // work whatever the wait ends with. The values are appended only when
            // WaitForServerWork returns true.
            if (WaitForServerWork([read, delivery] {
                    if (const auto customer = LoadDeliveryCustomerContact(delivery))
                        *read << customer->FIO << customer->ADR << customer->TEL;
                }))
                parts << *read;
        } catch (const DbError& e) {
            // The check is shown without its customer.
            qCWarning(lcDb).noquote() << "delivery customer not read:" << e.detail();
            return {};
        }
    } else {
        // Local mode takes the first delivery with this ID, then the first customer whose ID
        // equals its ID_KL. With no matching customer, parts stays empty.
        for (const auto& dost : TheModel().ListDost)
            if (dost->ID == delivery) {
                for (const auto& kl : TheModel().ListDostKl)
                    if (kl->ID == dost->ID_KL) {
                        parts << kl->FIO << kl->Adr << kl->Tel;
                        break;
                    }
                break;
            }
    }
    // For example, the parts "Ivanov", "Street 1" and "555" give "Ivanov - Street 1 - 555".
    return parts.join(QStringLiteral(" - "));
}

} // namespace

// Clears DialogOk, DialogId, the shared return check and ListVozvrChek before any widget is built,
// so each opening starts with no check and no lines.
TAForm51::TAForm51(bool hallMode, QWidget* parent) : QDialog(parent), hallMode_(hallMode) {
    setObjectName(QStringLiteral("AForm51"));
    setWindowTitle(QStringLiteral("Возврат блюд"));
    DialogExchange& d = TheDialogExchange();
    d.DialogOk = false;
    d.DialogId = 0;
    VozvrChek() = nullptr;
    FreeRecordList(TheModel().ListVozvrChek);

    Label_NChek = Named("Label_NChek", QStringLiteral("Чек №"), this);
    Edit_NChek = new QLineEdit(this);
    Edit_NChek->setObjectName(QStringLiteral("Edit_NChek"));
    AttachTouchKeyboard(Edit_NChek);
    DateEdit_TDChek = new QLineEdit(this);
    DateEdit_TDChek->setObjectName(QStringLiteral("DateEdit_TDChek"));
    // Takes digits only, with a blank as the placeholder. A date left incomplete does not parse in
    // Button_PokZakazClick, and the search then gets day 0.
    DateEdit_TDChek->setInputMask(QStringLiteral("99.99.9999; "));
    // The filter passes this box's events to TodayOnDoubleClick.
    DateEdit_TDChek->installEventFilter(this);
    Button_PokZakaz = new QPushButton(QStringLiteral("Показать"), this);
    Button_PokZakaz->setObjectName(QStringLiteral("Button_PokZakaz"));
    // With autoDefault off, a focused button does not become the dialog's default. Enter therefore
    // reaches keyPressEvent, which picks the action.
    Button_PokZakaz->setAutoDefault(false);
    Label_DatV = Named("Label_DatV", QString(), this);
    Label_NStol = Named("Label_NStol", QStringLiteral("Столик"), this);
    Label_NStolV = Named("Label_NStolV", QString(), this);
    Label_Naim_OB = Named("Label_Naim_OB", QStringLiteral("Работник"), this);
    Label_Naim_OBV = Named("Label_Naim_OBV", QString(), this);
    Label_Skidka = Named("Label_Skidka", QStringLiteral("Скидка"), this);
    Label_SkidkaV = Named("Label_SkidkaV", QString(), this);
    Label_Kod = Named("Label_Kod", QStringLiteral("Карта"), this);
    Label_KodV = Named("Label_KodV", QString(), this);
    Label_Obsluz = Named("Label_Obsluz", QStringLiteral("Обслуживание"), this);
    Label_ObsluzV = Named("Label_ObsluzV", QString(), this);
    Label_Sum_Itg = Named("Label_Sum_Itg", QStringLiteral("Итого"), this);
    Label_Sum_ItgV = Named("Label_Sum_ItgV", QString(), this);
    Label_Nalich = Named("Label_Nalich", QStringLiteral("Наличные"), this);
    Label_NalichV = Named("Label_NalichV", QString(), this);
    Label_ID_Dost = Named("Label_ID_Dost", QStringLiteral("Доставка"), this);
    Label_ID_DostV = Named("Label_ID_DostV", QString(), this);
    Label_SumVozv = Named("Label_SumVozv", QStringLiteral("Сумма возврата"), this);
    Label_SumVozvV = Named("Label_SumVozvV", QString(), this);
    QFont big = Label_SumVozvV->font();
    big.setBold(true);
    Label_SumVozvV->setFont(big);
    Label_Predupr = Named("Label_Predupr", QStringLiteral("Внимание. Ниже остаются то, что возвращают"), this);
    ListView_Tov = new QTreeWidget(this);
    ListView_Tov->setObjectName(QStringLiteral("ListView_Tov"));
    ListView_Tov->setRootIsDecorated(false);
    // The columns are number, name, quantity, price, sum and remainder. The name column takes the
    // spare width.
    ListView_Tov->setColumnCount(6);
    ListView_Tov->setHeaderLabels({QStringLiteral("№"), QStringLiteral("Наименование"), QStringLiteral("Кол"),
                                   QStringLiteral("Цена"), QStringLiteral("Сумма"), QStringLiteral("Остаток")});
    ListView_Tov->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    // The menu is opened by the customContextMenuRequested connection below, at the point that was
    // clicked.
    ListView_Tov->setContextMenuPolicy(Qt::CustomContextMenu);
    // In hall mode the list uses the main window's font, unless IspFontUmolt is set or there is no
    // main window.
    if (hallMode && !TheSettings().IspFontUmolt && AForm1())
        ListView_Tov->setFont(AForm1()->font());
    PopupMenu_Tov = new QMenu(this);
    PopupMenu_Tov->setObjectName(QStringLiteral("PopupMenu_Tov"));
    KorKolVTM = PopupMenu_Tov->addAction(QStringLiteral("Коррекция количества"));
    KorKolVTM->setObjectName(QStringLiteral("KorKolVTM"));
    UdalKolVTM = PopupMenu_Tov->addAction(QStringLiteral("Удалить"));
    UdalKolVTM->setObjectName(QStringLiteral("UdalKolVTM"));
    Button_OformVozv = new QPushButton(QStringLiteral("Оформить возврат"), this);
    Button_OformVozv->setObjectName(QStringLiteral("Button_OformVozv"));
    Button_OformVozv->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label_NChek, 0, 0);
    grid->addWidget(Edit_NChek, 0, 1);
    grid->addWidget(DateEdit_TDChek, 0, 2);
    grid->addWidget(Button_PokZakaz, 0, 3);
    grid->addWidget(Label_DatV, 1, 0, 1, 4);
    // Each pair is a caption and the label for its value.
    const std::pair<QLabel*, QLabel*> rows[] = {{Label_NStol, Label_NStolV},   {Label_Naim_OB, Label_Naim_OBV},
                                                {Label_Skidka, Label_SkidkaV}, {Label_Kod, Label_KodV},
                                                {Label_Obsluz, Label_ObsluzV}, {Label_Sum_Itg, Label_Sum_ItgV},
                                                {Label_Nalich, Label_NalichV}, {Label_ID_Dost, Label_ID_DostV}};
    int r = 2;
    for (size_t i = 0; i < std::size(rows); ++i) {
        // Two pairs go on each grid row. Pair i goes on row 2 + i/2, in columns 0 and 1 when i is
        // even and 2 and 3 when i is odd. For example, pair 7 lands on row 5, columns 2 and 3.
        grid->addWidget(rows[i].first, r + int(i / 2), int(i % 2) * 2);
        grid->addWidget(rows[i].second, r + int(i / 2), int(i % 2) * 2 + 1);
    }
    // The eight pairs fill rows 2 to 5. The warning then goes on row 6, the list on row 7, and the
    // sum and the button on row 8.
    r += 4;
    grid->addWidget(Label_Predupr, r++, 0, 1, 4);
    grid->addWidget(ListView_Tov, r++, 0, 1, 4);
    grid->addWidget(Label_SumVozv, r, 0);
    grid->addWidget(Label_SumVozvV, r, 1);
    grid->addWidget(Button_OformVozv, r, 3);
    resize(720, 520);

    connect(Button_PokZakaz, &QPushButton::clicked, this, [this] { Button_PokZakazClick(); });
    connect(Button_OformVozv, &QPushButton::clicked, this, [this] { Button_OformVozvClick(); });
    connect(KorKolVTM, &QAction::triggered, this, [this] { KorKolVTMClick(); });
    connect(UdalKolVTM, &QAction::triggered, this, [this] { UdalKolVTMClick(); });
    // A double click on a line does the same as the menu's quantity correction.
    connect(ListView_Tov, &QTreeWidget::itemDoubleClicked, this, [this] { KorKolVTMClick(); });
    connect(ListView_Tov, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu_Tov->popup(ListView_Tov->viewport()->mapToGlobal(p)); });

    // Captions; the first line too long leaves it and the rest as laid out.
    struct Cap {
        QObject* target;
        int line;
        int max;
    };
    // Each entry gives a UI line number and the longest text it may have.
    const Cap caps[] = {{this, 1453, 40},         {Label_NStol, 98, 20},        {Label_Skidka, 61, 20},
                        {Label_Obsluz, 413, 20},  {Label_ID_Dost, 858, 20},     {Label_SumVozv, 1454, 20},
                        {Label_Naim_OB, 102, 20}, {Label_Kod, 448, 20},         {Label_Sum_Itg, 449, 20},
                        {Label_Nalich, 855, 20},  {Button_OformVozv, 1455, 20}, {Label_Predupr, 1456, 70},
                        {KorKolVTM, 258, 40},     {UdalKolVTM, 205, 40}};
    bool ok = true;
    for (const Cap& c : caps) {
        const QString text = GetLangLineChecked(c.line, c.max);
        // LangError 5 stops the captions here. It is reset, and ok turns false so the tooltip and
        // the column headings are skipped too. Captions already set stay as they are.
        if (TheDialogExchange().LangError == 5) {
            TheDialogExchange().LangError = 0;
            ok = false;
            break;
        }
        // An empty text keeps the caption built in above.
        if (text.isEmpty())
            continue;
        // The caption goes to the window title, a label, a button or a menu action, depending on
        // the type of the target.
        if (c.target == this)
            setWindowTitle(text);
        else if (auto* l = qobject_cast<QLabel*>(c.target))
            l->setText(text);
        else if (auto* b = qobject_cast<QPushButton*>(c.target))
            b->setText(text);
        else if (auto* a = qobject_cast<QAction*>(c.target))
            a->setText(text);
    }
    if (ok) {
        const QString hint = GetLangLineChecked(UiLineId::ShowCheckData, 40);
        if (TheDialogExchange().LangError != 5)
            Button_PokZakaz->setToolTip(QStringLiteral(" ") + hint + QStringLiteral(" "));
        else
            ok = false;
        // LangError is reset whether or not the hint was read.
        TheDialogExchange().LangError = 0;
    }
    // The headings are for columns 1 to 5 (c + 1 below), so column 0 always keeps "№".
    const int columns[] = {44, 45, 46, 47, 670};
    for (int c = 0; ok && c < 5; ++c) {
        const QString text = GetLangLineChecked(columns[c], 30);
        if (TheDialogExchange().LangError == 5) {
            TheDialogExchange().LangError = 0;
            break;
        }
        if (!text.isEmpty())
            ListView_Tov->headerItem()->setText(c + 1, text);
    }
    Edit_NChek->setFocus();
}

void TAForm51::showCheck() {
    // All values are cleared first, so a search that finds nothing leaves no fields from an
    // earlier check.
    for (QLabel* l : {Label_DatV, Label_NStolV, Label_Naim_OBV, Label_SkidkaV, Label_KodV, Label_ObsluzV,
                      Label_Sum_ItgV, Label_NalichV, Label_ID_DostV, Label_SumVozvV})
        l->clear();
    const AListKas* k = VozvrChek();
    if (!k) {
        refreshLines();
        return;
    }
    Label_DatV->setText(FormatDateTimeDMYHMS(k->Dat));
    // NStol is shown plus one: a stored 0 appears as table 1.
    Label_NStolV->setText(QString::number(k->NStol + 1));
    Label_Naim_OBV->setText(k->Naim_OB);
    Label_SkidkaV->setText(QString::number(k->Skidka));
    Label_KodV->setText(k->Kod);
    Label_ObsluzV->setText(RoundMoneyText(k->Obsluz));
    Label_Sum_ItgV->setText(RoundMoneyText(k->Sum_Itg));
    Label_NalichV->setText(RoundMoneyText(k->Nalich));
    // The customer is looked up only for checks with a delivery. In network mode this may wait on
    // the database.
    if (k->ID_Dost > 0)
        Label_ID_DostV->setText(DeliveryCustomer(k->ID_Dost));
    // The check total is shown first. The refreshLines call just below then puts the sum of the
    // lines to return in its place, or clears it when that sum is under 0.01.
    Label_SumVozvV->setText(RoundMoneyText(k->Sum_Itg));
    refreshLines();
}

void TAForm51::refreshLines() {
    // The row of the current item is kept as an index because clear() deletes the items. The same
    // row is selected again if it still exists.
    const int current =
        ListView_Tov->currentItem() ? ListView_Tov->indexOfTopLevelItem(ListView_Tov->currentItem()) : -1;
    ListView_Tov->clear();
    const auto& list = TheModel().ListVozvrChek;
    // The rows follow ListVozvrChek's order, so row i in the tree is element i of the list. The
    // click handlers rely on this.
    for (size_t i = 0; i < list.size(); ++i) {
        const AListStolB& l = *list[i];
        auto* item = new QTreeWidgetItem(ListView_Tov);
        item->setText(0, QString::number(i + 1));
        item->setText(1, l.Naim);
        item->setText(2, QtyDotText(l.Kol));
        item->setText(3, RoundMoneyText(l.Cena));
        // A row's sum is its price times its quantity, rounded: 2 × 150.50 shows 301.00.
        item->setText(4, RoundMoneyText(RoundMoney(l.Cena * l.Kol)));
        // The remainder column is blank unless BilPet is above zero.
        item->setText(5, l.BilPet > 0 ? QtyDotText(l.BilPet) : QString());
    }
    if (current >= 0 && current < ListView_Tov->topLevelItemCount())
        ListView_Tov->setCurrentItem(ListView_Tov->topLevelItem(current));
    const double s = PerechSumVozv();
    if (s >= 0.01)
        Label_SumVozvV->setText(RoundMoneyText(s));
    else if (VozvrChek())
        Label_SumVozvV->clear();
}

void TAForm51::Button_PokZakazClick() {
    // A blank or invalid date gives day 0. A valid date becomes the whole-day number of its
    // midnight.
    const QDate date = QDate::fromString(DateEdit_TDChek->text().trimmed(), QStringLiteral("dd.MM.yyyy"));
    const qint32 day = date.isValid() ? qint32(std::floor(ToDateTime(QDateTime(date, QTime(0, 0))))) : 0;
    // The typed number is rounded to the nearest integer, so a text that reads 12.6 searches for
    // check 13.
    const qint32 number = qint32(std::llround(ParseFloatLenient(Edit_NChek->text())));
    bool cancelled = false;
    const bool found = FindReturnCheck(number, day, hallMode_, &cancelled);
    // The fields are refreshed whether or not a check was found, so a failed search leaves them as
    // showCheck and FindReturnCheck have set them.
    showCheck();
    ClickBeep();
    // The message appears only when a positive number was typed and the search was not cancelled.
    if (!found && number > 0 && !cancelled) {
        // The cash desk finds the checks of earlier shifts only.
        QString text = ProgramText(ProgramTextId::ReturnNoCheck).arg(number);
        if (!hallMode_)
            text += QLatin1Char('\n') + ProgramText(ProgramTextId::ReturnOpenShift);
        ShowInfo(text);
    }
}

void TAForm51::KorKolVTMClick() {
    QTreeWidgetItem* item = ListView_Tov->currentItem();
    if (!item)
        return;
    // The tree row is also the index into ListVozvrChek. The bounds check covers a list that
    // changed after the rows were built.
    const size_t row = size_t(ListView_Tov->indexOfTopLevelItem(item));
    if (row >= TheModel().ListVozvrChek.size())
        return;
    double old = RoundQty(TheModel().ListVozvrChek[row]->Kol);
    double typed = -1;
    DialogExchange& d = TheDialogExchange();
    // On a touch screen the numeric keypad is used, with mode "k" and the current quantity passed
    // through DialogExchange. Otherwise a text query opens with the rounded quantity as its
    // default.
    if (TheSettings().IspSensor) {
        d.KeypadMode = QStringLiteral("k");
        d.DialogValue = old;
        ShowNumericKeypad();
        if (!d.DialogOk)
            return;
        typed = d.DialogValue;
    } else {
        ClickBeep();
        QString value = QtyText(old);
        const bool ok = Dialogs().inputQuery(GetLangLine(UiLineId::Quantity),
                                             GetLangLine(UiLineId::EnterQuantity) + QStringLiteral(":"), value);
        ClickBeep();
        if (!ok)
            return;
        bool isNumber = false;
        // A comma counts as a decimal point, so "1,5" reads 1.5. Text that is not a number leaves
        // the quantity unchanged.
        typed = value.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&isNumber);
        if (!isNumber)
            return;
    }
    // LowerReturnQuantity decides whether the new quantity is taken. The rows are rebuilt only
    // when it returns true.
    if (LowerReturnQuantity(row, typed))
        refreshLines();
}

void TAForm51::UdalKolVTMClick() {
    QTreeWidgetItem* item = ListView_Tov->currentItem();
    if (!item)
        return;
    const size_t row = size_t(ListView_Tov->indexOfTopLevelItem(item));
    if (row < TheModel().ListVozvrChek.size()) {
        // Deleting sets the quantity to zero and keeps the element, so the list still matches the
        // tree rows one for one.
        TheModel().ListVozvrChek[row]->Kol = 0;
        refreshLines();
    }
}

void TAForm51::Button_OformVozvClick() {
    // The dialog closes only when RegisterReturn returns true. Otherwise it stays open with the
    // current lines.
    if (RegisterReturn(hallMode_))
        accept();
}

bool TAForm51::eventFilter(QObject* watched, QEvent* event) {
    // Every event is offered to TodayOnDoubleClick for the date box. The base class still decides
    // whether the event is consumed.
    TodayOnDoubleClick(watched, event, DateEdit_TDChek);
    return QDialog::eventFilter(watched, event);
}

void TAForm51::keyPressEvent(QKeyEvent* event) {
    // Enter corrects the quantity when the list has focus, and searches for the check anywhere
    // else. The event is not passed on, so QDialog's default handling of Enter never runs.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (ListView_Tov->hasFocus())
            KorKolVTMClick();
        else
            Button_PokZakazClick();
        event->accept();
        return;
    }
    // Delete zeroes the current line's quantity only while the list has focus. Elsewhere the key
    // goes to the base class.
    if (event->key() == Qt::Key_Delete && ListView_Tov->hasFocus()) {
        UdalKolVTMClick();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAForm51::closeEvent(QCloseEvent* event) {
    ClickBeep();
    QDialog::closeEvent(event);
}

void ShowReturnsDialog(bool hallMode) {
    // The dialog is parented to the main window and shown through Dialogs().exec. Its results are
    // read from DialogExchange after it closes.
    TAForm51 dialog(hallMode, AForm1());
    Dialogs().exec(dialog);
}
