#pragma once
// The state of the menu screens (the modifier dialog's last row, the type
// whose dishes are shown) and the hooks through which adding dishes reaches
// parts of the program that are wired in later (the customer display, the
// dish search and the dish picture of the dish-list pop-up). Every hook has a
// safe default: nothing.
#include <QtGlobal>
#include <functional>

struct AListStolB;

struct MenuState {
    qint32 ModifIndex = 0; // the modifier-dialog row last selected, kept between openings
    int TypeIndex = -1;    // position among the types in use whose dishes ListBlVid holds
};

MenuState& MS();
void ResetMenuState();

struct MenuHooks {
    // The customer display: the dish with quantity x price and the total.
    // Items of the dish-list pop-up that other screens serve.
    std::function<void()> SearchDish;    // PoiskBlZak
    std::function<void()> ShowDishPhoto; // FotoBlM
};

MenuHooks& MNH();
void ResetMenuHooks();

// A catalogue or its remainder changed: the data file must keep it.
void MarkCatalogueChanged();
