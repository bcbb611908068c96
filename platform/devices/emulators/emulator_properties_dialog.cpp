/*
 * Builds the emulator settings dialog with a device label, a selectable journal label and one
 * checkbox per option, then runs it through the dialog service. Each checkbox starts from the bool
 * its option points at. Only when the dialog is accepted are the ticked states copied back through
 * those pointers.
 */
#include "platform/devices/emulators/emulator_properties_dialog.h"

#include "platform/dialogs/dialog_service.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

bool ShowEmulatorProperties(const QString& title, const QString& journalPath,
                            const std::vector<EmulatorOption>& options) {
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("EmulatorProperties"));
    dialog.setWindowTitle(title);
    // All widgets are parented to the stack dialog and are destroyed with it when the function
    // returns.
    auto* layout = new QVBoxLayout(&dialog);
    auto* name = new QLabel(QStringLiteral("Эмулятор устройства: ") + title, &dialog);
    name->setObjectName(QStringLiteral("Label_Device"));
    layout->addWidget(name);
    auto* journal = new QLabel(
        QStringLiteral("Журнал: ") + (journalPath.isEmpty() ? QStringLiteral("не ведётся") : journalPath), &dialog);
    journal->setObjectName(QStringLiteral("Label_Journal"));
    journal->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(journal);
    std::vector<QCheckBox*> boxes;
    for (const EmulatorOption& o : options) {
        auto* box = new QCheckBox(o.caption, &dialog);
        box->setObjectName(o.objectName);
        // An option without a value pointer starts unticked and is never written back.
        box->setChecked(o.value && *o.value);
        layout->addWidget(box);
        boxes.push_back(box);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->setObjectName(QStringLiteral("Buttons"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // On cancel the option flags stay exactly as they were.
    if (Dialogs().exec(dialog) != QDialog::Accepted)
        return false;
    // boxes[i] belongs to options[i], because exactly one box was added per option, in order.
    for (size_t i = 0; i < options.size(); ++i)
        if (options[i].value)
            *options[i].value = boxes[i]->isChecked();
    return true;
}
