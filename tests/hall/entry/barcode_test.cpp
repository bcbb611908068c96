// Dishes and cards by barcode: what the scanner types reaches the barcode
// field, Enter or the half-second check takes it, and the code adds a dish,
// a weighed dish or a card, or is reported as unknown.
#include "hall/entry/entry_fixture.h"

#include "core/storage/eventlog.h"
#include "platform/alert/alert_window.h"
#include "hall/dialogs/touch_menu_dialog.h"
#include "hall/editing/order_popup_menu.h"
#include "shell/screen_keyboard.h"
#include "shell/services.h"
#include "support/service_fakes.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

namespace {
// What a code came to.
struct Expect {
    const char* dish = nullptr; // the line added (nullptr: none)
    double quantity = 0;
    bool reported = false; // told as an unknown code
};
} // namespace

class Barcodes : public EntryFixture {
protected:
    void SetUp() override {
        EntryFixture::SetUp();
        TheSettings().PoluSoob = 1; // unknown codes in a message box
        TheSettings().IspDK = false;
    }
    void clearOrder() {
        lines().clear();
        dialogs->messages.clear();
    }
};

TEST_F(Barcodes, CheckDigit) {
    const std::pair<const char*, bool> cases[] = {
        {"4006381333931", true}, {"4006381333932", false}, {"5901234123457", true},
        {"2000123012346", true}, {"200012301234", false},  {"20001230123a6", false},
    };
    for (auto [code, valid] : cases)
        EXPECT_EQ(Ean13CheckDigitValid(code), valid) << code;
}

TEST_F(Barcodes, ScannedCodes) {
    addDish(105, "Орехи", 1200, "20001");
    struct Case {
        const char* code;
        int dishDigits, power;
        Expect expect;
    };
    const Case cases[] = {
        {"2000123012346", 7, 3, {"Сыр", 1.234}},                         // 2 + 000123, weight 01234, check 6
        {"2000100002506", 5, 2, {"Орехи", 2.5}},                         // a five-digit dish code, weight 0000250 / 100
        {"2000123012345", 7, 3, {nullptr, 0, true}},                     // wrong check digit
        {"2000123000008", 7, 3, {nullptr, 0, true}},                     // weighs nothing
        {"2999999000017", 7, 3, {"Набор", 1}},                           // no dish code, but the whole code is a dish
        {"4600000000017", 7, 3, {"Чай", 1}},         {"1234", 7, 3, {}}, // too short: dropped silently
        {"654321", 7, 3, {nullptr, 0, true}},        {"777777", 7, 3, {nullptr, 0, true}}, // the dish is off sale
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        clearOrder();
        TheSettings().KolCfVK = quint8(c.dishDigits);
        TheSettings().CtepVes = quint8(c.power);
        scan(c.code);
        EXPECT_TRUE(barcodeField()->text().isEmpty());
        EXPECT_TRUE(TheDialogExchange().ScanReady);
        if (c.expect.dish) {
            ASSERT_EQ(lines().size(), 1u);
            EXPECT_EQ(lines()[0]->Naim, c.expect.dish);
            EXPECT_DOUBLE_EQ(lines()[0]->Kol, c.expect.quantity);
        } else {
            EXPECT_TRUE(lines().empty());
        }
        if (c.expect.reported) {
            ASSERT_EQ(messageTexts().size(), 1);
            EXPECT_EQ(messageTexts()[0], QString(c.code) + " - Штрих-код неверен");
        } else {
            EXPECT_TRUE(messageTexts().isEmpty());
        }
    }
}

TEST_F(Barcodes, DigitsReachTheFieldFromAnyWidgetAndTheHalfSecondCheckTakesThem) {
    EntryEnterMode(ModeHall);
    ASSERT_TRUE(form->Timer_Strih->isActive());
    EXPECT_EQ(form->Timer_Strih->interval(), 500);
    for (QChar c : QString("4600000000017"))
        digit(char(c.unicode()));
    EXPECT_EQ(barcodeField()->text(), "4600000000017");
    ProcessBarcodeEdit(); // Timer_Strih's tick
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0]->Naim, "Чай");

    // Typed straight into the field (it has the focus) the digits stay its own.
    receiver = barcodeField();
    digit('4');
    EXPECT_EQ(barcodeField()->text(), "4");

    EntryEnterMode(ModeBackOffice);
    EXPECT_FALSE(form->Timer_Strih->isActive());
    TheSettings().IspStrih = false;
    EntryEnterMode(ModeHall);
    EXPECT_FALSE(form->Timer_Strih->isActive());
}

TEST_F(Barcodes, UnknownCodeInTheAlertWindow) {
    TheSettings().PoluSoob = 2;
    scan("654321");
    AlertWindow* alert = TheHallWidgets()->AdvAlertWindow1 ? TheHallWidgets()->AdvAlertWindow1 : form->AdvAlertWindow1;
    ASSERT_NE(alert, nullptr);
    ASSERT_EQ(alert->messageCount(), 1);
    EXPECT_EQ(alert->messageHtml(0), "<br><b>654321 - Штрих-код неверен</b>");
    EXPECT_TRUE(messageTexts().isEmpty());
}

