// The main window's engines, released in the reverse order of their making.
#include "app/Engines.h"

#include "app/ScreenSet.h"
#include "audio/SoundEngine.h"
#include "effects/QelScreenEffects.h"
#include "foundation/DataSource.h"
#include "foundation/QelBaseClasses.h"
#include "foundation/QelLog.h"
#include "gameplay/GameTables.h"
#include "graphics/SurfEngine.h"
#include "interface/GameInterfaceHost.h"
#include "interface/QelInterfaceEngine.h"
#include "metagame/PlayersFile.h"
#include "metagame/WidgetAccess.h"
#include "text/QelFontEngine.h"

TEngines::TEngines() = default;

TEngines::~TEngines()
{
    // The members go in the reverse order of their declaration; the engine log leaves its
    // place as the program's log first, so nothing writes to it as it goes.
    if (::EngineLog() == EngineLog.get())
        SetEngineLog(nullptr);
}
