#include "hall/tickets/kitchen_tickets.h"

#include "core/base/program_state.h"
#include "core/base/clock.h"
#include "core/base/paths.h"
#include "core/db/db_common.h"
#include "core/db/order_db.h"
#include "core/log/logging.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/money.h"
#include "core/settings/settings.h"
#include "core/storage/eventlog.h"
#include "core/storage/safe_file.h"
#include "core/storage/statefile.h"
#include "core/sync/sync_tick.h"
#include "core/text/dates.h"
#include "core/text/numbers.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "hall/editing/editing_seams.h"
#include "hall/hall_layout.h"
#include "hall/hall_widgets.h"
#include "hall/tables/table_buttons.h"
#include "hall/tickets/ticket_report.h"
#include "platform/report/report.h"
#include "platform/report/report_expression.h"
#include "shell/check_rows.h"
#include "shell/lang/program_texts.h"
#include "shell/messages.h"
#include "shell/services.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QRegularExpression>

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

namespace {

std::function<QStringList()> g_addresses;
KAVIO_PROGRAM_STATE_BY(g_addresses, ResetTicketState);

struct OrderPlace {
    AListStolK* table = nullptr;
    AListStol* order = nullptr;
};

OrderPlace LocateTicketOrder(qint32 table, quint8 order) {
    OrderPlace p;
    StolBList* lines = nullptr;
    StolList* orders = nullptr;
    if (!LocateOrder(table, order, p.table, lines, p.order, orders))
        return {};
    return p;
}

const AListKuh* FindStation(qint32 id) {
    if (id <= 0)
        return nullptr;
    for (const auto& k : TheModel().ListKuh)
        if (k->ID == id)
            return k.get();
    return nullptr;
}

bool StationPrints(qint32 id) {
    const AListKuh* k = FindStation(id);
    return k && !k->Printr.trimmed().isEmpty();
}

bool FullyPrinted(const AListStolB& line) { return line.BilPet >= line.Kol; }

// A time of day 0 (30.12.1899) is no time: the order's was never set.
bool KnownTime(TDateTime t) { return t >= 1; }

QString RolePrinter(TicketRole role, bool second) {
    const Settings& s = TheSettings();
    switch (role) {
    case TicketRole::Kitchen: return second ? s.PrinterK2 : s.PrinterK;
    case TicketRole::Bar: return second ? s.PrinterB2 : s.PrinterB;
    case TicketRole::Waiter: return second ? s.PrinterOf2 : s.PrinterOf;
    case TicketRole::Cashier: return second ? s.PrinterKs2 : s.PrinterKs;
    }
    return {};
}

QString RoleTitle(TicketRole role) {
    static const int lines[] = {64, 828, 829, 845};
    return UiLine(lines[int(role)]);
}

void SetVariable(Report& report, const char* name, const QString& value) {
    try {
        report.setVariable(QString::fromLatin1(name), QuoteExprString(value));
    } catch (...) {
        // A variable the layout cannot take leaves it out; the ticket prints.
    }
}

// The line data set gives the job's rows while its ticket prints, and none
// afterwards.
class TicketRowsInForce {
public:
    TicketRowsInForce(TicketReportComponents& parts, const std::vector<AListZakPr>& rows) : parts_(parts) {
        parts_.rows = rows;
        parts_.frxUserDataSet_Chek.RangeEndCount = int(rows.size());
    }
    ~TicketRowsInForce() { parts_.rows.clear(); }
    TicketRowsInForce(const TicketRowsInForce&) = delete;
    TicketRowsInForce& operator=(const TicketRowsInForce&) = delete;

private:
    TicketReportComponents& parts_;
};

// A memo that shows the order's worker and nothing else: its post and name
// with the separators between them ("[dolznost]: [rabotnik]").
bool IsWorkerLine(const ReportObject& o) {
    if (o.kind != ObjectKind::Memo)
        return false;
    static const QRegularExpression worker(QStringLiteral(R"(\[\s*<?\s*(dolznost|rabotnik)\s*>?\s*\])"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString rest = o.text;
    rest.remove(worker);
    if (rest.size() == o.text.size())
        return false;
    return std::none_of(rest.begin(), rest.end(), [](QChar c) { return c.isLetterOrNumber() || c == u'['; });
}

// A memo that shows the order's creation time ("Заказ создан: [...]").
bool IsCreationTimeLine(const ReportObject& o) {
    static const QRegularExpression created(QStringLiteral(R"(\[\s*<?\s*Vrem_sozd_zakaz\s*>?\s*\])"),
                                            QRegularExpression::CaseInsensitiveOption);
    return o.kind == ObjectKind::Memo && o.text.contains(created);
}

// The lines of a layout that would show nothing while this ticket prints
// (the worker of an order without one, so no bare ":" comes out; the
// creation time when it is not known, never the zero date) hidden, so the
// rows below close up; the layout gets them back afterwards.
class LinesHidden {
public:
    LinesHidden(Report& report, bool hide, bool (*line)(const ReportObject&)) {
        if (!hide)
            return;
        for (auto& page : report.layout().pages)
            for (auto& band : page->bands)
                for (auto& o : band->objects)
                    if (o->visible && line(*o)) {
                        o->visible = false;
                        hidden_.push_back(o.get());
                    }
    }
    ~LinesHidden() {
        for (ReportObject* o : hidden_)
            o->visible = true;
    }
    LinesHidden(const LinesHidden&) = delete;
    LinesHidden& operator=(const LinesHidden&) = delete;

private:
    std::vector<ReportObject*> hidden_;
};

// The general ticket template Ost: a name with a folder as it stands, a bare
// name from the program folder; a blank name or a missing file clears it.
QString GeneralTemplatePath() {
    QString& ost = TheSettings().Ost;
    if (ost.trimmed().isEmpty()) {
        ost.clear();
        return {};
    }
    const QString name = QDir::fromNativeSeparators(ost);
    const QString path = name.contains(u'/') ? name : ThePaths().ExeDirBS + name;
    if (!QFileInfo(path).isFile()) {
        ost.clear();
        return {};
    }
    return path;
}

// The entry of what the printers of the line's role owe of a line of the
// order `order` of table `table`; nullptr when they owe nothing.
OwedTicketLine* OwedEntry(qint32 table, quint8 order, const AListStolB& line) {
    for (OwedTicketLine& e : TheTicketState().owed)
        if (e.table == table && e.order == order && e.line == &line && e.dish == line.ID && e.name == line.Naim_nBl)
            return &e;
    return nullptr;
}

double OwedTo(qint32 table, quint8 order, const AListStolB& line, TicketPrinterOfPair pair) {
    const OwedTicketLine* e = pair == TicketPrinterOfPair::None ? nullptr : OwedEntry(table, order, line);
    if (!e)
        return 0;
    return pair == TicketPrinterOfPair::First ? e->first : e->second;
}

// What the printers owe of lines no longer in the order is dropped.
void ForgetOwedOfGoneLines(qint32 table, quint8 zak, const AListStol& order) {
    std::erase_if(TheTicketState().owed, [&](const OwedTicketLine& e) {
        if (e.table != table || e.order != zak)
            return false;
        return std::none_of(order.PLStol.begin(), order.PLStol.end(), [&](const auto& l) {
            return l.get() == e.line && l->ID == e.dish && l->Naim_nBl == e.name;
        });
    });
}

bool SameOwed(const std::vector<OwedTicketLine>& a, const std::vector<OwedTicketLine>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const OwedTicketLine& x, const OwedTicketLine& y) {
        return x.table == y.table && x.order == y.order && x.line == y.line && x.first == y.first &&
               x.second == y.second;
    });
}

void SetOwed(qint32 table, quint8 order, const AListStolB& line, double first, double second) {
    TicketState& st = TheTicketState();
    if (OwedTicketLine* e = OwedEntry(table, order, line)) {
        e->first = first;
        e->second = second;
    } else if (first >= 0.001 || second >= 0.001) {
        st.owed.push_back({table, order, &line, line.ID, line.Naim_nBl, first, second});
    }
    std::erase_if(st.owed, [](const OwedTicketLine& e) { return e.first < 0.001 && e.second < 0.001; });
}

// The file that keeps what the printers owe across a restart: the lines
// are named by their place in the order, their dish and their name.
QString OwedTicketsPath() { return ThePaths().ExeDirBS + QStringLiteral("tickets_owed.json"); }

qsizetype LineIndexInOrder(const OwedTicketLine& e) {
    const OrderPlace place = LocateTicketOrder(e.table, quint8(e.order));
    if (!place.order)
        return -1;
    const auto& lines = place.order->PLStol;
    for (qsizetype i = 0; i < qsizetype(lines.size()); ++i)
        if (lines[size_t(i)].get() == e.line)
            return i;
    return -1;
}

// Writes the file (none when nothing is owed); a failure is logged, what is
// owed stays in memory.
void SaveOwedTickets() {
    QJsonArray rows;
    for (const OwedTicketLine& e : TheTicketState().owed) {
        const qsizetype index = LineIndexInOrder(e);
        if (index < 0)
            continue;
        rows.append(QJsonObject{{QStringLiteral("table"), e.table},
                                {QStringLiteral("order"), e.order},
                                {QStringLiteral("line"), qint64(index)},
                                {QStringLiteral("dish"), e.dish},
                                {QStringLiteral("name"), e.name},
                                {QStringLiteral("first"), e.first},
                                {QStringLiteral("second"), e.second}});
    }
    const QString path = OwedTicketsPath();
    if (rows.isEmpty()) {
        if (QFileInfo::exists(path) && !RemoveFile(path))
            qCWarning(lcHall, "The file of owed ticket lines could not be removed: %s", qPrintable(path));
        return;
    }
    QString error;
    if (!TryWriteFileAtomic(path, QJsonDocument(rows).toJson(QJsonDocument::Compact), kOwnerOnly, &error))
        qCWarning(lcHall, "What the printers owe was not saved: %s", qPrintable(error));
}

// Runs one ticket; a printer failure is kept for the report at the end.
bool TryTicket(const QString& printer, const std::function<bool()>& print) {
    try {
        return print();
    } catch (const ReportError& e) {
        qCWarning(lcHall, "A kitchen ticket did not print on \"%s\": %s", qPrintable(printer), qPrintable(e.message()));
        TheTicketState().failures << (printer.isEmpty() ? e.message() : printer + QStringLiteral(": ") + e.message());
    } catch (const std::exception& e) {
        qCWarning(lcHall, "A kitchen ticket did not print on \"%s\": %s", qPrintable(printer), e.what());
        TheTicketState().failures << printer + QStringLiteral(": ") + QString::fromUtf8(e.what());
    }
    return false;
}

} // namespace

