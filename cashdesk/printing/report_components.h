#pragma once
// The report components of the main window and their user data sets, under
// the names the rest of the program uses. One object, made once at start
// (CreateReportComponents, called by the start-up) and kept to the end;
// every data set is offered to every report, so a layout may read any. The
// kitchen and bar tickets (frxReport_ChekKuh) are the hall's, reached
// through the TicketReportSource service.
#include "platform/report/report.h"
#include "platform/report/report_dataset.h"

#include <vector>

struct ReportComponents {
    ReportComponents();
    ReportComponents(const ReportComponents&) = delete;
    ReportComponents& operator=(const ReportComponents&) = delete;

    // Check templates (replaceable by the template files of the settings).
    Report frxReport_ChekZal{QStringLiteral("frxReport_ChekZal")};       // client check
    Report frxReport_ChekDost{QStringLiteral("frxReport_ChekDost")};     // delivery check
    Report frxReport_ZakitKassi{QStringLiteral("frxReport_ZakitKassi")}; // day-close report
    Report frxReport_Cenniki{QStringLiteral("frxReport_Cenniki")};       // price tags
    Report frxReport_VozvrTov{QStringLiteral("frxReport_VozvrTov")};     // returns receipt
    // Reports.
    Report frxReport_VseZakz{QStringLiteral("frxReport_VseZakz")};
    Report frxReport_Obs{QStringLiteral("frxReport_Obs")};
    Report frxReport_ZakPoBl{QStringLiteral("frxReport_ZakPoBl")};
    Report frxReport_BlpoOtv{QStringLiteral("frxReport_BlpoOtv")};
    Report frxReport_Rabotn{QStringLiteral("frxReport_Rabotn")};
    Report frxReport_KratKas{QStringLiteral("frxReport_KratKas")};
    Report frxReport_SrednKas{QStringLiteral("frxReport_SrednKas")};
    Report frxReport_PolnVivod{QStringLiteral("frxReport_PolnVivod")};
    Report frxReport_OtchSL{QStringLiteral("frxReport_OtchSL")};
    Report frxReport_UdalBl{QStringLiteral("frxReport_UdalBl")};
    Report frxReport_VozvTov{QStringLiteral("frxReport_VozvTov")};
    Report frxReport_Dost{QStringLiteral("frxReport_Dost")};
    Report frxReport_Tabel{QStringLiteral("frxReport_Tabel")};
    Report frxReportLog{QStringLiteral("frxReportLog")};
    Report frxReportFotoLog{QStringLiteral("frxReportFotoLog")};
    Report frxReport_SpisDK{QStringLiteral("frxReport_SpisDK")}; // the list of card holders

    // User data sets.
    ReportDataSet frxUserDataSet_Chek{QStringLiteral("frxUserDataSet_Chek"),
                                      {QStringLiteral("nam_bludo"), QStringLiteral("porc_bludo"),
                                       QStringLiteral("edizm_bludo"), QStringLiteral("kol_bludo"),
                                       QStringLiteral("summa"), QStringLiteral("cena"), QStringLiteral("modif")}};
    ReportDataSet frxUserDataSet_Otch{QStringLiteral("frxUserDataSet_Otch")};
    ReportDataSet frxUserDataSet_Diagr{QStringLiteral("frxUserDataSet_Diagr")};
    ReportDataSet frxUserDataSet2{QStringLiteral("frxUserDataSet2")};
    ReportDataSet frxUserDataSet3{QStringLiteral("frxUserDataSet3")};
    ReportDataSet frxUserDataSet_SrednKas{QStringLiteral("frxUserDataSet_SrednKas")};
    ReportDataSet frxUserDataSet_SrednKas2{QStringLiteral("frxUserDataSet_SrednKas2")};
    ReportDataSet frxUserDataSet_OtchSL{QStringLiteral("frxUserDataSet_OtchSL")};
    ReportDataSet frxUserDataSet_OtchSL2{QStringLiteral("frxUserDataSet_OtchSL2")};
    ReportDataSet frxUserDataSet_PolnVivod{QStringLiteral("frxUserDataSet_PolnVivod")};
    ReportDataSet frxUserDataSet_Cenniki{QStringLiteral("frxUserDataSet_Cenniki")};
    ReportDataSet frxUserDataSet_Log{QStringLiteral("frxUserDataSet_Log")};
    ReportDataSet frxUserDataSet_Rabotn{QStringLiteral("frxUserDataSet_Rabotn")};
    ReportDataSet frxUserDataSet_Otvetstv{QStringLiteral("frxUserDataSet_Otvetstv")};
    ReportDataSet frxUserDataSet_Bludo{QStringLiteral("frxUserDataSet_Bludo")};
    ReportDataSet frxUserDataSet_UdalBl{QStringLiteral("frxUserDataSet_UdalBl")};
    ReportDataSet frxUserDataSet_SpisDK{QStringLiteral("frxUserDataSet_SpisDK")};

    std::vector<Report*> reports();
    std::vector<ReportDataSet*> dataSets();
    // A report component by its name (without case), the hall's ticket
    // report among them; nullptr when there is none.
    Report* report(const QString& componentName);
};

// Makes the components (once; a second call does nothing) with their
// built-in layouts and the report language of the UI language.
void CreateReportComponents();
// The components; made on first use when the start-up has not made them.
ReportComponents& TheReportComponents();
// Frees them (the end of the program, tests).
void DestroyReportComponents();
