/*
 * Manages the menu-language selector and switches dish names, order line names and the guest check
 * template between the base menu and a translated one. Selector position 0 shows the plate of the
 * UI language and stands for the base menu. Positions from 1 map through languageAt to indexes
 * into ListMYzik. MultiYzikTek holds the chosen position and MultiYzikId that language's ID.
 * InstallMenuLanguages must create the selector before LoadMenuLanguageFlags can fill it. A user's
 * choice goes through OfficeComboBox_MultiYzikCloseUp, which applies the language to the dishes,
 * then the orders, then the check template. BackToBase returns everything to position 0 when a
 * position no longer maps to a language.
 */
#include "hall/languages/menu_languages.h"

#include "core/base/program_state.h"
#include "core/base/paths.h"
#include "core/db/db_common.h"
#include "core/model/model.h"
#include "core/refresh/refresh_timer.h"
#include "core/settings/settings.h"
#include "core/storage/eventlog.h"
#include "hall/hall_state.h"
#include "hall/hall_widgets.h"
#include "hall/menu/menu_browse.h"
#include "hall/orderview/order_view.h"
#include "shell/main_window.h"
#include "shell/messages.h"
#include "shell/services.h"
#include "platform/desktop/picture_file.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPointer>

#include <exception>

namespace {

// QPointer becomes null by itself when the combo box is deleted, so the checks on g_selector never
// reach a freed widget.
QPointer<QComboBox> g_selector;
KAVIO_PROGRAM_STATE(g_selector, g_selector = nullptr);

// The two-letter codes of the twelve UI languages, in LangIndex order.
const char* const kUiLanguageCodes[12] = {"RU", "EN", "UA", "BY", "PL", "BG", "KZ", "DE", "FR", "ES", "IT", "LT"};

// The flag of a UI language: its code on a small plate (the flag list of the UI languages).
QPixmap UiLanguageFlag(int index) {
    QPixmap p(24, 16);
    p.fill(QColor(0x2f, 0x5f, 0x9f));
    QPainter painter(&p);
    QFont f = painter.font();
    f.setPixelSize(10);
    f.setBold(true);
    painter.setFont(f);
    painter.setPen(Qt::white);
    // An index outside 0 to 11 draws the first code.
    const int i = index >= 0 && index < 12 ? index : 0;
    painter.drawText(p.rect(), Qt::AlignCenter, QString::fromLatin1(kUiLanguageCodes[i]));
    return p;
}

// Resets both the position and the ID to the base menu, and moves the selector to its first item
// with signals blocked.
void BackToBase() {
    TheSettings().MultiYzikTek = 0;
    TheMenuLanguageState().MultiYzikId = 0;
    if (g_selector) {
        const QSignalBlocker block(g_selector);
        g_selector->setCurrentIndex(g_selector->count() > 0 ? 0 : -1);
    }
}

// The language shown at selector position `position` (>= 1), or -1.
int LanguageIndexAt(int position) {
    const auto& map = TheMenuLanguageState().languageAt;
    // Position p reads languageAt[p - 1], since position 0 is the base. With two flags loaded,
    // position 2 gives list index 1 and position 3 gives -1.
    if (position >= 1 && size_t(position - 1) < map.size())
        return map[size_t(position - 1)];
    // Before the selector is built the positions follow the list.
    if (map.empty() && position >= 1 && size_t(position - 1) < TheModel().ListMYzik.size())
        return position - 1;
    return -1;
}

// Refreshes MultiYzikId from the list for the chosen position; false when that
// position holds no language any more.
bool RefreshChosenId() {
    const int position = TheSettings().MultiYzikTek;
    if (position <= 0) {
        TheMenuLanguageState().MultiYzikId = 0;
        return true;
    }
    const int at = LanguageIndexAt(position);
    if (at < 0)
        return false;
    TheMenuLanguageState().MultiYzikId = TheModel().ListMYzik[size_t(at)]->ID;
    return true;
}

// The translation replaces the base name only when one is found; otherwise the base name stands.
QString ShownName(const QString& base, bool translate, qint32 id) {
    QString shown = base;
    if (translate) {
        const QString t = MenuTranslation(base, id);
        if (!t.isEmpty())
            shown = t;
    }
    return shown.isEmpty() ? base : shown;
}

// A template named in a setting or a row: a bare name inside `folder` when it
// is there, else the name as written when that file exists; empty otherwise.
QString TemplateFile(const QString& folder, const QString& name) {
    if (name.isEmpty())
        return {};
    const QString bare = BareFileName(name);
    // Only a name with no folder part is looked for inside folder. Any other name is checked as
    // written, with backslashes turned into slashes.
    if (!bare.isEmpty() && bare == name) {
        const QString inFolder = StoredNameToPath(folder, bare);
        if (!inFolder.isEmpty() && QFileInfo(inFolder).isFile())
            return inFolder;
    }
    const QString written = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QFileInfo(written).isFile())
        return written;
    return {};
}

} // namespace

