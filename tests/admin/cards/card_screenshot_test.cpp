// Pictures of the discount-card page with holders and steps, and of the
// mailing dialog in both modes, written to KAVIO_SHOT_DIR when it is set.
#include "card_fixture.h"

#include "admin/mailing/mailing_dialog.h"
#include "shell/lang/lang.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>

namespace {

// Uses the card page fixture unchanged.
class CardScreenshot : public CardPageTest {};

TEST_F(CardScreenshot, PageAndMailingDialog) {
    const char* folder = std::getenv("KAVIO_SHOT_DIR");
    if (!folder)
        GTEST_SKIP();
    const QString out = QString::fromLocal8Bit(folder);
    SetUiLineProvider({});
    ApplyLanguage(form.get());
    tick("RadioBox_SkidDK2");
    tick("CheckBox_SbosAutoNarDK");
    // The handlers run after the two ticks, so the page reflects those settings.
    RunCardsHandlers(root);
    // The steps are sums with their discount: 1000 at 3 %, 5000 at 5 % and 15000 at 10 %.
    for (auto [sum, pct] : {std::pair{1000, 3}, {5000, 5}, {15000, 10}})
        addStep(sum, pct);
    struct H {
        const char* name;
        const char* code;
        const char* address;
        const char* mail;
        quint8 pct;
        double summa;
    };
    for (const H& h : {H{"Соколова Марина", "400012340001", "ул. Садовая, 3", "marina@example.org", 5, 6200},
                       H{"Петров Олег", "400012340002", "пр. Мира, 17", "oleg@example.org", 3, 1850.5},
                       H{"Белова Анна", "400012340003", "ул. Лесная, 8", "", 10, 17340}}) {
        addHolder(QString::fromUtf8(h.name), QString::fromUtf8(h.code), QString::fromUtf8(h.address),
                  QString::fromUtf8(h.mail));
        // addHolder appends, so the last holder in the list is the one just entered.
        AListKlSkid& x = *M().ListKlSkid.back();
        x.Skidka = h.pct;
        x.Summa = h.summa;
        // UtogSm is 95 % of the sum: 6200 gives 5890.
        x.UtogSm = h.summa * 0.95;
        x.Avans = 150;
        x.DR = qint32(QDate(1899, 12, 30).daysTo(QDate(1988, 4, 21)));
    }
    // The list is refilled after the direct edits, so the picture shows the new sums.
    FillCardHolderList(root, 0);
    pick(holders, 0);
    QApplication::processEvents();
    auto* page = w<QWidget>("TabSheet_DK");
    auto* scroll = page->findChild<QScrollArea*>();
    // When there is a scroll area, its inner widget is grabbed, so the whole page is captured and
    // not only the visible part.
    QWidget* shown = scroll && scroll->widget() ? scroll->widget() : page;
    EXPECT_TRUE(shown->grab().save(out + "/cards_page_ru.png"));

    S().RassilTekstDR = QStringLiteral("Дорогой гость! Поздравляем вас с днём рождения и дарим десерт к заказу.");
    S().RassilTekstDR7 =
        QStringLiteral("Неделю назад был ваш день рождения — скидка 10% ещё ждёт вас до конца месяца.");
    S().RassilTekst = QStringLiteral("С 1 марта у нас новое весеннее меню и живая музыка по пятницам. Ждём вас!");
    // Mode 0 is saved as the greetings picture and mode 5 as the news picture.
    for (int mode : {0, 5}) {
        D().DialogMode = mode;
        TAForm17 dialog;
        // In mode 5 the dialog is posed mid-send: both gauges are shown at fixed values and the
        // text and buttons are disabled.
        if (mode == 5) {
            dialog.Gauge1->setValue(66);
            dialog.Gauge1->show();
            dialog.AnimateGauge1->setValue(4);
            dialog.AnimateGauge1->show();
            dialog.Memo1->setEnabled(false);
            dialog.Button_OK->setEnabled(false);
            dialog.Button_Cansel->setEnabled(false);
        }
        dialog.show();
        QApplication::processEvents();
        EXPECT_TRUE(dialog.grab().save(out + (mode == 0 ? "/mailing_greetings_ru.png" : "/mailing_news_ru.png")));
        dialog.hide();
    }
    // The language state is reset after the pictures so that later tests do not see it.
    ResetLangState();
}

} // namespace
