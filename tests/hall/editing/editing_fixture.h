/*
 * EditingFixture extends MenuFixture for the editing tests. SetUp answers UI text lookups from a
 * fixed table keyed by number, sets two settings, installs the recording refusal printer and the
 * scripted free-item dialog, and shows the menu. TearDown uninstalls both before the base
 * teardown, because they are members of the fixture and are reached by pointer. Tests build orders
 * with addLine, pick rows with select (which redraws the current order first), script the removal
 * dialog with answerRemoval, and read the event log back by code.
 */
#pragma once
// The hall with a small menu, an order view to select lines in, the UI lines
// of the editing screens, a recording printer of refusal tickets and a
// scripted dish dialog for items off the menu.
#include "core/storage/eventlog.h"
#include "hall/adding/menu_fixture.h"
#include "hall/dialogs/removal_reason_dialog.h"
#include "hall/editing/editing_seams.h"
#include "shell/services.h"
#include "hall/orderview/order_view.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QRadioButton>
#include <QTreeView>
#include <stdexcept>

// One printed refusal ticket: where it went and the rows it listed.
struct PrintedRefusal {
    QString where; // "station <ID>", "role <n>" or "role <n> second"
    QString title;
    size_t linesLeft = 0;                         // lines of the current order when it printed
    std::vector<std::pair<QString, double>> rows; // dish name, refused quantity
};

// Records each refusal ticket instead of printing it. When fail is set it throws after recording,
// so the failed ticket still shows in tickets.
class RecordingRefusals : public RefusalTicketPrinter {
public:
    void printStationTicket(const AListKuh& station, const QString& title, const RefusalOrigin&,
                            const std::vector<AListZakPr>& rows) override {
        record(QStringLiteral("station %1").arg(station.ID), title, rows);
    }
    void printRoleTicket(int role, bool second, const QString& title, const RefusalOrigin&,
                         const std::vector<AListZakPr>& rows) override {
        record(QStringLiteral("role %1").arg(role) + (second ? QStringLiteral(" second") : QString()), title, rows);
    }
    std::vector<PrintedRefusal> tickets;
    bool fail = false;

private:
    // linesLeft is taken at print time, so a test can tell whether lines had already left the
    // current order when the ticket printed.
    void record(const QString& where, const QString& title, const std::vector<AListZakPr>& rows) {
        PrintedRefusal t{where, title, 0, {}};
        // LocateCurrentOrder is called first so that CurZakaz refers to the current order. If it
        // fails, or there is no current order, linesLeft stays 0.
        if (LocateCurrentOrder() && TheModel().CurZakaz)
            t.linesLeft = TheModel().CurZakaz->PLStol.size();
        // Each row keeps only the dish name from FIO and the refused quantity, as the
        // PrintedRefusal field comments describe.
        for (const auto& row : rows)
            t.rows.emplace_back(row.FIO, row.Kol);
        tickets.push_back(std::move(t));
        if (fail)
            throw std::runtime_error("printer offline");
    }
};

// Stands in for the dish dialog used for items off the menu. Each call counts one opening. With no
// answer it cancels. Otherwise it fills the name and price from answer and a fixed Otvets 1,
// portion 250 and unit "мл", which the tests then find on the new line and in the model.
class ScriptedFreeItem : public FreeItemDialog {
public:
    // Returning false leaves the dish untouched and reports a cancelled dialog.
    bool editFreeItem(AListBl& dish) override {
        ++opened;
        if (!answer)
            return false;
        dish.Naim_Bl = answer->first;
        dish.Cena = answer->second;
        dish.Otvets = 1;
        dish.Porciy = 250;
        dish.Naim_ED = QStringLiteral("мл");
        return true;
    }
    std::optional<std::pair<QString, double>> answer;
    int opened = 0;
};

