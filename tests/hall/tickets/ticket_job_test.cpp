// One ticket job: the built-in ticket layout with its variables and rows,
// and a job of each role that prints exactly its own rows on its own
// printer, whatever the current table and the client check's rows are.
#include "tickets_fixture.h"

#include "platform/report/report.h"
#include "platform/report/report_expression.h"
#include "shell/check_rows.h"

namespace {

AListZakPr Row(const QString& name, double kol, quint8 prim = 0) {
    AListZakPr row;
    row.FIO = name;
    row.Kol = kol;
    row.Prim = prim;
    return row;
}

} // namespace

TEST_F(TicketsFixture, TicketLayoutShowsItsVariablesAndRows) {
    // The built-in kitchen and bar ticket reads the ticket variables and the
    // line data set as the ticket printing fills them.
    TicketReportComponents& parts = TheTicketReport();
    Report& r = parts.frxReport_ChekKuh;
    for (const auto& [name, text] : LayoutCaptions())
        r.setVariable(QString::fromLatin1(name), QuoteExprString(text));
    for (const auto& [name, value] :
         std::initializer_list<std::pair<const char*, const char*>>{{"Naznach", "Чек для кухни"},
                                                                    {"Nstol", "5"},
                                                                    {"NumKlient", "2"},
                                                                    {"Prim_Stol", "у окна"},
                                                                    {"Vrem_sozd_zakaz", "05.03.2026 12:30:15"}})
        r.setVariable(QString::fromLatin1(name), QuoteExprString(QString::fromUtf8(value)));
    for (const char* dish : {"Борщ", "Плов"})
        parts.rows.push_back(Row(QString::fromUtf8(dish), 2, 1));
    parts.frxUserDataSet_Chek.RangeEndCount = 2;
    const QStringList t = [&] {
        QStringList out;
        for (const auto& i : r.Prepare().pages[0].items)
            if (i.kind == ItemKind::Text)
                out << i.text;
        return out;
    }();
    for (const char* s : {"Чек для кухни", "Столик № 5 - Посетителей 2", "у окна", "Борщ\nПопозже", "Плов\nПопозже",
                          "2", "Заказ создан: 05.03.2026 12:30:15"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
}

TEST_F(TicketsFixture, ALongEstablishmentNameIsNotDrawnOverByTheTableLine) {
    // The name takes two lines on an 80 mm ticket: the table line moves
    // down below them, whatever the length.
    Report& r = TheTicketReport().frxReport_ChekKuh;
    const QString names[] = {QStringLiteral("Кафе"),
                             QStringLiteral("Ресторан восточной и европейской кухни «Старый город» на набережной"),
                             QStringLiteral("Бар и гриль «У причала» ").repeated(3).trimmed()};
    for (const QString& name : names) {
        r.setVariable(QStringLiteral("Naznach"), QuoteExprString(QStringLiteral("Чек для бара")));
        r.setVariable(QStringLiteral("Name_Zavd"), QuoteExprString(name));
        r.setVariable(QStringLiteral("Nstol"), QuoteExprString(QStringLiteral("1")));
        r.setVariable(QStringLiteral("NumKlient"), QuoteExprString(QStringLiteral("1")));
        const auto& items = r.Prepare().pages[0].items;
        QRectF zav, table;
        for (const auto& i : items) {
            if (i.objectName == QLatin1String("Memo2"))
                zav = i.rect;
            if (i.objectName == QLatin1String("Memo3"))
                table = i.rect;
        }
        ASSERT_FALSE(zav.isNull()) << name.toStdString();
        ASSERT_FALSE(table.isNull()) << name.toStdString();
        EXPECT_LE(zav.bottom(), table.top() + 1e-6) << name.toStdString();
        if (name.size() > 60) {
            EXPECT_GT(zav.height(), 4.5) << "two lines: " << name.toStdString();
        }
    }
}

TEST_F(TicketsFixture, AJobPrintsExactlyItsRowsOnItsPrinterForEveryRole) {
    // The order's own lines, the current table and the client check's rows
    // all differ from the job: none of them may reach the ticket.
    dish("Суп", 3, 0);
    dish("Пиво", 2, 1);
    TheModel().CurStol = 1;
    TheModel().ListZakPr.push_back(std::make_unique<AListZakPr>(Row("Чек клиента", 9)));
    struct Case {
        TicketRole role;
        const char* printer;
        const char* title;
        QStringList rows;
    };
    const Case cases[] = {
        {TicketRole::Kitchen, "Kitchen", "Чек для кухни", {"Борщ=2", "Хлеб=1"}},
        {TicketRole::Bar, "Bar-2", "Чек для Бармена", {"Чай=1.500"}},
        {TicketRole::Waiter, "Waiter", "Чек для Официанта", {"Салфетки=4"}},
        {TicketRole::Cashier, "Cashier", "Чек для кассира", {"Сдача=1", "Пакет=2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printer);
        TicketJob job;
        job.table = 2;
        job.order = 0;
        job.role = c.role;
        job.printer = QString::fromLatin1(c.printer);
        job.title = QString::fromUtf8(c.title);
        for (const QString& row : c.rows)
            job.rows.push_back(Row(row.section(u'=', 0, 0), row.section(u'=', 1).toDouble()));
        EXPECT_TRUE(PrintTicketJob(job));
        const std::vector<PrintedTicket> printed = tickets();
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_EQ(printed[0], (PrintedTicket{job.printer, job.title, c.rows}));
        EXPECT_EQ(TheTicketReport().frxReport_ChekKuh.variable("Nstol"), "'3'");
        // A role ticket through the same job lists the given rows too.
        EXPECT_TRUE(PrintKitchenTicket(job, false, true));
        EXPECT_EQ(tickets(), (std::vector<PrintedTicket>{{job.printer, job.title, c.rows}}));
    }
    // Nothing was marked printed and the client check's rows stay as they were.
    for (const auto& line : order(2, 0).PLStol)
        EXPECT_EQ(line->BilPet, 0);
    ASSERT_EQ(TheModel().ListZakPr.size(), 1u);
    EXPECT_EQ(TheModel().ListZakPr[0]->FIO, "Чек клиента");
    // A job without rows prints nothing.
    TicketJob empty;
    empty.table = 2;
    empty.printer = QStringLiteral("Kitchen");
    EXPECT_FALSE(PrintTicketJob(empty));
    EXPECT_TRUE(tickets().empty());
}
