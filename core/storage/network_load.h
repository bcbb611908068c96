#pragma once
// What loading the data file needs of the database in network mode. The data
// file module cannot reach the database layer (it sits below it), so the
// database layer installs an implementation at start. The default does what a
// workstation without a database does: the connection never opens, so a
// network-mode file falls back to local mode with its own catalogues.
#include "core/base/types.h"

#include <memory>

class NetworkLoad {
public:
    virtual ~NetworkLoad() = default;

    // Closes the database connection and opens it again on DbFile, ServerHost
    // and ServerPort of the settings. Catches every error of the open; the
    // result says whether the connection is open afterwards.
    virtual bool Connect() { return false; }

    // Whether ZAVED holds the establishment `id`. Called only after Connect
    // answered true; an error answers false.
    virtual bool EstablishmentExists(qint32 id) {
        (void)id;
        return false;
    }

    // Loads the reference data of the current establishment (card holders,
    // menu, staff, stations and the other catalogues) from the database in
    // place of the catalogues of the file.
    virtual void LoadReferenceData() {}

    // The server's time in network mode, the workstation clock otherwise.
    virtual TDateTime ServerNow() { return NowDateTime(); }
};

// The installed implementation (the default one until SetNetworkLoad).
NetworkLoad& NetLoad();
// Installs an implementation; nullptr puts the default back.
void SetNetworkLoad(std::unique_ptr<NetworkLoad> impl);
