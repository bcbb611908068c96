/*
 * Builds the booking dialog and shows reservations from ListBronStol, a list of copies of the
 * model's ListBron. The copies hold one table or all, kept sorted by a chosen column. Changing the
 * table or the show-all box refills the copies, header clicks resort them, and a selection copies
 * that row into the edit fields. OK validates the fields, checks for collisions and adds through
 * AddReservation; the pop-up delete goes through DeleteReservation and then drops the copy. Each
 * method relies on tree row i showing ListBronStol[i], and ShowBookingDialog clears the copies
 * once the dialog closes.
 */
#include "hall/reservations/booking_dialog.h"

#include "core/base/clock.h"
#include "core/db/db_common.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/settings/settings.h"
#include "core/storage/datafile.h"
#include "core/text/ui_line_ids.h"
#include "core/text/ui_text.h"
#include "hall/reservations/reservations.h"
#include "platform/dialogs/dialog_service.h"
#include "shell/dialog_buttons.h"
#include "shell/lang/caption_pass.h"
#include "shell/lang/program_texts.h"
#include "shell/main_window.h"
#include "shell/messages.h"
#include "shell/named_widget.h"
#include "shell/touch_input.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTime>
#include <QTreeWidget>

#include <algorithm>
#include <exception>
#include <cmath>

namespace {
using CP = CaptionPart;
using CF = CaptionForm;
// Rows for ApplyCaptionRows, keyed by the object names the constructor gives the dialog and its
// widgets.
const CaptionRow kCaptions[] = {
    {863, 40, "AForm16", CP::Text, 0, CF::Plain},      {59, 20, "Label_Stol", CP::Text, 0, CF::Plain},
    {653, 30, "Label_Dat", CP::Text, 0, CF::Plain},    {864, 30, "Label_Prodolz", CP::Text, 0, CF::Plain},
    {392, 15, "Label_Chasov", CP::Text, 0, CF::Plain}, {865, 30, "CheckBox_PokVse", CP::Text, 0, CF::Plain},
    {654, 30, "Label_KGost", CP::Text, 0, CF::Plain},  {297, 30, "Label_Prim", CP::Text, 0, CF::Plain},
    {261, 12, "Button_OK", CP::Text, 0, CF::Plain},    {262, 12, "Button_Cansel", CP::Text, 0, CF::Plain},
};

// Gives the label an object name that a caption row can refer to.
QLabel* Label(const char* name, const QString& text, QWidget* parent) { return Named(new QLabel(text, parent), name); }

// Midnight of the day as a TDateTime; OK adds the time of day to it as a fraction.
TDateTime DayNumber(const QDate& d) { return ToDateTime(QDateTime(d, QTime(0, 0))); }

QString DurationText(const AListBron& b) { return QString::number(b.Prodolz); }

} // namespace

// Column 0 (row number) and unknown columns compare equal, so a stable sort leaves their order
// unchanged.
int CompareReservations(const AListBron& a, const AListBron& b, int column) {
    auto cmp = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (column) {
    case 1: return cmp(a.Stol, b.Stol);
    case 2: return cmp(a.DatVrem, b.DatVrem);
    case 3: return cmp(a.Prodolz, b.Prodolz);
    case 4: return cmp(a.KGost, b.KGost);
    case 5: return a.Prim.compare(b.Prim, Qt::CaseInsensitive);
    default: return 0;
    }
}

