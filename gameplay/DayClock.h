// The day's clock, one for every kind of day: the time left, and the alert that sounds and
// shows every few seconds of the day's last half minute.
#pragma once

#include "foundation/Geometry.h"

#include <cstdint>

class TLevelGame;
class tLevel;

// Sets the time left at now and raises the alert when it is due (its effect at alertAt).
// True when the time ran out with no end of the day pending: the alert's effect is gone and
// the caller decides whether the day is won or lost.
bool TickDayClock(tLevel& level, TLevelGame& game, int64_t now, TPoint alertAt = {0, 0});