TEST_F(Barcodes, NothingIsTakenWhileAnotherDialogIsOpenOrTheOrderIsRefused) {
    barcodeField()->setText("4600000000017");
    TheDialogExchange().DialogOpen = true;
    ProcessBarcodeEdit();
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(barcodeField()->text(), "4600000000017"); // it waits for the dialog
    TheDialogExchange().DialogOpen = false;

    // A refused order password drops the code.
    TheSettings().IspParolZakaz = true;
    TheSettings().ParolZakaz = "4321";
    dialogs->inputs.push_back(QString("1"));
    ProcessBarcodeEdit();
    EXPECT_TRUE(lines().empty());
    EXPECT_TRUE(barcodeField()->text().isEmpty());
    dialogs->inputs.push_back(QString("4321"));
    scan("4600000000017");
    EXPECT_EQ(lines().size(), 1u);

    // Orders locked, or the barcode option off: the field is only emptied.
    TheSettings().IspParolZakaz = false;
    clearOrder();
    for (auto lock : {+[] { TheDialogExchange().ZakazLocked = true; }, +[] { TheSettings().IspStrih = false; }}) {
        lock();
        barcodeField()->setText("4600000000017");
        ProcessBarcodeEdit();
        EXPECT_TRUE(lines().empty());
        EXPECT_TRUE(barcodeField()->text().isEmpty());
        TheDialogExchange().ZakazLocked = false;
        TheSettings().IspStrih = true;
    }
}

TEST_F(Barcodes, EnteredByHand) {
    dialogs->inputs.push_back(QString("46 000-000 000 17"));
    EnterBarcodeManually();
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(dialogs->prompts.value(0), "Штрих-код");
    EXPECT_TRUE(TheDialogExchange().ScanReady);

    dialogs->inputs.push_back(std::nullopt); // cancelled
    EnterBarcodeManually();
    dialogs->inputs.push_back(QString("99999"));
    EnterBarcodeManually();
    EXPECT_EQ(lines().size(), 1u);
    EXPECT_EQ(messageTexts(), QStringList{"99999 - Штрих-код неверен"});
    EXPECT_TRUE(TheDialogExchange().ScanReady);
}

TEST_F(Barcodes, InTouchModeTheCodeIsTypedOnTheScreenKeyboard) {
    TheSettings().IspSensor = true;
    TheSettings().EkranKL = true;
    // The order view's pop-up item, as the waiter opens it.
    emit TheHallWidgets()->ListView3->customContextMenuRequested(QPoint(1, 1));
    QAction* item = nullptr;
    for (QAction* a : PopupMenu3()->actions())
        if (a->objectName() == QLatin1String("VvodStrihRuch"))
            item = a;
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isVisible());
    dialogs->dialogHandlers.push_back([](QDialog& d) {
        auto& keyboard = dynamic_cast<TAForm18&>(d);
        EXPECT_TRUE(keyboard.Edit1->text().isEmpty());
        for (const char digit : QByteArray("4600000000017")) {
            TMyKeyboardButton* key = keyboard.TouchKeyboard1->key(digit);
            EXPECT_NE(key, nullptr) << digit;
            if (key)
                key->click();
        }
        keyboard.TouchKeyboard1->key(Qt::Key_Return)->click();
        return d.result();
    });
    item->trigger();
    EXPECT_EQ(dialogs->dialogs, QStringList{"AForm18"});
    EXPECT_TRUE(dialogs->prompts.isEmpty()); // no plain input box
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0]->Naim, "Чай");
    EXPECT_TRUE(TheDialogExchange().ScanReady);
}

// The touch menu's own barcode button, as a waiter on a touch screen opens
// it: the same entry on the screen keyboard.
TEST_F(Barcodes, TheTouchMenusBarcodeButtonTakesACodeFromTheScreenKeyboard) {
    TheSettings().IspSensor = true;
    TheSettings().EkranKL = true;
    TheSettings().IspStrih = true;
    form->show();
    auto* functions = form->findChild<QAbstractButton*>(QStringLiteral("ButtonLabel_SensorPM"));
    ASSERT_NE(functions, nullptr);
    functions->show();
    ASSERT_TRUE(functions->isVisible());
    dialogs->dialogHandlers.push_back([](QDialog& d) {
        auto& touch = dynamic_cast<TAForm19&>(d);
        QPushButton* barcode = touch.button(2);
        EXPECT_EQ(barcode->objectName(), "VvodStrihRuch");
        EXPECT_TRUE(barcode->isEnabled());
        barcode->click();
        return d.result();
    });
    dialogs->dialogHandlers.push_back([](QDialog& d) {
        auto& keyboard = dynamic_cast<TAForm18&>(d);
        for (const char digit : QByteArray("4600000000017"))
            if (TMyKeyboardButton* key = keyboard.TouchKeyboard1->key(digit))
                key->click();
        keyboard.TouchKeyboard1->key(Qt::Key_Return)->click();
        return d.result();
    });
    functions->click();
    EXPECT_EQ(dialogs->dialogs, (QStringList{"AForm19", "AForm18"}));
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0]->Naim, "Чай");
}