// The worker and the guest count of the order from the order panel, as the
// service check and the store before a bill take them. False (after its
// message) when one that is required is not chosen.
bool TakeWorkerAndGuests(AListStol& order, bool orderKeepsWorker) {
    const Settings& s = TheSettings();
    HallWidgets* hw = TheHallWidgets();
    QComboBox* staff = hw ? hw->OfficeComboBoxOB : nullptr;
    QComboBox* guests = hw ? hw->OfficeComboBox_Klient : nullptr;
    if (!s.IspDanBO) {
        order.Naim_OB.clear();
        order.ID_OB = 0;
        order.Otvets = 0;
    } else if (!orderKeepsWorker) {
        if (!staff || staff->currentIndex() < 0) {
            ShowInfo(UiLine(UiLineId::ChooseWorker));
            // The refresh that follows need not ask again.
            RememberWorkerAsked(TheModel().CurStol, TheModel().CurZak);
            return false;
        }
        order.Naim_OB = staff->currentText().trimmed();
        order.Otvets = quint8(staff->currentData(Qt::UserRole).toInt());
        order.ID_OB = 0;
        for (const auto& ob : TheModel().ListOB)
            if (ob->Naim_OB.trimmed() == order.Naim_OB) {
                order.ID_OB = ob->ID;
                break;
            }
    }
    // At log-out the order keeps its guest count as it keeps its worker: the
    // order panel shows another order then.
    if (orderKeepsWorker)
        return true;
    order.Klient = 1;
    if (s.Klient) {
        const int chosen = guests ? guests->currentIndex() : -1;
        if (chosen < 0) {
            ShowInfo(UiLine(UiLineId::EnterGuestCount));
            return false;
        }
        order.Klient = quint8(std::min(chosen + 1, 255));
    }
    return true;
}

