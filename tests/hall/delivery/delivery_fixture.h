/*
 * Sets up hall tests for delivery. The fixture swaps the hall's report service for a recorder,
 * switches delivery on and builds the table buttons. Helpers add order lines and customers, and
 * queue an answer for the next delivery dialog. RecordingHallReports lets tests see which
 * deliveries were printed and which totals reached the report, while failPrint and loadOk steer
 * its answers. TearDown restores the report service found at SetUp, so that pointer must be read
 * before InstallHallReports replaces it.
 */
#pragma once
// The hall with delivery on, a check printer of the test's own and helpers
// for orders and customers.
#include "core/model/records_ops.h"
#include "hall/delivery/delivery_dialog.h"
#include "hall/delivery/delivery_orders.h"
#include "hall/hall_test_base.h"
#include "hall/tables/table_buttons.h"
#include "shell/services.h"

#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <stdexcept>

// GoogleTest picks up this overload to print QString values in failure messages, as quoted UTF-8
// text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// The cash desk's printing as the test wants it: it records and answers.
struct RecordingHallReports : HallReports {
    // The delivery ID is recorded before the possible throw, so a failed print still appears in
    // printed. Every successful print returns the same 123.45.
    double printDeliveryCheck(AListStol& order) override {
        printed.push_back(order.ID_Dost);
        if (failPrint)
            throw std::runtime_error("printer offline");
        return 123.45;
    }
    void showDeliveryReport(double total, double advances, double cash, bool splitPay) override {
        // The split flag is stored as 1.0 or 0.0 so one report fits a four-value array that tests
        // compare whole.
        reports.push_back({total, advances, cash, splitPay ? 1.0 : 0.0});
    }
    bool useGuestCheckTemplate(const QString& path) override {
        templates << path;
        return loadOk;
    }
    std::vector<qint32> printed;
    std::vector<std::array<double, 4>> reports;
    QStringList templates;
    bool failPrint = false;
    bool loadOk = true;
};

// A line of one portion at `cena` at the end of the order.
inline void AddOrderLine(AListStol& order, const QString& name, double cena) {
    auto line = std::make_unique<AListStolB>();
    // InitOrderLine sets the defaults first. The fields set after it override them, with both name
    // fields holding the same text.
    InitOrderLine(*line);
    line->ID = 1;
    line->Naim = line->Naim_nBl = name;
    line->Cena = cena;
    order.PLStol.push_back(std::move(line));
}

// The next delivery dialog gets these boxes and "Применить".
inline void AnswerDeliveryDialog(ScriptedDialogService& dialogs, const DeliveryEntry& e) {
    // The entry is captured by value, so the handler outlives the caller's DeliveryEntry. The
    // reference dynamic_cast throws std::bad_cast if the next dialog shown is not a TAForm15.
    dialogs.dialogHandlers.push_back([e](QDialog& d) {
        auto& f = dynamic_cast<TAForm15&>(d);
        f.Edit_Tel->setText(e.tel);
        f.Edit_FIO->setText(e.fio);
        f.Edit_Adr->setText(e.adr);
        f.Edit_SpDost->setText(e.way);
        f.Edit_Prim->setText(e.note);
        f.Button_OKClick();
        return f.result();
    });
}

class DeliveryFixture : public HallTestBase {
protected:
    void SetUp() override {
        ResetHall({{297, "Примечание"}, {858, "Доставка"}});
        BuildForm(800, 670);
        // The service in place is saved before the recorder is installed, so TearDown can put it
        // back.
        previous = HallReportsService();
        InstallHallReports(&reports);
        // Delivery and table settings are in place before CreateTableButtons runs last, since the
        // tests then index the tables and their buttons.
        TheSettings().IspDostavka = true;
        TheSettings().WorkMode = 1;
        TheSettings().KolStolik = 10;
        CreateTableButtons();
    }
    void TearDown() override {
        InstallHallReports(previous);
        HallTestBase::TearDown();
    }

    // Indexes without bounds checks, so callers keep to tables and orders that exist after SetUp.
    AListStolK& table(int i) { return *TheModel().ListStolK[size_t(i)]; }
    AListStol& order(int t, int o) { return *table(t).PLStol[size_t(o)]; }
    void addLine(int t, int o, const QString& name, double cena) { AddOrderLine(order(t, o), name, cena); }
    AListDostKl& customer(qint32 id, const QString& tel, const QString& fio, const QString& adr) {
        auto k = std::make_unique<AListDostKl>();
        k->ID = id;
        k->Tel = tel;
        k->FIO = fio;
        k->Adr = adr;
        TheModel().ListDostKl.push_back(std::move(k));
        // The reference points at the object owned by the list's unique_ptr. It stays valid until
        // that entry is removed or the list is cleared.
        return *TheModel().ListDostKl.back();
    }
    void answerDialog(const DeliveryEntry& e) { AnswerDeliveryDialog(*dialogs, e); }

    RecordingHallReports reports;
    HallReports* previous = nullptr;
};
