// Where on a day's board a pointing device without a mouse's precision may settle: the
// pad's cursor glides onto them and the keyboard steps between them.
#pragma once

#include "foundation/Geometry.h"

#include <vector>

class TLevelSession;

// A point of each piece on the belt that a click there takes, or the centre of each cell of
// the bonus box. Nothing on a picture search day: pointing there would give the hidden
// parts away.
void DayBoardTargets(TLevelSession& day, std::vector<TPoint>& out);