namespace {

class KitchenTicketService : public TicketPrinter, public RefusalTicketPrinter {
public:
    void printOrderTickets() override { PrintOrderTickets(); }
    bool sendOrderToDb() override { return SendOrderToDb(); }

    void printStationTicket(const AListKuh& station, const QString& title, const RefusalOrigin& from,
                            const std::vector<AListZakPr>& rows) override {
        TicketJob job = RefusalJob(title, from, rows);
        job.stationTicket = true;
        job.station = station.ID;
        job.printer = station.Printr;
        job.templateFile = station.FilChk;
        PrintKitchenTicket(std::move(job), false, true);
    }
    void printRoleTicket(int role, bool secondPrinter, const QString& title, const RefusalOrigin& from,
                         const std::vector<AListZakPr>& rows) override {
        if (role < 0 || role > 3)
            return;
        TicketJob job = RefusalJob(title, from, rows);
        job.role = TicketRole(role);
        job.printer = RolePrinter(job.role, secondPrinter);
        PrintKitchenTicket(std::move(job), false, true);
    }

private:
    // A refusal ticket works on the check the refused lines came from.
    static TicketJob RefusalJob(const QString& title, const RefusalOrigin& from, const std::vector<AListZakPr>& rows) {
        TicketJob job;
        job.table = from.table;
        job.order = from.order;
        job.rows = rows;
        job.title = title;
        job.refusedFrom = from;
        return job;
    }
};

} // namespace

