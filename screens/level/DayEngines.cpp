// The level screen's engines of a day's pictures and effects.
#include "screens/level/DayEngines.h"

#include "audio/SoundEngine.h"
#include "effects/QelAnime.h"
#include "effects/QelScreenEffects.h"
#include "gameplay/GameTables.h"
#include "gameplay/GarmentSymbols.h"
#include "graphics/SurfEngine.h"
#include "graphics/Surface.h"

TDayEngines::TDayEngines(TScreenContext& context)
    : c_(context),
      pictures_(context.Surfaces, context.Data,
                [this](std::string_view name) { return permanent_.count(std::string(name)) != 0; }),
      effects_(context.Effects, context.Effects.Second),
      pictureMaker_(context.Surfaces, context.Data, &context.Fonts, /*releasesOlderTypes=*/true)
{
}

void TDayEngines::KeepStartUpPictures()
{
    // The set is filled only on the first call, when it is still empty, with every surface loaded
    // at that moment. Later calls change nothing, so surfaces loaded afterwards are never added.
    if (permanent_.empty())
        for (int i = 0; i < c_.Surfaces.SurfaceCount(); ++i)
            if (const TSurface* surface = c_.Surfaces.SurfaceAt(i))
                permanent_.insert(surface->Name);
}

// True when the option has changed since ShowGarmentSymbols last recorded it.
bool TDayEngines::GarmentSymbolsOutdated() const { return c_.Options.GarmentSymbols != symbolsShown_; }

void TDayEngines::MakePiecePictures(tLevel& level)
{
    ShowGarmentSymbols();
    pictureMaker_.MakeColorFishesSurfaces(level);
}

void TDayEngines::ShowGarmentSymbols()
{
    symbolsShown_ = c_.Options.GarmentSymbols;
    // With the option off, an empty symbol set is passed, so no symbols are assigned.
    pictureMaker_.SetGarmentSymbols(symbolsShown_ ? AssignGarmentSymbols(c_.Tables.FishkaTypes, c_.Tables.Episods)
                                                  : TGarmentSymbols{});
}

TLevelSessionServices TDayEngines::Services()
{
    // The symbols are refreshed first. The pointers returned lead to members of this object and of
    // the context.
    ShowGarmentSymbols();
    TLevelSessionServices services;
    services.Data = &c_.Data;
    services.Clock = &c_.Clock;
    services.Log = &c_.Log;
    services.Gameplay = &c_.GameRandom;
    services.Cosmetic = &c_.CosmeticRandom;
    services.Pictures = &pictures_;
    services.PictureMaker = &pictureMaker_;
    services.Effects = &effects_;
    services.Sounds = &c_.Sounds;
    services.AnimeLoader = [this](const std::string& file) { return LoadAnime(c_.Surfaces, c_.Data, file, false); };
    services.PreviousPictures = &previousPictures_;
    return services;
}
