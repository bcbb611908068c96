#pragma once
// The report component of the kitchen and bar tickets (frxReport_ChekKuh)
// with its built-in layout and its own line data set (frxUserDataSet_Chek),
// which gives the layout the rows of the ticket being printed. Made on first
// use and kept to the end; the cash desk's template loading and the layout
// designer reach it through the TicketReportSource service (shell/services.h).
#include "core/model/records.h"
#include "platform/report/report.h"
#include "platform/report/report_dataset.h"

#include <vector>

class TicketReportSource;

struct TicketReportComponents {
    TicketReportComponents();
    TicketReportComponents(const TicketReportComponents&) = delete;
    TicketReportComponents& operator=(const TicketReportComponents&) = delete;

    Report frxReport_ChekKuh{QStringLiteral("frxReport_ChekKuh")};
    ReportDataSet frxUserDataSet_Chek{QStringLiteral("frxUserDataSet_Chek"),
                                      {QStringLiteral("nam_bludo"), QStringLiteral("porc_bludo"),
                                       QStringLiteral("edizm_bludo"), QStringLiteral("kol_bludo"),
                                       QStringLiteral("summa"), QStringLiteral("cena"), QStringLiteral("modif")}};
    // The rows the line data set gives (fields as CheckRowValue names them).
    std::vector<AListZakPr> rows;
};

// The component; made on first use.
TicketReportComponents& TheTicketReport();
// Frees it, so the next use starts from the built-in layout (tests).
void DestroyTicketReport();

// The service through which the rest of the program reaches the component.
TicketReportSource& TheTicketReportSource();
