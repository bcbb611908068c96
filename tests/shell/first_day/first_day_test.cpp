// A new restaurant's first day in the real program, as its people live it:
// the owner turns on the log-in by code and enters a waiter in the settings,
// the waiter logs in in the same run, takes an order, sends it to the kitchen
// and bills it on the private CUPS queue, takes cash with change through the
// payment dialog and a card through the emulated terminal; a dish is given
// back, cash is paid in and taken out, the cash is counted and the day is
// closed; a restart finds the day's checks. Every step goes through the
// window's widgets and its real dialogs; the scripted dialog service answers
// only the plain message boxes and prompts the program shows.
#include "cashdesk/payment/payment_dialog.h"
#include "cashdesk/cash/day_close_dialog.h"
#include "cashdesk/cash/returns_dialog.h"
#include "core/model/exchange.h"
#include "core/settings/settings.h"
#include "core/storage/historyfile.h"
#include "hall/hall_widgets.h"
#include "hall/tables/table_buttons.h"
#include "admin/settings/settings_controls.h"
#include "admin/staff/staff_list.h"
#include "platform/report/report_print.h"
#include "support/cups_queue.h"
#include "support/program_session.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <optional>

namespace {

class FirstDay : public ProgramSession {
protected:
    void SetUp() override {
        ProgramSession::SetUp();
        queue = qEnvironmentVariable("KAVIO_CUPS_QUEUE");
        out = qEnvironmentVariable("KAVIO_CUPS_OUT");
    }

    // What the owner set up before the first day: the menu, the printers of
    // the tickets and the checks, payment with its dialog and the card
    // terminal (emulated, kavio.conf), cash in and out. The staff and the
    // log-in by code come in the settings of the first day.
    void WriteRestaurant(bool withStaff = false, bool paymentDialog = true) {
        Settings& s = TheSettings();
        if (withStaff) {
            s.IspDanBO = true;
            s.IspCvOfPar = true;
            auto waiter = std::make_unique<AListOB>();
            waiter->ID = 11;
            waiter->Naim_OB = QStringLiteral("Анна");
            waiter->Otvets = RoleWaiter;
            waiter->Parol = QStringLiteral("111");
            TheModel().ListOB.push_back(std::move(waiter));
        }
        s.PokPriv = false;
        s.IspolZvuk = false;
        s.WorkMode = 1;
        s.Name_Zavd = QStringLiteral("Ромашка");
        s.Adr_Zavd = QStringLiteral("ул. Садовая, 12");
        const QString printer = queue.isEmpty() ? QStringLiteral("Kitchen") : queue;
        s.PrinterK = printer;
        s.CK = true;
        s.PrinterOb = printer;
        s.COb = true;
        s.KolCopChek = 1;
        s.IspSposOpl = paymentDialog;
        s.IspPayCARD = paymentDialog;
        s.RazrIzyt_Deneg = true;
        s.HranKas = true;
        AListTip& type = AddMenuType(1, QStringLiteral("Горячее"));
        AddMenuDish(type, 3, "Борщ", 250);
        AddMenuDish(type, 9, "Морс", 120);
        SaveRestaurant();
        QFile conf(dir.filePath(QStringLiteral("kavio.conf")));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write("DeviceEmulators=all\n");
    }

