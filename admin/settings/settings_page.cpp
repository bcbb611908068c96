#include "admin/settings/settings_page.h"

#include "core/base/program_state.h"
#include "admin/settings/page_controls.h"
#include "admin/settings/page_database.h"
#include "admin/settings/reference_item.h"
#include "admin/settings/settings_binding.h"
#include "admin/settings/settings_controls.h"
#include "admin/settings/settings_pages.h"
#include "admin/settings/skin_choice.h"
#include "core/db/db_common.h"
#include "core/db/order_db.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/refresh/refresh_timer.h"
#include "core/settings/connection_choice.h"
#include "core/settings/local_config.h"
#include "core/settings/settings.h"
#include "core/settings/work_modes.h"
#include "core/storage/datafile.h"
#include "core/storage/eventlog.h"
#include "core/storage/statefile.h"
#include "core/text/card_codes.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "platform/camera/camera_source.h"
#include "platform/dialogs/dialog_service.h"
#include "platform/report/report_font.h"
#include "shell/access.h"
#include "shell/kiosk.h"
#include "shell/lang/lang.h"
#include "shell/main_window.h"
#include "shell/services.h"
#include "shell/messages.h"
#include "shell/modes.h"
#include "shell/status_bar.h"
#include "shell/touch_input.h"
#include "admin/admin_touch_input.h"
#include "admin/staff/staff_list.h"

#include <QAbstractButton>
#include <QAction>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFontComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

