/*
 * Applies a table of caption rows to a Qt widget tree. Each row fetches a UI line with a length
 * check and shapes it by its CaptionForm. It then either stores the text in LangState (components)
 * or finds the named control under the root and passes it to SetControlText. SetControlText
 * dispatches by CaptionPart to SetCaption, SetHint, SetColumn or SetItem, each of which tries
 * concrete Qt classes first and then meta-object properties, slots or named children, so custom
 * controls can take part by exposing them. The pass stops at the first row whose line check fails,
 * and rows run in table order because a VersionDate row hands its text to later AfterVersion rows.
 */
#include "shell/lang/caption_pass.h"

#include "shell/lang/lang.h"
#include "core/build_info.h"
#include "core/text/ui_line_ids.h"
#include "platform/widgets/plain_text.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMetaMethod>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolBox>
#include <QTreeWidget>

namespace {

// A single blank, used as the separator or padding in several caption forms and in the hint
// shaping.
const QString kBlank = QStringLiteral(" ");

// Calls a slot or invokable `method(int, QString)` when the object has one.
bool InvokeIndexed(QObject* o, const char* method, int index, const QString& text) {
    // indexOfMethod matches only full signatures, so e.g. "setItemText" becomes
    // "setItemText(int,QString)"; a control without that method returns false before any call is
    // attempted.
    const QByteArray sig = QByteArray(method) + "(int,QString)";
    if (o->metaObject()->indexOfMethod(sig.constData()) < 0)
        return false;
    return QMetaObject::invokeMethod(o, method, Q_ARG(int, index), Q_ARG(QString, text));
}

bool SetWritableProperty(QObject* o, const char* name, const QString& text) {
    // Only a declared Q_PROPERTY counts, because setProperty on an undeclared name would create a
    // dynamic property instead; this keeps SetCaption's later fallbacks reachable.
    const int i = o->metaObject()->indexOfProperty(name);
    if (i < 0 || !o->metaObject()->property(i).isWritable())
        return false;
    return o->setProperty(name, text);
}

// The tab widget and index of a page, or nullptr.
QTabWidget* TabOfPage(QWidget* page, int* index) {
    // A QTabWidget holds its pages in an internal QStackedWidget, so a page's parent is the stack
    // and the stack's parent is the tab widget; both casts must succeed.
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    if (!stack)
        return nullptr;
    auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget());
    if (!tabs)
        return nullptr;
    *index = tabs->indexOf(page);
    // indexOf gives -1 when the page is not one of this tab widget's pages, and then the result is
    // nullptr with *index left at -1.
    return *index >= 0 ? tabs : nullptr;
}

// Order matters: QAction and QMenu come first, since a QMenu is also a QWidget that is a window,
// and the concrete widget classes come before the generic QWidget branch, which would otherwise
// turn a top-level label into a window title.
bool SetCaption(QObject* o, const QString& text) {
    if (auto* a = qobject_cast<QAction*>(o)) {
        a->setText(text);
        return true;
    }
    if (auto* m = qobject_cast<QMenu*>(o)) {
        m->setTitle(text);
        return true;
    }
    if (auto* b = qobject_cast<QAbstractButton*>(o)) {
        b->setText(text);
        return true;
    }
    if (auto* l = qobject_cast<QLabel*>(o)) {
        l->setText(text);
        return true;
    }
    if (auto* g = qobject_cast<QGroupBox*>(o)) {
        g->setTitle(text);
        return true;
    }
    if (auto* e = qobject_cast<QLineEdit*>(o)) {
        e->setText(text);
        return true;
    }
    // A plain widget gets its tab text when it is a tab page, or its window title when it is
    // top-level; any other widget falls through to the property and child lookups.
    if (auto* w = qobject_cast<QWidget*>(o)) {
        int index = -1;
        if (QTabWidget* tabs = TabOfPage(w, &index)) {
            tabs->setTabText(index, text);
            return true;
        }
        if (w->isWindow()) {
            w->setWindowTitle(text);
            return true;
        }
    }
    // For custom controls: a writable "text" property is tried before "title".
    if (SetWritableProperty(o, "text", text) || SetWritableProperty(o, "title", text))
        return true;
    // A composite control (a roll-up panel, a panel with a check box) shows
    // its caption in a widget of its own.
    if (!o->objectName().isEmpty()) {
        // E.g. an object named "panel" looks for a descendant named "panelCaption"; the recursive
        // call applies every rule above to that child, including its own Caption child.
        if (QObject* c = o->findChild<QObject*>(o->objectName() + QStringLiteral("Caption")))
            return SetCaption(c, text);
    }
    if (auto* w = qobject_cast<QWidget*>(o)) {
        // Only reached when no property or caption child took the text; the slot must take exactly
        // one QString.
        if (w->metaObject()->indexOfMethod("setCaption(QString)") >= 0)
            return QMetaObject::invokeMethod(w, "setCaption", Q_ARG(QString, text));
    }
    // Last resort: the text is kept as a dynamic property, and the function reports success
    // whatever setProperty returns.
    o->setProperty("caption", text);
    return true;
}