    template <class T = QWidget>
    T* find(const char* name) {
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void click(const char* name) {
        if (auto* b = find<QAbstractButton>(name))
            b->click();
    }
    void trigger(const char* name) {
        if (auto* a = find<QAction>(name))
            a->trigger();
    }

    // The settings of the first day: log-in by code, and the waiter.
    void EnterStaffInTheSettings() {
        form->ToolBarEx1Items[4]->trigger();
        ASSERT_EQ(form->PageControl1->currentIndex(), int(TAForm1::PageSettings));
        QWidget* page = form->TabSheet_Nastr;
        SetTickedIn(page, "Panel_IspDanBO", true); // "Вносить в заказ данные Бармена / Официанта"
        SetTickedIn(page, "CheckBox_IspCvOfPar", true);
        StaffWidgets& staff = *TheStaffWidgets();
        staff.Edit_FIO->setText(QStringLiteral("Анна"));
        staff.ComboBoxEx_Dolz->setCurrentIndex(RoleWaiter);
        staff.Edit_IspCvOfPar->setText(QStringLiteral("111"));
        staff.Button_OB_Dobav->click();
        form->ToolBarEx2Items[0]->trigger(); // save
        form->ToolBarEx1Items[1]->trigger(); // the hall
        ASSERT_EQ(form->PageControl1->currentIndex(), int(TAForm1::PageHall));
    }

    void LogIn(const QString& code) {
        dialogs->inputs.push_back(code);
        click("ButtonLabel_Dostup");
    }

    // Picks the dish of `row` in the hall's menu and adds it with the list's button.
    void OrderDish(int row) {
        TheMenuWidgets()->ListBox2->setCurrentRow(row);
        TheMenuWidgets()->ListBox2Check->click();
    }

    QStringList messages() const {
        QStringList texts;
        for (const MessageRequest& m : dialogs->messages)
            texts << m.text;
        return texts;
    }

    // The text of the queue's next PDF, once it is printed.
    QString printed() {
        if (!WaitForPrintedPdf(out))
            return {};
        const QString text = RunTool(QStringLiteral("pdftotext"), {out, QStringLiteral("-")});
        QFile::remove(out);
        return text;
    }

    // The payment dialog's answer: cash typed (with change), or all by card.
    void AnswerPayment(std::optional<QString> cash) {
        dialogs->dialogHandlers.push_back([cash](QDialog& d) {
            auto& pay = dynamic_cast<TAForm14&>(d);
            if (cash) {
                pay.Edit_Nal->setText(*cash);
            } else {
                pay.Button_Elektr->click();
            }
            pay.Button_Opl->click();
            return d.result();
        });
    }

    QString queue, out;
};

// A worker box that shows the logged-in waiter counts although it is
// disabled: the service check, the bill and the payment take that waiter, as
// well when the waiter was entered in this very run of the program.
TEST_F(FirstDay, TheLoggedInWaiterCountsForTheTicketsTheBillAndThePayment) {
    for (bool enteredNow : {false, true}) {
        SCOPED_TRACE(enteredNow ? "entered in the settings of this run" : "entered before");
        RecordingPrintSink sink; // every printer name prints
        SetPrintSink(&sink);
        WriteRestaurant(!enteredNow, false);
        Start();
        if (enteredNow)
            EnterStaffInTheSettings();
        LogIn(QStringLiteral("111"));
        QComboBox* worker = find<QComboBox>("OfficeComboBoxOB");
        ASSERT_NE(worker, nullptr);
        EXPECT_FALSE(worker->isEnabled());
        EXPECT_EQ(worker->currentText().trimmed(), QStringLiteral("Анна"));
        TheHallWidgets()->TableButtonsN[2]->click();
        OrderDish(0);
        click("ButtonLabel_ZakKuh");
        click("ButtonLabel_Chek");
        EXPECT_TRUE(TheModel().CurZakaz->BPChek);
        click("ButtonLabel_Oplat");
        EXPECT_FALSE(messages().join(u'\n').contains(QStringLiteral("Укажите работника")))
            << messages().join(u'\n').toStdString();
        ASSERT_EQ(TheModel().ListKas.size(), 1u) << messages().join(u'\n').toStdString();
        EXPECT_EQ(TheModel().ListKas[0]->Naim_OB.trimmed(), QStringLiteral("Анна"));
        ASSERT_GE(sink.jobs.size(), 2u); // the kitchen ticket and the bill, at least
        EXPECT_EQ(sink.jobs[0].job.printerName, TheSettings().PrinterK);
        Close();
        SetPrintSink(nullptr);
        dialogs->messages.clear();
        QDir(dir.path()).removeRecursively(); // the next run is a new restaurant
        ASSERT_TRUE(QDir().mkpath(dir.path()));
    }
}

TEST_F(FirstDay, ANewRestaurantTakesItsFirstDayAndFindsItAfterARestart) {
    KAVIO_REQUIRE_CUPS_SERVER(queue.isEmpty() || out.isEmpty());
    WriteRestaurant();
    QFile::remove(out);
    Start();
    EnterStaffInTheSettings();

    // The waiter entered a minute ago logs in and has the worker box.
    LogIn(QStringLiteral("111"));
    ASSERT_FALSE(TheDialogExchange().ZakazLocked) << messages().join(u'\n').toStdString();
    QComboBox* worker = find<QComboBox>("OfficeComboBoxOB");
    ASSERT_NE(worker, nullptr);
    EXPECT_EQ(worker->currentText().trimmed(), QStringLiteral("Анна"));

    TheHallWidgets()->TableButtonsN[4]->click();
    ASSERT_EQ(TheModel().CurStol, 4);
    OrderDish(0);
    OrderDish(0);
    OrderDish(1);
    ASSERT_EQ(TheModel().CurZakaz->PLStol.size(), 2u);

    // The kitchen ticket and the bill on the queue.
    click("ButtonLabel_ZakKuh");
    EXPECT_FALSE(messages().join(u'\n').contains(QStringLiteral("Укажите работника")));
    QString text = printed();
    EXPECT_TRUE(text.contains(QStringLiteral("Борщ"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("1899")));
    for (const auto& line : TheModel().CurZakaz->PLStol)
        EXPECT_DOUBLE_EQ(line->BilPet, line->Kol);
    click("ButtonLabel_Chek");
    EXPECT_FALSE(messages().join(u'\n').contains(QStringLiteral("Укажите работника")));
    text = printed();
    EXPECT_TRUE(text.contains(QStringLiteral("Ромашка"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("620"))) << text.toStdString();

    // Cash with change: 1000 for 620.
    AnswerPayment(QStringLiteral("1000"));
    click("ButtonLabel_Oplat");
    ASSERT_EQ(TheModel().ListKas.size(), 1u) << messages().join(u'\n').toStdString();
    EXPECT_DOUBLE_EQ(TheModel().ListKas[0]->Sum_Itg, 620);
    EXPECT_DOUBLE_EQ(TheModel().ListKas[0]->Nalich, 1000);
    EXPECT_DOUBLE_EQ(TheModel().ListKas[0]->Sdacha, 380);
    QFile::remove(out);

    // A second table pays by card through the terminal.
    TheHallWidgets()->TableButtonsN[5]->click();
    OrderDish(1);
    AnswerPayment(std::nullopt);
    click("ButtonLabel_Oplat");
    ASSERT_EQ(TheModel().ListKas.size(), 2u) << messages().join(u'\n').toStdString();
    EXPECT_DOUBLE_EQ(TheModel().ListKas[1]->Sum_Itg, 120);
    EXPECT_DOUBLE_EQ(TheModel().ListKas[1]->Nalich, 0);
    QFile::remove(out);

    // The guest of table 4 gives his Морс back: the return from the hall,
    // refunded in cash through the payment dialog.
    const qint32 cashCheck = TheModel().ListKas[0]->NChek;
    dialogs->dialogHandlers.push_back([cashCheck](QDialog& d) {
        auto& returns = dynamic_cast<TAForm51&>(d);
        returns.Edit_NChek->setText(QString::number(cashCheck));
        returns.Button_PokZakaz->click();
        // Below stays what goes back: the Борщ line leaves the list.
        returns.ListView_Tov->setCurrentItem(returns.ListView_Tov->topLevelItem(0));
        returns.UdalKolVTM->trigger();
        returns.Button_OformVozv->click();
        return d.result();
    });
    AnswerPayment(QStringLiteral("120"));
    TheHallWidgets()->TableButtonsN[4]->click();
    trigger("VozvrBl_Of");
    EXPECT_DOUBLE_EQ(TheModel().ListKas[0]->Sum_Itg, 500) << messages().join(u'\n').toStdString();
    QFile::remove(out);

    // Cash in and out, the count (X) and the close of the day at the cash desk.
    form->ToolBarEx1Items[3]->trigger();
    ASSERT_EQ(form->PageControl1->currentIndex(), int(TAForm1::PageCashDesk));
    dialogs->inputs.push_back(QStringLiteral("500"));
    click("Vnesen_DenegSredstv");
    dialogs->inputs.push_back(QStringLiteral("100"));
    click("Izyat_DenegSredstv");
    ASSERT_EQ(TheModel().ListKas.size(), 4u) << messages().join(u'\n').toStdString();
    EXPECT_DOUBLE_EQ(TheModel().ListKas[2]->Nalich, 500);
    EXPECT_DOUBLE_EQ(TheModel().ListKas[3]->Nalich, -100);
    QFile::remove(out);
    dialogs->messages.clear();
    click("Podsc_Kass");
    // 620 - 120 + 120 of checks, 500 in, 100 out.
    EXPECT_TRUE(messages().join(u'\n').contains(QStringLiteral("1020.00"))) << messages().join(u'\n').toStdString();

    dialogs->dialogHandlers.push_back([](QDialog& d) {
        auto& close = dynamic_cast<TAForm13&>(d);
        close.Edit1->setText(QStringLiteral("Анна"));
        close.Button_OK->click();
        return d.result();
    });
    click("Zakrit_Kassa");
    EXPECT_TRUE(TheModel().ListKas.empty()) << messages().join(u'\n').toStdString();
    ASSERT_EQ(TheModel().ListZDen.size(), 1u);
    Close();

    // The next morning: the day's checks are in the history.
    Start();
    EXPECT_TRUE(TheModel().ListKas.empty());
    EXPECT_EQ(TheModel().ListZDen.size(), 1u);
    std::vector<double> checks;
    for (const auto& k : TheModel().ListKasIstr)
        if (k->NStol >= 0)
            checks.push_back(k->Sum_Itg);
    EXPECT_EQ(checks, (std::vector<double>{500, 120}));
    for (const auto& table : TheModel().ListStolK)
        for (const auto& o : table->PLStol)
            EXPECT_TRUE(o->PLStol.empty());
    Close();
}

} // namespace