MenuLanguageState& TheMenuLanguageState() {
    static MenuLanguageState state;
    return state;
}
KAVIO_PROGRAM_STATE_BY(state, ResetMenuLanguageState);

void ResetMenuLanguageState() { TheMenuLanguageState() = MenuLanguageState{}; }

QString MenuLanguageFlagPath(const QString& flag) {
    const QString bare = BareFileName(flag);
    return bare.isEmpty() ? QString() : StoredNameToPath(ThePaths().FotoDir, bare);
}

QString MenuTranslation(const QString& baseName, qint32 languageId) {
    // The first row matching both the language ID and the base name wins; no match gives an empty
    // string.
    for (const auto& t : TheModel().ListMYBl)
        if (t->ID == languageId && t->Name_Bl == baseName)
            return t->Name_MY;
    return {};
}

void LoadMenuLanguageFlags() {
    Settings& s = TheSettings();
    const Model& m = TheModel();
    // With languages switched off, or none in the model, the choice goes back to base,
    // IspMultiYzik is forced off, languageAt is emptied and the selector is hidden.
    if (!s.IspMultiYzik || m.ListMYzik.empty()) {
        s.MultiYzikTek = 0;
        TheMenuLanguageState().MultiYzikId = 0;
        s.IspMultiYzik = false;
        TheMenuLanguageState().languageAt.clear();
        if (g_selector)
            g_selector->hide();
        return;
    }
    if (!g_selector)
        return;
    try {
        // Blocking signals means clearing and refilling the items emits nothing from the selector.
        const QSignalBlocker block(g_selector);
        g_selector->clear();
        TheMenuLanguageState().languageAt.clear();
        // Item 0 is the plate of the current UI language and stands for the base menu.
        g_selector->addItem(QIcon(UiLanguageFlag(s.LangIndex)), QString());
        for (size_t i = 0; i < m.ListMYzik.size(); ++i) {
            const QString path = MenuLanguageFlagPath(m.ListMYzik[i]->Flag);
            const QPixmap flag = QPixmap::fromImage(ReadPictureFile(path));
            // As a result, languageAt lists only the leading list indexes whose flag picture
            // loads, in list order.
            if (flag.isNull())
                break; // the flags after a missing one are not offered
            g_selector->addItem(QIcon(flag), QString());
            TheMenuLanguageState().languageAt.push_back(int(i));
        }
        g_selector->show();
        // If the stored position is past the items built, the selector shows item 0.
        g_selector->setCurrentIndex(s.MultiYzikTek >= 0 && s.MultiYzikTek < g_selector->count() ? s.MultiYzikTek : 0);
    } catch (...) {
        // The selector stays as far as it was built.
    }
}

void OfficeComboBox_MultiYzikCloseUp(int position) {
    Settings& s = TheSettings();
    // A negative index, or the position already chosen, does nothing.
    if (position < 0 || position == s.MultiYzikTek)
        return;
    // The RefreshPause object lasts to the end of the function, across all three apply steps.
    RefreshPause pause;
    s.MultiYzikTek = position;
    QString name;
    if (position == 0) {
        TheMenuLanguageState().MultiYzikId = 0;
    } else {
        const int at = LanguageIndexAt(position);
        // A position that maps to no language falls back to base through BackToBase, and the name
        // logged stays empty.
        if (at < 0) {
            BackToBase();
        } else {
            TheMenuLanguageState().MultiYzikId = TheModel().ListMYzik[size_t(at)]->ID;
            name = TheModel().ListMYzik[size_t(at)]->Name;
        }
    }
    // The dishes step runs first because it also refreshes MultiYzikId from the list, and the
    // orders step then reads that ID.
    ApplyMenuLanguageToDishes();
    ApplyMenuLanguageToOrders();
    ApplyMenuLanguageCheckTemplate();
    ClickBeep();
    WriteLog(LogEvent::MenuLanguageChosen, LogTable::MYZIK, TheMenuLanguageState().MultiYzikId, name);
}

