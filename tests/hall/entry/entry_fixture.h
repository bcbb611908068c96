/*
 * Builds, for each test, a hall screen that the entry tests drive through key events. SetUp resets
 * the program state with its own UI lines, makes a temporary folder the program folder, switches
 * barcodes on, builds the window with its table buttons and adds one dish type holding four
 * barcoded dishes, one of them off sale. Every helper writes into the shared model from
 * TheModel(), and each record sits in its own unique_ptr, so the pointers kept in the fields stay
 * valid while the vectors grow. order() and lines() locate the current order again on each call,
 * so they follow any table change the keys make. press() delivers keys to `receiver`, or to the
 * order view when it is null, and scan() times a scanner's keystrokes on the fixture's clock.
 */
#pragma once
// A main window with the hall built and shown in its work mode, tables,
// a small menu with barcodes, card holders, staff and modifiers, a clock the
// test moves, and key presses posted to the order view as the keyboard (or a
// scanner acting as one) would send them.
#include "core/base/clock.h"
#include "core/base/paths.h"
#include "core/model/records_ops.h"
#include "hall/entry/barcode_entry.h"
#include "hall/entry/card_to_order.h"
#include "hall/entry/discount_card_dialog.h"
#include "hall/entry/entry_install.h"
#include "hall/entry/number_entry.h"
#include "hall/hall_test_base.h"
#include "hall/hall_widgets.h"
#include "hall/menu/menu_browse.h"
#include "hall/menu/menu_state.h"
#include "hall/orderview/order_view.h"
#include "hall/tables/table_buttons.h"
#include "hall/waiter_login.h"
#include "shell/access.h"
#include "shell/lang/lang.h"
#include "shell/modes.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

// Fixtures derived from this one call the addDish below, whose first argument is an ID: declaring
// it here hides HallTestBase's addDish(AListTip&, ...) of the same name.
class EntryFixture : public HallTestBase {
protected:
    void SetUp() override {
        // Runs first because it wipes the model and settings that the rest of SetUp fills; a UI
        // line number missing from this table comes back as an empty string.
        ResetHall({{61, "Скидка"},
                   {62, "Итого"},
                   {444, "ФИО"},
                   {445, "Адрес"},
                   {446, "Телефон"},
                   {448, "Код Карты"},
                   {455, "Код карты клиента отсутствует или слишком мал."},
                   {472, "Ввод кода Дисконтной Карты"},
                   {478, "Идентификация персонала"},
                   {842, "Модификатор не может быть присвоен, так как ещё не сохранён в Базе Данных."},
                   {978, "Штрих-код"},
                   {1055, "Штрих-код неверен"},
                   {1083, "Аванс / Бонус"},
                   {261, "Применить"},
                   {262, "Отмена"}});
        ASSERT_TRUE(dir.isValid());
        // The temporary folder becomes the program folder, so the picture folder made next and
        // every file a test writes lie inside it and are removed with the fixture.
        SetExeDir(dir.path());
        QDir().mkpath(ThePaths().FotoDir);
        Settings& s = TheSettings();
        s.WorkMode = 1;
        // With 150 tables, three-digit table numbers such as 123 can still be chosen.
        s.KolStolik = 150;
        s.IspStrih = true;
        s.VestiLog = false;
        // The window has to exist before the table buttons are created on it and before its hall
        // page is chosen.
        BuildForm(1000, 700);
        CreateTableButtons();
        form->PageControl1->setCurrentIndex(TAForm1::PageHall);

        // addDish always appends to ListTip.front(), so this type must be in the list before the
        // first dish is added.
        auto& types = TheModel().ListTip;
        auto tip = std::make_unique<AListTip>();
        tip->ID = 1;
        tip->Naim_Tip = "Весовые";
        tip->Tip_Isp = true;
        types.push_back(std::move(tip));
        cheese = &addDish(101, "Сыр", 800, "2000123");
        tea = &addDish(102, "Чай", 40, "4600000000017");
        whole = &addDish(103, "Набор", 500, "2999999000017");
        // The last argument sets Blud_Isp to false, which makes this the one dish not on sale.
        offSale = &addDish(104, "Снято", 10, "777777", false);
        // Points CurZakaz and CurPLZak at the current table's order before any test reads them.
        LocateCurrentOrder();
    }