class ScannedCards : public Barcodes {
protected:
    void SetUp() override {
        Barcodes::SetUp();
        TheSettings().IspDK = true;
        TheSettings().ZakrDanDK = false;
        addHolder("5550001112", "Иванов Пётр", 10, 250);
        addLine("Суп");
    }
};

TEST_F(ScannedCards, AppliedAtOnceWithoutTheHoldersData) {
    TheSettings().PokDanDK = false;
    TheSettings().VestiLog = true;
    order().IDZAK = 0;
    order().BPChek = true;
    RecordingGuestDisplay display;
    GuestDisplay* before = GuestDisplayService();
    InstallGuestDisplay(&display);
    scan("5550001112");
    InstallGuestDisplay(before);
    EXPECT_TRUE(dialogs->dialogs.isEmpty());
    EXPECT_EQ(order().Skidka, 10);
    EXPECT_DOUBLE_EQ(order().Avans, 250);
    EXPECT_EQ(order().Kod, "5550001112");
    EXPECT_FALSE(order().ZapBD);
    EXPECT_FALSE(order().BPChek);
    EXPECT_EQ(display.shown, QStringList{"5550001112||Скидка: |10"});
    const auto log = ReadEventLog(EventLogPath());
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().Code, 36); // LogEvent::DiscountCardApplied
    EXPECT_TRUE(log.back().DecodedText().contains("5550001112"));
    EXPECT_TRUE(messageTexts().isEmpty());
}

TEST_F(ScannedCards, ShownInTheCardDialogFirst) {
    TheSettings().PokDanDK = true;
    QString nameShown;
    dialogs->dialogHandlers.push_back([&](QDialog& d) {
        auto& card = static_cast<TAForm12&>(d);
        card.FormShow(); // the scanned code goes into the box and is looked up
        nameShown = card.Edit_FIO->text();
        card.Button_OKClick();
        return card.result();
    });
    scan("5550001112");
    EXPECT_EQ(dialogs->dialogs, QStringList{"AForm12"});
    EXPECT_EQ(nameShown, "Иванов Пётр");
    EXPECT_EQ(order().Skidka, 10);
    EXPECT_DOUBLE_EQ(order().Avans, 250);

    // Cancelled in the dialog: the order keeps its card, nothing is reported.
    order().Skidka = 3;
    dialogs->dialogHandlers.push_back([](QDialog& d) {
        auto& card = static_cast<TAForm12&>(d);
        card.FormShow();
        card.Button_CanselClick();
        return card.result();
    });
    scan("5550001112");
    EXPECT_EQ(order().Skidka, 3);
    EXPECT_TRUE(messageTexts().isEmpty());
}

TEST_F(ScannedCards, UnknownCardsOrCardsOffAreUnknownCodes) {
    TheSettings().PokDanDK = false;
    scan("5550009999");
    TheSettings().IspDK = false;
    scan("5550001112");
    EXPECT_EQ(order().Skidka, 0);
    EXPECT_TRUE(order().Kod.isEmpty());
    EXPECT_EQ(messageTexts(), (QStringList{"5550009999 - Штрих-код неверен", "5550001112 - Штрих-код неверен"}));
}

// A scanner's code is taken whole however the half-second ticks fall between
// its digits: a tick while the digits still come leaves the field alone, and
// the first tick after the pause takes the code.
TEST_F(Barcodes, ACodeIsTakenWholeWhileItsDigitsKeepComing) {
    EntryEnterMode(ModeHall);
    for (int gap : {4, 15, 60}) {
        SCOPED_TRACE(gap);
        lines().clear();
        dialogs->messages.clear();
        for (QChar c : QString("4600000000017")) {
            clock.advance(gap);
            digit(char(c.unicode()));
            BarcodeTimerTick(); // Timer_Strih may tick after any digit
        }
        EXPECT_EQ(barcodeField()->text(), "4600000000017");
        EXPECT_TRUE(lines().empty());
        clock.advance(kScanPauseMs);
        BarcodeTimerTick();
        ASSERT_EQ(lines().size(), 1u);
        EXPECT_EQ(lines()[0]->Naim, "Чай");
        EXPECT_TRUE(barcodeField()->text().isEmpty());
        EXPECT_TRUE(messageTexts().isEmpty());
    }
    // Enter takes the field at once.
    lines().clear();
    scan("4600000000017");
    EXPECT_EQ(lines().size(), 1u);
}
