#pragma once
// The storage mode and the server chosen on the settings' Database page. The
// running program keeps the mode and the server it started with (its
// connection, its files and the refresh depend on them); the choice is
// written to the data file at once and is in force from the next start.
#include <QString>
#include <QtGlobal>

struct ConnectionChoice {
    quint8 DbMode = 0;
    QString ServerHost;
    qint32 ServerPort = 0;
    QString DbFile;
    bool operator==(const ConnectionChoice&) const = default;
};

// The values in force now (the settings).
ConnectionChoice ConnectionInForce();
// What the data file stores: the choice of the page when one is waiting for
// the next start, else the values in force.
ConnectionChoice StoredConnection();
// Takes a choice; one equal to the values in force clears what was waiting.
void ChooseConnection(const ConnectionChoice& choice);
// Whether a choice waits for the next start.
bool ConnectionChoicePending();
void ResetConnectionChoice();
