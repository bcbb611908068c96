#pragma once
// Who runs the installer. Run by an ordinary user it installs for that user.
// Run as root (sudo, pkexec) it installs for the user who asked for it: the
// links and the record go to that user's folders and the files are that
// user's; without such a user no links are written. The installed program is
// never started as root.
#include <QString>
#include <vector>

struct SetupIdentity {
    bool root = false;    // the installer runs as root
    bool hasUser = false; // root on behalf of an ordinary user (SUDO_UID, PKEXEC_UID)
    uint uid = 0;         // that user
    uint gid = 0;
    QString home; // that user's home folder
    // Links and the record go to an ordinary user's folders.
    bool writesLinks() const { return !root || hasUser; }
    // Files are given to the invoking user.
    bool ownsToUser() const { return root && hasUser; }
};

// The identity of this process.
SetupIdentity CurrentIdentity();

// As root on behalf of a user: HOME and the freedesktop folders become that
// user's, so that the special folders and the key store are the user's own.
void AdoptUserEnvironment(const SetupIdentity& identity);

// While it lives, root on behalf of a user acts with that user's rights
// (effective user, group and groups): what goes into the user's own folders
// is written as the user would write it, so a link of the user's leads no
// write to a place only root may change. Nothing for an ordinary run.
class ActAsUser {
public:
    explicit ActAsUser(const SetupIdentity& identity);
    ~ActAsUser();
    ActAsUser(const ActAsUser&) = delete;
    ActAsUser& operator=(const ActAsUser&) = delete;
    // False when the rights could not be changed (nothing may be written then).
    bool ok() const { return ok_; }

private:
    void restore();
    bool active_ = false;
    bool ok_ = true;
    uint euid_ = 0;
    uint egid_ = 0;
    std::vector<uint> groups_;
};

// Gives a file or folder to the invoking user (nothing for an ordinary run);
// false when that failed.
bool OwnToUser(const SetupIdentity& identity, const QString& path);

// The folder proposed on the folder page (the one the installation folder
// "Kavio 2.09" goes into): the folder of an earlier installation without its
// own "Kavio 2.09" when that is its whole last component; else the home
// folder, or "/opt" as root.
QString DefaultParentFolder(const QString& earlierInstallFolder, const SetupIdentity& identity);
