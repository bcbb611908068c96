// The hall's "Печать Чека" and "Оплачено" in the running program: a table's
// order billed and paid with the buttons and the keys, and after a restart
// the check is in the shift and the table is free.
#include "cashdesk/devices/device_drivers.h"
#include "core/base/paths.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/money.h"
#include "core/settings/settings.h"
#include "core/storage/datafile.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "hall/hall_widgets.h"
#include "hall/orderview/order_view.h"
#include "hall/tables/table_buttons.h"
#include "platform/devices/device_factory.h"
#include "platform/devices/recording_device.h"
#include "platform/report/report_print.h"
#include "pay_session.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QTreeView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

namespace {

TEST_F(PaySession, AnOrderPaidWithTheHallButtonIsInTheShiftAfterARestart) {
    WriteRestaurant();
    TAForm1& w = Start();
    auto* pay = w.findChild<QPushButton*>(QStringLiteral("ButtonLabel_Oplat"));
    ASSERT_NE(pay, nullptr);
    ASSERT_NE(w.findChild<QPushButton*>(QStringLiteral("ButtonLabel_Chek")), nullptr);
    ASSERT_NE(w.findChild<QAction*>(QStringLiteral("ActionShift_C")), nullptr);
    auto* payKeys = w.findChild<QAction*>(QStringLiteral("ActionShift_O"));
    ASSERT_NE(payKeys, nullptr);

    SelectTableByIndex(4);
    ASSERT_TRUE(Order(0));
    ASSERT_TRUE(Order(0));
    pay->click();
    ASSERT_EQ(TheModel().ListKas.size(), 1u);
    EXPECT_DOUBLE_EQ(TheModel().ListKas[0]->Sum_Itg, 500);
    EXPECT_EQ(TheModel().ListKas[0]->NStol, 4);
    EXPECT_TRUE(TheModel().ListStolK[4]->PLStol[0]->PLStol.empty());

    // The keys pay the next order the same way.
    ASSERT_TRUE(Order(0));
    payKeys->trigger();
    ASSERT_EQ(TheModel().ListKas.size(), 2u);
    EXPECT_DOUBLE_EQ(TheModel().ListKas[1]->Sum_Itg, 250);
    Close();

    Start();
    EXPECT_EQ(TheModel().ListKas.size(), 2u);
    for (const auto& order : TheModel().ListStolK[4]->PLStol)
        EXPECT_TRUE(order->PLStol.empty());
    Close();
}

// A table's order split into two checks, each paid with the hall's button:
// once both are paid no check tab stands over the empty order.
TEST_F(PaySession, TheCheckTabsGoOnceBothChecksOfATableArePaid) {
    WriteRestaurant();
    TAForm1& w = Start();
    SelectTableByIndex(3);
    ASSERT_TRUE(Order(0));
    auto* addCheck = w.findChild<QAction*>(QStringLiteral("Dobav_Chek"));
    ASSERT_NE(addCheck, nullptr);
    addCheck->trigger();
    ASSERT_TRUE(Order(0));
    QTabBar* tabs = TheHallWidgets()->PageControlKZ;
    ASSERT_EQ(tabs->count(), 2);
    ASSERT_FALSE(tabs->isHidden());
    auto* pay = w.findChild<QPushButton*>(QStringLiteral("ButtonLabel_Oplat"));
    pay->click();
    ASSERT_EQ(TheModel().ListKas.size(), 1u);
    // The other check, picked by its tab, then paid.
    const int other = tabs->currentIndex() == 0 ? 1 : 0;
    tabs->setCurrentIndex(other);
    pay->click();
    ASSERT_EQ(TheModel().ListKas.size(), 2u);
    EXPECT_TRUE(tabs->isHidden());
    Close();
}

// The payment reaches the hall's order panel only through its events: the
// amount due stands in the separate total while the payment dialog is open,
// and the status bar clock, stopped, runs again once the amounts are taken.
TEST_F(PaySession, ThePaymentShowsTheAmountDueInTheSeparateTotalAndRestartsTheClock) {
    WriteRestaurant([](Settings& s) {
        s.PokOtdeItogo = true;
        s.IspSposOpl = true;
    });
    TAForm1& w = Start();
    auto* total = w.findChild<QLabel*>(QStringLiteral("ButtonLabel34"));
    ASSERT_NE(total, nullptr);
    ASSERT_TRUE(total->isVisible());
    SelectTableByIndex(4);
    ASSERT_TRUE(Order(0));
    ASSERT_TRUE(Order(0));
    total->clear();
    w.Timer1->stop();
    QString shownInDialog;
    dialogs->dialogHandlers = {[&](QDialog& d) {
        shownInDialog = total->text();
        d.findChild<QLineEdit*>(QStringLiteral("Edit_Nal"))->setText(QStringLiteral("1000"));
        d.findChild<QPushButton*>(QStringLiteral("Button_Opl"))->click();
        return d.result();
    }};
    w.findChild<QPushButton*>(QStringLiteral("ButtonLabel_Oplat"))->click();
    ASSERT_EQ(TheModel().ListKas.size(), 1u);
    EXPECT_EQ(shownInDialog, RoundMoneyText(500));
    EXPECT_TRUE(w.Timer1->isActive());
    Close();
}

// "Перед оплатой не происходила печать чека. Печатать?" comes only when the
// order's bill was not printed with "Печать Чека", with change or without.
TEST_F(PaySession, TheCheckQuestionComesOnlyWhenTheBillWasNotPrinted) {
    struct Case {
        const char* what;
        bool bill;    // "Печать Чека" before "Оплачено"
        QString cash; // typed into the payment dialog; empty: no dialog
        bool asked;
        double change;
    };
    const Case cases[] = {
        {"bill printed, paid exactly", true, {}, false, 0},
        {"bill printed, cash with change", true, QStringLiteral("1000"), false, 750},
        {"no bill", false, {}, true, 0},
        {"no bill, cash with change", false, QStringLiteral("1000"), true, 750},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QFileInfo& f : QDir(dir.path()).entryInfoList(QDir::Files))
            QFile::remove(f.filePath());
        RecordingPrintSink printers;
        SetPrintSink(&printers);
        WriteRestaurant([&](Settings& s) {
            s.COb = true;
            s.PrinterOb = QStringLiteral("Hall");
            s.IspSposOpl = !c.cash.isEmpty();
        });
        TAForm1& w = Start();
        SelectTableByIndex(4);
        ASSERT_TRUE(Order(0));
        if (c.bill)
            w.findChild<QPushButton*>(QStringLiteral("ButtonLabel_Chek"))->click();
        dialogs->messages.clear();
        dialogs->answers = {MsgAnswer::No};
        dialogs->dialogHandlers = {[&](QDialog& d) {
            d.findChild<QLineEdit*>(QStringLiteral("Edit_Nal"))->setText(c.cash);
            d.findChild<QPushButton*>(QStringLiteral("Button_Opl"))->click();
            return d.result();
        }};
        w.findChild<QPushButton*>(QStringLiteral("ButtonLabel_Oplat"))->click();
        bool asked = false;
        for (const MessageRequest& m : dialogs->messages)
            asked = asked || m.text.contains(QStringLiteral("Перед оплатой не происходила печать чека"));
        EXPECT_EQ(asked, c.asked);
        ASSERT_EQ(TheModel().ListKas.size(), 1u);
        EXPECT_DOUBLE_EQ(TheModel().ListKas[0]->Sdacha, c.change);
        Close();
        SetPrintSink(nullptr);
    }
}

