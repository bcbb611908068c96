/*
 * Loads the journal's LOG rows for a period and turns an event's table code and object key into a
 * short text about the object. JournalObjectText is the entry point: it casts the codes to
 * LogEvent and LogTable and calls Lookup. Lookup first tries the kSimple single-column look-ups
 * through LogLookupText; otherwise a switch on the table builds the text from one row, with
 * OrderText and GuestText handling orders and guests. Each look-up finishes its query before
 * returning, and the entry point turns any exception into an empty text.
 */
#include "core/db/journal_db.h"

#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/settings/money.h"
#include "core/text/dates.h"
#include "core/text/numbers.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "core/db/db_common.h"
#include "core/storage/log_codes.h"

#include <QDateTime>
#include <QVariant>

namespace {
// A day number from a column that holds one as a number or a timestamp.
TDateTime DayNumber(const QVariant& v) {
    if (v.metaType().id() == QMetaType::QDateTime)
        return ToDateTime(v.toDateTime());
    if (v.metaType().id() == QMetaType::QDate)
        return ToDateTime(QDateTime(v.toDate(), QTime(0, 0)));
    return v.toDouble();
}

// Every sum in the journal texts is formatted here, so all of them share one format.
QString Money(double x) { return RoundMoneyDotText(x); }

// Builds a one-row select by appending the key: Select("NAME from OB where ID=", 5) gives "select
// first 1 NAME from OB where ID=5". The fragment must end with the comparison that the key
// completes.
QString Select(const char* fragment, qint32 id) {
    return QStringLiteral("select first 1 ") + QLatin1String(fragment) + QString::number(id);
}

// The simple look-ups: the fragment and the column.
struct Simple {
    LogTable table;
    const char* fragment;
    const char* column;
};
// Lookup takes the first entry whose table matches. The _2 codes reuse the statements of BLUDO and
// STRANI.
constexpr Simple kSimple[] = {
    {LogTable::BLUDO, "NAZVA from BLUDO where ID=", "NAZVA"},
    {LogTable::EDIZM, "NAME from EDIZM where IDED=", "NAME"},
    {LogTable::KUH, "NAME from KUH where ID=", "NAME"},
    {LogTable::OB, "NAME from OB where ID=", "NAME"},
    {LogTable::PRODUKT, "NAZVA from PRODUKT where ID_PR=", "NAZVA"},
    {LogTable::SOOB, "TEXT from SOOB where ID=", "TEXT"},
    {LogTable::TIP, "NAZVA from TIP where ID=", "NAZVA"},
    {LogTable::ZAVED, "ZAVED from ZAVED where ID=", "ZAVED"},
    {LogTable::TARIF, "NAME from TARIF where ID=", "NAME"},
    {LogTable::MYZIK, "NAME from MYZIK where ID=", "NAME"},
    {LogTable::BLUDO_2, "NAZVA from BLUDO where ID=", "NAZVA"},
    {LogTable::STRANI, "STRANA from STRANI where IDSTR=", "STRANA"},
    {LogTable::ABON, "NAIMA from ABON where ID=", "NAIMA"},
    {LogTable::DOLZN, "FIO from DOLZN where ID=", "FIO"},
    {LogTable::STRANI_2, "STRANA from STRANI where IDSTR=", "STRANA"},
};

// Month names in the genitive, then the weekdays, for events 63 and 64.
QString TariffPeriodName(LogEvent event, qint32 objectId) {
    static const char* const names[] = {"января",  "февраля", "марта",       "апреля",     "мая",
                                        "июня",    "июля",    "августа",     "сентября",   "октября",
                                        "ноября",  "декабря", "понедельник", "вторник",    "среда",
                                        "четверг", "пятница", "суббота",     "воскресенье"};
    // Weekly events index from objectId + 1 and progressive ones from objectId - 6. Weekly
    // objectId 11 gives position 12, the first weekday; progressive objectId 6 gives position 0,
    // the first month. The arithmetic runs in qint64 so extreme ids cannot overflow before the
    // range test.
    const qint64 pos = event == LogEvent::WeeklyTariffChanged ? qint64(objectId) + 1 : qint64(objectId) - 6;
    // Positions outside the 19 names give an empty text, which Lookup then leaves out.
    if (pos < 0 || pos >= qint64(std::size(names)))
        return {};
    return QString::fromUtf8(names[pos]);
}

QString OrderText(LogEvent event, qint32 id) {
    // The card holder's name comes through a left join, so an order without a card still returns
    // its row.
    DbQuery q(Select("STOL.NOM, STOL.ZAK, STOL.NCHET, STOL.SUMMA, STOL.NAL, STOL.SUM_ITOGO, STOL.SDACHA, "
                     "STOL.SKIDKA, STOL.SUM_SKID, KLSKID.FIO from STOL left join KLSKID on STOL.IDKL=KLSKID.ID "
                     "where STOL.ID=",
                     id));
    // No row gives an empty text, and the query is finished on this path too.
    if (!q.execFirst()) {
        q.finish();
        return {};
    }
    QString out;
    if (event == LogEvent::DiscountCardApplied)
        out += q.textField(QStringLiteral("FIO")) + QStringLiteral(" (") +
               QString::number(q.intField(QStringLiteral("SKIDKA"))) + QStringLiteral("% - ") +
               Money(q.realField(QStringLiteral("SUM_SKID"))) + QLatin1Char(')');
    // Table and order are shown one above their stored values: NOM 4 and ZAK 0 read as 5.1.
    if (id > 0)
        out += UiLine(UiLineId::TableNo) + QString::number(q.intField(QStringLiteral("NOM")) + 1) + QLatin1Char('.') +
               QString::number(q.intField(QStringLiteral("ZAK")) + 1) + QLatin1Char(' ') + UiLine(UiLineId::CheckNo) +
               QString::number(q.intField(QStringLiteral("NCHET")));
    const double itogo = q.realField(QStringLiteral("SUM_ITOGO"));
    const double nal = q.realField(QStringLiteral("NAL"));
    // The sums follow the table and check with a separator of their own.
    const QString sep = out.isEmpty() ? QString() : QStringLiteral(": ");
    // A paid order shows total, cash and change. A card-terminal answer shows the total less the
    // cash, so 500 and 200 give 300.
    if (event == LogEvent::OrderPaid)
        out += sep + Money(itogo) + QStringLiteral(" - ") + Money(nal) + QStringLiteral(" - ") +
               Money(q.realField(QStringLiteral("SDACHA")));
    if (event == LogEvent::CardTerminalAnswer)
        out += sep + Money(itogo - nal);
    // Cash-in and cash-out always take the colon, whatever came before.
    if (event == LogEvent::CashOut || event == LogEvent::CashIn)
        out += QStringLiteral(": ") + Money(itogo);
    q.finish();
    return out;
}

// Reads the guest's row and formats it after finishing the query. When IDKL names a card holder,
// KOD and FIO from KLSKID replace the guest's own.
QString GuestText(LogEvent event, qint32 id) {
    DbQuery q(
        Select("KLIENTI.*, TARIF.NAME from KLIENTI left join TARIF on KLIENTI.IDTARIF=TARIF.ID where KLIENTI.ID=", id));
    if (!q.execFirst()) {
        q.finish();
        return {};
    }
    // Every text column passes through SanitizeSqlText before use.
    auto text = [&](const char* f) { return SanitizeSqlText(q.textField(QLatin1String(f))); };
    const QString nchet = text("NCHET");
    QString kod = text("KOD"), fio = text("FIO");
    const qint32 idkl = q.intField(QStringLiteral("IDKL"));
    const QString tariff = text("NAME"), koment = text("KOMENT");
    const double avans = q.realField(QStringLiteral("AVANS")), stoim = q.realField(QStringLiteral("STOIM"));
    const double nalich = q.realField(QStringLiteral("NALICH"));
    // The query is finished before the card holder's query opens, so the two are never open
    // together.
    q.finish();
    if (idkl > 0) {
        DbQuery h(QStringLiteral("select FIO, TEL, KOD from KLSKID where ID=") + QString::number(idkl));
        if (h.execFirst()) {
            kod = SanitizeSqlText(h.textField(QStringLiteral("KOD")));
            fio = SanitizeSqlText(h.textField(QStringLiteral("FIO")));
        }
        h.finish();
    }
    // Parts are joined with " - ". Empty code, name and tariff are left out, but the comment of
    // GuestCommentAdded is appended even when it is empty.
    QString out = QStringLiteral(" №") + nchet;
    if (!kod.isEmpty())
        out += QStringLiteral(" - ") + kod;
    if (!fio.isEmpty())
        out += QStringLiteral(" - ") + fio;
    if (!tariff.isEmpty())
        out += QStringLiteral(" - ") + tariff;
    if (event == LogEvent::GuestCommentAdded)
        out += QStringLiteral(" - ") + koment;
    // The settlement text keeps fixed zero fields around the advance, the cost and the cash.
    if (event == LogEvent::GuestSettled)
        out += QStringLiteral(" - ") + Money(avans) + QStringLiteral(" - ") + Money(stoim) +
               QStringLiteral(" - 0 - (") + Money(nalich) + QStringLiteral(") - (0)");
    return out;
}

// Tables listed in kSimple return from this loop, so the switch below only sees the others.
QString Lookup(LogEvent event, LogTable table, qint32 id) {
    for (const Simple& s : kSimple)
        if (s.table == table) {
            QString out = LogLookupText(Select(s.fragment, id), QLatin1String(s.column));
            // For tariff events the period is added after the name, with a space only when a name
            // was found. The same id serves as the row key and as the period index.
            if (event == LogEvent::WeeklyTariffChanged || event == LogEvent::ProgressiveTariffChanged) {
                const QString period = TariffPeriodName(event, id);
                if (!period.isEmpty())
                    out += (out.isEmpty() ? QString() : QStringLiteral(" ")) + period;
            }
            return out;
        }
    switch (table) {
    case LogTable::KLSKID: {
        // Only events from CardHolderRemoved to CardHolderChanged, in their LogEvent order, get a
        // text.
        if (event < LogEvent::CardHolderRemoved || event > LogEvent::CardHolderChanged)
            return {};
        DbQuery q(Select("FIO, SKIDKA, AVANS from KLSKID where ID=", id));
        QString out;
        if (q.execFirst())
            out = q.textField(QStringLiteral("FIO")) + QStringLiteral(" (") +
                  QString::number(q.intField(QStringLiteral("SKIDKA"))) + QStringLiteral("% - ") +
                  Money(q.realField(QStringLiteral("AVANS"))) + QLatin1Char(')');
        q.finish();
        return out;
    }
    case LogTable::STOL: return OrderText(event, id);
    case LogTable::ZAKDEN: {
        DbQuery q(Select("KASDEN, SUMMA from ZAKDEN where ID=", id));
        QString out;
        // KASDEN may come as a timestamp, a date or a number; DayNumber turns each into a day
        // value.
        if (q.execFirst())
            out = FormatDateDMY(DayNumber(q.field(QStringLiteral("KASDEN")))) + QStringLiteral(" - ") +
                  Money(q.realField(QStringLiteral("SUMMA")));
        q.finish();
        return out;
    }
    case LogTable::UDALBL: {
        if (event != LogEvent::DishRemoved)
            return {};
        DbQuery q(Select("UDALBL.STOL, UDALBL.NCHET, BLUDO.NAZVA from UDALBL left join BLUDO on UDALBL.ID_BL=BLUDO.ID "
                         "where UDALBL.ID=",
                         id));
        QString out;
        if (q.execFirst())
            out = q.textField(QStringLiteral("NAZVA")) + QStringLiteral(". ") + UiLine(UiLineId::TableNo) +
                  q.textField(QStringLiteral("STOL")) + QLatin1Char(' ') + UiLine(UiLineId::CheckNo) +
                  q.textField(QStringLiteral("NCHET"));
        q.finish();
        return out;
    }
    case LogTable::KLIENTI: return GuestText(event, id);
    case LogTable::MTY: {
        if (event < LogEvent::MenuRequestAdded || event > LogEvent::MenuRequestDeleted)
            return {};
        DbQuery q(Select("ZAKAZCIK, DAT_MRP, STOIM, OPLATA from MTY where ID=", id));
        QString out;
        if (q.execFirst())
            out = q.textField(QStringLiteral("ZAKAZCIK")) + QStringLiteral(" - ") +
                  FormatDateTimeDMYHMS(DayNumber(q.field(QStringLiteral("DAT_MRP")))) + QStringLiteral(" - ") +
                  FloatToDotText(q.realField(QStringLiteral("STOIM"))) + QStringLiteral(" - ") +
                  FloatToDotText(q.realField(QStringLiteral("OPLATA")));
        q.finish();
        return out;
    }
    case LogTable::VOZVTOV: {
        if (event != LogEvent::GoodsReturned && event != LogEvent::ProductsReturned)
            return {};
        DbQuery q(Select("BLUDO.NAZVA, VOZVTOV.KOL, VOZVTOV.CENA from VOZVTOV left join BLUDO on VOZVTOV.IDBL=BLUDO.ID "
                         "where VOZVTOV.ID=",
                         id));
        QString out;
        if (q.execFirst()) {
            const double kol = q.realField(QStringLiteral("KOL"));
            // The amount is quantity times price: KOL 2 and CENA 150 give 300.
            out = q.textField(QStringLiteral("NAZVA")) + QStringLiteral(" - ") + QtyDotText(kol) +
                  QStringLiteral(" - ") + Money(kol * q.realField(QStringLiteral("CENA")));
        }
        q.finish();
        return out;
    }
    case LogTable::PRIHOD: {
        if (event != LogEvent::GoodsReceiptAdded && event != LogEvent::GoodsReceiptDeleted)
            return {};
        DbQuery q(Select("PRIHOD.NDOC, PRIHOD.DATDOK, PREDPR.NAME from PRIHOD left join PREDPR on "
                         "PRIHOD.ID_PRED=PREDPR.ID where PRIHOD.ID=",
                         id));
        QString out;
        if (q.execFirst())
            out = q.textField(QStringLiteral("NDOC")) + QStringLiteral(" - ") +
                  FormatDateDMY(DayNumber(q.field(QStringLiteral("DATDOK")))) + QStringLiteral(" - ") +
                  q.textField(QStringLiteral("NAME"));
        q.finish();
        return out;
    }
    case LogTable::TABEL: {
        DbQuery q(Select("TABEL.DATREGP, TABEL.DATREGU, OB.NAME from TABEL left join OB on TABEL.IDOB=OB.ID where "
                         "TABEL.ID=",
                         id));
        QString out;
        if (q.execFirst()) {
            // Only WorkStarted and WorkEnded put a time first; any other event gives just " - "
            // and the name.
            if (event == LogEvent::WorkStarted)
                out = FormatDateTimeDMYHMS(DayNumber(q.field(QStringLiteral("DATREGP"))));
            if (event == LogEvent::WorkEnded)
                out = FormatDateTimeDMYHMS(DayNumber(q.field(QStringLiteral("DATREGU"))));
            out += QStringLiteral(" - ") + q.textField(QStringLiteral("NAME"));
        }
        q.finish();
        return out;
    }
    default: return {};
    }
}
} // namespace

