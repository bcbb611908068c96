/*
 * Builds the texts the installer shows before its wizard opens: why the setup file cannot be used,
 * a note for a run as root, and a note naming missing system packages. Each function returns an
 * empty string when there is nothing to say, so the caller shows only the texts that are not
 * empty.
 */
#include "setup/wizard/setup_start.h"

#include "setup/install/installer.h"
#include "setup/payload/payload.h"

#include <pwd.h>

QString SetupFileProblem(const QString& setupFile) {
    // The installation checks the payload the same way; a failed check writes nothing.
    Payload payload;
    // The payload that VerifyPayload fills is dropped; only the outcome of the check is used here.
    const PayloadCheck check = VerifyPayload(setupFile, payload);
    if (check.ok())
        return {};
    return PayloadProblemText(check);
}

QString RootNote(const SetupIdentity& identity) {
    if (!identity.root)
        return {};
    QString note = QStringLiteral("Программа установки запущена с правами root. По умолчанию программа "
                                  "устанавливается в /opt. ");
    if (identity.hasUser) {
        // getpwuid gives null for a uid with no account entry; the note then shows the number
        // instead of a name.
        const passwd* pw = getpwuid(identity.uid);
        const QString user = pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(identity.uid);
        note += QStringLiteral("Файлы, ярлыки и запись об установке будут принадлежать пользователю %1. ").arg(user);
    } else {
        note += QStringLiteral("Пользователь, запустивший установку, неизвестен: ярлыки не создаются. ");
    }
    note += QStringLiteral("Установленная программа не будет запущена с правами root.");
    return note;
}

QString MissingPackagesNote(const QStringList& packages) {
    if (packages.isEmpty())
        return {};
    // The list is joined twice: with ", " for reading and with blanks for the command, so
    // {"a","b"} gives "a, b" and "sudo apt-get install a b".
    return QStringLiteral("Для работы программы нужны пакеты системы, которые не установлены: %1.\n"
                          "Установите их командой: sudo apt-get install %2")
        .arg(packages.join(QStringLiteral(", ")), packages.join(QLatin1Char(' ')));
}
