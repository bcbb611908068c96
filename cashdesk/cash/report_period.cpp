#include "cashdesk/cash/report_period.h"

#include "core/db/cash_db.h"
#include "core/db/db_common.h"
#include "core/db/db_connection.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/text/ui_line_ids.h"
#include "shell/lang/lang.h"
#include "shell/messages.h"

#include <cmath>

bool SelectReportPeriod(quint8 askPeriod, quint8 offerGrouping, quint8 withLines, const QString& condition,
                        quint8 flagD, quint8 flagE, quint8 flagF) {
    DialogExchange& d = TheDialogExchange();
    try {
        LoadHistoryForPeriodFromDb(askPeriod, offerGrouping, withLines, flagD, flagE, flagF, condition, d.PeriodStart,
                                   d.PeriodEnd);
    } catch (const DbError& e) {
        // No report of a part of the period: the list stays empty.
        FreeRecordList(TheModel().ListKasPeriod);
        ShowDbError("The checks of a report period", e);
        return true;
    }
    if (!d.DialogOk)
        return true;
    const auto& list = TheModel().ListKasPeriod;
    if (list.empty() || NoRecordsInPeriod(list)) {
        ShowInfo(GetLangLine(UiLineId::NoSalesInPeriod));
        return true;
    }
    // Cash days are whole days: from the first day's midnight to the end of
    // the last day, whose checks stay in the period and whose date is still
    // the last cash date a close may have.
    if (d.PeriodGrouping == 10) {
        d.PeriodStart = std::floor(d.PeriodStart);
        d.PeriodEnd = std::floor(d.PeriodEnd) + 1 - 0.00001;
    }
    return false;
}

void ChosenCashDayPeriod() {
    DialogExchange& d = TheDialogExchange();
    const qint32 startDay = qint32(std::floor(d.PeriodStart));
    const qint32 endDay = qint32(std::floor(d.PeriodEnd));
    if (IsNetworkMode()) {
        TDateTime from = 0, to = 0;
        if (DayCloseTimes(TheDbGlobals().CompId, startDay, from, to))
            d.PeriodStart = from;
        if (DayCloseTimes(TheDbGlobals().CompId, endDay, from, to))
            d.PeriodEnd = to;
    } else {
        for (const auto& z : TheModel().ListZDen) {
            if (z->KasDen == startDay)
                d.PeriodStart = z->VremNach;
            if (z->KasDen == endDay) {
                d.PeriodEnd = z->VremZkr;
                break;
            }
        }
    }
    const TDateTime now = ServerNow();
    if (d.PeriodStart < 1)
        d.PeriodStart = now - 1;
    if (d.PeriodEnd < 1)
        d.PeriodEnd = now;
    if (d.PeriodStart >= d.PeriodEnd) {
        d.PeriodStart = now - 1;
        d.PeriodEnd = now;
    }
    d.PeriodStart = std::floor(d.PeriodStart);
}
