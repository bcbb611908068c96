// Pictures of the returns dialog with a found check, the day-close dialog and
// the returns receipt (as PDF), written when KAVIO_CASH_PICTURES names a
// folder (for a person to look at); the test itself checks what they show.
#include "cash_fixture.h"

#include "cashdesk/cash/day_close_dialog.h"
#include "cashdesk/cash/goods_return.h"
#include "cashdesk/cash/returns_dialog.h"
#include "core/settings/money.h"
#include "platform/report/report_export.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTreeWidget>

namespace {

using PicturesTest = CashTest;

TEST_F(PicturesTest, ReturnsDialogDayCloseDialogAndReceipt) {
    const QString folder = qEnvironmentVariable("KAVIO_CASH_PICTURES");
    TheSettings().Name_Zavd = QStringLiteral("Кафе «Ромашка»");
    TheSettings().Adr_Zavd = QStringLiteral("г. Тверь, ул. Советская, 7");
    auto k = Check(41, now - 2,
                   {{2, 180, 0, false, 0, 11, "Борщ"},
                    {1, 95, 1, true, 0, 12, "Морс клюквенный"},
                    {3, 60, 0, false, 0, 13, "Пирожок с капустой"},
                    {1, 240, 0, false, 0, 14, "Котлета по-киевски"}},
                   5, 0, 1000, 0, 0, 2);
    k->Naim_OB = QStringLiteral("Анна");
    k->Kod = QStringLiteral("00123");
    TheModel().ListKasIstr.push_back(std::move(k));

    TAForm51 returns(false);
    returns.resize(760, 540);
    returns.Edit_NChek->setText(QStringLiteral("41"));
    returns.Button_PokZakazClick();
    returns.ListView_Tov->setCurrentItem(returns.ListView_Tov->topLevelItem(1));
    returns.UdalKolVTMClick();
    ASSERT_TRUE(LowerReturnQuantity(2, 1));
    returns.refreshLines();
    returns.show();
    EXPECT_EQ(returns.ListView_Tov->topLevelItemCount(), 4);
    EXPECT_EQ(returns.Label_Naim_OBV->text(), QStringLiteral("Анна"));
    EXPECT_EQ(returns.Label_SumVozvV->text(), RoundMoneyText(342 + 57 + 228));

    TheDialogExchange().DialogMode = qint32(now);
    TAForm13 close;
    close.Edit1->setText(QStringLiteral("Ольга Петрова"));
    close.Combo_Smena->setCurrentIndex(1);
    close.show();
    EXPECT_EQ(close.Label10->text(), GetLangLine(498));

    if (!folder.isEmpty()) {
        returns.grab().save(folder + QStringLiteral("/return_dialog.png"));
        close.grab().save(folder + QStringLiteral("/day_close_dialog.png"));
    }

    // The receipt of that return, as the cash desk prints it.
    dialogs.answers = {MsgAnswer::Yes};
    returns.Button_OformVozvClick();
    ASSERT_EQ(sink.jobs.size(), 1u);
    EXPECT_EQ(sink.jobs[0].pages, 2);
    if (!folder.isEmpty()) {
        ExportPdf(sink.jobs[0].report, folder + QStringLiteral("/returns_receipt.pdf"));
    }
}

} // namespace
