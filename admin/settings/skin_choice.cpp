// The skin dialog (SkinDialog, "Выбор интерфейса").
#include "admin/settings/skin_choice.h"

#include "core/settings/settings.h"
#include "platform/dialogs/dialog_service.h"
#include "shell/messages.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QStyleFactory>
#include <QVBoxLayout>

QStringList SkinNames() { return QStyleFactory::keys(); }

// No styles gives -1. Otherwise the index is held inside the list, so with three styles 7 gives 2
// and -2 gives 0.
int ClampSkinIndex(int index, int count) {
    if (count <= 0)
        return -1;
    return std::clamp(index, 0, count - 1);
}

// An index stored for a longer list still names a style: with three styles left, index 5 gives the
// last one.
QString SkinStyleName(int index) {
    const QStringList names = SkinNames();
    const int i = ClampSkinIndex(index, int(names.size()));
    return i < 0 ? QString() : names.at(i);
}

void SkinLinkClick() {
    ClickBeep();
    const QStringList names = SkinNames();
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("SkinDialog"));
    dialog.setWindowTitle(QStringLiteral("Выбор интерфейса"));
    auto* column = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("SkinList"));
    list->addItems(names);
    // With no styles the clamp gives -1, so no row is preset.
    list->setCurrentRow(ClampSkinIndex(TheSettings().SkinIndex, int(names.size())));
    column->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    column->addWidget(buttons);
    // Cancel, or OK with no row chosen, leaves both the style and SkinIndex as they were.
    if (Dialogs().exec(dialog) != QDialog::Accepted || list->currentRow() < 0)
        return;
    const int chosen = list->currentRow();
    // The stored index is the row in the list that was read before the dialog opened.
    QApplication::setStyle(names.at(chosen));
    TheSettings().SkinIndex = chosen;
}