// A bill the printer did not take leaves the order unbilled: the payment
// asks for the check again and prints it.
TEST_F(PaySession, ABillThePrinterRefusedIsOfferedAgainAtThePayment) {
    RecordingPrintSink printers;
    printers.failPrint = true;
    SetPrintSink(&printers);
    WriteRestaurant([](Settings& s) {
        s.COb = true;
        s.PrinterOb = QStringLiteral("Hall");
    });
    TAForm1& w = Start();
    SelectTableByIndex(4);
    ASSERT_TRUE(Order(0));
    dialogs->messages.clear();
    w.findChild<QPushButton*>(QStringLiteral("ButtonLabel_Chek"))->click();
    EXPECT_FALSE(dialogs->messages.isEmpty()); // the printer's reason
    const AListStol& order = *TheModel().ListStolK[4]->PLStol[0];
    EXPECT_GT(order.NChek, 0);
    EXPECT_FALSE(order.BPChek);
    EXPECT_FALSE(order.BPChekR);

    printers.failPrint = false;
    dialogs->messages.clear();
    dialogs->answers = {MsgAnswer::Yes};
    w.findChild<QPushButton*>(QStringLiteral("ButtonLabel_Oplat"))->click();
    bool asked = false;
    for (const MessageRequest& m : dialogs->messages)
        asked = asked || m.text.contains(QStringLiteral("Перед оплатой не происходила печать чека"));
    EXPECT_TRUE(asked);
    ASSERT_EQ(TheModel().ListKas.size(), 1u);
    EXPECT_EQ(printers.jobs.size(), 1u);
    Close();
    SetPrintSink(nullptr);
}

