// The cash desk in the running program: withdrawals with kopecks through the
// cash page's buttons and their amount prompt; a hall return through the
// order menu's "Возврат блюд", the returns dialog and the refund dialog, on
// the emulated registers (the register first; a return it refused is
// recorded only when the cashier, shown its reason, says so).
#include "cashdesk/cash/returns_dialog.h"
#include "cashdesk/devices/fiscal_register.h"
#include "cashdesk/payment/payment_dialog.h"
#include "core/model/exchange.h"
#include "core/settings/money.h"
#include "core/settings/settings.h"
#include "core/storage/eventlog.h"
#include "core/storage/storage_hooks.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "platform/devices/emulators/emulator_journal.h"
#include "support/program_session.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>

#include <optional>

namespace {

// The program started on the emulated devices, with one paid check of the running shift already in
// its list, plus a way to read what each emulator wrote down.
class HallReturnSession : public ProgramSession {
protected:
    // The restaurant with the register of `family` and the emulators, and a
    // check of the shift: 125.05 at 10 % (112.55), paid in cash or by card.
    TAForm1& StartWithCheck(int family, bool byCard) {
        // The config file must exist before Start so the program opens with every device emulated;
        // the test later reads those emulators' journals from the same folder.
        QFile conf(dir.filePath(QStringLiteral("kavio.conf")));
        EXPECT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write("DeviceEmulators=all\n");
        conf.close();
        Settings& s = TheSettings();
        s.PokPriv = false;
        s.WorkMode = 1;
        s.IspDanBO = false;
        s.COb = s.COb2 = false;
        s.HranKas = true;
        s.IspFisReg = true;
        // The family selects the register: the test names journal "atol-register" for 0 and
        // "shtrih-register" for 1.
        s.VibFisReg = quint8(family);
        s.IspSposOpl = true;
        s.IspPayCARD = byCard;
        s.KodVal = QStringLiteral("643");
        // A menu dish with ID 3, name and price 125.05, matching the check line built below.
        AddMenuDish(AddMenuType(1, QStringLiteral("Горячее")), 3, "Борщ", 125.05);
        SaveRestaurant();
        TAForm1& w = Start();
        auto k = std::make_unique<AListKas>();
        k->NChek = 7;
        k->NStol = 2;
        // A hundredth of a day before the server's clock, so the check falls inside the running
        // shift.
        k->Dat = StorageServerNow() - 0.01;
        k->Skidka = 10;
        auto line = std::make_unique<AListStolB>();
        InitOrderLine(*line);
        line->ID = 3;
        line->Naim = line->Naim_nBl = QStringLiteral("Борщ");
        line->Kol = 1;
        line->Cena = 125.05;
        line->NotSkid = false;
        k->PLStol.push_back(std::move(line));
        // 125.05 less 10 % is 112.545, which the total rounds to 112.55; both Sum_Itg and Summa
        // hold it.
        k->Sum_Itg = k->Summa = CheckLinesTotal(k->PLStol, 10);
        // A cash check records the whole total as cash, while a card check records no cash; the
        // refund dialog's opening amounts are expected to follow this.
        k->Nalich = byCard ? 0 : k->Sum_Itg;
        TheModel().ListKas.push_back(std::move(k));
        return w;
    }