TAForm16::TAForm16(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AForm16"));
    setWindowTitle(QStringLiteral("Бронирование столика"));
    // Reset at the start, so only a successful OK leaves it true.
    TheDialogExchange().DialogOk = false;
    const Settings& s = TheSettings();
    Model& m = TheModel();

    ListView_Bron = new QTreeWidget(this);
    ListView_Bron->setObjectName(QStringLiteral("ListView_Bron"));
    ListView_Bron->setRootIsDecorated(false);
    ListView_Bron->setHeaderLabels({QStringLiteral("№"), QStringLiteral("№ столика"), QStringLiteral("Дата - Время"),
                                    QStringLiteral("Продолжительность"), QStringLiteral("Кол. гостей"),
                                    QStringLiteral("Примечание")});
    ListView_Bron->header()->setSectionsClickable(true);
    ListView_Bron->setContextMenuPolicy(Qt::CustomContextMenu);

    ComboBox_Stol = new QComboBox(this);
    ComboBox_Stol->setObjectName(QStringLiteral("ComboBox_Stol"));
    // At least one table is listed even when KolStolik is zero; item index i stands for table
    // index i.
    for (int i = 1; i <= std::max<int>(1, s.KolStolik); ++i)
        ComboBox_Stol->addItem(QString::number(i));
    ComboBox_Stol->setCurrentIndex(std::clamp(m.CurStol, 0, ComboBox_Stol->count() - 1));
    CheckBox_PokVse = new QCheckBox(QStringLiteral("Показать все"), this);
    CheckBox_PokVse->setObjectName(QStringLiteral("CheckBox_PokVse"));
    DateEdit_Dat = new QDateEdit(TheClock().currentDateTime().date(), this);
    DateEdit_Dat->setObjectName(QStringLiteral("DateEdit_Dat"));
    DateEdit_Dat->setCalendarPopup(true);
    DateEdit_Dat->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    Edit_Vrem = new QLineEdit(this);
    Edit_Vrem->setObjectName(QStringLiteral("Edit_Vrem"));
    // The mask accepts any digits, e.g. "99:99"; OK rejects invalid times through
    // QTime::fromString.
    Edit_Vrem->setInputMask(QStringLiteral("99:99"));
    Edit_Vrem->setText(QStringLiteral("00:00"));
    SpinEdit_Prodolz = new QSpinBox(this);
    SpinEdit_Prodolz->setObjectName(QStringLiteral("SpinEdit_Prodolz"));
    SpinEdit_Prodolz->setRange(1, 24);
    ComboBox_KGost = new QComboBox(this);
    ComboBox_KGost->setObjectName(QStringLiteral("ComboBox_KGost"));
    for (int i = 1; i <= std::max<int>(1, s.KlientMax); ++i)
        ComboBox_KGost->addItem(QString::number(i));
    // No guest count is selected at first, so OK reads 0 guests and refuses until one is chosen.
    ComboBox_KGost->setCurrentIndex(-1);
    Edit_Prim = new QLineEdit(this);
    Edit_Prim->setObjectName(QStringLiteral("Edit_Prim"));
    AttachTouchKeyboard(Edit_Prim);
    Button_OK = DialogButton(QStringLiteral("Применить"), this, "Button_OK");
    Button_Cansel = DialogButton(QStringLiteral("Отмена"), this, "Button_Cansel");

    PopupMenu_Bron = new QMenu(this);
    PopupMenu_Bron->setObjectName(QStringLiteral("PopupMenu_Bron"));
    auto* udal = PopupMenu_Bron->addAction(QStringLiteral("Удалить"));
    udal->setObjectName(QStringLiteral("Udal_Bron"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(ListView_Bron, 0, 0, 1, 6);
    grid->addWidget(Label("Label_Stol", QStringLiteral("Столик №"), this), 1, 0);
    grid->addWidget(ComboBox_Stol, 1, 1);
    grid->addWidget(CheckBox_PokVse, 1, 2, 1, 2);
    grid->addWidget(Label("Label_Dat", QStringLiteral("Дата и время"), this), 2, 0);
    grid->addWidget(DateEdit_Dat, 2, 1);
    grid->addWidget(Edit_Vrem, 2, 2);
    grid->addWidget(Label("Label_Prodolz", QStringLiteral("Продолжительность"), this), 3, 0);
    grid->addWidget(SpinEdit_Prodolz, 3, 1);
    grid->addWidget(Label("Label_Chasov", QStringLiteral("часов"), this), 3, 2);
    grid->addWidget(Label("Label_KGost", QStringLiteral("Кол. человек"), this), 4, 0);
    grid->addWidget(ComboBox_KGost, 4, 1);
    grid->addWidget(Label("Label_Prim", QStringLiteral("Примечание"), this), 5, 0);
    grid->addWidget(Edit_Prim, 5, 1, 1, 5);
    grid->addWidget(Button_OK, 6, 4);
    grid->addWidget(Button_Cansel, 6, 5);
    resize(640, 420);

    ApplyCaptionRows(this, kCaptions);

    // The whole list sorted by date and time once; the dialog starts on the current table.
    std::stable_sort(m.ListBron.begin(), m.ListBron.end(),
                     [](const auto& a, const auto& b) { return a->DatVrem < b->DatVrem; });
    // The model's ListBron itself was reordered by date above, so the copies start in date order.
    FillReservationList(ComboBox_Stol->currentIndex(), false);

    connect(ComboBox_Stol, &QComboBox::currentIndexChanged, this,
            [this](int i) { FillReservationList(i, CheckBox_PokVse->isChecked()); });
    connect(CheckBox_PokVse, &QCheckBox::toggled, this,
            [this](bool all) { FillReservationList(ComboBox_Stol->currentIndex(), all); });
    // Only a header click sorts; SortByColumn ignores column 0.
    connect(ListView_Bron->header(), &QHeaderView::sectionClicked, this, [this](int c) { SortByColumn(c); });
    connect(ListView_Bron, &QTreeWidget::itemSelectionChanged, this, [this] { ShowSelectedRow(); });
    connect(ListView_Bron, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu_Bron->popup(ListView_Bron->viewport()->mapToGlobal(p)); });
    connect(udal, &QAction::triggered, this, [this] { Udal_BronClick(); });
    connect(Button_OK, &QPushButton::clicked, this, [this] { Button_OKClick(); });
    connect(Button_Cansel, &QPushButton::clicked, this, [this] {
        ClickBeep();
        reject();
    });
}

// Descending flips the comparison result. The stable sort keeps the previous order among equal
// rows, which after a fill is date order.
void TAForm16::sortCopies() {
    auto& list = TheModel().ListBronStol;
    const int column = sortColumn_;
    const bool desc = descending_;
    std::stable_sort(list.begin(), list.end(), [column, desc](const auto& a, const auto& b) {
        const int c = CompareReservations(*a, *b, column);
        return desc ? c > 0 : c < 0;
    });
}

void TAForm16::showRows(int select) {
    const auto& list = TheModel().ListBronStol;
    // Blocks itemSelectionChanged while rows are rebuilt; the selection is copied to the fields
    // once, at the end.
    const QSignalBlocker block(ListView_Bron);
    ListView_Bron->clear();
    for (size_t i = 0; i < list.size(); ++i) {
        const AListBron& b = *list[i];
        auto* item = new QTreeWidgetItem(ListView_Bron);
        // The number column is the position, so it renumbers after each sort or delete.
        item->setText(0, QString::number(i + 1));
        item->setText(1, QString::number(b.Stol + 1));
        item->setText(2, ReservationTimeText(b.DatVrem));
        item->setText(3, DurationText(b));
        item->setText(4, QString::number(b.KGost));
        item->setText(5, b.Prim);
    }
    // Only columns 0 to 4 are fitted, leaving the note column its width.
    for (int c = 0; c < 5; ++c)
        ListView_Bron->resizeColumnToContents(c);
    if (!list.empty())
        ListView_Bron->setCurrentItem(ListView_Bron->topLevelItem(std::clamp(select, 0, int(list.size()) - 1)));
    ShowSelectedRow();
}

// `table` is the zero-based index shared with ComboBox_Stol. The copies are separate objects, so
// erasing one leaves ListBron alone.
void TAForm16::FillReservationList(int table, bool all) {
    Model& m = TheModel();
    m.ListBronStol.clear();
    for (const auto& b : m.ListBron)
        if (all || b->Stol == table)
            m.ListBronStol.push_back(std::make_unique<AListBron>(*b));
    sortCopies();
    showRows(0);
}

// Columns outside 1..5, including the number column, are ignored.
void TAForm16::SortByColumn(int column) {
    if (column < 1 || column > 5)
        return;
    const auto& list = TheModel().ListBronStol;
    const int row =
        ListView_Bron->currentItem() ? ListView_Bron->indexOfTopLevelItem(ListView_Bron->currentItem()) : -1;
    // The selected row is remembered by table and start time so the same reservation is reselected
    // after sorting; without a match the first row is selected.
    qint32 stol = -1;
    TDateTime when = 0;
    if (row >= 0 && size_t(row) < list.size()) {
        stol = list[size_t(row)]->Stol;
        when = list[size_t(row)]->DatVrem;
    }
    // A second click on the same column reverses the order; a new column starts ascending.
    descending_ = column == sortColumn_ ? !descending_ : false;
    sortColumn_ = column;
    ListView_Bron->setEnabled(false);
    sortCopies();
    int select = 0;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->Stol == stol && list[i]->DatVrem == when) {
            select = int(i);
            break;
        }
    showRows(select);
    ListView_Bron->setEnabled(true);
}

