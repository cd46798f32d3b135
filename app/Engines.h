// Every engine the main window owns, in the order the start-up makes them. A member is
// null until its step has run; the record releases them in the reverse order, so each
// engine goes before the ones it was built on.
#pragma once

#include "graphics/RedrawGrid.h"
#include "interface/QelMethodTable.h"

#include <memory>

class TDataSource;
class TEngineWidgetAccess;
class TGameFontSource;
class TGameInterfaceHost;
class TGameLog;
class TGameTables;
class IQelEffectSounds;
class TPlayersFile;
class TQelClassReg;
class TQelFontEngine;
class TQelInterfaceEngine;
class TQelLog;
class TQelScreenEffectManager;
class TScreenSet;
class TSoundEngine;
class TSurfEngine;
class TSurfFontHost;

struct TEngines {
    TEngines();
    ~TEngines();
    TEngines(const TEngines&) = delete;
    TEngines& operator=(const TEngines&) = delete;

    TRedrawGrid Grid;
    TQelMethodTable Methods;
    std::unique_ptr<TSurfEngine> Surfaces;
    std::unique_ptr<TQelLog> EngineLog;
    std::unique_ptr<TGameLog> Log;
    std::unique_ptr<TDataSource> Data;
    std::unique_ptr<TSoundEngine> Sounds;
    std::unique_ptr<TQelClassReg> Classes;
    std::unique_ptr<TQelFontEngine> Fonts;
    std::unique_ptr<TSurfFontHost> FontHost;
    std::unique_ptr<TGameFontSource> FontSource;
    std::unique_ptr<TGameInterfaceHost> InterfaceHost;
    std::unique_ptr<TQelInterfaceEngine> Interface;
    std::unique_ptr<IQelEffectSounds> EffectSounds;
    std::unique_ptr<TQelScreenEffectManager> Effects;
    std::unique_ptr<TGameTables> Tables;
    std::unique_ptr<TEngineWidgetAccess> Widgets;
    std::unique_ptr<TPlayersFile> Players;
    // The screens go first, taking their handlers with them.
    std::unique_ptr<TScreenSet> Screens;
};