class EditingFixture : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // Numbers missing from the table give an empty QString, so any text the tests compare
        // against must be listed here.
        SetUiLineProvider([](int n) -> QString {
            static const std::map<int, QString> lines = {
                {16, "Количество"},
                {17, "Введите количество"},
                {61, "Скидка"},
                {62, "Итого"},
                {91, "Введите скидку:"},
                {92, "Вы хотите удалить из заказа "},
                {93, "Вы хотите удалить весь заказ?"},
                {251, "Перенести блюдо на другой столик"},
                {272, "Цена записана неверно."},
                {279, "Пароль"},
                {301, "Количество чеков за один столик ограничено"},
                {485, "Добавление блюда невозможна так, как его количество равно"},
                {486, "Данное блюдо уже закончилось."},
                {487, "И поэтому оно будет исключено из меню."},
                {404, "Поиск"},
                {413, "Обслуживание"},
                {520, "Перенести заказ на другой столик"},
                {521, "Введите номер стола"},
                {522, "Неверно введён номер стола."},
                {523, "Выбранный вами столик для переноса не пуст. Продолжить?"},
                {823, "Введите стоимость за обслуживание:"},
                {827, "Отказ от блюда"},
                {1019, "Поиск в меню"},
                {1446, "Установлена"},
                {1447, "Установлено"},
            };
            auto it = lines.find(n);
            return it == lines.end() ? QString() : it->second;
        });
        TheSettings().Pok_Predupr = false;
        TheSettings().VestiLog = true;
        // The fixture's own printer and dialog are installed by address. They must be uninstalled
        // in TearDown before the fixture and its members are destroyed.
        InstallRefusalTicketPrinter(&printer);
        InstallFreeItemDialog(&freeItem);
        showMenu();
    }

    void TearDown() override {
        // Uninstalled before MenuFixture::TearDown, in the reverse order of SetUp.
        InstallRefusalTicketPrinter(nullptr);
        InstallFreeItemDialog(nullptr);
        MenuFixture::TearDown();
    }

    // A line of `dish` in order `o` of table `t` (the current table and order by default).
    AListStolB& addLine(const AListBl& dish, double kol, double printed = 0, int t = -1, int o = -1) {
        // A negative t or o falls back to the current table or order. addLine(*tea, 1, 0, 3, 0),
        // for example, writes into table index 3, order 0, whatever is current.
        if (t < 0)
            t = TheModel().CurStol;
        if (o < 0)
            o = TheModel().CurZak;
        AListStol& ord = *TheModel().ListStolK[size_t(t)]->PLStol[size_t(o)];
        auto line = std::make_unique<AListStolB>();
        // The line is filled from the dish first; only then are the quantity and printed quantity
        // overwritten.
        OrderLineFromDish(*line, dish);
        line->Kol = kol;
        line->BilPet = printed;
        ord.PLStol.push_back(std::move(line));
        // The check number is assigned after the push, so an order that was empty gets its number
        // with its first line.
        AssignCheckNumber(ord);
        // The reference points at the heap object owned by the unique_ptr, so it stays valid when
        // later pushes grow the vector.
        return *ord.PLStol.back();
    }

    // Indexes the model directly: t and o are indexes counted from 0, not the numbers a waiter
    // types.
    AListStol& orderAt(int t, int o) { return *TheModel().ListStolK[size_t(t)]->PLStol[size_t(o)]; }

    // Shows the current order and selects these rows of the order view.
    void select(std::initializer_list<int> rows) {
        // The current order is redrawn first so that the view's rows match its lines before the
        // row indexes are used.
        ShowTableOrder(false, true);
        QTreeView* view = TheHallWidgets()->ListView3;
        // Earlier selections are cleared, so select({}) leaves no row selected.
        view->selectionModel()->clearSelection();
        for (int row : rows)
            view->selectionModel()->select(TheHallWidgets()->ListView3Model->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // The first listed row becomes the current index. NoUpdate keeps this from changing the
        // selection just made.
        if (rows.size() > 0)
            view->selectionModel()->setCurrentIndex(TheHallWidgets()->ListView3Model->index(*rows.begin(), 0),
                                                    QItemSelectionModel::NoUpdate);
    }

    // Scripts the removal dialog: OK with this reason and written-off state,
    // or cancel (nullopt).
    void answerRemoval(std::optional<QString> reason, bool writtenOff = false) {
        // The handler is queued and runs when the next dialog opens. It casts that dialog to
        // TAForm10, so it must be queued only before a removal dialog.
        dialogs->dialogHandlers.push_back([reason, writtenOff](QDialog& d) {
            auto& form = static_cast<TAForm10&>(d);
            if (!reason)
                return int(QDialog::Rejected);
            form.ComboBox1->setEditText(*reason);
            form.RadioBox_Spis->setChecked(writtenOff);
            // Button_OKClick is called before Accepted is returned, so the reason and written-off
            // state go through the form's own OK path.
            form.Button_OKClick();
            return int(QDialog::Accepted);
        });
    }

    // Each call reads the whole event log file again, so the result reflects every record written
    // so far.
    std::vector<qint32> eventCodes() const {
        std::vector<qint32> codes;
        for (const EventLogRecord& r : ReadEventLog(EventLogPath()))
            codes.push_back(r.Code);
        return codes;
    }
    // Only records whose code matches are decoded and returned, in the order the log holds them.
    QStringList eventTexts(qint32 code) const {
        QStringList texts;
        for (const EventLogRecord& r : ReadEventLog(EventLogPath()))
            if (r.Code == code)
                texts << r.DecodedText();
        return texts;
    }

    // Members of the fixture, installed by pointer in SetUp. Tests script freeItem.answer and read
    // printer.tickets directly.
    RecordingRefusals printer;
    ScriptedFreeItem freeItem;
};
