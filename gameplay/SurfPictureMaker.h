// The pictures a level makes, on the surface engine: each piece type's part combinations in
// the type's colours with their halos, the order pictures, the bonus money tag and the
// shrunk outfit pictures of the results.
#pragma once

#include "gameplay/GarmentSymbols.h"
#include "gameplay/LevelServices.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>

class TDataSource;
class TQelFontEngine;
class TSurfEngine;
struct TFishkaType;

class TSurfPictureMaker final : public ILevelPictureMaker {
public:
    // fonts may be missing (no money tag is written then). A maker that releases older
    // types frees, each time it makes a level's pieces, the pictures it made for types
    // this level does not have: a whole game passes through some hundred types at about
    // 0.8 MB each. Only the played days' maker does; a demo over a paused day must not
    // take the day's pictures away.
    TSurfPictureMaker(TSurfEngine& surfaces, const TDataSource& data, TQelFontEngine* fonts,
                      bool releasesOlderTypes = false);

    // With symbols (not empty), each garment's pieces and order picture carry its symbol's
    // badge from the next pictures made on; empty symbols make them plain again.
    void SetGarmentSymbols(TGarmentSymbols symbols) { symbols_ = std::move(symbols); }

    void MakeColorFishesSurfaces(tLevel& level) override;
    void MakeBonusMoneyPicture(const std::string& text) override;
    void MakeScaledPicture(const std::string& source, const std::string& name, double divisor) override;

private:
    // Loads a type's picture file under a new name in the type's colours; false when the
    // file is missing (the name is left without a picture).
    bool LoadAdjusted(const std::string& file, const std::string& name, const TFishkaType& type);
    void MakeHalo(const std::string& source, const std::string& halo);
    void MakePiece(const tLevel& level, int32_t t, const TFishkaType& type, const std::string& digits);
    void MakeType(const tLevel& level, int32_t t, const TFishkaType& type);

    TSurfEngine& surfaces_;
    const TDataSource& data_;
    TQelFontEngine* fonts_;
    bool releasesOlderTypes_;
    TGarmentSymbols symbols_;
    std::set<std::string> made_;    // the pieces' pictures made for the last level
    std::set<std::string> making_;  // and those being made for this one
};
