#pragma once
// The state of the menu screens (the modifier dialog's last row, the type
// whose dishes are shown).
#include <QtGlobal>

struct AListStolB;

struct MenuState {
    qint32 ModifIndex = 0; // the modifier-dialog row last selected, kept between openings
    int TypeIndex = -1;    // position among the types in use whose dishes ListBlVid holds
};

MenuState& TheMenuState();
void ResetMenuState();

// A catalogue or its remainder changed: the data file must keep it.
void MarkCatalogueChanged();
