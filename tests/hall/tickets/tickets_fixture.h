/*
 * Routes the hall's printing to a recording sink that knows seven printers, four of them assigned
 * by role through the settings, and makes order 0 of table 2 current with check number 17. Tests
 * add order lines with dish() and stations with station(), run the ticket printing, then call
 * tickets() to read each recorded job back as its printer, its report name as the title, and
 * "name=quantity" rows taken from the layout's Memo10 and Memo11 texts. tickets() remembers how
 * far it has read, so consecutive calls split the jobs into batches.
 */
#pragma once
// The hall with a recording print sink: printers Kitchen, Kitchen-2, Bar,
// Bar-2, Waiter, Cashier and Pizza; this workstation at 192.168.1.1; the
// current order is order 0 of table 2. Tickets come back as the printer,
// the title and the rows "name=quantity" of the built-in ticket layout.
#include "hall/tables/hall_fixture.h"

#include "core/base/clock.h"

#include "core/base/paths.h"
#include "hall/tickets/kitchen_tickets.h"
#include "hall/tickets/ticket_report.h"
#include "platform/report/report_print.h"

#include <QTemporaryDir>

// Equality ignores copies, so an expected ticket built with the default of one copy matches a job
// that printed any number of copies.
struct PrintedTicket {
    QString printer;
    QString title;
    QStringList rows;
    int copies = 1;
    bool operator==(const PrintedTicket& o) const { return printer == o.printer && title == o.title && rows == o.rows; }
};

// Lets gtest print both sides of a failed comparison, with the rows joined by commas.
inline std::ostream& operator<<(std::ostream& os, const PrintedTicket& t) {
    return os << "{" << t.printer.toStdString() << " | " << t.title.toStdString() << " | "
              << t.rows.join(u',').toStdString() << "}";
}

class TicketsFixture : public HallFixture {
protected:
    void SetUp() override {
        HallFixture::SetUp();
        // The titles and the row notes the tests expect come from this table, such as the text
        // under a dish whose Prim is set. Any other id gets a default-constructed QString.
        SetUiLineProvider([](int n) -> QString {
            switch (n) {
            case 64: return QStringLiteral("Чек для кухни");
            case 828: return QStringLiteral("Чек для Бармена");
            case 829: return QStringLiteral("Чек для Официанта");
            case 845: return QStringLiteral("Чек для кассира");
            case 827: return QStringLiteral("Отказ от блюда");
            case 94: return QStringLiteral("Укажите работника");
            case 96: return QStringLiteral("Укажите количество клиентов");
            case 298: return QStringLiteral("Попозже");
            case 299: return QStringLiteral("На вынос");
            case 1082: return QStringLiteral("Подано");
            default: return {};
            }
        });
        SetExeDir(dir.path());
        DestroyTicketReport();
        // Pizza is named by no printer setting below, so it can be reached only through a station
        // added with station().
        sink.printers = {"Kitchen", "Kitchen-2", "Bar", "Bar-2", "Waiter", "Cashier", "Pizza"};
        SetPrintSink(&sink);
        SetOwnAddresses([] { return QStringList{QStringLiteral("192.168.1.1")}; });
        TheSettings().KolStolik = 4;
        TheSettings().PrinterK = "Kitchen";
        TheSettings().PrinterK2 = "Kitchen-2";
        TheSettings().PrinterB = "Bar";
        TheSettings().PrinterB2 = "Bar-2";
        TheSettings().PrinterOf = "Waiter";
        TheSettings().PrinterKs = "Cashier";
        TheSettings().KolCopChek = 1;
        TheModel().CurStol = 2;
        TheModel().CurZak = 0;
        order(2, 0).NChek = 17;
    }
    // The sink is a fixture member, so it is detached before the fixture is destroyed and no
    // global pointer to it is left behind.
    void TearDown() override {
        SetPrintSink(nullptr);
        ResetTicketState();
        DestroyTicketReport();
        HallFixture::TearDown();
    }

public:
    AListStolB& dish(const QString& name, double kol, int role = 0, qint32 station = 0, double printed = 0) {
        AListStolB& l = addLine(2, 0, name, kol, 100);
        // Naim differs from the name given to addLine, so a ticket that printed Naim would not
        // match the expected rows.
        l.Naim = QStringLiteral("shown ") + name; // tickets carry the base-language name
        l.Otvets = quint8(role);
        l.OtvKuh = station;
        l.BilPet = printed;
        return l;
    }
    void station(qint32 id, const QString& name, const QString& printer, const QString& tmpl = {}) {
        auto k = std::make_unique<AListKuh>();
        k->ID = id;
        k->Povar = name;
        k->Printr = printer;
        k->FilChk = tmpl;
        TheModel().ListKuh.push_back(std::move(k));
    }

    // The tickets printed since the last call.
    std::vector<PrintedTicket> tickets() {
        std::vector<PrintedTicket> out;
        // Only the jobs recorded since the previous call are read, starting at taken.
        for (size_t i = taken; i < sink.jobs.size(); ++i) {
            const auto& j = sink.jobs[i];
            PrintedTicket t{j.job.printerName, j.job.reportName, {}, j.job.copies};
            QString name;
            // Each Memo10 sets the pending dish name, and each Memo11 after it adds one row with
            // that name. For example, Memo10 "Борщ" followed by Memo11 "2" gives "Борщ=2", so a
            // Memo11 seen before any Memo10 gets an empty name.
            for (const auto& item : j.texts) {
                if (item.objectName == u"Memo10")
                    name = item.text;
                if (item.objectName == u"Memo11")
                    t.rows << name + u'=' + item.text;
            }
            out.push_back(t);
        }
        taken = sink.jobs.size();
        return out;
    }

    QTemporaryDir dir;
    RecordingPrintSink sink;
    ScopedClock clock; // the pause before a ticket is recorded, not slept
    size_t taken = 0;
};