void ApplyMenuLanguageToDishes() {
    // A position that no longer holds a language is turned back to base before any name is set.
    if (!RefreshChosenId())
        BackToBase();
    // In network mode with a non-zero position, names are left as they are and are only filled
    // from the base name when empty.
    const bool translate = TheSettings().MultiYzikTek > 0 && !IsNetworkMode();
    const qint32 id = TheMenuLanguageState().MultiYzikId;
    for (const auto& type : TheModel().ListTip)
        for (const auto& dish : type->Bludi) {
            if (TheSettings().MultiYzikTek == 0)
                dish->Naim_Bl = dish->Naim_nBl;
            else if (translate)
                dish->Naim_Bl = ShownName(dish->Naim_nBl, true, id);
            if (dish->Naim_Bl.isEmpty())
                dish->Naim_Bl = dish->Naim_nBl;
        }
    // The lists are refilled only when the menu widgets exist.
    if (TheMenuWidgets()) {
        FillTypeList(0);
        SelectDishType();
    }
}

void ApplyMenuLanguageToOrders() {
    const bool base = TheSettings().MultiYzikTek == 0;
    const bool translate = !base && !IsNetworkMode();
    const qint32 id = TheMenuLanguageState().MultiYzikId;
    Model& m = TheModel();
    // Only the first KolStolik tables are walked, limited to the list size: KolStolik 12 with 8
    // tables walks 8, and a negative value walks none.
    const int shown = std::clamp<int>(TheSettings().KolStolik, 0, int(m.ListStolK.size()));
    for (int i = 0; i < shown; ++i)
        for (const auto& order : m.ListStolK[size_t(i)]->PLStol)
            for (const auto& line : order->PLStol) {
                if (base)
                    line->Naim = line->Naim_nBl;
                else if (translate)
                    line->Naim = ShownName(line->Naim_nBl, true, id);
                if (line->Naim.isEmpty())
                    line->Naim = line->Naim_nBl;
            }
    if (TheHallWidgets())
        ShowTableOrder(false, true);
}

void ApplyMenuLanguageCheckTemplate() {
    Settings& s = TheSettings();
    HallReports* reports = HallReportsService();
    // In base mode the template is the setting Kl, looked for in the program folder. If the
    // reports service refuses that file, Kl is cleared, and an empty Kl hands the service an empty
    // path.
    if (s.MultiYzikTek == 0) {
        const QString path = TemplateFile(ThePaths().ExeDir, s.Kl);
        if (!s.Kl.isEmpty() && !path.isEmpty() && reports && !reports->useGuestCheckTemplate(path))
            s.Kl.clear();
        if (s.Kl.isEmpty() && reports)
            reports->useGuestCheckTemplate(QString());
        return;
    }
    const int at = LanguageIndexAt(s.MultiYzikTek);
    if (at < 0) {
        BackToBase();
        return;
    }
    // A language's own template is looked for in FotoDir. If the service refuses it, that
    // language's Chek is cleared in the model.
    AListMYzik& language = *TheModel().ListMYzik[size_t(at)];
    TheMenuLanguageState().MultiYzikId = language.ID;
    const QString path = TemplateFile(ThePaths().FotoDir, language.Chek);
    if (!language.Chek.isEmpty() && !path.isEmpty() && reports && !reports->useGuestCheckTemplate(path))
        language.Chek.clear();
    if (language.Chek.isEmpty() && reports)
        reports->useGuestCheckTemplate(QString());
}

QComboBox* MenuLanguageSelector() { return g_selector; }

void InstallMenuLanguages(TAForm1& form) {
    HallWidgets* hw = TheHallWidgets();
    QWidget* row = hw ? hw->HallSelectors : nullptr;
    // Without the hall's selector row, the combo box becomes a child of the form and is placed in
    // no layout.
    auto* combo = new QComboBox(row ? row : static_cast<QWidget*>(&form));
    combo->setObjectName(QStringLiteral("OfficeComboBox_MultiYzik"));
    combo->setIconSize(QSize(24, 16));
    combo->setMinimumWidth(56);
    combo->setFocusPolicy(Qt::NoFocus);
    combo->hide();
    // The combo box is inserted at position 2 of the row, right after the worker and guest
    // selectors.
    if (row)
        if (auto* box = qobject_cast<QBoxLayout*>(row->layout()))
            box->insertWidget(2, combo);
    g_selector = combo;
    // activated fires only on a user's choice, not on setCurrentIndex, so the moves this file
    // makes in code start no language switch.
    QObject::connect(combo, &QComboBox::activated, &form, [](int i) { OfficeComboBox_MultiYzikCloseUp(i); });
}
