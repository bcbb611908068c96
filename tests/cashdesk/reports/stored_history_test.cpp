// The history's closed checks after a start: the start keeps the file's
// checks packed and makes them when a reader first asks (or on a worker once
// a window is painted). The reports of a period, a return's look-up and an
// earlier day close show over a history file the program wrote what they
// showed with every check of it in memory.
#include "reports_fixture.h"

#include "cashdesk/cash/goods_return.h"
#include "cashdesk/cash/returns_dialog.h"
#include "core/base/clock.h"
#include "core/model/records_ops.h"
#include "core/storage/historyfile.h"
#include "shell/main_window.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

class StoredHistoryReports : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        clock.set(kNow);
        Settings& s = TheSettings();
        s.DbMode = 0;
        s.IstorZakz = true;
        s.IstorZakzD = 30;
        s.ZK2 = true; // an earlier close is printed
    }

    // Eight days of a cash desk: 3000 checks of one to five lines by three
    // workers, and a close for each day.
    static void FillHistory() {
        Model& m = TheModel();
        const char* workers[] = {"Анна", "Борис", "Вера"};
        const char* dishes[] = {"Борщ", "Солянка", "Чай", "Пельмени", "Морс", "Блины", "Кофе"};
        for (int n = 0; n < 3000; ++n) {
            auto k = std::make_unique<AListKas>();
            k->Dat = kFirstDay + 9.0 / 24 + double(n) / 3000 * 8 + double(n % 7) / 1000;
            k->NStol = n % 40;
            k->NChek = n % 400 + 1;
            k->Naim_OB = QString::fromUtf8(workers[n % 3]);
            k->Skidka = quint8(n % 5 == 0 ? 10 : 0);
            double sum = 0;
            for (int i = 0; i <= n % 5; ++i) {
                auto l = std::make_unique<AListStolB>();
                InitOrderLine(*l);
                l->ID = 1 + (n + i) % 7;
                l->Naim = l->Naim_nBl = QString::fromUtf8(dishes[(n + i) % 7]);
                l->EdIzm = QStringLiteral("шт");
                l->Kol = 1 + (n + i) % 3;
                l->Cena = 50 + 10 * ((n * 3 + i) % 20);
                l->Otvets = quint8((n + i) % 4);
                sum += l->Kol * l->Cena;
                k->PLStol.push_back(std::move(l));
            }
            k->Summa = sum;
            k->SumSkid = k->Skidka ? sum / 10 : 0;
            k->Sum_Itg = k->Nalich = sum - k->SumSkid;
            k->KolBl = double(k->PLStol.size());
            m.ListKasIstr.push_back(std::move(k));
        }
        for (int d = 0; d < 8; ++d) {
            auto z = std::make_unique<AListZDen>();
            z->KasDen = qint32(kFirstDay) + d;
            z->Smena = 1;
            z->VremNach = kFirstDay + d + 9.0 / 24;
            z->VremZkr = kFirstDay + d + 1 + 8.0 / 24;
            z->Zakril = QStringLiteral("Анна");
            m.ListZDen.push_back(std::move(z));
        }
    }

    // What the cashier is shown: three reports of the period from the link
    // bars, the returns dialog's look-up of two checks, and the close of the
    // third day from the administrator page.
    QStringList Shown() {
        QStringList out;
        TAForm1 form;
        form.resize(1280, 800);
        form.show();
        QApplication::setActiveWindow(&form);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        QApplication::processEvents();
        if (auto* pages = qobject_cast<QTabWidget*>(form.PageControl1))
            pages->setCurrentIndex(TAForm1::PageCashDesk);
        else if (auto* stack = qobject_cast<QStackedWidget*>(form.PageControl1))
            stack->setCurrentIndex(TAForm1::PageCashDesk);
        const std::pair<const char*, int> reports[] = {
            {"LinkBar_FasReport", 232}, // "Все заказы"
            {"LinkBar_FasReport", 373}, // by workers
            {"LinkBar_ZakPoBl", 235},   // by dishes
        };
        for (const auto& [bar, item] : reports) {
            sink.jobs.clear();
            Period(kFirstDay, kFirstDay + 8 - 0.00001);
            AcceptPeriod();
            auto* list = form.findChild<QListWidget*>(QString::fromLatin1(bar));
            EXPECT_NE(list, nullptr) << bar;
            if (!list)
                continue;
            const QList<QListWidgetItem*> found = list->findItems(UiLine(item), Qt::MatchExactly);
            EXPECT_EQ(found.size(), 1) << item;
            if (found.size() != 1)
                continue;
            list->scrollToItem(found[0]);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
            EXPECT_EQ(sink.jobs.size(), 1u) << item;
            out << QStringLiteral("report %1").arg(item);
            for (const auto& job : sink.jobs)
                out << job.textList();
        }

        TAForm51 returns(false);
        for (const char* number : {"17", "399"}) {
            dialogs.messages.clear();
            returns.Edit_NChek->setText(QString::fromLatin1(number));
            returns.Button_PokZakaz->click();
            out << QStringLiteral("return %1").arg(QString::fromLatin1(number)) << messages();
            for (QLabel* value : {returns.Label_DatV, returns.Label_NStolV, returns.Label_Naim_OBV,
                                  returns.Label_Sum_ItgV, returns.Label_NalichV})
                out << value->text();
            for (int i = 0; i < returns.ListView_Tov->topLevelItemCount(); ++i)
                for (int c = 0; c < returns.ListView_Tov->columnCount(); ++c)
                    out << returns.ListView_Tov->topLevelItem(i)->text(c);
        }

        sink.jobs.clear();
        form.findChild<QDateEdit*>(QStringLiteral("DateEdit_PokZD"))->setDate(QDate(2026, 3, 3));
        form.findChild<QComboBox*>(QStringLiteral("Combo_Smena"))->setCurrentIndex(0);
        DayCloseButton(form)->click();
        EXPECT_EQ(sink.jobs.size(), 1u);
        out << QStringLiteral("close");
        for (const auto& job : sink.jobs)
            out << job.textList();
        return out;
    }

    static constexpr double kFirstDay = 46082; // 1 March 2026
    static constexpr double kNow = kFirstDay + 9 + 12.0 / 24;
    ScopedClock clock;
};

TEST_F(StoredHistoryReports, ReportsReturnsAndAnEarlierCloseShowWhatTheWholeHistoryShowed) {
    FillHistory();
    ASSERT_TRUE(SaveHistoryFile().ok());
    const QStringList whole = Shown();
    ASSERT_GT(whole.size(), 3000);

    // The program starts again on the file it wrote, first with no window
    // painted (the first reader makes the checks), then with the main
    // window painted before the first reader (a worker makes them).
    for (const bool firstReaderMakesThem : {true, false}) {
        ResetModel();
        ASSERT_EQ(LoadHistoryFileAtStart(), FileLoadResult::Loaded);
        EXPECT_FALSE(HistoryChecksMade());
        EXPECT_EQ(TheModel().ListZDen.size(), 8u) << "the closes are read at start";
        if (firstReaderMakesThem) {
            TAForm51 returns(false);
            returns.Edit_NChek->setText(QStringLiteral("17"));
            returns.Button_PokZakaz->click();
            EXPECT_TRUE(HistoryChecksMade());
        }
        EXPECT_EQ(Shown(), whole) << (firstReaderMakesThem ? "made by the first reader" : "made by the worker");
        EXPECT_TRUE(HistoryChecksMade());
        EXPECT_EQ(HistoryChecks().size(), 3000u);
    }
}

} // namespace
