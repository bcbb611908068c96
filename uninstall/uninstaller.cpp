#include "uninstall/uninstaller.h"

#include "platform/desktop/special_folders.h"
#include "platform/dialogs/dialog_service.h"
#include "setup/common/install_record.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// A recorded link is removed only where the installer puts its links: in the
// given folder, with the link extension.
bool IsLinkIn(const QString& link, const QString& folder) {
    const QFileInfo info(link);
    return !folder.isEmpty() && info.fileName().endsWith(QLatin1String(kLinkExtension)) &&
           QDir::cleanPath(info.path()) == QDir::cleanPath(folder);
}
} // namespace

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

    const InstallRecord record = ReadInstallRecord();
    // The start-menu folder: its name is checked again, as the record is a
    // file anyone of this user may have edited.
    if (IsValidMenuFolderName(record.Nazva_Papki)) {
        const QString menu = SpecialFolderPath(CSIDL_PROGRAMS) + QLatin1Char('/') + record.Nazva_Papki;
        for (const QString& link : record.Links)
            if (IsLinkIn(link, menu))
                QFile::remove(link);
        QDir().rmdir(menu); // only when empty
    }
    const QString desktop = SpecialFolderPath(CSIDL_DESKTOPDIRECTORY);
    for (const QString& link : record.Links)
        if (IsLinkIn(link, desktop))
            QFile::remove(link);
    DeleteInstallRecord();
    return true;
}
