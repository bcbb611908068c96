#pragma once
// The start of a network-mode session in a database test: the database layer
// installed, the Russian texts in force, no sound, and the dialog exchange
// as at start.
#include "core/db/network_start.h"
#include "core/model/exchange.h"
#include "core/settings/settings.h"
#include "shell/lang/lang.h"

inline void StartRussianDbSession() {
    InstallDatabaseLayer();
    TheSettings().LangIndex = 0;
    TheSettings().IspolZvuk = false;
    ApplyLanguage();
    ResetExchange();
}
