/*
 * Determines who runs the installer and for whom, then acts on it. CurrentIdentity finds the
 * invoking user of a root run from SUDO_UID or PKEXEC_UID and the password database.
 * AdoptUserEnvironment, ActAsUser and OwnToUser then switch HOME, the effective rights and the
 * file owners, each doing nothing unless ownsToUser() holds.
 */
#include "setup/install/setup_identity.h"

#include "setup/common/install_record.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace {
// Zero counts as absent, so a variable naming root never becomes the invoking user: "1000" yields
// 1000 and true, while "0" or "abc" yield false and leave *value alone.
bool ParseId(const char* name, uint* value) {
    bool ok = false;
    const uint v = qEnvironmentVariable(name).toUInt(&ok);
    if (ok && v != 0)
        *value = v;
    return ok && v != 0;
}
} // namespace

SetupIdentity CurrentIdentity() {
    SetupIdentity id;
    id.root = geteuid() == 0;
    id.uid = getuid();
    id.gid = getgid();
    id.home = QDir::homePath();
    if (!id.root)
        return id;
    uint uid = 0;
    if (!ParseId("SUDO_UID", &uid) && !ParseId("PKEXEC_UID", &uid))
        return id;
    const passwd* pw = getpwuid(uid);
    if (!pw || !pw->pw_dir)
        return id;
    id.hasUser = true;
    id.uid = uid;
    // The group is that user's primary group from the password database, not the group of this
    // process.
    id.gid = pw->pw_gid;
    id.home = QString::fromLocal8Bit(pw->pw_dir);
    return id;
}

void AdoptUserEnvironment(const SetupIdentity& identity) {
    if (!identity.ownsToUser())
        return;
    qputenv("HOME", identity.home.toLocal8Bit());
    // Once these are unset, the XDG folders default to paths below the new HOME.
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DESKTOP_DIR"})
        qunsetenv(name);
}

ActAsUser::ActAsUser(const SetupIdentity& identity) {
    if (!identity.ownsToUser() || ::geteuid() != 0)
        return;
    euid_ = ::geteuid();
    egid_ = ::getegid();
    const int n = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(size_t(std::max(n, 0)));
    if (n < 0 || ::getgroups(n, groups.data()) != n) {
        ok_ = false;
        return;
    }
    groups_.assign(groups.begin(), groups.end());
    active_ = true;
    const gid_t gid = identity.gid;
    // setgroups and setegid need root, so seteuid comes last; active_ is already set, so restore()
    // undoes any step that succeeded.
    if (::setgroups(1, &gid) != 0 || ::setegid(identity.gid) != 0 || ::seteuid(identity.uid) != 0) {
        restore();
        ok_ = false;
    }
}

ActAsUser::~ActAsUser() { restore(); }

void ActAsUser::restore() {
    if (!active_)
        return;
    active_ = false;
    const std::vector<gid_t> groups(groups_.begin(), groups_.end());
    // Back to root first: only root may set the group and the groups again.
    const bool back = ::seteuid(euid_) == 0 && ::setegid(egid_) == 0 && ::setgroups(groups.size(), groups.data()) == 0;
    if (!back)
        std::abort(); // never go on with rights other than the ones expected
}

bool OwnToUser(const SetupIdentity& identity, const QString& path) {
    if (!identity.ownsToUser())
        return true;
    // lchown hands over a link itself, not its target.
    return ::lchown(QFile::encodeName(path).constData(), identity.uid, identity.gid) == 0;
}

QString DefaultParentFolder(const QString& earlierInstallFolder, const SetupIdentity& identity) {
    QString folder = QDir::cleanPath(earlierInstallFolder);
    // A cleaned "/opt/<ProductTitle()>" becomes "/opt"; an empty folder, or one that no longer
    // exists, falls back on the next line.
    if (!earlierInstallFolder.isEmpty() && QFileInfo(folder).fileName() == ProductTitle())
        folder = QFileInfo(folder).path();
    if (earlierInstallFolder.isEmpty() || !QFileInfo(folder).isDir())
        folder = identity.root ? QStringLiteral("/opt") : identity.home;
    return folder;
}
