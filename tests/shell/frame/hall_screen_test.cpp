// The hall screen of the real program as a person sees it: the order-panel
// buttons at the default size and maximised, the status-bar clock, the
// stored column widths of the order view and the role names of the UI
// language. KAVIO_SHOT=<folder> also saves the pictures looked at.
#include "shell/main_window.h"

#include "core/model/model.h"
#include "core/base/paths.h"
#include "core/settings/settings.h"
#include "core/storage/datafile.h"
#include "hall/hall_layout.h"
#include "hall/hall_widgets.h"
#include "hall/tables/table_buttons.h"
#include "shell/lang/lang.h"
#include "hall/hall_sizes.h"
#include "shell/layout.h"
#include "shell/status_bar.h"
#include "support/program_session.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTreeView>
#include <gtest/gtest.h>

#include <memory>

namespace {

void SaveShot(QWidget& w, const char* name) {
    const QByteArray folder = qgetenv("KAVIO_SHOT");
    if (folder.isEmpty())
        return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    w.grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QString::fromLatin1(name));
}

class HallScreen : public ProgramSession {
protected:
    // The program started on the folder and showed on its hall page.
    TAForm1& start(int width, int height) {
        form = std::make_unique<TAForm1>();
        EXPECT_TRUE(form->FormCreate());
        form->resize(width, height);
        form->show();
        TheSettings().WorkMode = 1;
        form->PageControl1->setCurrentIndex(TAForm1::PageHall);
        settle();
        return *form;
    }
    void settle() {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        LayoutOrderPanel();
        QApplication::processEvents();
    }
    void addWaiter() {
        auto ob = std::make_unique<AListOB>();
        ob->ID = 5;
        ob->Naim_OB = QStringLiteral("Анна");
        ob->Otvets = RoleWaiter;
        ob->Parol = QStringLiteral("1");
        TheModel().ListOB.push_back(std::move(ob));
    }
};

TEST_F(HallScreen, OrderPanelButtonsShareThePanelWidthAtEverySize) {
    TAForm1& w = start(800, 670);
    // The touch menu, the hall scheme, the log-in and the pay button; the
    // bill button stays hidden without check printers, the service check
    // without ticket printers.
    Settings& s = TheSettings();
    s.COb = s.COb2 = false;
    s.CK = s.CB = s.CO = s.CKs = s.CK2 = s.CB2 = s.CO2 = s.CKs2 = false;
    s.IspSensor = true;
    s.PokStoli = true;
    s.IspDanBO = s.IspCvOfPar = true;
    s.UbrKnOpl = false;
    s.TabelVrem = false; // six buttons leave too little at 800 pixels
    addWaiter();
    HallWidgets* hw = TheHallWidgets();
    ASSERT_NE(hw, nullptr);
    QWidget* knop = hw->Panel_KnopBO;
    ASSERT_NE(knop, nullptr);

    struct Size {
        int width, height;
        const char* shot;
    };
    // Maximised on a common screen, then back to the default size.
    const Size sizes[] = {
        {800, 670, "order_panel_800x670.png"}, {1920, 1040, "order_panel_maximised.png"}, {800, 670, nullptr}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(size.width);
        w.resize(size.width, size.height);
        settle();
        EXPECT_EQ(w.width(), size.width); // the row never holds the window wide
        std::vector<QWidget*> shown;
        for (int i = 0; i < OrderPanelButtonCount; ++i)
            if (QWidget* b = OrderPanelButton(i); b && b->isVisibleTo(&w))
                shown.push_back(b);
        // "Доп. функции", "Столики", "Войти", "Оплачено", the card button
        // while cards are used and "Табель" while the time sheet is kept.
        ASSERT_EQ(shown.size(), 4u + (TheSettings().IspDK ? 1u : 0u) + (TheSettings().TabelVrem ? 1u : 0u));
        const int share = knop->width() / int(shown.size());
        EXPECT_GT(share, 60);
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i]->width(), share) << shown[i]->objectName().toStdString();
            EXPECT_EQ(shown[i]->x(), int(i) * share) << shown[i]->objectName().toStdString();
        }
        if (size.shot)
            SaveShot(w, size.shot);
    }
}

TEST_F(HallScreen, ClockShowsHoursMinutesSecondsAndIsNotCut) {
    EXPECT_EQ(ClockTimeText(QTime(9, 5, 7)), QStringLiteral("09:05:07"));
    TAForm1& w = start(800, 670);
    StatusBarTick();
    settle();
    const QString text = w.StatusPanel2->text();
    // The clock ends in hh:mm:ss: no zone or other words after the time.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\d\\d:\\d\\d:\\d\\d$")).match(text).hasMatch())
        << text.toStdString();
    const int need = w.StatusPanel2->fontMetrics().horizontalAdvance(text);
    EXPECT_GE(w.StatusPanel2->width(), need);
    // A mode that gives the panel less room does not cut it either.
    SetClockPanelWidth(40);
    EXPECT_GE(w.StatusPanel2->width(), need);
}

TEST_F(HallScreen, StoredColumnWidthsReachTheOrderViewAndFollowTheUser) {
    // The design widths give every Russian header its room.
    {
        TAForm1& w = start(800, 670);
        QTreeView* view = TheHallWidgets()->ListView3;
        ASSERT_NE(view, nullptr);
        const QFontMetrics fm(view->header()->font());
        for (int i = 0; i < 7; ++i) { // the last column stretches
            const QString label = view->model()->headerData(i, Qt::Horizontal).toString();
            EXPECT_GE(view->columnWidth(i), fm.horizontalAdvance(label) + 12) << label.toStdString();
        }
        SaveShot(w, "order_view_widths.png");
        form.reset();
    }

    // Widths stored in the data file are those of the next start.
    ResetProgramState();
    SetExeDir(dir.path());
    const std::array<qint32, 8> stored{33, 210, 91, 101, 71, 81, 0, 130}; // 0 keeps the design width
    TheSettings().ListView3Widths = stored;
    TheSettings().ListView1Widths = {200, 66, 61, 81, 71, 91, 91};
    SaveDataFile(false);
    ResetProgramState();
    SetExeDir(dir.path());
    TAForm1& w = start(1200, 800);
    QTreeView* view = TheHallWidgets()->ListView3;
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(view->columnWidth(i), stored[size_t(i)]) << i;
    EXPECT_EQ(view->columnWidth(6), 120);
    auto* menuView = w.findChild<QTreeView*>(QStringLiteral("ListView1"));
    ASSERT_NE(menuView, nullptr);
    EXPECT_EQ(menuView->columnWidth(1), 66);

    // A column the user drags is stored by the next save.
    view->setColumnWidth(1, 250);
    EXPECT_EQ(TheSettings().ListView3Widths[1], 250);
}

TEST_F(HallScreen, RoleNamesFollowTheUiLanguage) {
    TAForm1& w = start(800, 670);
    for (const auto& [index, kitchen, cashier] :
         {std::tuple{1, "Kitchen", "Cashier"}, std::tuple{0, "Кухня", "Кассир"}}) {
        TheSettings().LangIndex = index;
        ApplyLanguage(&w);
        EXPECT_EQ(TheModel().RoleNames[0], QString::fromUtf8(kitchen));
        EXPECT_EQ(TheModel().RoleNames[3], QString::fromUtf8(cashier));
    }
}

} // namespace