TicketState& TheTicketState() {
    static TicketState state;
    return state;
}
KAVIO_PROGRAM_STATE_BY(state, ResetTicketState);

void ResetTicketState() {
    TheTicketState() = TicketState{};
    g_addresses = {};
}

void LoadOwedTickets() {
    TicketState& st = TheTicketState();
    st.owed.clear();
    const QString path = OwedTicketsPath();
    if (!QFileInfo::exists(path))
        return;
    const std::optional<QByteArray> bytes = ReadWholeFile(path, qint64(16) << 20);
    if (!bytes) {
        qCWarning(lcHall, "The file of owed ticket lines could not be read: %s", qPrintable(path));
        return;
    }
    const QJsonArray rows = QJsonDocument::fromJson(*bytes).array();
    for (const QJsonValue& v : rows) {
        const QJsonObject o = v.toObject();
        OwedTicketLine e;
        e.table = o.value(QStringLiteral("table")).toInt(-1);
        e.order = o.value(QStringLiteral("order")).toInt(-1);
        e.dish = o.value(QStringLiteral("dish")).toInt();
        e.name = o.value(QStringLiteral("name")).toString();
        e.first = std::max(0.0, o.value(QStringLiteral("first")).toDouble());
        e.second = std::max(0.0, o.value(QStringLiteral("second")).toDouble());
        const qint64 index = o.value(QStringLiteral("line")).toInteger(-1);
        if (e.order < 0 || e.order > 9 || index < 0)
            continue;
        const OrderPlace place = LocateTicketOrder(e.table, quint8(e.order));
        if (!place.order || index >= qint64(place.order->PLStol.size()))
            continue;
        const AListStolB& line = *place.order->PLStol[size_t(index)];
        // Only the line it was: a file of another state owes nothing.
        if (line.ID != e.dish || line.Naim_nBl != e.name || (e.first < 0.001 && e.second < 0.001))
            continue;
        e.first = std::min(e.first, RoundQty(line.Kol));
        e.second = std::min(e.second, RoundQty(line.Kol));
        e.line = &line;
        st.owed.push_back(std::move(e));
    }
}

