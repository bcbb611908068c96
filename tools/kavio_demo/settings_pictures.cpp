// Pictures of the settings window: every page in Russian and one in English,
// the kitchen page with three stations, the Database page in both storage
// modes, and the discount-card page with holders and steps beside the
// mailing dialog in both of its modes.
#include "tools/kavio_demo/demo.h"
#include "tools/kavio_demo/demo_setup.h"

#include "admin/cards/card_page.h"
#include "admin/cards/card_rules.h"
#include "admin/mailing/mailing_dialog.h"
#include "admin/settings/reference_item.h"
#include "admin/settings/settings_controls.h"
#include "admin/settings/settings_page.h"
#include "admin/settings/settings_pages.h"
#include "core/base/paths.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/settings/connection_choice.h"
#include "core/settings/local_config.h"
#include "core/settings/settings.h"
#include "core/text/ui_text.h"
#include "shell/lang/lang.h"
#include "shell/main_window.h"
#include "shell/program_state.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>
#include <memory>
#include <tuple>

namespace {

// The main window with its settings tab on fresh state, in a program folder
// of its own that goes with it.
class SettingsWindow {
public:
    // Resets state and points the program folder at exe, which is already built because members
    // are initialized before the body. Adds one venue under CurZavedId with the name and address
    // just set, then builds the form and takes the settings-page root, which may be null.
    SettingsWindow() {
        ResetProgramState();
        ResetSettingsPageState();
        SetExeDir(exe.path());
        Settings& s = TheSettings();
        s.IspolZvuk = false;
        s.Name_Zavd = QStringLiteral("Кафе Ромашка");
        s.Adr_Zavd = QStringLiteral("ул. Садовая, 12");
        auto zav = std::make_unique<AListZav>();
        zav->ID = s.CurZavedId;
        zav->ZAVED = s.Name_Zavd;
        zav->ADR = s.Adr_Zavd;
        TheModel().ListZav.push_back(std::move(zav));
        form = std::make_unique<TAForm1>();
        form->resize(1280, 800);
        root = TheSettingsPageState().root;
    }
    // The form is destroyed before the page state it used is reset. exe is destroyed after this
    // body, so the temporary folder is deleted last.
    ~SettingsWindow() {
        form.reset();
        ResetSettingsPageState();
        SetUiLineProvider({});
        ResetProgramState();
    }
    SettingsWindow(const SettingsWindow&) = delete;
    SettingsWindow& operator=(const SettingsWindow&) = delete;

    // Each picture function checks this first; without a root, w would dereference null.
    bool valid() const { return exe.isValid() && root; }
    // Searches root's descendants recursively for the object name and type. A miss is logged to
    // stderr and returns null, which each caller checks.
    template <typename T = QWidget>
    T* w(const char* name) const {
        T* found = root->findChild<T*>(QString::fromLatin1(name));
        if (!found)
            std::fprintf(stderr, "kavio_demo: no control %s on the settings pages\n", name);
        return found;
    }
    QTabWidget* pages() const { return w<QTabWidget>("PageControl_Nastr"); }
    // Enters the settings mode without a password.
    bool show() const { return ShowSettingsPage(false); }
    // The program's own lines of the language `index` on the window.
    void useLanguage(int index) const { UseUiLanguage(form.get(), index); }
    // Does nothing when no page has that name.
    void openPage(const char* name) const {
        if (QWidget* page = w(name))
            pages()->setCurrentWidget(page);
    }
    void type(const char* name, const QString& text) const {
        if (auto* edit = w<QLineEdit>(name))
            edit->setText(text);
    }
    void press(const char* name) const {
        if (auto* button = w<QPushButton>(name))
            button->click();
    }
    // The whole of `page`, also what lies beyond its visible part, into `file`.
    static bool savePage(QWidget* page, const QString& file) {
        if (!page)
            return false;
        QApplication::processEvents();
        // The first scroll area inside the page is used. Its content widget has its full size, so
        // grabbing it takes in rows scrolled out of view. A page without a scroll area is grabbed
        // as it is.
        auto* scroll = page->findChild<QScrollArea*>();
        QWidget* shown = scroll && scroll->widget() ? scroll->widget() : page;
        return shown->grab().save(file);
    }

