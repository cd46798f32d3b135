// The engines a day on the level screen is given for its pictures and effects: the
// pictures it loads (those of the start-up kept between days), the pictures it makes,
// its scene effects and the names of the day before's pictures.
#pragma once

#include "gameplay/LevelServices.h"
#include "gameplay/LevelSession.h"
#include "gameplay/ScreenLevelEffects.h"
#include "gameplay/SurfLevelPictures.h"
#include "gameplay/SurfPictureMaker.h"
#include "screens/ScreenContext.h"

#include <set>
#include <string>
#include <vector>

class TDayEngines final {
public:
    explicit TDayEngines(TScreenContext& context);

    // What the start-up loaded stays for the whole game; a day releases only its own. The
    // pictures loaded when the first day starts are the start-up's.
    void KeepStartUpPictures();
    // The day's services with these engines and the context's; the screen adds its own
    // windows, host and callbacks.
    TLevelSessionServices Services();
    // The option of garment symbols changed since the day's pictures were made: the screen
    // makes them again (under the same names, so the pieces on the belt follow at once).
    bool GarmentSymbolsOutdated() const;
    void MakePiecePictures(tLevel& level);

private:
    void ShowGarmentSymbols();

    TScreenContext& c_;
    // The pictures of the start-up, never released between days.
    std::set<std::string> permanent_;
    TSurfLevelPictures pictures_;
    TScreenLevelEffects effects_;
    TSurfPictureMaker pictureMaker_;
    std::vector<std::string> previousPictures_;
    bool symbolsShown_ = false;  // what the day's piece pictures were made with
};
