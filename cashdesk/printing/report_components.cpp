/*
 * Keeps the single ReportComponents object in g_components. It is built on the first
 * CreateReportComponents or TheReportComponents call and freed by DestroyReportComponents.
 * Building it loads the printing resources, gives four reports their built-in layouts and routes
 * the check data set to the check rows. Every one of the 17 data sets is then offered to every one
 * of the 21 reports. report() finds a component by name and falls back to the hall's ticket
 * report.
 */
#include "cashdesk/printing/report_components.h"

#include "core/base/program_state.h"
#include "cashdesk/printing/check_printing.h"
#include "cashdesk/printing/report_output.h"
#include "shell/services.h"

#include <memory>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it sits in this file-scope function. The
// constructor calls it before the ":/printing" layout paths are used.
static void InitPrintingResources() { Q_INIT_RESOURCE(printing); }

namespace {
std::unique_ptr<ReportComponents> g_components;
KAVIO_PROGRAM_STATE(g_components, g_components.reset());
}

ReportComponents::ReportComponents() {
    InitPrintingResources();
    frxReport_ChekZal.setBuiltInLayout(QStringLiteral(":/printing/layouts/client_check.xml"));
    frxReport_ChekDost.setBuiltInLayout(QStringLiteral(":/printing/layouts/delivery_check.xml"));
    frxReport_VozvrTov.setBuiltInLayout(QStringLiteral(":/printing/layouts/returns_receipt.xml"));
    frxReport_Cenniki.setBuiltInLayout(QStringLiteral(":/printing/layouts/price_tags.xml"));
    // Check fields are read by name from the row at the data set's current RecNo.
    frxUserDataSet_Chek.OnGetValue = [](const QString& field) { return QVariant(frxUserDataSet_ChekGetValue(field)); };
    // This adds 21 × 17 = 357 pairs, so any layout can read any data set.
    for (Report* r : reports())
        for (ReportDataSet* d : dataSets())
            r->addDataSet(d);
}

// A report added as a member must also be listed here. Otherwise report() cannot find it and it
// gets no data sets.
std::vector<Report*> ReportComponents::reports() {
    return {&frxReport_ChekZal, &frxReport_ChekDost, &frxReport_ZakitKassi, &frxReport_Cenniki, &frxReport_VozvrTov,
            &frxReport_VseZakz, &frxReport_Obs,      &frxReport_ZakPoBl,    &frxReport_BlpoOtv, &frxReport_Rabotn,
            &frxReport_KratKas, &frxReport_SrednKas, &frxReport_PolnVivod,  &frxReport_OtchSL,  &frxReport_UdalBl,
            &frxReport_VozvTov, &frxReport_Dost,     &frxReport_Tabel,      &frxReportLog,      &frxReportFotoLog,
            &frxReport_SpisDK};
}

std::vector<ReportDataSet*> ReportComponents::dataSets() {
    return {&frxUserDataSet_Chek,    &frxUserDataSet_Otch,      &frxUserDataSet_Diagr,     &frxUserDataSet2,
            &frxUserDataSet3,        &frxUserDataSet_SrednKas,  &frxUserDataSet_SrednKas2, &frxUserDataSet_OtchSL,
            &frxUserDataSet_OtchSL2, &frxUserDataSet_PolnVivod, &frxUserDataSet_Cenniki,   &frxUserDataSet_Log,
            &frxUserDataSet_Rabotn,  &frxUserDataSet_Otvetstv,  &frxUserDataSet_Bludo,     &frxUserDataSet_UdalBl,
            &frxUserDataSet_SpisDK};
}

// The name is matched without case, and the first match wins. The ticket service may be absent, in
// which case only the members are searched.
Report* ReportComponents::report(const QString& componentName) {
    for (Report* r : reports())
        if (r->componentName().compare(componentName, Qt::CaseInsensitive) == 0)
            return r;
    if (TicketReportSource* tickets = TicketReportSourceService()) {
        Report* r = tickets->ticketReport();
        if (r && r->componentName().compare(componentName, Qt::CaseInsensitive) == 0)
            return r;
    }
    return nullptr;
}

void CreateReportComponents() {
    // An existing object returns early, so ApplyReportLanguage runs only when the object is
    // created.
    if (g_components)
        return;
    g_components = std::make_unique<ReportComponents>();
    ApplyReportLanguage();
}

ReportComponents& TheReportComponents() {
    if (!g_components)
        CreateReportComponents();
    return *g_components;
}

// After this, the next TheReportComponents call builds a fresh object with the built-in layouts
// again.
void DestroyReportComponents() { g_components.reset(); }