    QTemporaryDir exe;
    std::unique_ptr<TAForm1> form;
    QWidget* root = nullptr;
};

// Saves every tab in Russian and only tab index 2 in English, as settings_ru_<objectName>.png or
// settings_en_<objectName>.png.
bool SaveEveryPage(const QDir& out) {
    SettingsWindow win;
    if (!win.valid())
        return false;
    // The firm, mail and worker data are set before the settings mode is entered, which happens
    // inside the loop.
    Settings& s = TheSettings();
    s.Name_Firm = QStringLiteral("ООО Ромашка");
    s.INN_Zavd = QStringLiteral("7701234567");
    s.PNHost = QStringLiteral("smtp.cafe.example");
    s.PNLogin = QStringLiteral("cafe");
    s.PNParol = QStringLiteral("secret");
    auto ob = std::make_unique<AListOB>();
    ob->ID = 1;
    ob->Naim_OB = QStringLiteral("Анна Смирнова");
    ob->Otvets = 2;
    TheModel().ListOB.push_back(std::move(ob));
    QTabWidget* pages = win.pages();
    // A missing tab widget makes the result false and skips both languages.
    bool ok = pages != nullptr;
    for (int lang : {0, 1}) {
        if (!pages)
            break;
        // The language is applied and the settings mode entered again on each pass, and
        // win.show()'s result joins ok.
        win.useLanguage(lang);
        win.form->show();
        win.form->resize(1280, 800);
        ok = win.show() && ok;
        for (int i = 0; i < pages->count(); ++i) {
            if (lang == 1 && i != 2)
                continue; // one page in English
            pages->setCurrentIndex(i);
            const QString name =
                QStringLiteral("settings_%1_%2.png")
                    .arg(lang == 0 ? QStringLiteral("ru") : QStringLiteral("en"), pages->widget(i)->objectName());
            ok = SettingsWindow::savePage(pages->widget(i), out.filePath(name)) && ok;
            if (lang == 0 && i == 0) // the tab as it is on the screen, with the link bar
                ok = win.form->TabSheet_Nastr->grab().save(out.filePath("settings_ru_window.png")) && ok;
        }
    }
    ResetLangState();
    return ok;
}

bool SaveKitchenPage(const QDir& out) {
    SettingsWindow win;
    if (!win.valid())
        return false;
    // Three stations, each with a different mix of password, printer and template set.
    const struct {
        qint32 id;
        const char* name;
        TColor color;
        const char* password;
        const char* printer;
        const char* tmpl;
    } stations[] = {{5, "Горячий цех", 0x00C0E0FF, "1234", "Kitchen-Hot", ""},
                    {10, "Пицца", 0x00A0FFA0, "", "Pizza", "pizza.fr3"},
                    {15, "Бар", 0x00FFD0A0, "77", "", ""}};
    for (const auto& st : stations) {
        auto k = std::make_unique<AListKuh>();
        k->ID = st.id;
        k->Povar = QString::fromUtf8(st.name);
        k->Color = st.color;
        k->Parol = QString::fromLatin1(st.password);
        k->Printr = QString::fromLatin1(st.printer);
        k->FilChk = QString::fromLatin1(st.tmpl);
        TheModel().ListKuh.push_back(std::move(k));
    }
    win.useLanguage(0);
    Settings& s = TheSettings();
    // The station settings are set after the language is applied and before the settings mode is
    // entered.
    s.SpisKuh = true;
    s.IspCvKuh = true;
    s.IspCvKuhPar = true;
    win.form->show();
    win.form->resize(1280, 800);
    bool ok = win.show();
    win.openPage("TabSheet_Kuhn");
    if (auto* list = win.w<QTreeWidget>("ListViewKuh"))
        ShowReferenceItem(1, list);
    ok = SettingsWindow::savePage(win.pages()->currentWidget(), out.filePath("kitchen_settings.png")) && ok;
    ResetLangState();
    return ok;
}

bool SaveDatabasePage(const QDir& out) {
    SettingsWindow win;
    if (!win.valid())
        return false;
    // Two more venues are added beside the one the window made. That first venue gets its firm and
    // INN below, so all three have the same fields filled.
    for (auto [id, firm, name, inn, adr] :
         {std::tuple{2, "ООО Лето", "Бар Лето", "7702123456", "ул. Лесная, 1"},
          std::tuple{3, "ООО Ромашка", "Летняя веранда", "7701234567", "ул. Садовая, 12, веранда"}}) {
        auto z = std::make_unique<AListZav>();
        z->ID = id;
        z->PREDPR = QString::fromUtf8(firm);
        z->ZAVED = QString::fromUtf8(name);
        z->INN = QString::fromUtf8(inn);
        z->ADR = QString::fromUtf8(adr);
        TheModel().ListZav.push_back(std::move(z));
    }
    TheModel().ListZav[0]->PREDPR = QStringLiteral("ООО Ромашка");
    TheModel().ListZav[0]->INN = QStringLiteral("7701234567");
    // Whether the credentials could be set is part of the result.
    bool ok = SetDbCredentials(QStringLiteral("KASSA"), QStringLiteral("secret"));
    win.useLanguage(0);
    win.form->show();
    win.form->resize(1400, 900);
    // The local picture comes first because ChooseConnection is called only before the second
    // pass. The settings mode is entered again after it, so the page shows the chosen server.
    for (bool server : {false, true}) {
        // The server as the page shows it once chosen (no server is asked).
        if (server)
            ChooseConnection({2, QStringLiteral("192.168.1.10"), 3050, QStringLiteral("kavio.fdb")});
        ok = win.show() && ok;
        win.openPage("TabSheet_BD");
        const QString name =
            server ? QStringLiteral("database_page_server.png") : QStringLiteral("database_page_local.png");
        ok = SettingsWindow::savePage(win.w("TabSheet_BD"), out.filePath(name)) && ok;
    }
    return ok;
}

// Card pictures are built through the page's own controls: ticks, then handlers, then discount
// steps and holders, then a selected holder. After the page grab, the mailing dialog is shot in
// modes 0 and 5.
bool SaveCardPageAndMailing(const QDir& out) {
    SettingsWindow win;
    if (!win.valid())
        return false;
    ResetCardPageState();
    TheSettings().IspDK = true;
    TheSettings().SkidDK = true;
    win.useLanguage(0);
    win.form->show();
    win.form->activateWindow();
    QApplication::setActiveWindow(win.form.get());
    bool ok = win.show();
    win.openPage("TabSheet_DK");
    SetTickedIn(win.root, "RadioBox_SkidDK2", true);
    SetTickedIn(win.root, "CheckBox_SbosAutoNarDK", true);
    RunCardsHandlers(win.root);
    // Each step is entered as a sum and a percentage and then added with the button, giving steps
    // at 1000, 5000 and 15000 with 3, 5 and 10.
    for (auto [sum, pct] : {std::pair{1000, 3}, {5000, 5}, {15000, 10}}) {
        if (auto* box = win.w<QDoubleSpinBox>("SpinEdit_SkidNarDK1"))
            box->setValue(sum);
        if (auto* box = win.w<QSpinBox>("SpinEdit_SkidNarDK2"))
            box->setValue(pct);
        win.press("Button_AddNarSkidDK");
    }
    struct Holder {
        const char* name;
        const char* code;
        const char* address;
        const char* mail;
        quint8 pct;
        double summa;
    };
    for (const Holder& h : {Holder{"Соколова Марина", "400012340001", "ул. Садовая, 3", "marina@example.org", 5, 6200},
                            Holder{"Петров Олег", "400012340002", "пр. Мира, 17", "oleg@example.org", 3, 1850.5},
                            Holder{"Белова Анна", "400012340003", "ул. Лесная, 8", "", 10, 17340}}) {
        // The holder's fields are typed and added with the button, then the newest record in
        // ListKlSkid is filled in directly. If the list is still empty after the press, the
        // function returns false.
        win.type("Edit_FIOKientDK", QString::fromUtf8(h.name));
        win.type("Edit_KodKientDK", QString::fromUtf8(h.code));
        win.type("Edit_AdresKientDK", QString::fromUtf8(h.address));
        win.type("Edit_EmailKientDK", QString::fromUtf8(h.mail));
        win.press("Button_AddKlientDK");
        if (TheModel().ListKlSkid.empty())
            return false;
        AListKlSkid& x = *TheModel().ListKlSkid.back();
        x.Skidka = h.pct;
        x.Summa = h.summa;
        // UtogSm is the sum less 5 percent; 6200, for example, gives 5890.
        x.UtogSm = h.summa * 0.95;
        x.Avans = 150;
        // DR holds the birthday as the number of days between the two QDates.
        x.DR = qint32(QDate(1899, 12, 30).daysTo(QDate(1988, 4, 21)));
    }
    FillCardHolderList(win.root, 0);
    if (auto* holders = win.w<QTreeWidget>("ListView_DK"); holders && holders->topLevelItemCount() > 0) {
        QTreeWidgetItem* first = holders->topLevelItem(0);
        holders->setCurrentItem(first);
        // setCurrentItem does not emit itemClicked, so the signal is emitted by hand to run the
        // same handlers a real click on the first holder would.
        emit holders->itemClicked(first, 0);
    }
    ok = SettingsWindow::savePage(win.w("TabSheet_DK"), out.filePath("cards_page_ru.png")) && ok;

    Settings& s = TheSettings();
    s.RassilTekstDR = QStringLiteral("Дорогой гость! Поздравляем вас с днём рождения и дарим десерт к заказу.");
    s.RassilTekstDR7 = QStringLiteral("Неделю назад был ваш день рождения — скидка 10% ещё ждёт вас до конца месяца.");
    s.RassilTekst = QStringLiteral("С 1 марта у нас новое весеннее меню и живая музыка по пятницам. Ждём вас!");
    // DialogMode is set before each dialog is built. In mode 5 the text and both buttons are
    // disabled and the progress widgets shown before the grab.
    for (int mode : {0, 5}) {
        TheDialogExchange().DialogMode = mode;
        TAForm17 dialog;
        if (mode == 5) { // a news mailing under way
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
        ok = dialog.grab().save(out.filePath(mode == 0 ? "mailing_greetings_ru.png" : "mailing_news_ru.png")) && ok;
        dialog.hide();
    }
    ResetCardPageState();
    ResetLangState();
    return ok;
}

} // namespace

// Each part builds its own SettingsWindow, so each starts from reset state and cleans up after
// itself. All four parts run even if one fails.
bool SaveSettingsPictures(const QString& folder) {
    const QDir out(folder);
    bool ok = SaveEveryPage(out);
    ok = SaveKitchenPage(out) && ok;
    ok = SaveDatabasePage(out) && ok;
    ok = SaveCardPageAndMailing(out) && ok;
    return ok;
}
