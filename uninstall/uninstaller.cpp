/*
 * Asks through the dialog service whether to remove the product; any answer but Yes returns false
 * with nothing removed. On Yes it removes the recorded links, deletes the install record and then
 * the key store if nothing else is kept in it.
 */
#include "uninstall/uninstaller.h"

#include "platform/desktop/key_store.h"
#include "platform/dialogs/dialog_service.h"
#include "setup/common/install_record.h"

QString UninstallQuestion() {
    return QStringLiteral("Удалить ") + ProductTitle() + QStringLiteral("?") + QString(17, QLatin1Char(' '));
}

bool RunUninstall() {
    MessageRequest question;
    question.caption = QStringLiteral("Внимание ");
    question.text = UninstallQuestion();
    question.buttons = MsgButtons::YesNo;
    question.icon = MsgIcon::Error;
    question.plain = true;
    if (Dialogs().message(question) != MsgAnswer::Yes)
        return false;

    // The record is read before DeleteInstallRecord removes it, since the links come from it.
    RemoveRecordedLinks(ReadInstallRecord());
    DeleteInstallRecord();
    RemoveKeyStoreIfEmpty(); // what the installer made there, when nothing else is kept in it
    return true;
}
