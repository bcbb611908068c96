// Pictures of the payment dialog (cash active, cashless active, with the
// register's contact field and fiscal tick) and the client check of a paid
// order as a PDF.
#include "tools/kavio_demo/demo.h"

#include "cashdesk/payment/payment_dialog.h"
#include "cashdesk/printing/check_printing.h"
#include "cashdesk/printing/report_components.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/text/dates.h"
#include "platform/report/report_export.h"
#include "shell/lang/lang.h"
#include "shell/program_state.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QLineEdit>

namespace {

// Builds a fresh dialog, shows it, lets arrange set it up and then grabs it. The second
// processEvents handles what arrange's clicks and edits queued before the grab. Returns whether
// the PNG could be saved.
bool Shot(const QString& path, const std::function<void(TAForm14&)>& arrange) {
    TAForm14 dialog;
    dialog.show();
    QApplication::processEvents();
    arrange(dialog);
    QApplication::processEvents();
    return dialog.grab().save(path);
}

} // namespace

bool SavePaymentPictures(const QString& folder) {
    ResetProgramState();
    const QDir dir(folder);
    bool ok = true;
    // These globals are set before each dialog is built. The two fiscal settings further down
    // apply only from the third picture on, so the first two are taken without them.
    TheDialogExchange().OplSumma = 1234.5;
    TheSettings().SposOplNal = 1;
    ok = Shot(dir.filePath("payment_cash.png"),
              [](TAForm14& f) {
                  f.Edit_NalClick();
                  f.Edit_Nal->setText("1500");
              }) &&
         ok;
    ok = Shot(dir.filePath("payment_cashless.png"),
              [](TAForm14& f) {
                  f.Edit_ElektrClick();
                  f.Edit_Elektr->setText("1000");
              }) &&
         ok;
    TheSettings().IspFisReg = true;
    TheSettings().RazrIgnorFisReg = true;
    ok = Shot(dir.filePath("payment_fiscal.png"),
              [](TAForm14& f) {
                  f.Button_ElektrClick();
                  f.Edit_TelEmail->setText("+7 912 345-67-89");
                  // setChecked does not emit clicked, so the click handler is called by hand right
                  // after it.
                  f.Check_PechFisReg->setChecked(false);
                  f.Check_PechFisRegClick();
              }) &&
         ok;

    // The client check of a paid order on table 4.
    ResetProgramState();
    Settings& s = TheSettings();
    s.Name_Zavd = QStringLiteral("Кафе «Ромашка»");
    s.IspSposOpl = true;
    s.COb = s.COb2 = false; // filled and exported, not printed
    s.PoslNadp = QStringLiteral("Спасибо за визит!");
    CreateReportComponents();
    Model& m = TheModel();
    m.CurStol = 3;
    m.CurZak = 0;
    // The next line dereferences CurZakaz without a check, so this call must leave it pointing at
    // the order for CurStol and CurZak.
    LocateCurrentOrder();
    AListStol& order = *m.CurZakaz;
    const struct {
        const char* name;
        double price, qty;
    } lines[] = {{"Борщ со сметаной", 320, 2}, {"Котлета по-киевски", 450, 1}, {"Морс клюквенный", 120, 3}};
    for (const auto& l : lines) {
        auto line = std::make_unique<AListStolB>();
        InitOrderLine(*line);
        line->Naim = line->Naim_nBl = QString::fromUtf8(l.name);
        line->Cena = l.price;
        line->Kol = l.qty;
        line->NotSkid = false;
        order.PLStol.push_back(std::move(line));
    }
    order.NChek = 118;
    order.DAT_SOZD = ToDateTime(QDateTime(QDate(2026, 12, 15), QTime(13, 5)));
    order.DAT_IZM = ToDateTime(QDateTime(QDate(2026, 12, 15), QTime(14, 20)));
    order.Skidka = 5;
    order.Klient = 2;
    order.Nalich = 2000;
    // The line totals are 640 + 450 + 360 = 1450; less 5 percent that is 1377.5, so the change is
    // 622.5.
    order.Sdacha = 2000 - 1377.5;
    // Any exception from filling, preparing or exporting is reported on stderr and makes the
    // result false. DestroyReportComponents then runs on both paths, pairing the
    // CreateReportComponents above.
    try {
        Report& report = TheReportComponents().frxReport_ChekZal;
        FillCheckReport(order, report, true, true);
        ExportPdf(report.Prepare(), dir.filePath("payment_check.pdf"));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kavio_demo: check not exported: %s\n", e.what());
        ok = false;
    }
    DestroyReportComponents();
    return ok;
}
