// Level effects through the screen effect manager. A failed effect only leaves the level
// without that effect: the manager's exceptions write their chain to the engine log when
// they are made, and the line of the effect that failed ends it.
#include "gameplay/ScreenLevelEffects.h"

#include "effects/QelScreenEffects.h"
#include "foundation/QelBaseClasses.h"

namespace {

// The last line of a failed effect's chain (the inner lines name the effect and the cause).
const std::string kCreateEffectFailed = QelErrorText("TScreenLevelEffects.CreateEffect");
const std::string kCreateMoveEffectFailed = QelErrorText("TScreenLevelEffects.CreateMoveEffect");
const std::string kCreateBallisticMoveEffectFailed = QelErrorText("TScreenLevelEffects.CreateBallisticMoveEffect");
const std::string kLoadPieceEffectFailed = QelErrorText("TScreenLevelEffects.LoadPieceEffect");

}  // namespace

TScreenLevelEffects::TScreenLevelEffects(TQelScreenEffectManager& manager, TScreenEffects& levelList)
    : manager_(manager), levelList_(levelList)
{
}

TScreenEffects& TScreenLevelEffects::List(TEffectList list)
{
    return list == TEffectList::Level ? levelList_ : manager_.Main;
}

void TScreenLevelEffects::CreateEffect(TEffectList list, const std::string& file, int32_t x, int32_t y,
                                       int64_t startTime, const std::string& picture)
{
    TQelEffectParams params;
    params.File = file;
    params.Picture = picture;
    params.X = x;
    params.Y = y;
    params.StartTime = startTime;
    QelGuardOr(kCreateEffectFailed, false, [&] {
        manager_.CreateQelEffectFromFile(List(list), file, params);
        return true;
    });
}

void TScreenLevelEffects::CreateMoveEffect(const std::string& name, const std::string& picture, TPoint from, TPoint to,
                                           int32_t durationMs, int64_t startTime)
{
    QelGuardOr(kCreateMoveEffectFailed, false, [&] {
        manager_.CreateMoveEffect({name, startTime, durationMs, from.X, from.Y, to.X, to.Y, picture});
        return true;
    });
}

void TScreenLevelEffects::CreateBallisticMoveEffect(const std::string& name, const std::string& picture, TPoint from,
                                                    TPoint to)
{
    QelGuardOr(kCreateBallisticMoveEffectFailed, false, [&] {
        manager_.CreateBallisticMoveEffect({name, -1, 0, from.X, from.Y, to.X, to.Y, picture});
        return true;
    });
}

void TScreenLevelEffects::DeleteAllEffects(TEffectList list) { manager_.DeleteAllEffects(List(list)); }

std::unique_ptr<TQelParticleEffect> TScreenLevelEffects::LoadPieceEffect(const std::string& file, int64_t startTime)
{
    return QelGuardOr(kLoadPieceEffectFailed,
                      std::unique_ptr<TQelParticleEffect>(), [&] {
                          std::unique_ptr<TQelParticleEffect> effect = manager_.LoadEffect(file);
                          // Effects keep the game clock's low 32 bits.
                          effect->Start(static_cast<uint32_t>(startTime));
                          effect->Validate();
                          return effect;
                      });
}