    // Each emulator keeps its journal as devices/<name>.journal under the program folder.
    std::vector<QJsonObject> Journal(const char* name) const {
        return ReadEmulatorJournal(dir.filePath(QStringLiteral("devices/%1.journal").arg(QLatin1String(name))));
    }
};

using CashDeskSession = ProgramSession;

TEST_F(CashDeskSession, WithdrawalsWithKopecksLeaveTheDrawerToTheKopeck) {
    Settings& s = TheSettings();
    s.PokPriv = false;
    s.WorkMode = 3; // the program starts at the cash desk
    s.RazrIzyt_Deneg = true;
    s.Pok_Predupr = false;
    s.IspSposOpl = true;
    s.VestiLog = true;
    s.COb = s.COb2 = false;
    SaveRestaurant();
    TAForm1& w = Start();
    // The lambdas below click the buttons without a null check, so their presence is asserted here
    // first.
    for (const char* name : {"Podsc_Kass", "Vnesen_DenegSredstv", "Izyat_DenegSredstv"})
        ASSERT_NE(w.findChild<QAbstractButton*>(QString::fromLatin1(name)), nullptr) << name;
    auto button = [&](const char* name) { return w.findChild<QAbstractButton*>(QString::fromLatin1(name)); };
    // The cash in the drawer as "Подсчитать кассу" tells it.
    auto drawer = [&] {
        // Cleared so that message 0 is the box this click opens.
        dialogs->messages.clear();
        button("Podsc_Kass")->click();
        const QString text = dialogs->messages.value(0).text;
        // Captures the amount after the cash label, with an optional minus and either separator,
        // e.g. "Наличные  87,66" gives "87,66".
        const auto m =
            QRegularExpression(QStringLiteral("%1\\s+(-?[0-9]+[.,][0-9]{2})").arg(UiLine(UiLineId::Cash))).match(text);
        // The separator is normalised so the comparison does not depend on the locale's decimal
        // sign.
        return m.captured(1).replace(u',', u'.');
    };
    // The deposit's amount prompt receives "100", so the drawer starts at 100.00.
    dialogs->inputs = {QStringLiteral("100")};
    button("Vnesen_DenegSredstv")->click();
    ASSERT_EQ(drawer(), "100.00");
    // The remainders chain: 100 − 12.34 = 87.66, − 0.07 = 87.59, − 33.33 = 54.26, − 54.25 = 0.01;
    // "0,07" shows that a comma is accepted as typed.
    struct Case {
        const char* typed;
        const char* journal; // the event's text
        const char* left;    // in the drawer afterwards
    } const cases[] = {{"12.34", "-12.34", "87.66"},
                       {"0,07", "-0.07", "87.59"},
                       {"33.33", "-33.33", "54.26"},
                       {"54.25", "-54.25", "0.01"}};
    for (const Case& c : cases) {
        dialogs->inputs = {QString::fromLatin1(c.typed)};
        button("Izyat_DenegSredstv")->click();
        // A withdrawal's movement carries a negative cash amount; the journal text without its
        // leading minus gives the amount, e.g. "-12.34" gives −12.34.
        EXPECT_DOUBLE_EQ(TheModel().ListKas.back()->Nalich, -QString::fromLatin1(c.journal).mid(1).toDouble())
            << c.typed;
        const auto log = ReadEventLog(EventLogPath());
        ASSERT_FALSE(log.empty());
        // A withdrawal must be logged under code 67, with its signed amount as the event's text.
        EXPECT_EQ(log.back().Code, 67) << c.typed; // LogEvent::CashOut
        EXPECT_EQ(log.back().DecodedText().replace(u',', u'.'), QString::fromLatin1(c.journal)) << c.typed;
        EXPECT_EQ(drawer(), QString::fromLatin1(c.left)) << c.typed;
    }
    Close();
}

TEST_F(HallReturnSession, TheRegisterComesFirstAndTheCashierDecidesOnItsRefusal) {
    struct Case {
        const char* what;
        bool byCard;
        bool registerHasCash;
        std::optional<MsgAnswer> answer; // to the question after a refusal; none: no question
        bool recorded;
    } const cases[] = {
        {"the register is short of cash, the cashier keeps the return off", false, false, MsgAnswer::No, false},
        {"the register is short of cash, the cashier records it all the same", false, false, MsgAnswer::Yes, true},
        {"the register holds the cash", false, true, std::nullopt, true},
        {"a card check goes back to the card", true, false, std::nullopt, true},
    };
    for (const Case& c : cases) {
        // Each case runs on both register families, 0 and 1, named in the trace.
        for (int family : {0, 1}) {
            const std::string what = std::string(c.what) + (family == 0 ? " (ATOL)" : " (Shtrih-M)");
            // A fresh program folder and fresh dialogs for each case.
            dialogs.reset();
            QDir(dir.path()).removeRecursively();
            QDir().mkpath(dir.path());
            dialogs = std::make_unique<ScriptedDialogService>();
            TAForm1& w = StartWithCheck(family, c.byCard);
            ASSERT_TRUE(TheSettings().IspFisReg) << what;
            // Only here does the register get 500 in cash; without it, a cash refund is expected
            // to be refused for lack of cash.
            if (c.registerHasCash) {
                ASSERT_EQ(FiscalCashIn(500), FiscalOutcome::Done) << what;
            }
            QString startCash, startCard;
            // Handlers are queued in the order the dialogs open: first the returns dialog, which
            // looks up check 7, shows its order and starts the return.
            dialogs->dialogHandlers.push_back([](QDialog& d) {
                auto& f = static_cast<TAForm51&>(d);
                f.Edit_NChek->setText(QStringLiteral("7"));
                f.Button_PokZakaz->click();
                f.Button_OformVozv->click();
                return f.result();
            });
            // Then the refund dialog: its amounts are read after FormShow fills them and before
            // Opl pays the refund out.
            dialogs->dialogHandlers.push_back([&](QDialog& d) {
                auto& f = static_cast<TAForm14&>(d);
                f.FormShow();
                startCash = f.Edit_Nal->text();
                startCard = f.Edit_Elektr->text();
                f.Button_Opl->click();
                return f.result();
            });
            // The first answer confirms the return; a second is queued only when the register's
            // refusal is to be answered.
            dialogs->answers = {MsgAnswer::Yes}; // "Оформить возврат ?"
            if (c.answer)
                dialogs->answers.push_back(*c.answer);
            auto* item = w.findChild<QAction*>(QStringLiteral("VozvrBl_Of"));
            ASSERT_NE(item, nullptr);
            // The order menu's "Возврат блюд" action starts the whole chain of dialogs.
            item->trigger();

            // The refund dialog starts on the way the check was paid.
            EXPECT_EQ(startCash, RoundMoneyText(c.byCard ? 0 : 112.55)) << what;
            EXPECT_EQ(startCard, RoundMoneyText(c.byCard ? 112.55 : 0)) << what;
            QStringList texts;
            for (const MessageRequest& m : dialogs->messages)
                texts << m.text;
            const QString asked = texts.filter(QStringLiteral("Фискальный чек возврата не оформлен")).value(0);
            // The refusal question appears exactly when a case scripts an answer for it; on
            // failure, every message shown is printed.
            EXPECT_EQ(!asked.isEmpty(), c.answer.has_value()) << what << " " << texts.join(" | ").toStdString();
            if (c.answer) {
                EXPECT_TRUE(asked.contains(QStringLiteral("Не хватает наличности в кассе"))) << what;
            }
            // The register's error is shown inside that question and nowhere else.
            EXPECT_EQ(texts.filter(QStringLiteral("Ошибка ККМ")).size(), c.answer ? 1 : 0)
                << what; // once, in the question

            const AListKas& check = *TheModel().ListKas[0];
            // A recorded return adds one entry to the returns list and brings the check's total
            // down from 112.55 to 0.
            EXPECT_EQ(TheModel().ListVozvBl.size(), c.recorded ? 1u : 0u) << what;
            EXPECT_DOUBLE_EQ(check.Sum_Itg, c.recorded ? 0 : 112.55) << what;
            const auto journal = Journal(family == 0 ? "atol-register" : "shtrih-register");
            // The register printed a return document only in the cases with no refusal; its
            // payment keys are "1" for card and "0" for cash.
            const bool registered = !journal.empty() && journal.back()["doc"] == "return";
            EXPECT_EQ(registered, !c.answer.has_value()) << what;
            if (registered) {
                EXPECT_DOUBLE_EQ(journal.back()["total"].toDouble(), 112.55) << what;
                EXPECT_DOUBLE_EQ(journal.back()["payments"].toObject()[c.byCard ? "1" : "0"].toDouble(), 112.55)
                    << what;
            }
            if (c.byCard) {
                // A card return must also reach the card terminal, whose last operation is a
                // refund.
                const auto card = Journal("card-terminal");
                ASSERT_FALSE(card.empty()) << what;
                EXPECT_EQ(card.back()["operation"].toString(), "refund") << what;
            }
            // Closed on every pass, since each one started its own program.
            Close();
        }
    }
}

TEST_F(CashDeskSession, PageButtonsSpeakTheLanguageChosenInTheSettings) {
    Settings& s = TheSettings();
    s.PokPriv = false;
    s.WorkMode = 3;
    s.Name_Zavd = QStringLiteral("Кафе «Ромашка»");
    s.Adr_Zavd = QStringLiteral("ул. Садовая, 12");
    s.IspSposOpl = true; // the cash count names the cash part too
    SaveRestaurant();
    TAForm1& w = Start();
    // The cash count's box names the total and the cash part with words of
    // their own, as the Russian does ("Касса составляет", "Наличные").
    auto expectCashCountWords = [&](const char* language) {
        dialogs->messages.clear();
        w.findChild<QAbstractButton*>(QStringLiteral("Podsc_Kass"))->click();
        ASSERT_EQ(dialogs->messages.size(), 1) << language;
        // The box separates its lines with carriage returns; the trim drops any padding around
        // them.
        QStringList lines = dialogs->messages[0].text.split(u'\r', Qt::SkipEmptyParts);
        for (QString& l : lines)
            l = l.trimmed();
        ASSERT_GE(lines.size(), 2) << language;
        EXPECT_TRUE(lines[0].startsWith(UiLine(UiLineId::CashDeskHolds) + "  ")) << language;
        EXPECT_TRUE(lines[1].startsWith(UiLine(UiLineId::Cash) + "  ")) << language;
        // The total's line uses its own words, not the cash part's.
        EXPECT_FALSE(lines[0].contains(UiLine(UiLineId::Cash))) << language << ": " << lines[0].toStdString();
    };
    struct Button {
        const char* name;
        int line; // its caption, the line of its hint
    } const buttons[] = {{"Zakrit_Kassa", 496},         {"Podsc_Kass", 221},  {"Izyat_DenegSredstv", 1025},
                         {"Vnesen_DenegSredstv", 1061}, {"Vozvrat_Bl", 1453}, {"Ochist_Kass", 222},
                         {"Ochist_Istor", 223}};
    auto expectLanguage = [&](const char* language) {
        for (const Button& b : buttons) {
            auto* button = w.findChild<QAbstractButton*>(QString::fromLatin1(b.name));
            ASSERT_NE(button, nullptr) << b.name;
            EXPECT_EQ(button->text().toStdString(), UiLine(b.line).toStdString()) << language << " " << b.name;
        }
    };
    expectLanguage("Russian");
    expectCashCountWords("Russian");
    // A literal Russian caption, so the check does not rest only on UiLine agreeing with itself.
    EXPECT_EQ(w.findChild<QAbstractButton*>(QStringLiteral("Izyat_DenegSredstv"))->text(),
              QStringLiteral("Изъятие денежных средств из кассы"));

    // Language index 1 is English.
    ASSERT_NO_FATAL_FAILURE(ChooseLanguageInTheSettings(w, 1)); // English
    // The fourth toolbar item brings the cash page back, which the next assertion confirms.
    w.ToolBarEx1Items[3]->trigger();
    ASSERT_EQ(w.PageControl1->currentIndex(), int(TAForm1::PageCashDesk));
    expectLanguage("English");
    EXPECT_EQ(w.findChild<QAbstractButton*>(QStringLiteral("Izyat_DenegSredstv"))->text(),
              QStringLiteral("Taking money out of the cash"));
    expectCashCountWords("English");
    Close();
}

} // namespace