void TAForm16::ShowSelectedRow() {
    const auto& list = TheModel().ListBronStol;
    QTreeWidgetItem* item = ListView_Bron->currentItem();
    const int row = item ? ListView_Bron->indexOfTopLevelItem(item) : -1;
    if (row < 0 || size_t(row) >= list.size())
        return;
    const AListBron& b = *list[size_t(row)];
    const QDateTime when = FromDateTime(b.DatVrem);
    DateEdit_Dat->setDate(when.date());
    Edit_Vrem->setText(when.time().toString(QStringLiteral("HH:mm")));
    SpinEdit_Prodolz->setValue(std::clamp<int>(b.Prodolz, 1, 24));
    // Guest counts above the list select its last item; a count of 0 selects nothing.
    ComboBox_KGost->setCurrentIndex(b.KGost >= 1 && b.KGost <= ComboBox_KGost->count() ? b.KGost - 1 : -1);
    if (b.KGost > ComboBox_KGost->count())
        ComboBox_KGost->setCurrentIndex(ComboBox_KGost->count() - 1);
    {
        // Signals are blocked so moving the table box does not refill the list and lose the
        // selection.
        const QSignalBlocker block(ComboBox_Stol);
        if (b.Stol >= 0 && b.Stol < ComboBox_Stol->count())
            ComboBox_Stol->setCurrentIndex(b.Stol);
    }
    Edit_Prim->setText(b.Prim);
}

