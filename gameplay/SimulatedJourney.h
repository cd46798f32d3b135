// A new player's way through the game as the simulator walks it: the catalogue visited
// between days with a stated buying policy, and the day that follows a won or lost one,
// all through the record's own rules (progress, catalogue, purchases).
#pragma once

#include "gameplay/LevelGame.h"

#include <cstdint>

class TGameTables;
struct TPlayer;

// What the simulated player bought on one visit of the catalogue.
struct TShopping {
    bool Opened = false;  // false: the catalogue had nothing to offer and was passed by
    int32_t Outfits = 0;
    int32_t Upgrades = 0;
    int32_t Spent = 0;
};

// How the simulated player buys outfits.
enum class TShopPolicy {
    // The cheapest outfit stage the money reaches, one a visit, as a player who wants to see
    // the new outfit in play first.
    Cheapest,
    // The same within the stage being played; a higher stage only for every wear column in
    // one visit, as a player who has learnt that a day is played with the outfits of the
    // stage bought last alone.
    WholeStage,
};

// The catalogue between two days: outfits by the policy, then every upgrade on sale the
// money still reaches, the cheapest first; the rest is saved. As the game's catalogue, it
// works on the current shop and leaves with its play button.
TShopping VisitCatalogue(TPlayer& player, const TGameTables& tables, TShopPolicy policy = TShopPolicy::Cheapest);

// A new game: the record of a new profile at the first day, and the game's flags of a game
// just begun.
void BeginNewGame(TPlayer& player, TSessionFlags& flags, const TGameTables& tables);

enum class TJourneyNext {
    SameDay,  // a lost standard day, played again after the catalogue
    NextDay,  // the record is at the next day to play
    GameOver,  // the last day of the last shop is behind the player
};

// What follows a day in the game: after a won standard day, or any bonus or picture day,
// the next day (through the catalogue when it is a standard day of the same shop, through
// the map and the next shop's first day otherwise); after a lost standard day the catalogue
// and the same day again.
TJourneyNext AfterDay(TPlayer& player, const TGameTables& tables, bool standardDay, bool won, TShopping* shopping,
                      TShopPolicy policy = TShopPolicy::Cheapest);