QStringList OwnAddresses() {
    if (g_addresses)
        return g_addresses();
    QStringList out;
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            out << a.toString();
    return out;
}

void SetOwnAddresses(std::function<QStringList()> addresses) { g_addresses = std::move(addresses); }

QString LocalPrinterName(const QString& printer, const QStringList& ownAddresses) {
    for (const QString& address : ownAddresses) {
        if (address.isEmpty())
            continue;
        const QString prefix = QStringLiteral("\\\\") + address + u'\\';
        if (printer.startsWith(prefix, Qt::CaseInsensitive))
            return printer.mid(printer.lastIndexOf(u'\\') + 1);
    }
    return printer;
}

bool LineOnTicket(const AListStolB& line, int role, qint32 station) {
    if (!TheSettings().SpisKuh)
        return line.Otvets == role;
    if (role == kStationTicket)
        return station > 0 && line.OtvKuh == station;
    return line.Otvets == role && !StationPrints(line.OtvKuh);
}

int TicketRoleCode(const TicketJob& job) { return job.stationTicket ? kStationTicket : int(job.role); }

namespace {

// The rows of the job from the order's lines it lists: what is not yet
// printed (every line with PecPSZ or keep-unprinted) and what the pair
// printer still owes. Answers the lines the rows mark printed once the
// ticket is out.
std::vector<AListStolB*> TakeTicketRows(TicketJob& job, const AListStol& order, bool keepUnprinted,
                                        TicketPrinterOfPair pair) {
    const Settings& s = TheSettings();
    std::vector<AListStolB*> toMark;
    job.rows.clear();
    for (const auto& up : order.PLStol) {
        AListStolB& line = *up;
        if (!LineOnTicket(line, TicketRoleCode(job), job.station))
            continue;
        const double owed = OwedTo(job.table, job.order, line, pair);
        if (FullyPrinted(line) && owed < 0.001 && !s.PecPSZ && !keepUnprinted)
            continue;
        AListZakPr row;
        row.FIO = line.Naim_nBl;
        row.Kol =
            s.PecPSZ ? line.Kol : std::min(RoundQty(line.Kol), RoundQty(std::max(0.0, line.Kol - line.BilPet) + owed));
        row.Porc = QtyDotText(line.Porc);
        row.EdIzm = line.EdIzm;
        row.Dat = RoundMoneyDotText(line.Cena);
        row.Prim = line.Prim;
        row.Modif = line.Modif;
        row.Sum = RoundMoneyDotText(line.Cena * line.Kol);
        if (!keepUnprinted && pair == TicketPrinterOfPair::None)
            toMark.push_back(&line);
        if (row.Kol >= 0.001)
            job.rows.push_back(std::move(row));
    }
    return toMark;
}

} // namespace