std::vector<JournalDbRow> LoadJournalRows(TDateTime start, TDateTime end, qint32 establishment, qint32 workstation) {
    QString sql = QStringLiteral(
        "select LOG.VREM, COMPI.NAMECOMP, LOG.VERS, LOG.DEYSTV, LOG.NTAB, LOG.IDIZM, LOG.PRIM from LOG left join "
        "COMPI on LOG.COMP=COMPI.ID where LOG.VREM<=:f0 and LOG.VREM>=:f1 and LOG.ID_ZAV=:f2");
    // The fourth parameter exists only when a workstation is given and is bound only then, so
    // placeholders and bindings always match.
    if (workstation > 0)
        sql += QStringLiteral(" and LOG.COMP=:f3");
    sql += QStringLiteral(" order by LOG.VREM");
    DbQuery q(sql);
    // Parameters are bound by position: f0 takes `end` as the upper bound and f1 takes `start` as
    // the lower, both inclusive.
    q.setReal(0, end);
    q.setReal(1, start);
    q.setInt(2, establishment);
    if (workstation > 0)
        q.setInt(3, workstation);
    q.exec();
    std::vector<JournalDbRow> rows;
    while (q.next()) {
        JournalDbRow r;
        r.time = q.realField(QStringLiteral("VREM"));
        r.workstation = q.textField(QStringLiteral("NAMECOMP")).trimmed();
        r.code = q.intField(QStringLiteral("DEYSTV"));
        r.tableCode = q.intField(QStringLiteral("NTAB"));
        r.objectId = q.intField(QStringLiteral("IDIZM"));
        r.note = q.textField(QStringLiteral("PRIM"));
        rows.push_back(std::move(r));
    }
    q.finish();
    return rows;
}

QString LogLookupText(const QString& statement, const QString& column) {
    if (statement.isEmpty() || column.isEmpty())
        return {};
    DbQuery q(statement);
    QString out;
    if (q.execFirst())
        out = q.textField(column);
    q.finish();
    return out;
}

QString JournalObjectText(qint32 event, qint32 tableCode, qint32 objectId) {
    // A table code of 0 or below means there is no object, and no query runs.
    if (tableCode <= 0)
        return {};
    try {
        // The integers are cast to the enums without a check. An unknown table falls to the
        // switch's default and gives an empty text.
        return Lookup(LogEvent(event), LogTable(tableCode), objectId).trimmed();
    } catch (...) {
        return {};
    }
}
