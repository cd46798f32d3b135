// The links of the level's rules and their stand-ins.
#include "gameplay/LevelGame.h"

#include "foundation/Clock.h"
#include "gameplay/Level.h"
#include "gameplay/LevelWindows.h"
#include "gameplay/ManTypes.h"
#include "metagame/Episods.h"
#include "metagame/Shop.h"

namespace {

// An empty man-type table that TheMans hands out when no table is linked, so callers always get a
// reference.
const TManTypeTable kNoMans;

}  // namespace

// The fallbacks each game object owns: windows kept in memory, a host that saves, plays and draws
// nothing, and a picture maker; the accessors below return these whenever the matching link is
// null.
struct TLevelGame::TStandIns {
    TMemoryLevelWindows Windows;
    TNoLevelHost Host;
    TNoPictureMaker PictureMaker;
};

TLevelGame::TLevelGame() : standIns_(std::make_unique<TStandIns>()) {}
TLevelGame::~TLevelGame() = default;

const TManTypeTable& TLevelGame::TheMans() const { return Mans ? *Mans : kNoMans; }
ILevelWindows& TLevelGame::TheWindows() { return Windows ? *Windows : standIns_->Windows; }
ILevelHost& TLevelGame::TheHost() { return Host ? *Host : standIns_->Host; }
ILevelPictureMaker& TLevelGame::ThePictureMaker() { return PictureMaker ? *PictureMaker : standIns_->PictureMaker; }
// With no clock linked, time stands still at kClockStartMs, so every call returns the same value.
int64_t TLevelGame::Now() const { return Clock ? Clock->NowMs() : kClockStartMs; }

const TLevelInEpisod* TLevelGame::LevelEntry(const tLevel& level) const
{
    return Episods ? Episods->Level(level.Episod, level.LevelIndex) : nullptr;
}

int32_t TLevelGame::TypeValue(const tLevel& level, int32_t typeIndex) const
{
    const TFishkaType* type = level.Types().Type(typeIndex);
    // A type index the level does not know, or no linked shop, gives a value of 0.
    if (!type || !Shop)
        return 0;
    // The shop knows garments by their picture stem, which is also their name.
    return Shop->GetValueByFishkaTypes(type->FileName, type->PieceCount);
}

std::string TLevelGame::Currency() { return GetCaption(TheWindows(), "WResource_LCurrency"); }

// Exactly 0 ms left already counts as over, as does any negative time.
bool LevelTimeOver(const tLevel& level) { return level.Times.TimeLeft <= 0; }

