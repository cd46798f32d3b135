// The people beside the invoice at a day's end: the last shopper cheering on the left and
// the shopkeeper on the right, glad or sad about the day, both frame animations drawn in
// the screen's free margins beside the result windows.
#pragma once

#include "effects/QelAnime.h"

#include <cstdint>
#include <string>

class TDataSource;
class TGameLog;
class TRedrawGrid;
class TSurfEngine;

// One looping frame animation at a fixed place, its feet at the given bottom centre.
struct TResultFigure {
    TAnime Frames;
    int32_t CentreX = 0;
    int32_t Bottom = 0;
    size_t Frame = 0;
    int64_t FrameEnds = 0;  // 0: the clock starts with the first tick
};

class TResultCharacter {
public:
    // Loads the shopper and the shopkeeper's reaction; an anime file that is missing or
    // empty leaves its figure out with a log line.
    void Start(TSurfEngine& surfaces, const TDataSource& data, TGameLog& log, const std::string& reaction);
    // Their pictures go; the map loads the shopper again at its own size.
    void Release(TSurfEngine& surfaces);
    bool Shown() const { return !shopper_.Frames.empty() || !keeper_.Frames.empty(); }
    const std::string& Reaction() const { return reaction_; }

    void Tick(int64_t now);
    void Draw(TSurfEngine& surfaces, TRedrawGrid& grid, const std::string& target) const;

private:
    TResultFigure shopper_;
    TResultFigure keeper_;
    std::string reaction_;
};