    // Unlike the base fixture's dish, Porciy is 1 here, and the barcode goes into Strih.
    AListBl& addDish(qint32 id, const QString& name, double price, const QString& code, bool onSale = true) {
        auto dish = std::make_unique<AListBl>();
        dish->ID = id;
        dish->Naim_Bl = dish->Naim_nBl = name;
        dish->Cena = price;
        dish->Porciy = 1;
        dish->Strih = code;
        dish->Blud_Isp = onSale;
        TheModel().ListTip.front()->Bludi.push_back(std::move(dish));
        return *TheModel().ListTip.front()->Bludi.back();
    }

    AListKlSkid& addHolder(const QString& kod, const QString& fio, quint8 skidka, double avans,
                           const QString& foto = {}) {
        auto h = std::make_unique<AListKlSkid>();
        // Every holder gets ID 0 and the same Adres and Tel.
        h->ID = 0;
        h->Kod = kod;
        h->FIO = fio;
        h->Adres = "ул. Садовая, 5";
        h->Tel = "+7 900 000-00-00";
        h->Skidka = skidka;
        h->Avans = avans;
        h->Foto = foto;
        TheModel().ListKlSkid.push_back(std::move(h));
        return *TheModel().ListKlSkid.back();
    }

    AListOB& addStaff(qint32 id, const QString& name, const QString& parol, const QString& foto = {}) {
        auto ob = std::make_unique<AListOB>();
        ob->ID = id;
        ob->Naim_OB = name;
        ob->Parol = parol;
        ob->Foto = foto;
        TheModel().ListOB.push_back(std::move(ob));
        return *TheModel().ListOB.back();
    }

    void addModifier(qint32 id, const QString& text) {
        auto m = std::make_unique<AListModif>();
        m->ID = id;
        m->Modif = text;
        TheModel().ListModif.push_back(std::move(m));
    }

    // Every line gets ID 1, count 1 and price 100. The order is located before the push, so the
    // line lands in the current table's order.
    AListStolB& addLine(const QString& name) {
        auto line = std::make_unique<AListStolB>();
        InitOrderLine(*line);
        line->ID = 1;
        line->Naim = line->Naim_nBl = name;
        line->Kol = 1;
        line->Cena = 100;
        LocateCurrentOrder();
        TheModel().CurPLZak->push_back(std::move(line));
        return *TheModel().CurPLZak->back();
    }

    // A picture file in the picture folder.
    QString writePicture(const QString& name, QSize size, QColor color = QColor(200, 120, 40)) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        const QString path = ThePaths().FotoDir + "/" + name;
        // EXPECT rather than ASSERT: a failed save is reported, but the path is still returned.
        EXPECT_TRUE(image.save(path, "JPEG"));
        return path;
    }

    // Key presses as the keyboard sends them, to the widget with the input.
    void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
        // When no receiver is set, keys go to the order view.
        QWidget* target = receiver ? receiver : TheHallWidgets()->ListView3;
        // The event is posted and then flushed at once, so the key passes through the event queue
        // as a real key would and is handled before press returns.
        QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, mods, text));
        QCoreApplication::sendPostedEvents();
    }
    void digit(char c, bool keypad = false) {
        // The key code comes from the digit: '7' gives Qt::Key_0 + 7, which is Qt::Key_7. The text
        // carries the character itself.
        press(Qt::Key_0 + (c - '0'), keypad ? Qt::KeypadModifier : Qt::NoModifier, QString(QChar(c)));
    }
    // A scanner: its digits and Enter, one millisecond apart.
    void scan(const QString& code) {
        // Each keystroke, Enter included, comes 1 ms after the one before, so scanning "2000123"
        // moves the clock 8 ms.
        for (QChar c : code) {
            clock.advance(1);
            digit(char(c.unicode()));
        }
        clock.advance(1);
        press(Qt::Key_Return, Qt::NoModifier, "\r");
    }

    AListStol& order() {
        LocateCurrentOrder();
        return *TheModel().CurZakaz;
    }
    StolBList& lines() {
        LocateCurrentOrder();
        return *TheModel().CurPLZak;
    }
    QStringList messageTexts() const {
        QStringList out;
        for (const MessageRequest& r : dialogs->messages)
            out << r.text.trimmed();
        return out;
    }
    QLineEdit* barcodeField() const { return form->Edit_Strih; }

    QTemporaryDir dir;
    ScopedClock clock{QDateTime(QDate(2026, 12, 15), QTime(10, 0))};
    // A test sets this to send keys to another widget, such as a dialog's field.
    QWidget* receiver = nullptr;
    AListBl* cheese = nullptr;
    AListBl* tea = nullptr;
    AListBl* whole = nullptr;
    AListBl* offSale = nullptr;
};
