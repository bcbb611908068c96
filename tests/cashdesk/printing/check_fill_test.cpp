// Filling and printing the client check and the delivery check from an
// order: every variable, the rows of the line data set, the objects shown
// and hidden, the service-charge kinds, the printers with their copies, the
// pause, and what happens without copies, in report mode and with a printer
// that is not there.
#include "printing_fixture.h"

#include "cashdesk/cash/cash_movements.h"
#include "shell/lang/lang.h"
#include "shell/lang/program_texts.h"

#include <QFile>

TEST_F(PrintingTest, ClientCheckFromAFullOrder) {
    AListStol& order = FullOrder();
    Report& r = TheReportComponents().frxReport_ChekZal;
    const double total = FillCheckReport(order, r, true, false, QString());

    // Gross 751, net after 10 % (wine excepted) 715.90; service 10 % of the
    // gross less tea (take-away) and wine (no discount): 30.10; less the advance.
    EXPECT_DOUBLE_EQ(total, 646);
    const std::pair<const char*, const char*> vars[] = {
        {"SumKolBl", "4"},
        {"Name_Zavd", "Кафе «Ромашка»"},
        {"Nstol", "5"},
        {"Vrem_sozd_zakaz", "05.03.2026 12:30:15"},
        {"TipSchet", "Счёт №"},
        {"Nchet", "17"},
        {"times", "13:45"},
        {"datas", "05 марта 2026 года"},
        {"NumKlient", "3"},
        {"dolznost", "Официант"},
        {"rabotnik", "Анна"},
        {"summa1", "751.00 руб."},
        {"procent", "10"},
        {"summa2", "35.10 руб."},
        {"KodDK", "12345"},
        {"summaA", "100.00 (0.00) руб."},
        {"proc_obsluz", "4"},
        {"obsluz", "30.10 руб."},
        {"Nal", "1000.00 руб."},
        {"Sdacha", "50.00 руб."},
        {"shtrih_kod", "Анна 646.00"},
        {"obschay_cena", "646.00 руб."},
        {"poslednya_nadpis", "Приятного аппетита"},
        {"FIODostav", ""},
    };
    for (const auto& [name, value] : vars)
        EXPECT_EQ(Var(r, name), Q(value)) << name;

    // The line data set: fields without case, empty past the end or for an unknown field.
    ReportDataSet& ds = TheReportComponents().frxUserDataSet_Chek;
    EXPECT_EQ(ds.RangeEndCount, 3);
    ds.RecNo = 1;
    EXPECT_EQ(frxUserDataSet_ChekGetValue(QStringLiteral("NAM_BLUDO")), QStringLiteral("Чай"));
    EXPECT_EQ(frxUserDataSet_ChekGetValue(QStringLiteral("porc_bludo")), QStringLiteral("200"));
    EXPECT_EQ(frxUserDataSet_ChekGetValue(QStringLiteral("kol_bludo")), QStringLiteral("1"));
    EXPECT_EQ(frxUserDataSet_ChekGetValue(QStringLiteral("modif")), QStringLiteral("\rПодано  На вынос"));
    EXPECT_EQ(frxUserDataSet_ChekGetValue(QStringLiteral("nosuch")), QString());
    ds.RecNo = 3;
    EXPECT_EQ(frxUserDataSet_ChekGetValue(QStringLiteral("nam_bludo")), QString());

    // Printed on both check printers with the copies, named "Чек", then the pause.
    ASSERT_EQ(sink.jobs.size(), 2u);
    EXPECT_EQ(sink.jobs[0].job.printerName, QStringLiteral("Check-1"));
    EXPECT_EQ(sink.jobs[1].job.printerName, QStringLiteral("Check-2"));
    for (const auto& job : sink.jobs) {
        EXPECT_EQ(job.job.copies, 2);
        EXPECT_EQ(job.job.reportName, QStringLiteral("Чек"));
        EXPECT_FALSE(job.job.showDialog);
        EXPECT_EQ(job.pages, 1);
    }
    EXPECT_EQ(clock.sleeps(), std::vector<int>{200});
    EXPECT_TRUE(order.BPChek && order.BPChekR);

    const QStringList texts = sink.jobs[0].textList();
    for (const char* t : {"Кафе «Ромашка»", "Столик № 5 - Посетителей 3", "Счёт № 17", "13:45  05 марта 2026 года",
                          "Официант: Анна", "Суп, 300 гр\nбез лука", "Чай, 200 мл\nПодано  На вынос", "301.00",
                          "Сумма  751.00 руб.", "Дисконтная карта:  12345", "Скидка (10%)  35.10 руб.",
                          "Обслуживание (4%)  30.10 руб.", "Аванс / Бонус  100.00 (0.00) руб.", "К оплате  646.00 руб.",
                          "Наличные  1000.00 руб.", "Сдача  50.00 руб.", "Приятного аппетита"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
    // The endless page: one page, as tall as its content.
    const auto& page = sink.jobs[0].report.pages[0];
    EXPECT_EQ(page.width, 80); // an 80 mm roll
    EXPECT_GT(page.height, 80);
    EXPECT_LT(page.height, 140);
}

// In an English interface the built-in client check speaks English all
// through: its captions are the UI language's lines, as its date and worker
// already are. A user's own template keeps its texts.
TEST_F(PrintingTest, TheBuiltInCheckTakesItsCaptionsFromTheUiLanguage) {
    TheSettings().LangIndex = 1;
    ApplyLanguage();
    const QStringList en = BuiltInLangTable(1);
    AListStol& order = FullOrder();
    Report& r = TheReportComponents().frxReport_ChekZal;
    FillCheckReport(order, r, true, false, QString());
    ASSERT_FALSE(sink.jobs.empty());
    const QStringList texts = sink.jobs[0].textList();
    const QString joined = texts.join(u'|');
    for (const QString& t : {en[59] + " 5 - " + en[154] + " 3", en[60] + " 17", en[44], en[45], en[46],
                             en[47] + "  751.00 руб.", en[1201] + "  646.00 руб.", en[855] + "  1000.00 руб.",
                             en[976] + "  50.00 руб.", en[61] + " (10%)  35.10 руб."})
        EXPECT_TRUE(texts.contains(t)) << t.toStdString() << " in " << joined.toStdString();
    for (const char* russian : {"Столик", "Посетител", "Счёт", "Наименование", "Кол", "Цена", "Сумма", "Скидка",
                                "Обслуживание", "Аванс", "К оплате", "Наличные", "Сдача", "Дисконтная"})
        EXPECT_FALSE(joined.contains(QString::fromUtf8(russian))) << russian;

    // A template of the user's own is printed as it stands.
    QFile f(dir.filePath(QStringLiteral("own.fr3")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<kavio-report version=\"1\"><page height=\"0\"><band kind=\"header\" name=\"H\" height=\"5\">"
            "<memo name=\"X\" width=\"50\">Столик № [Nstol]</memo></band></page></kavio-report>");
    f.close();
    r.loadFromFile(f.fileName());
    sink.jobs.clear();
    FillCheckReport(order, r, true, false, QString());
    ASSERT_FALSE(sink.jobs.empty());
    EXPECT_EQ(sink.jobs[0].textList(), QStringList{QStringLiteral("Столик № 5")});
}

TEST_F(PrintingTest, HiddenFooterLinesCloseUpAndLongChecksStayOnOnePage) {
    AListStol& full = FullOrder();
    Report& r = TheReportComponents().frxReport_ChekZal;
    FillCheckReport(full, r, true, false);
    auto gap = [&](const RecordingPrintSink::Job& job) {
        return job.item(QStringLiteral("Memo17"))->pos.y() - job.item(QStringLiteral("Memo13"))->pos.y();
    };
    const double fullGap = gap(sink.jobs[0]);

    // A plain order: no discount, card, advance, service, cash or change.
    TheSettings().NadbObsluz = false;
    TheSettings().IspSposOpl = false;
    AListStol& plain = full;
    plain.Skidka = 0;
    plain.Kod.clear();
    plain.Avans = plain.Nalich = plain.Sdacha = 0;
    plain.PLStol.erase(plain.PLStol.begin() + 1, plain.PLStol.end());
    for (int i = 0; i < 60; ++i)
        AddLine(plain, "Пирожок", 1, 35, 80, "гр");
    sink.jobs.clear();
    const double total = FillCheckReport(plain, r, true, false);
    EXPECT_DOUBLE_EQ(total, 301 + 60 * 35);
    const auto& job = sink.jobs[0];
    for (const char* hidden : {"Memo18", "Memo19", "Memo23", "Memo9", "Memo16", "Memo24"})
        EXPECT_EQ(job.item(QString::fromLatin1(hidden)), nullptr) << hidden;
    // The four hidden lines between the sum and the total leave no gap.
    EXPECT_NEAR(fullGap - gap(job), 4 * 4.5, 0.01);
    EXPECT_EQ(job.pages, 1);
    EXPECT_GT(job.report.pages[0].height, 297); // longer than A4, still one check
    EXPECT_EQ(Var(r, "proc_obsluz"), Q(""));
}

struct ServiceCase {
    const char* what;
    quint8 nadbRub;
    bool metdRashObs;
    bool waiterOnly;
    quint8 role;
    bool changedByHand;
    double expected;
    const char* percent;
};

TEST_F(PrintingTest, ServiceChargeKinds) {
    // Gross 751, net 715.90, lines without service 450 (tea and wine); 3 guests.
    const ServiceCase cases[] = {
        {"fixed amount", 0, true, false, 2, false, 10, "1"},
        {"percent of the gross", 1, true, false, 2, false, 30.1, "4"},
        {"percent of the net", 1, false, false, 2, false, 26.59, "4"},
        {"per guest", 2, true, false, 2, false, 30, "4"},
        {"changed by hand", 1, true, false, 2, true, 77, "10"},
        {"waiter only, a bartender's order", 1, true, true, 1, true, 0, "0"},
        {"waiter only, a waiter's order", 1, true, true, 2, false, 30.1, "4"},
    };
    for (const ServiceCase& c : cases) {
        SetUp();
        AListStol& o = FullOrder();
        TheSettings().NadbRub = c.nadbRub;
        TheSettings().MetdRashObs = c.metdRashObs;
        TheSettings().IspObsluzOf = c.waiterOnly;
        o.Otvets = c.role;
        o.IzmObsl = c.changedByHand;
        o.Obsluz = 77;
        Report& r = TheReportComponents().frxReport_ChekZal;
        const double total = FillCheckReport(o, r, true, false);
        EXPECT_NEAR(total, 715.9 + c.expected - 100, 1e-9) << c.what;
        EXPECT_EQ(Var(r, "proc_obsluz"), Q(c.percent)) << c.what;
        EXPECT_EQ(r.findObject(QStringLiteral("Memo9"))->visible, c.expected >= 0.01) << c.what;
        TearDown();
    }
}

TEST_F(PrintingTest, NoCopiesReportModeAndEmptyOrders) {
    AListStol& o = FullOrder();
    Report& r = TheReportComponents().frxReport_ChekZal;
    TheSettings().KolCopChek = 0;
    EXPECT_EQ(FillCheckReport(o, r, true, false), 0);
    EXPECT_TRUE(sink.jobs.empty());
    EXPECT_FALSE(o.BPChek);
    EXPECT_FALSE(r.hasVariable(QStringLiteral("obschay_cena")));

    // Report mode, forced: the table comes from IDKL, the service charge is
    // the order's own, nothing is printed.
    o.IDKL = 7;
    o.Obsluz = 12.5;
    EXPECT_DOUBLE_EQ(FillCheckReport(o, r, false, true), 715.9 + 12.5 - 100);
    EXPECT_EQ(Var(r, "Nstol"), Q("8"));
    EXPECT_EQ(TheReportComponents().frxUserDataSet_Chek.RangeEndCount, 3);
    EXPECT_TRUE(sink.jobs.empty());
    EXPECT_TRUE(clock.sleeps().empty());

    // An order without lines: no rows, "0" dishes, minus the advance (rounded
    // as its positive amount: 12.345 is stored just above it).
    TheSettings().KolCopChek = 1;
    o.PLStol.clear();
    o.Avans = 12.345;
    EXPECT_DOUBLE_EQ(FillCheckReport(o, r, true, false, QStringLiteral("Отложенный счёт №")), -12.35);
    EXPECT_EQ(Var(r, "SumKolBl"), Q("0"));
    EXPECT_EQ(Var(r, "TipSchet"), Q("Отложенный счёт №"));
    EXPECT_EQ(TheReportComponents().frxUserDataSet_Chek.RangeEndCount, 0);
    ASSERT_EQ(sink.jobs.size(), 2u);
    EXPECT_FALSE(sink.jobs[0].textList().contains(QStringLiteral("Суп, 300 гр\nбез лука")));
}

TEST_F(PrintingTest, AMissingPrinterRaisesAfterTheOtherPrinted) {
    AListStol& o = FullOrder();
    TheSettings().PrinterOb = QStringLiteral("Gone");
    try {
        FillCheckReport(o, TheReportComponents().frxReport_ChekZal, true, false);
        ADD_FAILURE() << "no error for a missing printer";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Gone")));
    }
    ASSERT_EQ(sink.jobs.size(), 1u);
    EXPECT_EQ(sink.jobs[0].job.printerName, QStringLiteral("Check-2"));
    EXPECT_EQ(clock.sleeps(), std::vector<int>{200});
    EXPECT_TRUE(o.BPChek);
}

// No first check printer set: the other printer still prints, then the
// staff are told in the program's own words which printer is missing.
TEST_F(PrintingTest, ACheckPrinterNotSetIsToldInTheProgramsWords) {
    AListStol& o = FullOrder();
    TheSettings().PrinterOb.clear();
    try {
        FillCheckReport(o, TheReportComponents().frxReport_ChekZal, true, false);
        ADD_FAILURE() << "no error for a printer not set";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.message(), ProgramText(ProgramTextId::TicketNoPrinter).arg(UiLine(165)));
    }
    ASSERT_EQ(sink.jobs.size(), 1u);
    EXPECT_EQ(sink.jobs[0].job.printerName, QStringLiteral("Check-2"));
}

TEST_F(PrintingTest, TemplateWithoutTheNamedObjectsStillFills) {
    QFile f(dir.filePath(QStringLiteral("bare.fr3")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<kavio-report version=\"1\"><page height=\"0\"><band kind=\"master-data\" name=\"MD\" height=\"5\" "
            "dataset=\"frxUserDataSet_Chek\"><memo name=\"X\" width=\"50\">[frxUserDataSet_Chek.\"nam_bludo\"] "
            "[obschay_cena]</memo></band></page></kavio-report>");
    f.close();
    Report& r = TheReportComponents().frxReport_ChekZal;
    r.loadFromFile(f.fileName());
    AListStol& o = FullOrder();
    EXPECT_DOUBLE_EQ(FillCheckReport(o, r, true, false), 646);
    EXPECT_EQ(sink.jobs[0].textList(), (QStringList{"Суп 646.00 руб.", "Чай 646.00 руб.", "Вино 646.00 руб."}));
}

TEST_F(PrintingTest, DeliveryCheck) {
    AListStol& o = FullOrder();
    o.ID_Dost = 5;
    auto d = std::make_unique<AListDost>();
    d->ID = 5;
    d->ID_KL = 9;
    d->SpDost = QStringLiteral("Наличными курьеру");
    d->Prim = QStringLiteral("Домофон 12");
    TheModel().ListDost.push_back(std::move(d));
    auto k = std::make_unique<AListDostKl>();
    k->ID = 9;
    k->Tel = QStringLiteral("+7 900 123-45-67");
    k->FIO = QStringLiteral("Петров Пётр");
    k->Adr = QStringLiteral("ул. Садовая, 5, кв. 7");
    TheModel().ListDostKl.push_back(std::move(k));
    TheSettings().KolCopChek = 0; // the delivery check is forced
    TheSettings().COb2 = false;
    Report& r = TheReportComponents().frxReport_ChekDost;
    EXPECT_DOUBLE_EQ(FillCheckReport(o, r, true, true), 646);
    EXPECT_EQ(Var(r, "SpDost"), Q("Наличными курьеру"));
    ASSERT_EQ(sink.jobs.size(), 1u);
    const QStringList t = sink.jobs[0].textList();
    for (const char* s : {"Курьер: Анна", "Петров Пётр", "ул. Садовая, 5, кв. 7", "+7 900 123-45-67", "Домофон 12"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
    for (const QString& s : t)
        EXPECT_FALSE(s.startsWith(QStringLiteral("Столик"))) << s.toStdString();

    // Without a worker neither check prints a worker line ("Курьер:", ":").
    o.Naim_OB.clear();
    for (Report* check : {&TheReportComponents().frxReport_ChekDost, &TheReportComponents().frxReport_ChekZal}) {
        sink.jobs.clear();
        FillCheckReport(o, *check, true, true);
        ASSERT_EQ(sink.jobs.size(), 1u);
        EXPECT_EQ(sink.jobs[0].item(QStringLiteral("Memo5")), nullptr) << check->componentName().toStdString();
        for (const QString& s : sink.jobs[0].textList())
            EXPECT_FALSE(s.trimmed() == u":" || s.trimmed() == u"Курьер:") << s.toStdString();
    }
}

TEST_F(PrintingTest, ChecksExportToPdf) {
    // The client and the delivery check as PDF files, one endless page each
    // (KAVIO_REPORT_PICTURES keeps them for looking at).
    const QString keep = qEnvironmentVariable("KAVIO_REPORT_PICTURES");
    const QString folder = keep.isEmpty() ? dir.path() : keep;
    AListStol& o = FullOrder();
    TheSettings().COb2 = false;
    FillCheckReport(o, TheReportComponents().frxReport_ChekZal, true, false);
    ExportPdf(TheReportComponents().frxReport_ChekZal.prepared(), folder + QStringLiteral("/client_check.pdf"));
    o.ID_Dost = 1;
    TheModel().ListDost.push_back(std::make_unique<AListDost>(
        AListDost{1, 2, QStringLiteral("Картой курьеру"), QStringLiteral("Позвонить за 10 минут")}));
    TheModel().ListDostKl.push_back(std::make_unique<AListDostKl>(AListDostKl{2, QStringLiteral("+7 900 000-00-01"),
                                                                              QStringLiteral("Иванова Мария"),
                                                                              QStringLiteral("пр. Мира, 10, кв. 3")}));
    FillCheckReport(o, TheReportComponents().frxReport_ChekDost, true, false);
    ExportPdf(TheReportComponents().frxReport_ChekDost.prepared(), folder + QStringLiteral("/delivery_check.pdf"));
    for (const char* name : {"/client_check.pdf", "/delivery_check.pdf"}) {
        QFile f(folder + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        const QByteArray pdf = f.readAll();
        EXPECT_TRUE(pdf.startsWith("%PDF")) << name;
        EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 1) << name;
    }
}

TEST_F(PrintingTest, AnUnknownCreationTimeIsLeftOffTheCheck) {
    // A check template that shows when the order was made: an order whose
    // creation time is not known prints no zero date.
    QFile f(dir.filePath(QStringLiteral("created.fr3")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<kavio-report version=\"1\"><page height=\"0\"><band kind=\"report-title\" name=\"T\" height=\"5\">"
            "<memo name=\"X\" width=\"50\">[Nchet] [Vrem_sozd_zakaz]</memo></band></page></kavio-report>");
    f.close();
    Report& r = TheReportComponents().frxReport_ChekZal;
    r.loadFromFile(f.fileName());
    AListStol& o = FullOrder();
    o.DAT_SOZD = 0;
    FillCheckReport(o, r, true, false);
    EXPECT_EQ(Var(r, "Vrem_sozd_zakaz"), Q(""));
    ASSERT_FALSE(sink.jobs.empty());
    for (const QString& text : sink.jobs[0].textList())
        EXPECT_FALSE(text.contains(QStringLiteral("1899"))) << text.toStdString();
}

// A check leaves nothing of its own to the next print on the same layout: a
// check paid without cash shows no cash of the check before it (a template
// may print [Nal] anywhere), and the cash voucher after a check without a
// worker still prints its "Администратор: Администратор" line.
TEST_F(PrintingTest, TheNextPrintKeepsNothingOfTheCheckBefore) {
    AListStol& order = FullOrder();
    Report& r = TheReportComponents().frxReport_ChekZal;
    FillCheckReport(order, r, true, false, QString());
    ASSERT_EQ(Var(r, "Nal"), Q("1000.00 руб."));

    order.Nalich = 0;
    order.Sdacha = 0;
    order.Naim_OB.clear();
    sink.jobs.clear();
    FillCheckReport(order, r, true, false, QString());
    EXPECT_EQ(Var(r, "Nal"), Q(""));
    ASSERT_FALSE(sink.jobs.empty());
    EXPECT_EQ(sink.jobs[0].item(QStringLiteral("Memo5")), nullptr);

    sink.jobs.clear();
    AListKas* deposit = nullptr;
    BuildCashSlipRecord(GetLangLine(1062), deposit, 500);
    PrintCashSlip(*deposit);
    ASSERT_FALSE(sink.jobs.empty());
    const QString admin = GetLangLine(78);
    ASSERT_FALSE(admin.isEmpty());
    EXPECT_TRUE(sink.jobs[0].textList().contains(admin + QStringLiteral(": ") + admin))
        << sink.jobs[0].textList().join(u'|').toStdString();
}