// Selects row `row` of the order view, as a click on it does.
void SelectOrderRow(int row) {
    ShowTableOrder(false, true);
    QTreeView* view = TheHallWidgets()->ListView3;
    const QModelIndex index = TheHallWidgets()->ListView3Model->index(row, 0);
    view->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

// The dish list's row of a dish.
int DishRow(const QString& name) {
    const QListWidget* list = TheMenuWidgets()->ListBox2;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().contains(name))
            return i;
    return -1;
}

// An order emptied line by line starts clean, as a deleted one does: the
// next guest at that place pays his own dishes, not with the card, discount
// and advance the last guest's order carried.
TEST_F(PaySession, AnOrderEmptiedLineByLinePaysTheNextGuestWithoutTheCardItHad) {
    struct Case {
        const char* what;
        const char* action; // the order view's menu item
        QString typed;      // the quantity typed, when it asks one
    };
    const Case cases[] = {
        {"Del on its last line", "UdalL3", {}},
        {"its quantity lowered to 0", "Vvod_Kol", QStringLiteral("0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QFileInfo& f : QDir(dir.path()).entryInfoList(QDir::Files))
            QFile::remove(f.filePath());
        WriteRestaurant([](Settings& s) {
            s.IspDK = true;
            s.Pok_Predupr = false;
        });
        TAForm1& w = Start();
        auto holder = std::make_unique<AListKlSkid>();
        holder->ID = 9;
        holder->Kod = QStringLiteral("1234567");
        holder->Avans = 50;
        TheModel().ListKlSkid.push_back(std::move(holder));
        SelectTableByIndex(4);
        ASSERT_TRUE(Order(0));
        // The card as the card dialog leaves it on the order.
        AListStol& order = *TheModel().ListStolK[4]->PLStol[0];
        order.Kod = QStringLiteral("1234567");
        order.IDKL = 9;
        order.Skidka = 10;
        order.Avans = 50;
        order.Obsluz = 12;
        order.Klient = 3;

        SelectOrderRow(0);
        if (!c.typed.isEmpty())
            dialogs->inputs.push_back(c.typed);
        QAction* item = w.findChild<QAction*>(QString::fromLatin1(c.action));
        ASSERT_NE(item, nullptr);
        item->trigger();
        ASSERT_TRUE(order.PLStol.empty());
        EXPECT_TRUE(order.Kod.isEmpty());
        EXPECT_EQ(order.IDKL, 0);
        EXPECT_EQ(order.Skidka, 0);
        EXPECT_DOUBLE_EQ(order.Avans, 0);
        EXPECT_DOUBLE_EQ(order.Obsluz, 0);
        EXPECT_EQ(order.Klient, 1);

        // The next guest at that place.
        ASSERT_TRUE(Order(0));
        w.findChild<QPushButton*>(QStringLiteral("ButtonLabel_Oplat"))->click();
        ASSERT_EQ(TheModel().ListKas.size(), 1u);
        const AListKas& paid = *TheModel().ListKas[0];
        EXPECT_DOUBLE_EQ(paid.Sum_Itg, 250);
        EXPECT_DOUBLE_EQ(paid.SumSkid, 0);
        EXPECT_DOUBLE_EQ(paid.Avans, 0);
        EXPECT_TRUE(paid.Kod.isEmpty());
        EXPECT_DOUBLE_EQ(TheModel().ListKlSkid[0]->Avans, 50); // the card keeps its advance
        Close();
    }
}

// The lines without discount are left out of a percent service charge, in
// the payment as in the order view: what the view shows is what is paid.
TEST_F(PaySession, APercentServiceChargeLeavesOutTheLinesWithoutDiscountAtThePayment) {
    WriteRestaurant([](Settings& s) {
        s.NadbObsluz = true;
        s.NadbRub = 1; // percent
        s.NadbObsluzVel = 10;
        AddMenuDish(*TheModel().ListTip[0], 4, "Вино", 100).NotSkid = true;
    });
    TAForm1& w = Start();
    SelectTableByIndex(4);
    ASSERT_TRUE(Order(DishRow(QStringLiteral("Борщ"))));
    ASSERT_TRUE(Order(DishRow(QStringLiteral("Вино"))));
    w.findChild<QPushButton*>(QStringLiteral("ButtonLabel_Oplat"))->click();
    ASSERT_EQ(TheModel().ListKas.size(), 1u);
    const AListKas& paid = *TheModel().ListKas[0];
    EXPECT_DOUBLE_EQ(paid.Summa, 350);
    EXPECT_DOUBLE_EQ(paid.Obsluz, 25); // 10 % of the borscht only
    EXPECT_DOUBLE_EQ(paid.Sum_Itg, 375);
    Close();
}

// The fiscal register switched on in the settings works in the same run:
// its driver is made when the settings are saved, and the next payment has
// its receipt. A driver that cannot be made switches the option off with
// its message, and the page shows it off.
TEST_F(PaySession, AFiscalRegisterSwitchedOnInTheSettingsPrintsTheNextPaymentsReceipt) {
    for (bool driverThere : {true, false}) {
        SCOPED_TRACE(driverThere ? "driver there" : "no driver");
        for (const QFileInfo& f : QDir(dir.path()).entryInfoList(QDir::Files))
            QFile::remove(f.filePath());
        RecordingDevice* atol = nullptr;
        if (driverThere)
            RegisterAutomationClass(QStringLiteral("AddIn.FprnM45"), [&atol] {
                auto device = std::make_unique<RecordingDevice>(QStringLiteral("AddIn.FprnM45"));
                atol = device.get();
                return device;
            });
        WriteRestaurant([](Settings& s) {
            s.Name_Zavd = QStringLiteral("Кафе Ромашка");
            s.Adr_Zavd = QStringLiteral("ул. Садовая, 12");
        });
        TAForm1& w = Start();
        ASSERT_EQ(atol, nullptr); // off at the start: no driver yet

        w.ToolBarEx1Items[4]->trigger();
        ASSERT_EQ(w.PageControl1->currentIndex(), int(TAForm1::PageSettings));
        auto* use = w.TabSheet_Nastr->findChild<QAbstractButton*>(QStringLiteral("Check_IspFisReg"));
        ASSERT_NE(use, nullptr);
        use->click();
        dialogs->messages.clear();
        w.ToolBarEx2Items[0]->trigger();
        EXPECT_EQ(TheSettings().IspFisReg, driverThere);
        EXPECT_EQ(use->isChecked(), driverThere);
        if (!driverThere) {
            ASSERT_FALSE(dialogs->messages.isEmpty());
            EXPECT_EQ(dialogs->messages.back().text.trimmed(), UiLine(1060).trimmed()); // "Не удалось создать объект…"
        }

        w.ToolBarEx1Items[1]->trigger(); // the hall
        SelectTableByIndex(4);
        ASSERT_TRUE(Order(0));
        dialogs->messages.clear();
        w.findChild<QPushButton*>(QStringLiteral("ButtonLabel_Oplat"))->click();
        ASSERT_EQ(TheModel().ListKas.size(), 1u);
        for (const MessageRequest& m : dialogs->messages)
            EXPECT_FALSE(m.text.contains(QStringLiteral("Перезапустите"))) << m.text.toStdString();
        if (driverThere) {
            ASSERT_NE(atol, nullptr);
            EXPECT_TRUE(atol->log.contains(QStringLiteral("Registration")));
            EXPECT_TRUE(atol->log.contains(QStringLiteral("CloseCheck")));
            EXPECT_TRUE(dialogs->messages.isEmpty());
        }
        Close();
        ClearAutomationClasses();
    }
}

// Either register family without its driver: the option goes with its
// message when the settings are saved and when the program starts, and a
// payment with the register on that cannot reach it records no check and
// keeps the order (nothing was taken without a receipt).
TEST_F(PaySession, ARegisterWithoutItsDriverTakesNoMoney) {
    enum class When { Save, Start, PayNoDriver, PayDriverFails };
    struct Case {
        const char* what;
        When when;
    } const cases[] = {{"the save", When::Save},
                       {"the start", When::Start},
                       {"a payment, the driver gone", When::PayNoDriver},
                       {"a payment, the driver failing", When::PayDriverFails}};
    for (const quint8 family : {quint8(0), quint8(1)}) {
        const QString progId = family == 0 ? QStringLiteral("AddIn.FprnM45") : QStringLiteral("Addin.DrvFR");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(family == 0 ? "ATOL, " : "Shtrih-M, ") + c.what);
            for (const QFileInfo& f : QDir(dir.path()).entryInfoList(QDir::Files))
                QFile::remove(f.filePath());
            const bool atStart = c.when != When::Save;
            if (c.when == When::PayNoDriver || c.when == When::PayDriverFails)
                RegisterAutomationClass(progId, [progId, &c] {
                    auto device = std::make_unique<RecordingDevice>(progId);
                    if (c.when == When::PayDriverFails)
                        device->failOn(progId == QLatin1String("Addin.DrvFR") ? QStringLiteral("Password")
                                                                              : QStringLiteral("DeviceEnabled"));
                    return device;
                });
            WriteRestaurant([&](Settings& s) {
                s.Name_Zavd = QStringLiteral("Кафе Ромашка");
                s.Adr_Zavd = QStringLiteral("ул. Садовая, 12");
                s.IspFisReg = atStart;
                s.VibFisReg = family;
            });
            TAForm1& w = Start();
            const QString noObject = UiLine(1060).trimmed(); // "Не удалось создать объект…"
            auto said = [&](const QString& text) {
                for (const MessageRequest& m : dialogs->messages)
                    if (m.text.trimmed() == text)
                        return true;
                return false;
            };
            if (c.when == When::Save) {
                w.ToolBarEx1Items[4]->trigger();
                auto* use = w.TabSheet_Nastr->findChild<QAbstractButton*>(QStringLiteral("Check_IspFisReg"));
                ASSERT_NE(use, nullptr);
                use->click();
                auto* kind =
                    w.TabSheet_Nastr->findChild<QAbstractButton*>(QStringLiteral("Radio_VibFisReg%1").arg(family));
                ASSERT_NE(kind, nullptr);
                EXPECT_TRUE(kind->isChecked()); // the family of the data file
                dialogs->messages.clear();
                w.ToolBarEx2Items[0]->trigger();
                EXPECT_FALSE(TheSettings().IspFisReg);
                EXPECT_FALSE(use->isChecked());
                EXPECT_TRUE(said(noObject)) << dialogs->messages.value(0).text.toStdString();
                w.ToolBarEx1Items[1]->trigger(); // the hall
            } else if (c.when == When::Start) {
                EXPECT_FALSE(TheSettings().IspFisReg);
                EXPECT_TRUE(said(noObject));
            } else {
                ASSERT_TRUE(TheSettings().IspFisReg);
                EXPECT_FALSE(said(noObject));
                if (c.when == When::PayNoDriver) {
                    ReleaseDeviceDriversAtClose();
                    ClearAutomationClasses();
                }
            }
            SelectTableByIndex(4);
            ASSERT_TRUE(Order(0));
            dialogs->messages.clear();
            w.findChild<QPushButton*>(QStringLiteral("ButtonLabel_Oplat"))->click();
            if (TheSettings().IspFisReg) {
                EXPECT_TRUE(TheModel().ListKas.empty());
                EXPECT_EQ(TheModel().ListStolK[4]->PLStol[0]->PLStol.size(), 1u);
                EXPECT_TRUE(said(UiLine(UiLineId::DriverNotInstalled).trimmed()));
            } else {
                // The option went: the payment is recorded without a register.
                EXPECT_EQ(TheModel().ListKas.size(), 1u);
            }
            Close();
            ClearAutomationClasses();
        }
    }
}

} // namespace
