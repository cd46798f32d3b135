// The interface as the game builds it, for the commands that draw or measure windows: the
// fonts the game loads at start-up, and pictures loaded from the data the first time a
// widget asks for them (the game preloads them; a tool only needs those it shows).
#pragma once

#include "foundation/Clock.h"
#include "foundation/DataSource.h"
#include "foundation/Services.h"
#include "graphics/SurfEngine.h"
#include "interface/GameInterfaceHost.h"
#include "interface/QelInterfaceEngine.h"
#include "text/QelFontEngine.h"

#include <set>
#include <string>

// The surface widgets and fonts draw on.
inline constexpr const char* kToolFrame = "MemorySurface";

class TToolInterface {
public:
    // Loads the game's fonts from data; a font the data lacks is left out, as the game leaves
    // it out, and one that does not load (or whose picture does not) is named in FontErrors.
    // Throws when there is no memory for the frame.
    explicit TToolInterface(const TDataSource& data);

    // Loads the picture once; false when it is missing or does not load (then it is added to
    // MissingPictures, and reported on standard error when ReportMissing is set).
    bool LoadPicture(const std::string& picture);
    // Whether the picture is loaded or loads now.
    bool HasPicture(const std::string& picture);

    bool ReportMissing = true;
    std::set<std::string> MissingPictures;
    std::vector<std::string> FontErrors;

private:
    const TDataSource& data_;
    std::set<std::string> tried_;

public:
    TSurfEngine Surfaces;
    TManualClock FrameClock;
    TGameInterfaceHost Host;
    TQelClassReg Classes;
    TQelFontEngine Fonts;
    TSurfFontHost FontHost;
    TGameFontSource FontSource;
    TRecordingMessageBox Boxes;
    TQelInterfaceEngine Engine;
};