// Only actions and widgets carry tool tips, both set through SetPlainToolTip; any other object
// reports false.
bool SetHint(QObject* o, const QString& text) {
    if (auto* a = qobject_cast<QAction*>(o)) {
        SetPlainToolTip(a, text);
        return true;
    }
    if (auto* w = qobject_cast<QWidget*>(o)) {
        SetPlainToolTip(w, text);
        return true;
    }
    return false;
}

// Tree and table widgets fail past their column count rather than growing. A table column without
// a header item gets a new one. Other item views go through their model's setHeaderData, and a
// refusal there falls back to a setColumnText(int,QString) slot.
bool SetColumn(QObject* o, int column, const QString& text) {
    if (auto* tree = qobject_cast<QTreeWidget*>(o)) {
        if (column >= tree->columnCount())
            return false;
        tree->headerItem()->setText(column, text);
        return true;
    }
    if (auto* table = qobject_cast<QTableWidget*>(o)) {
        if (column >= table->columnCount())
            return false;
        if (QTableWidgetItem* item = table->horizontalHeaderItem(column))
            item->setText(text);
        else
            table->setHorizontalHeaderItem(column, new QTableWidgetItem(text));
        return true;
    }
    if (auto* view = qobject_cast<QAbstractItemView*>(o)) {
        if (QAbstractItemModel* model = view->model()) {
            if (model->setHeaderData(column, Qt::Horizontal, text, Qt::DisplayRole))
                return true;
        }
    }
    return InvokeIndexed(o, "setColumnText", column, text);
}

// Item n of a container, as an object of its own when there is one.
QObject* ItemObject(QObject* o, int index) {
    // A named descendant "<name>Item<n>" wins, e.g. toolbar "bar" item 2 is a child named
    // "barItem2"; otherwise only tool bars and menus yield an item, namely their n-th action.
    if (!o->objectName().isEmpty()) {
        const QString name = o->objectName() + QStringLiteral("Item") + QString::number(index);
        if (QObject* item = o->findChild<QObject*>(name))
            return item;
    }
    QList<QAction*> actions;
    if (auto* bar = qobject_cast<QToolBar*>(o))
        actions = bar->actions();
    else if (auto* menu = qobject_cast<QMenu*>(o))
        actions = menu->actions();
    // For any other container the action list stays empty, so the result is nullptr.
    if (index >= 0 && index < actions.size())
        return actions[index];
    return nullptr;
}

// A separate item object takes the caption or hint by the ordinary rules. Without one, a hint can
// only go through a setItemToolTip slot, since the built-in item containers below handle text
// only.
bool SetItem(QObject* o, int index, const QString& text, bool hint) {
    if (QObject* item = ItemObject(o, index))
        return hint ? SetHint(item, text) : SetCaption(item, text);
    if (hint)
        return InvokeIndexed(o, "setItemToolTip", index, text);
    if (auto* combo = qobject_cast<QComboBox*>(o)) {
        // An index at or past the count fails rather than adding items; the same holds for the
        // list, tab and tool box branches.
        if (index >= combo->count())
            return false;
        combo->setItemText(index, text);
        return true;
    }
    if (auto* list = qobject_cast<QListWidget*>(o)) {
        if (index >= list->count())
            return false;
        list->item(index)->setText(text);
        return true;
    }
    if (auto* tabs = qobject_cast<QTabWidget*>(o)) {
        if (index >= tabs->count())
            return false;
        tabs->setTabText(index, text);
        return true;
    }
    if (auto* box = qobject_cast<QToolBox*>(o)) {
        if (index >= box->count())
            return false;
        box->setItemText(index, text);
        return true;
    }
    return InvokeIndexed(o, "setItemText", index, text);
}

// Stores the text in LangState for the dialogs to read later; a value outside the four
// LangComponent cases matches no case and is ignored.
void SetComponent(LangComponent c, const QString& text) {
    LangState& s = TheLangState();
    switch (c) {
    case LangComponent::PasswordCaption: s.PasswordDialogCaption = text; break;
    case LangComponent::PasswordPrompt: s.PasswordDialogPrompt = text; break;
    case LangComponent::SkinDialog: s.SkinDialogCaption = text; break;
    case LangComponent::ColorDialog: s.ColorDialogCaption = text; break;
    }
}

// The given line, one blank, then kVersionDate; shared by VersionDate rows and the AfterVersion
// fallback so both build the same text.
QString WelcomeVersionCaption(const QString& line883) { return line883 + kBlank + QString::fromLatin1(kVersionDate); }

} // namespace

// Component rows have no control to set, so they return false here; ApplyCaptionRows stores them
// itself before reaching this function.
bool SetControlText(QObject* control, CaptionPart part, int index, const QString& text) {
    if (!control)
        return false;
    switch (part) {
    case CaptionPart::Text: return SetCaption(control, text);
    case CaptionPart::Hint: return SetHint(control, text);
    case CaptionPart::Column: return SetColumn(control, index, text);
    case CaptionPart::Item: return SetItem(control, index, text, false);
    case CaptionPart::ItemHint: return SetItem(control, index, text, true);
    case CaptionPart::Component: return false;
    }
    return false;
}