bool PrintTicketJob(const TicketJob& job) {
    const Settings& s = TheSettings();
    Model& m = TheModel();
    const OrderPlace place = LocateTicketOrder(job.table, job.order);
    if (!place.order || job.rows.empty() || s.KolCopChek < 1)
        return false;
    const AListStol& order = *place.order;
    TicketReportComponents& parts = TheTicketReport();

    // The layout: a station's own template on a copy of the component (so
    // it never stays with the next ticket), the general one on the component.
    Report* report = &parts.frxReport_ChekKuh;
    std::unique_ptr<Report> stationReport;
    if (job.stationTicket && !job.templateFile.trimmed().isEmpty()) {
        const QString bare = BareFileName(job.templateFile);
        const QString path = bare.isEmpty() ? QString() : ThePaths().FotoDirBS + bare;
        if (!path.isEmpty() && QFileInfo(path).isFile()) {
            stationReport = std::make_unique<Report>(report->componentName());
            for (ReportDataSet* d : report->dataSets())
                stationReport->addDataSet(d);
            stationReport->layout() = report->layout();
            stationReport->ReportFont = report->ReportFont;
            try {
                stationReport->loadFromFile(path);
            } catch (const ReportError& e) {
                qCWarning(lcHall, "The station template %s did not load: %s", qPrintable(path),
                          qPrintable(e.message()));
            }
            for (const QString& name : report->variableNames())
                stationReport->setVariable(name, report->variable(name));
            report = stationReport.get();
        }
    } else if (!job.stationTicket) {
        const QString path = GeneralTemplatePath();
        if (!path.isEmpty() && path != report->loadedFile()) {
            try {
                report->loadFromFile(path);
            } catch (const ReportError& e) {
                qCWarning(lcHall, "The ticket template %s did not load: %s", qPrintable(path), qPrintable(e.message()));
            }
        }
    }

    // The report variables: the check's own, or those of the check the
    // refused lines came from.
    const RefusalOrigin check = job.refusedFrom ? *job.refusedFrom : RefusalOriginOf(job.table, job.order, order);
    const TDateTime now = ServerNow();
    QString table = QString::number(job.table + 1);
    if (s.IspDopStol && place.table && !place.table->NameStol.isEmpty())
        table = place.table->NameStol;
    const bool showWorker = s.IspDanBO && !check.Naim_OB.trimmed().isEmpty();
    const bool created = KnownTime(check.DAT_SOZD);
    for (const auto& [name, text] : LayoutCaptions())
        SetVariable(*report, name, text);
    SetVariable(*report, "Name_Zavd", s.Name_Zavd);
    SetVariable(*report, "Naznach", job.title);
    SetVariable(*report, "Vrem_sozd_zakaz",
                created ? FormatDateDMY(check.DAT_SOZD) + u' ' + FormatTimeHMS(check.DAT_SOZD) : QString());
    SetVariable(*report, "Prim_Stol", place.table ? place.table->Prim : QString());
    SetVariable(*report, "Nstol", table);
    SetVariable(*report, "Nchet", QString::number(check.NChek));
    SetVariable(*report, "times", FormatTimeHM(now));
    SetVariable(*report, "datas", FormatDateLong(now));
    // The guests as the bill of the order counts them: one while guests are
    // not counted (the order may hold more, from the box or a move).
    SetVariable(*report, "NumKlient", QString::number(s.Klient ? std::max<int>(1, check.Klient) : 1));
    SetVariable(*report, "dolznost", showWorker && check.Otvets < 4 ? m.RoleNames[check.Otvets] : QString());
    SetVariable(*report, "rabotnik", showWorker ? check.Naim_OB : QString());

    report->PrinterName = LocalPrinterName(job.printer.trimmed(), OwnAddresses());
    if (report->PrinterName.isEmpty())
        throw ReportError(ProgramText(ProgramTextId::TicketNoPrinter).arg(job.title));
    if (s.PausMChek > 50)
        TheClock().sleep(s.PausMChek);
    report->ReportName = job.title;
    report->ShowPrintDialog = false;
    report->Copies = s.KolCopChek;
    TicketRowsInForce rows(parts, job.rows);
    LinesHidden noWorker(*report, !showWorker, IsWorkerLine);
    LinesHidden noTime(*report, !created, IsCreationTimeLine);
    report->PrepareAndPrint();
    return true;
}

bool PrintKitchenTicket(TicketJob job, bool keepUnprinted, bool rowsReady, TicketPrinterOfPair pair) {
    const OrderPlace place = LocateTicketOrder(job.table, job.order);
    if (!place.order)
        return false;
    // A refusal brings its rows: the order may have lost its last line.
    if (!rowsReady && place.order->PLStol.empty())
        return false;
    std::vector<AListStolB*> toMark;
    if (!rowsReady)
        toMark = TakeTicketRows(job, *place.order, keepUnprinted, pair);
    if (!PrintTicketJob(job))
        return false;
    for (AListStolB* line : toMark)
        line->BilPet = line->Kol;
    return true;
}