namespace {
SettingsPageState g_state;
KAVIO_PROGRAM_STATE_BY(g_state, ResetSettingsPageState);

template <typename F>
void Ignoring(F&& f) {
    try {
        f();
    } catch (...) {
        // the preview and the camera list are optional: the page is still filled
    }
}

// Every order of every table with lines that is not yet in the database goes
// there before the tables are emptied.
bool WriteChangedOrders() {
    if (!IsNetworkMode())
        return true;
    const Model& m = TheModel();
    bool all = true;
    for (size_t t = 0; t < m.ListStolK.size(); ++t)
        for (size_t z = 0; z < m.ListStolK[t]->PLStol.size(); ++z) {
            const AListStol& order = *m.ListStolK[t]->PLStol[z];
            if (!order.PLStol.empty() && !order.ZapBD && !SaveOrderToDb(qint32(t), qint32(z), false).ok())
                all = false;
        }
    return all;
}

// The table list of the Bartender / waiter page follows KolStolik.
void ReloadTableList() {
    if (HallLink* hall = HallLinkService())
        hall->reloadTableList();
}

// A step of the hall on its own widgets (the table buttons, the order
// panel), once the main window holds them.
void HallStep(void (HallLink::*step)()) {
    if (HallLink* hall = HallLinkService(); hall && AForm1())
        (hall->*step)();
}

// The kitchen page's sample panel, rebuilt from the kitchen settings.
void ShowKitchenPreview() {
    Ignoring([] {
        if (KitchenPreview* preview = KitchenPreviewService())
            preview->showPreview();
    });
}

// The widths the cook gave the sample panel's columns, stored.
void SaveKitchenColumnWidths() {
    if (KitchenPreview* preview = KitchenPreviewService())
        preview->saveColumnWidths();
}

// The drivers of the devices switched on since the start.
void CreateSwitchedOnDevices() {
    if (CashdeskSetup* cash = CashdeskSetupService())
        cash->createSwitchedOnDevices();
}

// Empties the orders of all 301 tables.
void EmptyAllTables() {
    for (auto& table : TheModel().ListStolK) {
        table->PozZak = 0;
        for (auto& order : table->PLStol) {
            FreeRecordList(order->PLStol);
            InitOrder(*order, true, true);
        }
    }
}

void ShowCursorByKursor() {
    const bool hide = !TheSettings().Kursor;
    if (hide && !TheSettingsPageState().cursorHidden) {
        QApplication::setOverrideCursor(Qt::BlankCursor);
        TheSettingsPageState().cursorHidden = true;
    } else if (!hide && TheSettingsPageState().cursorHidden) {
        QApplication::restoreOverrideCursor();
        TheSettingsPageState().cursorHidden = false;
    }
}

// Switching the menu in several languages off brings the base names back.
void MultiLanguageOff() {
    Settings& s = TheSettings();
    const bool box = IsTicked(ThePageControls().admin.Panel_IspMultiYzik);
    if (s.IspMultiYzik && !box) {
        s.MultiYzikTek = 0;
        for (auto& type : TheModel().ListTip)
            for (auto& dish : type->Bludi)
                dish->Naim_Bl = dish->Naim_nBl;
        for (int t = 0; t <= std::min<int>(s.KolStolik - 1, int(TheModel().ListStolK.size()) - 1); ++t)
            for (auto& order : TheModel().ListStolK[size_t(t)]->PLStol)
                for (auto& line : order->PLStol)
                    line->Naim = line->Naim_nBl;
        if (HallLink* hall = HallLinkService())
            hall->showFirstMenuLanguage();
    }
    s.IspMultiYzik = box;
}

// The names of the protections whose typed password held no digit at all.
QStringList PasswordsWithoutDigits(QWidget* root) {
    QStringList names;
    for (const SettingBinding& b : SettingBindings()) {
        if (b.kind != BindKind::Password || b.rule != BindRule::Digits)
            continue;
        auto* e = qobject_cast<QLineEdit*>(BoundControl(root, b));
        if (!e || e->text().isEmpty() || !DigitsOnly(e->text()).isEmpty())
            continue;
        // Named by the caption of its protection's box where it has one.
        QAbstractButton* box =
            qstrcmp(b.setting, "ParolBron") == 0 ? ThePageControls().hall.CheckBox_ParolBron.data() : nullptr;
        const std::span<const PasswordPair> pairs = PasswordPairs();
        for (size_t i = 0; i < pairs.size(); ++i)
            if (b.member == SettingMember(pairs[i].first) || b.member == SettingMember(pairs[i].second))
                box = qobject_cast<QAbstractButton*>(PasswordPairBox(root, i));
        const QString caption = box ? box->text().trimmed() : QString();
        names << (caption.isEmpty() ? QString::fromLatin1(b.setting) : caption);
    }
    return names;
}

void TellPasswordsWithoutDigits(const QStringList& settings) {
    if (settings.isEmpty())
        return;
    const bool russian = TheSettings().LangIndex == 0;
    QString text = russian ? QStringLiteral("Пароль может состоять только из цифр. Эти пароли не содержат цифр и "
                                            "сохранены пустыми:\n")
                           : QStringLiteral("A password holds digits only. These passwords held no digit and were "
                                            "stored empty:\n");
    text += settings.join(QStringLiteral("\n"));
    ShowInfo(text, true);
}

// The rules of the password pairs: a pair whose two passwords are empty has
// its protection switched off.
void ApplyPasswordPairRules() {
    Settings& s = TheSettings();
    for (const PasswordPair& p : PasswordPairs())
        if ((s.*p.first).isEmpty() && (s.*p.second).isEmpty())
            s.*p.flag = false;
}

// The day-close report by mail: not with a report template, and only to an
// address of at least 7 characters that is not our support address.
void ApplyMailReportRule() {
    Settings& s = TheSettings();
    if (s.ZK2)
        s.OtprOtchMail = false;
    if (s.OtchMail.size() < 7 || s.OtchMail.compare(QLatin1String(SupportMailAddress), Qt::CaseInsensitive) == 0) {
        s.OtprOtchMail = false;
        s.OtchMail.clear();
    }
}

void ApplyFixedWorkMode() {
    TAForm1* w = AForm1();
    if (!w || w->ToolBarEx1Items.size() < 3)
        return;
    const Settings& s = TheSettings();
    for (int i = 0; i < 3; ++i)
        w->ToolBarEx1Items[i]->setEnabled(!s.RabM);
    if (s.RabM && (s.RabMTip == WorkMode::Hall || s.RabMTip == WorkMode::Kitchen))
        w->ToolBarEx1Items[s.RabMTip]->setEnabled(true);
}

QStringList ComboItems(const QComboBox& combo) {
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    return items;
}

// The report font of the stored index and the kept name (nothing when this
// computer lacks it).
void ShowReportFont() {
    Ignoring([] {
        QComboBox* combo = ThePageControls().admin.FontComboBox_ShriftOtch;
        if (!combo)
            return;
        const QStringList items = ComboItems(*combo);
        const QString font = ResolveReportFont(TheSettings().ShriftOtch, ReportFontSetting(), items);
        int shown = -1;
        for (int i = 0; i < items.size() && !font.isEmpty() && shown < 0; ++i)
            if (items[i].trimmed() == font)
                shown = i;
        combo->setCurrentIndex(shown);
        TheSettingsPageState().reportFontShown = combo->currentIndex();
        TheSettingsPageState().reportFontStored = TheSettings().ShriftOtch;
    });
}

// A font chosen here is stored by its index and its name; otherwise the
// stored index stays, also one of a font this computer lacks.
void TakeBackReportFont() {
    Ignoring([] {
        QComboBox* combo = ThePageControls().admin.FontComboBox_ShriftOtch;
        if (!combo)
            return;
        SettingsPageState& ps = TheSettingsPageState();
        const int i = combo->currentIndex();
        if (i == ps.reportFontShown) {
            TheSettings().ShriftOtch = ps.reportFontStored;
        } else {
            TheSettings().ShriftOtch = i;
            ps.reportFontShown = i;
            ps.reportFontStored = i;
            if (i >= 0)
                SetReportFontSetting(combo->itemText(i));
        }
        if (i >= 0)
            ReportFontName() = combo->itemText(i).trimmed();
    });
}

// The photo log's camera list: the video inputs of this computer; the page
// fill then selects the stored camera (kept in the list even when it is not
// attached now). A failure leaves the list as it was.
void FillCameraList() {
    QComboBox* list = ThePageControls().admin.ComboBox_FotoLogKamera;
    if (!list)
        return;
    Ignoring([list] {
        const QStringList names = Camera().cameras();
        list->clear();
        list->addItems(names);
    });
}

// A spin box or combo box of the pages takes the wheel only while it has the
// focus; otherwise the wheel goes on to the page, which scrolls, and a box
// that passes under the pointer keeps its value.
class WheelOnlyWithFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Wheel) {
            auto* box = qobject_cast<QWidget*>(watched);
            if (box && !box->hasFocus()) {
                event->ignore();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

void WheelOnlyOnFocusedBoxes(QWidget* tab) {
    auto* filter = new WheelOnlyWithFocus(tab);
    auto guard = [filter](QWidget* box) {
        // Tab and a click still give the focus; the wheel alone does not.
        box->setFocusPolicy(Qt::StrongFocus);
        box->installEventFilter(filter);
    };
    for (QAbstractSpinBox* box : tab->findChildren<QAbstractSpinBox*>())
        guard(box);
    for (QComboBox* box : tab->findChildren<QComboBox*>())
        guard(box);
}

} // namespace

SettingsPageState& TheSettingsPageState() { return g_state; }

// The pages built stay as they are (and with them the controls their rules
// and the settings table hold).
void ResetSettingsPageState() {
    const SettingsPageState built = g_state;
    if (g_state.cursorHidden)
        QApplication::restoreOverrideCursor();
    g_state = SettingsPageState{};
    g_state.root = built.root;
    g_state.PageControl_Nastr = built.PageControl_Nastr;
    g_state.LinkBar_Nastr = built.LinkBar_Nastr;
    g_state.Edit_KodKientDK = built.Edit_KodKientDK;
    g_state.ListView_DK = built.ListView_DK;
}

void MarkSettingsChanged() { TheModel().SettingsChanged = true; }

void MarkReferenceChanged() {
    MarkSettingsChanged();
    TheModel().PoslChanged = true;
}

bool NetworkTicked(QWidget* root) {
    // The radio of the pages below root; a root without the Database page
    // has the mode in force.
    QAbstractButton* seti = ThePageControls().database.RadioBox_Seti;
    if (seti && root && root->isAncestorOf(seti))
        return seti->isChecked();
    return TheSettings().DbMode == StorageMode::Network;
}

void RebuildGuestsCombo() {
    if (HallLink* hall = HallLinkService())
        hall->rebuildGuestsCombo();
}

void RunAllOptionHandlers(QWidget* root) {
    RunMainHandlers(root);
    RunCheckHandlers(root);
    RunHallHandlers(root);
    RunKitchenHandlers(root);
    RunCardsHandlers(root);
    RunAdminHandlers(root);
    RunDatabaseHandlers(root);
}

QWidget* BuildSettingsPages(QWidget* tab) {
    auto* row = new QHBoxLayout(tab);
    row->setContentsMargins(2, 2, 2, 2);
    auto* links = new QListWidget(tab);
    links->setObjectName(QStringLiteral("LinkBar_Nastr"));
    links->addItems({QStringLiteral("Выбор Скина"), QStringLiteral("Не забудьте применить настройки"),
                     QStringLiteral("Применить")});
    links->item(1)->setFlags(Qt::ItemIsEnabled); // a header, not a command
    QFont header = links->font();
    header.setBold(true);
    links->item(1)->setFont(header);
    links->setWordWrap(true);
    links->setFixedWidth(170);
    row->addWidget(links);
    auto* pages = new QTabWidget(tab);
    pages->setObjectName(QStringLiteral("PageControl_Nastr"));
    row->addWidget(pages, 1);
    struct PageDef {
        const char* name;
        const char* caption;
        void (*build)(QWidget*);
    };
    const PageDef defs[] = {
        {"TabSheet_NOsn", " Основные ", BuildMainPage},         {"TabSheet_NChek", " Чек ", BuildCheckPage},
        {"TabSheet_NBO", " Бармен / Официант ", BuildHallPage}, {"TabSheet_Kuhn", " Кухня ", BuildKitchenPage},
        {"TabSheet_DK", " Дисконтные Карты ", BuildCardsPage},  {"TabSheet_NAdm", " Администратор ", BuildAdminPage},
        {"TabSheet_BD", " База Данных ", BuildDatabasePage},
    };
    for (const PageDef& d : defs) {
        auto* page = new QWidget(pages);
        page->setObjectName(QString::fromLatin1(d.name));
        if (d.build)
            d.build(page);
        pages->addTab(page, QString::fromUtf8(d.caption));
    }
    ApplyBindingLimits(tab);
    ConnectMainHandlers(tab);
    ConnectCheckHandlers(tab);
    ConnectHallHandlers(tab);
    ConnectKitchenHandlers(tab);
    ConnectCardsHandlers(tab);
    ConnectAdminHandlers(tab);
    ConnectDatabaseHandlers(tab);
    AttachAdminTouchInput();
    // The other text box of the pages that the shared lists do not name (the
    // other pages' builders attach their own): the card holder's photo.
    AttachTouchKeyboard(ThePageControls().cards.Edit_FotoKientDK);
    for (QAbstractSpinBox* number : tab->findChildren<QAbstractSpinBox*>())
        if (qobject_cast<QSpinBox*>(number) || qobject_cast<QDoubleSpinBox*>(number))
            AttachKeypad(number);

    WheelOnlyOnFocusedBoxes(tab);

    QObject::connect(links, &QListWidget::itemClicked, tab, [links](QListWidgetItem* item) {
        const int row = links->row(item);
        if (row == 0)
            SkinLinkClick();
        if (row == 2)
            ApplyLinkClick();
    });
    QObject::connect(pages, &QTabWidget::currentChanged, tab,
                     [] { SetTicked(ThePageControls().cards.Check_VklKamera, false); });
    // A click on a row of a reference list shows that entry in its editors.
    for (QTreeWidget* list : tab->findChildren<QTreeWidget*>())
        QObject::connect(list, &QTreeWidget::itemClicked, tab,
                         [list](QTreeWidgetItem* item) { ShowReferenceItem(list->indexOfTopLevelItem(item), list); });
    TheSettingsPageState().root = tab;
    TheSettingsPageState().PageControl_Nastr = pages;
    TheSettingsPageState().LinkBar_Nastr = links;
    QObject::connect(tab, &QObject::destroyed, [tab] {
        SettingsPageState& state = TheSettingsPageState();
        if (state.root == tab) {
            state.root = nullptr;
            state.PageControl_Nastr = nullptr;
            state.LinkBar_Nastr = nullptr;
            state.Edit_KodKientDK = nullptr;
            state.ListView_DK = nullptr;
        }
    });
    return tab;
}

bool ShowSettingsPage(bool checkAccess) {
    QWidget* root = TheSettingsPageState().root;
    if (SettingsAccessDenied(checkAccess))
        return false;
    Settings& s = TheSettings();
    RefreshPause pause;
    SetAppTitle();
    RunSyncTick();
    SetWorkMode(ModeSettings);
    TAForm1* w = AForm1();
    if (w && w->StatusPanel1 && w->StatusPanel2) {
        SetStatusPanelWidth(w->width() / 3);
        w->StatusPanel2->setMinimumWidth(w->width() / 3);
    }
    // Local mode has no kitchen marks, no closing on the kitchen screen and
    // always writes its orders.
    if (s.DbMode != StorageMode::Network) {
        s.OtmKuh = false;
        s.ZakrZak = false;
        s.ZakrZakSoob = false;
        s.AvtoDobav = true;
    }
    if (root) {
        FillReferenceLists(root);
        ReloadTableList();
        if (HallLink* hall = HallLinkService())
            hall->fillTableListWorkers();
        FillCameraList();
        FillBoundControls(root);
        ShowReportFont();
        RunAllOptionHandlers(root);
        if (HallLink* hall = HallLinkService())
            hall->showGuestsCombo(s.Klient);
        ShowKitchenPreview();
        UpdateMailReportControls(root);
        // The cash day of the last day close, or yesterday when there is none.
        if (QDateEdit* day = DayCloseDateBox()) {
            const QDate epoch(1899, 12, 30);
            day->setDate(TheModel().ListZDen.empty() ? FromDateTime(ServerNow() - 1).date()
                                                     : epoch.addDays(TheModel().ListZDen.back()->KasDen));
        }
        if (QTreeWidget* bd = ThePageControls().database.ListView_BD) {
            int index = 0;
            for (size_t i = 0; i < TheModel().ListZav.size(); ++i)
                if (TheModel().ListZav[i]->ID == s.CurZavedId)
                    index = int(i);
            ShowReferenceItem(index, bd);
        }
        FillDatabasePage(root);
    }
    TheSettingsPageState().vestiLogShown = s.VestiLog;
    AreasEnter(ModeSettings);
    if (w)
        w->PageControl1->setCurrentIndex(TAForm1::PageSettings);
    AreasShown(ModeSettings);
    if (QWidget* links = root ? TheSettingsPageState().LinkBar_Nastr : nullptr)
        links->setFocus();
    SetRefreshInterval(s.MVremZaderzh * 5000);
    pause.resume();
    ClickBeep();
    return true;
}

namespace {

// The language and its file; "yazik.txt" keeps the index too.
void TakeBackLanguage(Settings& s) {
    const MainPageControls& main = ThePageControls().main;
    QComboBox* lang = main.OfficeComboBox_lang;
    QLineEdit* file = main.Edit_lang;
    const QString newFile = file ? file->text() : s.LangFile;
    const int newIndex = lang && lang->currentIndex() >= 0 ? lang->currentData().toInt() : s.LangIndex;
    if (newFile != s.LangFile || newIndex != s.LangIndex) {
        s.LangFile = newFile;
        s.LangIndex = quint8(newIndex);
        ApplyLanguage();
        if (QWidget* page = main.TabSheet_NOsn)
            page->update();
    }
    // "yazik.txt" overrides the data file at every start: it keeps the
    // language chosen here too.
    StoreYazikIndex(s.LangIndex);
}

QString EditText(const QLineEdit* e) { return e ? e->text() : QString(); }

// The establishment's name and address are checked before anything of the
// establishment is changed; a refusal shows the Main page at the box to mend.
TakeBackResult TakeBackEstablishment(const Settings& s) {
    const MainPageControls& main = ThePageControls().main;
    auto bringMainPage = [&main](QWidget* focus) {
        if (QTabWidget* pages = TheSettingsPageState().PageControl_Nastr)
            pages->setCurrentWidget(main.TabSheet_NOsn);
        if (focus)
            focus->setFocus();
    };
    if (SanitizeSqlText(EditText(main.Edit_Name_Zavd)).size() < 4) {
        ShowInfo(UiLine(UiLineId::NoEstablishmentName));
        bringMainPage(main.Edit_Name_Zavd);
        return TakeBackResult::NoEstablishmentName;
    }
    if (SanitizeSqlText(EditText(main.Edit_Adr_Zavd)).size() < 10) {
        ShowInfo(UiLine(1448)); // "Отсутствует адрес заведения"
        bringMainPage(main.Edit_Adr_Zavd);
        return TakeBackResult::NoEstablishmentAddress;
    }
    if (EditText(main.Edit_Name_Firm) != s.Name_Firm || EditText(main.Edit_Name_Zavd) != s.Name_Zavd) {
        for (auto& z : TheModel().ListZav)
            if (z->ID == s.CurZavedId) {
                z->PREDPR = SanitizeSqlText(EditText(main.Edit_Name_Firm));
                z->ZAVED = SanitizeSqlText(EditText(main.Edit_Name_Zavd));
                z->INN = SanitizeSqlText(EditText(main.Edit_INN_Zavd));
                z->ADR = SanitizeSqlText(EditText(main.Edit_Adr_Zavd));
            }
    }
    return TakeBackResult::Done;
}

// The Main and Check pages, and the Bartender / waiter page up to the
// caption above the orders.
void TakeBackMainCheckAndHall(QWidget* root, const Settings& s) {
    TakeBackSection(root, BindSection::Main);
    ApplyToolPanelMode();
    TakeBackSection(root, BindSection::Check);

    const bool workerColours = s.IspCvOf;
    TakeBackSection(root, BindSection::HallFirst);
    ShowCursorByKursor();
    if (workerColours != s.IspCvOf)
        HallStep(&HallLink::paintTableButtons); // worker colours appear or vanish
    if (TAForm1* w = AForm1())
        w->Timer_AutVihStolsI->setInterval(s.AutVihStolsI * 1000);
    RebuildGuestsCombo();
    SaveKitchenColumnWidths();
}

// The number of tables: a change empties every table, after the question in
// local mode; in network mode only once every changed order is written.
TakeBackResult TakeBackTableCount(Settings& s, bool wasNetwork) {
    QSpinBox* tables = ThePageControls().hall.SpinEdit_KolStolik;
    if (tables && tables->value() != s.KolStolik) {
        if (!wasNetwork && !ConfirmOkCancel(UiLine(90))) // "Вы изменили количество столиков…"
            return TakeBackResult::TableCountCancelled;
        // Nothing unsaved is emptied: an order that cannot be written keeps
        // every table as it is.
        if (wasNetwork && !WriteChangedOrders()) {
            ShowInfo(UiLine(UiLineId::DataNotSaved), true);
            tables->setValue(s.KolStolik);
            return TakeBackResult::OrdersNotWritten;
        }
        HallStep(&HallLink::hideTableButtons);
        EmptyAllTables();
        s.KolStolik = tables->value();
        HallStep(&HallLink::recreateTableButtons);
    }
    if (tables)
        s.KolStolik = tables->value();
    ReloadTableList();
    return TakeBackResult::Done;
}

// The rest of the Bartender / waiter page, the Kitchen, discount-card and
// administrator pages with their rules, and the Database page.
void TakeBackOtherPages(QWidget* root, Settings& s) {
    TakeBackSection(root, BindSection::HallRest);
    if (HallLink* hall = HallLinkService())
        hall->applyOrderGridLines();
    if (s.ParolBron.isEmpty())
        s.IspParolBron = false;

    TakeBackSection(root, BindSection::Kitchen);
    ShowKitchenPreview();
    TakeBackSection(root, BindSection::Cards);
    MultiLanguageOff();
    const QStringList withoutDigits = PasswordsWithoutDigits(root);
    TakeBackSection(root, BindSection::Admin);
    ApplyPasswordPairRules();
    TellPasswordsWithoutDigits(withoutDigits);
    ApplyMailReportRule();
    TakeBackReportFont();
    if (s.VestiLog != TheSettingsPageState().vestiLogShown) {
        WriteLog(s.VestiLog ? LogEvent::LoggingSwitchedOn : LogEvent::LoggingSwitchedOff);
        TheSettingsPageState().vestiLogShown = s.VestiLog;
    }
    ApplyFixedWorkMode();
    const bool kiosk = IsTicked(ThePageControls().admin.CheckBox_BorderIcon);
    if (kiosk != s.BorderIcon) {
        if (AForm1() && kiosk)
            EnterKioskMode();
        else if (AForm1())
            LeaveKioskMode();
        s.BorderIcon = kiosk;
    }

    TakeBackDatabasePage(root);
}

// What was taken over goes to work: the refresh, the main window, the
// devices; then the pages show it again.
void ApplyTakenBack(QWidget* root, Settings& s) {
    SetRefreshInterval(s.AvtoObovKI * 1000 + s.KolStolik * 40);
    if (TAForm1* w = AForm1())
        w->Gauge->setMaximum(s.AvtoObovKI);
    // The mode just taken from the Database page (in force from the next
    // start): local mode has no kitchen marks. The ban on working without the
    // server stays as its box shows it, for the day the server is used again.
    if (StoredConnection().DbMode != StorageMode::Network)
        s.OtmKuh = false;
    WriteLog(LogEvent::SettingsSaved);
    ApplyInterfaceSettings();
    if (TAForm1* w = AForm1(); w && !w->ToolBarEx2Items.isEmpty())
        w->ToolBarEx2Items[0]->setEnabled(true);
    HallStep(&HallLink::layoutOrderPanel);
    // A device switched on here works at once (its option goes off, said,
    // when its driver cannot be had).
    CreateSwitchedOnDevices();
    MarkSettingsChanged();
    // The pages show what was taken over, also where a rule replaced what was
    // typed (passwords without their letters, options their rules switched off).
    FillBoundControls(root);
    ShowReportFont();
    RunAllOptionHandlers(root);
    UpdateMailReportControls(root);
    if (TAForm1* w = AForm1())
        w->update();
}

} // namespace

TakeBackResult SaveSettingsFromPage() {
    QWidget* root = TheSettingsPageState().root;
    if (!root)
        return TakeBackResult::Done;
    Settings& s = TheSettings();
    const bool wasNetwork = s.DbMode == StorageMode::Network;
    TakeBackLanguage(s);
    if (const TakeBackResult refused = TakeBackEstablishment(s); refused != TakeBackResult::Done)
        return refused;
    TakeBackMainCheckAndHall(root, s);
    if (const TakeBackResult refused = TakeBackTableCount(s, wasNetwork); refused != TakeBackResult::Done)
        return refused;
    TakeBackOtherPages(root, s);
    ApplyTakenBack(root, s);
    return TakeBackResult::Done;
}

void SaveButtonClick() {
    TAForm1* w = AForm1();
    if (w && w->PageControl1->currentIndex() == TAForm1::PageSettings)
        SaveSettingsFromPage();
    RunSyncTick();
    SaveStateFile();
    SaveDataFile(true);
    ClickBeep();
}

void ApplyLinkClick() {
    SaveSettingsFromPage();
    ClickBeep();
}

void ApplySettingsAtStart() {
    ApplyInterfaceSettings();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    TheSettingsPageState().pictureFolder = TheSettingsPageState().soundFolder = TheSettingsPageState().templateFolder =
        documents;
    const QString style = SkinStyleName(TheSettings().SkinIndex);
    if (!style.isEmpty() && AForm1())
        QApplication::setStyle(style);
}

void RegisterSettingsMode(TAForm1* form) {
    if (!form)
        return;
    BuildSettingsPages(form->TabSheet_Nastr);
    if (!form->ToolBarEx2Items.isEmpty())
        QObject::connect(form->ToolBarEx2Items[0], &QAction::triggered, form, [] { SaveButtonClick(); });
}

namespace {
class SettingsPageEntry : public SettingsPage {
public:
    void showSettingsPage(bool checkAccess) override { ShowSettingsPage(checkAccess); }
    int shownPage() const override {
        const QTabWidget* pages = TheSettingsPageState().PageControl_Nastr;
        return pages ? pages->currentIndex() : -1;
    }
    void showPage(int index) override {
        if (QTabWidget* pages = TheSettingsPageState().PageControl_Nastr)
            pages->setCurrentIndex(index);
    }
    QLineEdit* cardHolderCode() override { return TheSettingsPageState().Edit_KodKientDK; }
    void repaintReloadedLists(ReloadedLists which) override {
        const SettingsPageState& state = TheSettingsPageState();
        // The pages in the order BuildSettingsPages adds them.
        enum ShownPage { Hall = 2, Kitchen = 3, Cards = 4, Admin = 5, Database = 6 };
        auto repaint = [](QAbstractItemView* view) {
            if (view)
                view->viewport()->update();
        };
        StaffWidgets* staff = TheStaffWidgets();
        const int shown = shownPage();
        if (which == ReloadedLists::CardHolders) {
            if (shown == Cards && state.ListView_DK)
                state.ListView_DK->viewport()->update();
            return;
        }
        switch (shown) {
        case Hall:
            repaint(staff ? staff->ListViewOB : nullptr);
            // The hall's table list, drawn again with the panel that holds it.
            if (QWidget* tables = ThePageControls().hall.tableListPanel)
                tables->update();
            break;
        // The cook-station list the stations' module puts on the kitchen page.
        case Kitchen: repaint(ThePageControls().kitchen.ListViewKuh); break;
        case Cards: repaint(ThePageControls().cards.ListView_DKS); break;
        case Admin: repaint(ThePageControls().languages.ListView_MY); break;
        case Database: repaint(ThePageControls().database.ListView_BD); break;
        default: break;
        }
    }
};
} // namespace

SettingsPage& TheSettingsPage() {
    static SettingsPageEntry entry;
    return entry;
}
KAVIO_PROGRAM_STATE_KEPT(entry, "the program's own service object");