// The main window's rows from CaptionTable; the return value is the same count as in
// ApplyCaptionRows.
int ApplyCaptionPass(QWidget* root) { return ApplyCaptionRows(root, CaptionTable()); }

int ApplyCaptionRows(QWidget* root, std::span<const CaptionRow> rows) {
    QString versionCaption; // the caption of ButtonLabel_Priv3 once its row ran
    for (size_t r = 0; r < rows.size(); ++r) {
        const CaptionRow& row = rows[r];
        // GetLangLineOrEmpty gives an empty text both for a missing line and for one longer than
        // row.max (after showing the error), so either case ends the pass with the number of
        // finished rows; a failure at row 7 returns 7.
        const QString line = GetLangLineOrEmpty(row.line, row.max);
        if (line.isEmpty())
            return int(r);

        QString text = line;
        switch (row.form) {
        case CaptionForm::Plain:
        case CaptionForm::HotKeys: break;
        case CaptionForm::LeadBlank: text = kBlank + line; break;
        // E.g. a 6-character line at width 16: k = (16 - 6) / 2 = 5, so six blanks go on each
        // side.
        case CaptionForm::Tab16: text = CenterPad(line, 16); break;
        case CaptionForm::StatusWeb: text = line + QStringLiteral(": ") + QString::fromLatin1(kVendorWebAddress); break;
        case CaptionForm::Vendor: text = line + QStringLiteral(" VESTRAN"); break;
        case CaptionForm::Product: text = line + kBlank + QString::fromLatin1(kProductTitle); break;
        case CaptionForm::VersionDate:
            text = WelcomeVersionCaption(line);
            // Remembered so that later AfterVersion rows append exactly this text.
            versionCaption = text;
            break;
        case CaptionForm::ReportPeriods:
            text = line + kBlank +
                   QStringList{GetLangLine(UiLineId::ByHours), GetLangLine(UiLineId::ByDays),
                               GetLangLine(UiLineId::ByWeeks), GetLangLine(UiLineId::ByMonths)}
                       .join(QStringLiteral(", "));
            break;
        case CaptionForm::AfterVersion:
            // When no VersionDate row has run yet, the version text is built from the VersionFrom
            // line instead.
            if (versionCaption.isEmpty())
                versionCaption = WelcomeVersionCaption(GetLangLine(UiLineId::VersionFrom));
            text = line + QStringLiteral(". ") + versionCaption;
            break;
        case CaptionForm::ServiceNoDiscount: {
            // The caption joins two other lines; each is checked for its room
            // and, like the row's own line, ends the pass when it fails.
            const QString a = GetLangLineOrEmpty(UiLineId::NoServiceOnMarkedDishes, 65);
            // The extra lines use fixed limits of 65 and 30; a failure returns r, so this row
            // counts as not done.
            if (a.isEmpty())
                return int(r);
            const QString b = GetLangLineOrEmpty(UiLineId::TakeAway, 30);
            if (b.isEmpty())
                return int(r);
            text = a + kBlank + b;
            break;
        }
        case CaptionForm::AddedReduced: {
            // The Reduced line is limited to 15 characters; when it is too long the pass ends at
            // this row, like the row's own line.
            const QString reduced = GetLangLineOrEmpty(UiLineId::Reduced, 15);
            if (reduced.isEmpty())
                return int(r);
            text = kBlank + line + QStringLiteral(" / ") + reduced;
            break;
        }
        case CaptionForm::Colon: text = line + QStringLiteral(": "); break;
        }

        // Component rows never touch a widget, so they take effect even when root is nullptr.
        if (row.part == CaptionPart::Component) {
            SetComponent(LangComponent(row.index), text);
            continue;
        }
        if (row.part == CaptionPart::Hint || row.part == CaptionPart::ItemHint) {
            // Only a Plain hint is wrapped in blanks; other forms keep their own shaping.
            if (row.form == CaptionForm::Plain)
                text = kBlank + line + kBlank;
        }
        // Without a root, a row only checks its line and stores components.
        if (!root)
            continue;
        const QString name = QString::fromLatin1(row.control);
        // The root itself is matched by name first, because findChild searches only its
        // descendants.
        QObject* control = root->objectName() == name ? root : root->findChild<QObject*>(name);
        if (!control)
            continue;
        // HotKeys ignores part and fills twelve items, e.g. the line "Key" at index 0 sets items 0
        // to 11 to "Key1" through "Key12".
        if (row.form == CaptionForm::HotKeys) {
            for (int k = 0; k < 12; ++k)
                SetControlText(control, CaptionPart::Item, row.index + k, line + QString::number(k + 1));
            continue;
        }
        // The result is ignored: a control that cannot take the text does not end the pass.
        SetControlText(control, row.part, row.index, text);
    }
    // Every row ran, so the count equals the table size.
    return int(rows.size());
}