bool PrintRoleTicket(TicketJob job, bool keepUnprinted, bool rowsReady, TicketPrinterOfPair pair) {
    const OrderPlace place = LocateTicketOrder(job.table, job.order);
    if (!place.order || place.order->PLStol.empty())
        return false;
    const int role = TicketRoleCode(job);
    bool any = false;
    for (const auto& line : place.order->PLStol)
        any = any || line->Otvets == role;
    if (!any)
        return false;
    if (!rowsReady && !TheSettings().PecPSZ) {
        int open = 0;
        for (const auto& line : place.order->PLStol)
            if (line->Otvets == role && (keepUnprinted || pair != TicketPrinterOfPair::None || !FullyPrinted(*line)))
                ++open;
        if (open == 0)
            return false;
    }
    return PrintKitchenTicket(std::move(job), keepUnprinted, rowsReady, pair);
}

void PrintOrderTickets() {
    const Settings& s = TheSettings();
    Model& m = TheModel();
    const qint32 tableIndex = m.CurStol;
    const quint8 orderIndex = m.CurZak;
    TheTicketState().failures.clear();
    const OrderPlace place = LocateTicketOrder(tableIndex, orderIndex);
    if (!place.order || place.order->PLStol.empty())
        return;
    ClickBeep();
    if (OrderLockHook(tableIndex, orderIndex))
        return;
    AListStol& order = *place.order;

    if (!TakeWorkerAndGuests(order, s.VihPechChek && s.IspCvOfPar))
        return;
    ForgetOwedOfGoneLines(tableIndex, orderIndex, order);
    order.DAT_IZM = ServerNow();
    order.ZapBD = false;
    m.StolChanged = true;

    auto jobFor = [&](const QString& printer, const QString& title) {
        TicketJob job;
        job.table = tableIndex;
        job.order = orderIndex;
        job.printer = printer;
        job.title = title;
        return job;
    };

    // The station tickets, in the order of the station list.
    if (s.SpisKuh) {
        for (const auto& station : m.ListKuh) {
            if (station->Printr.trimmed().isEmpty())
                continue;
            int count = 0;
            for (const auto& line : order.PLStol)
                if (line->OtvKuh == station->ID && (s.PecPSZ || !FullyPrinted(*line)))
                    ++count;
            if (count == 0)
                continue;
            const AListKuh st = *station;
            TicketJob job = jobFor(st.Printr, UiLine(64) + QStringLiteral(" - ") + st.Povar); // "Чек для кухни"
            job.stationTicket = true;
            job.station = st.ID;
            job.templateFile = st.FilChk;
            TryTicket(st.Printr, [&] { return PrintKitchenTicket(std::move(job), false, false); });
        }
    }

    // The role tickets on the first printers, then on the second ones. When
    // both printers of a role are on, both list what is new since the last
    // service check and each what it still owes from a ticket of its own that
    // did not print; the lines are marked once both have had their turn.
    const bool first[] = {s.CK, s.CB, s.CO, s.CKs};
    const bool second[] = {s.CK2, s.CB2, s.CO2, s.CKs2};
    bool firstFailed[4] = {};
    bool secondFailed[4] = {};
    // Runs one role ticket; answers whether its printer failed.
    auto roleTicket = [&](TicketRole role, bool onSecond, TicketPrinterOfPair pair) {
        const QString printer = RolePrinter(role, onSecond);
        const qsizetype failuresBefore = TheTicketState().failures.size();
        TicketJob job = jobFor(printer, RoleTitle(role));
        job.role = role;
        TryTicket(printer, [&] { return PrintRoleTicket(std::move(job), false, false, pair); });
        return TheTicketState().failures.size() > failuresBefore;
    };
    for (TicketRole role : kTicketRoles)
        if (const int r = int(role); first[r])
            firstFailed[r] =
                roleTicket(role, false, second[r] ? TicketPrinterOfPair::First : TicketPrinterOfPair::None);
    for (TicketRole role : kTicketRoles)
        if (const int r = int(role); second[r])
            secondFailed[r] =
                roleTicket(role, true, first[r] ? TicketPrinterOfPair::Second : TicketPrinterOfPair::None);
    const std::vector<OwedTicketLine> owedBefore = TheTicketState().owed;
    for (int role = 0; role < 4; ++role) {
        if (!first[role] || !second[role] || (firstFailed[role] && secondFailed[role]) || s.KolCopChek < 1)
            continue;
        // One printer or both took their ticket: what was new is printed,
        // and a printer that failed owes it.
        for (const auto& up : order.PLStol) {
            AListStolB& line = *up;
            if (!LineOnTicket(line, role, 0))
                continue;
            // The whole order on every ticket: nothing is owed.
            const double fresh = s.PecPSZ ? 0.0 : std::max(0.0, RoundQty(line.Kol - line.BilPet));
            const double kol = RoundQty(line.Kol);
            const double owedFirst = s.PecPSZ ? 0.0 : OwedTo(tableIndex, orderIndex, line, TicketPrinterOfPair::First);
            const double owedSecond =
                s.PecPSZ ? 0.0 : OwedTo(tableIndex, orderIndex, line, TicketPrinterOfPair::Second);
            SetOwed(tableIndex, orderIndex, line, firstFailed[role] ? std::min(kol, RoundQty(owedFirst + fresh)) : 0.0,
                    secondFailed[role] ? std::min(kol, RoundQty(owedSecond + fresh)) : 0.0);
            line.BilPet = line.Kol;
        }
    }
    // What a printer owes is kept with the lines it marks printed, so that
    // neither is lost when the program ends before the next service check.
    if (!SameOwed(owedBefore, TheTicketState().owed)) {
        SaveOwedTickets();
        SaveStateFileNow();
    }

    WriteLog(LogEvent::ServiceCheckPrinted, LogTable::STOL, order.IDZAK,
             QStringLiteral("№") + QString::number(order.NChek));
    if (place.table)
        RefreshTableButton(tableIndex, tableIndex == m.CurStol, *place.table, order);
    FocusInputField();
    if (!TheTicketState().failures.isEmpty())
        ShowInfo(ProgramText(ProgramTextId::TicketsNotAllPrinted) + QLatin1Char('\n') +
                     TheTicketState().failures.join(u'\n'),
                 true);
}