void TAForm16::Button_OKClick() {
    const QTime time = QTime::fromString(Edit_Vrem->text(), QStringLiteral("HH:mm"));
    const int guests = ComboBox_KGost->currentIndex() + 1;
    // An invalid time, e.g. "25:70", or no guest count shows the "not all data" message and keeps
    // the dialog open.
    if (guests < 1 || !time.isValid() || !DateEdit_Dat->date().isValid()) {
        ShowInfo(UiLine(867)); // "Не все данные внесены"
        return;
    }
    const qint32 table = ComboBox_Stol->currentIndex();
    const int hours = SpinEdit_Prodolz->value();
    // The time becomes a fraction of a day, e.g. 18:30 is 66,600,000 ms, giving about 0.7708 of a
    // day.
    const TDateTime start = DayNumber(DateEdit_Dat->date()) + (time.msecsSinceStartOfDay() / 86400000.0);
    // Checked against all of ListBron, not only the copies shown.
    if (ConflictingReservation(table, start, hours)) {
        ShowInfo(UiLine(868)); // "Время брони для выбранного…"
        return;
    }
    try {
        // Given up while the server was asked: the dialog stays as it was.
        if (!AddReservation(table, start, hours, guests, Edit_Prim->text()))
            return;
    } catch (const std::exception& e) {
        // The error is shown and the dialog stays open with its fields.
        ShowInfo(ProgramText(ProgramTextId::BookingNotStored).arg(ActionErrorText("storing a booking", e)), true);
        return;
    }
    // The data file is saved only after the reservation entered ListBron.
    TheDialogExchange().DialogOk = true;
    SaveDataFile(false);
    ClickBeep();
    accept();
}

void TAForm16::Udal_BronClick() {
    auto& list = TheModel().ListBronStol;
    QTreeWidgetItem* item = ListView_Bron->currentItem();
    const int row = item ? ListView_Bron->indexOfTopLevelItem(item) : -1;
    if (row < 0 || size_t(row) >= list.size())
        return;
    const AListBron& b = *list[size_t(row)];
    // UI line 866: "Вы действительно хотите удалить…"
    if (!ConfirmYesNo(UiLine(UiLineId::DeleteTableBooking) + QLatin1Char(' ') + QString::number(b.Stol + 1) +
                      QStringLiteral(" - ") + ReservationTimeText(b.DatVrem)))
        return;
    // The key is taken before DeleteReservation, which erases the model's record; `b` is a copy
    // and stays valid.
    const qint32 id = b.ID;
    try {
        // Only Stopped keeps the row; NotFound still drops the copy.
        if (DeleteReservation(id) == ReservationDeleted::Stopped)
            return;
    } catch (const std::exception& e) {
        ShowInfo(ProgramText(ProgramTextId::BookingNotDeleted).arg(ActionErrorText("deleting a booking", e)), true);
        return;
    }
    // The copy is erased by the tree row, valid because rows and copies share indexes; showRows
    // then selects the row that moved into its place.
    list.erase(list.begin() + row);
    showRows(row);
    SaveDataFile(false);
}

void TAForm16::keyPressEvent(QKeyEvent* event) {
    // Enter acts as OK and Escape as Cancel, both with the click beep.
    if (EnterConfirms(event)) {
        Button_OKClick();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        ClickBeep();
        reject();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool ShowBookingDialog() {
    TAForm16 dialog(AForm1());
    Dialogs().exec(dialog);
    // Copies are cleared after the dialog closes, so none outlive it.
    TheModel().ListBronStol.clear();
    return TheDialogExchange().DialogOk;
}
