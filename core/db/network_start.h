#pragma once
// How the program meets the database at start and at close (network mode).
//
// InstallDatabaseLayer() is called once at start, before the data file is
// read: loading the data file then connects through this layer, checks the
// current establishment and loads the reference data; the event journal
// writes its rows through it; the storage code reads the server clock
// through it.
#include "core/storage/network_load.h"

// The implementation of what loading the data file needs of the database.
class DbNetworkLoad : public NetworkLoad {
public:
    bool Connect() override;
    bool EstablishmentExists(qint32 id) override;
    void LoadReferenceData() override;
    TDateTime ServerNow() override;
};

void InstallDatabaseLayer();

// At close: in network mode the hall's orders are pushed by one last
// refresh (WorkMode 1). Errors are swallowed.
void FinalNetworkPush();
// At close: the connection is closed (also outside network mode).
void CloseDatabaseAtExit();