bool SendOrderToDb(QString* failure) {
    Model& m = TheModel();
    if (!IsNetworkMode()) {
        m.StolChanged = true;
        SaveStateFile();
        return false;
    }
    if (!LocateCurrentOrder() || !m.CurZakaz || m.CurZakaz->PLStol.empty())
        return false;
    AListStol& order = *m.CurZakaz;
    if (!TakeWorkerAndGuests(order, false))
        return false;
    order.DAT_IZM = ServerNow();
    const OrderSaveResult saved = SaveOrderToDb(m.CurStol, m.CurZak, true);
    if (saved.status != SaveStatus::Saved) {
        if (failure)
            *failure = saved.reason;
        return false;
    }
    // The save may have moved the order to another place of the table.
    AListStolK* table = nullptr;
    StolBList* lines = nullptr;
    AListStol* stored = nullptr;
    StolList* orders = nullptr;
    if (LocateOrder(m.CurStol, saved.movedTo >= 0 ? saved.movedTo : m.CurZak, table, lines, stored, orders))
        stored->ZapBD = true;
    return true;
}

namespace {
KitchenTicketService& TicketService() {
    static KitchenTicketService service;
    return service;
}
KAVIO_PROGRAM_STATE_KEPT(service, "the program's own service object");
} // namespace

TicketPrinter& TheTicketPrinter() { return TicketService(); }
RefusalTicketPrinter& TheRefusalTicketPrinter() { return TicketService(); }
