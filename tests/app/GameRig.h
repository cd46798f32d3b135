// The whole game in the test's process on the platform's doubles and the shipped data: a
// frame at a time on a manual clock, clicks on widgets by name, keys, and the trace of
// what it did. Started on the title, or straight into a day with a bot playing it.
#pragma once

#include "AppDoubles.h"
#include "app/GameWidgets.h"
#include "app/LevelBotPlayer.h"
#include "app/UnattendedPlayer.h"
#include "app/QelGameEngine.h"
#include "interface/QelForm.h"
#include "graphics/SurfEngine.h"
#include "interface/QelInterfaceEngine.h"
#include "interface/QelInterfaceObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

inline constexpr int64_t kRigStep = 16;

// The program folder of the built game: its archive, parameters and shipped options.
inline std::filesystem::path ProgramFolder() { return std::filesystem::path(GLIMMORA_PROGRAM).parent_path(); }

class TLines final : public IScreenTrace {
public:
    void Event(std::string_view kind, std::string_view detail) override
    {
        Lines.push_back(std::string(kind) + " " + std::string(detail));
    }
    bool Has(const std::string& line) const { return std::find(Lines.begin(), Lines.end(), line) != Lines.end(); }
    // The detail of the first line of that kind, or empty.
    std::string First(const std::string& kind) const
    {
        for (const std::string& line : Lines)
            if (line.starts_with(kind + " "))
                return line.substr(kind.size() + 1);
        return {};
    }
    std::vector<std::string> Lines;
};

class TGameRig {
    // The platform's doubles outlive the window that uses them.
    TShellRig rig;

public:
    // startDay: straight into that day (episode and day from 0) after the loading.
    // program: a program folder of the test's own instead of the built one.
    explicit TGameRig(std::optional<std::pair<int32_t, int32_t>> startDay = std::nullopt, const std::string& bot = {},
                      uint32_t seed = 1, const std::filesystem::path& program = ProgramFolder())
    {
        TQelGameEngine::TSetup setup;
        setup.ProgramFolder = program;
        setup.UserFolder = rig.UserFolder();
        setup.Seed = seed;
        setup.Trace = &Trace;
        setup.StartDay = startDay;
        setup.BotPlays = !bot.empty();
        Engine = std::make_unique<TQelGameEngine>(rig.Services, setup);
        widgets_ = std::make_unique<TGameWidgets>(*Engine);
        Engine->FormActivate();
        if (!bot.empty())
            player_ = std::make_unique<TLevelBotPlayer>(*Engine, *widgets_, MakeLevelBot(bot, seed),
                                                        [this](const TInputEvent& event) { Engine->HandleInput(event); });
    }

    // The windows between the days answered as the program's bot from the title does.
    TUnattendedPlayer& PlayUnattended(const std::string& bot)
    {
        unattended_ = std::make_unique<TUnattendedPlayer>(
            *Engine, *widgets_, rig.Clock, WindowPaceOf(FindPersonProfile(bot)), UnattendedName(bot),
            [this](const TInputEvent& event) { Engine->HandleInput(event); });
        return *unattended_;
    }
    void Frame()
    {
        if (player_)
            player_->Frame();
        if (unattended_)
            unattended_->Frame();
        Engine->AppIdle();
        rig.Clock.Advance(kRigStep);
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    // Frames until the condition holds; false when it never did.
    bool RunUntil(const std::function<bool()>& done, int most)
    {
        for (int i = 0; i < most && !done(); ++i)
            Frame();
        return done();
    }
    int64_t Now() const { return rig.Clock.NowMs(); }

    void Click(const std::string& widget)
    {
        std::optional<TPoint> at = widgets_->VisibleWidgetCentre(widget);
        ASSERT_TRUE(at.has_value()) << widget << " is not visible";
        ClickAt(*at);
    }
    void MoveTo(const std::string& widget)
    {
        std::optional<TPoint> at = widgets_->VisibleWidgetCentre(widget);
        ASSERT_TRUE(at.has_value()) << widget << " is not visible";
        TInputEvent event;
        event.Kind = TInputKind::MouseMove;
        event.X = at->X;
        event.Y = at->Y;
        Engine->HandleInput(event);
    }
    // Dark pixels of the composed frame inside a widget: the ink of a picture or text drawn
    // there (the game's grounds are light).
    int InkPixels(const std::string& widget) const
    {
        const auto* object = dynamic_cast<const TQelInterfaceObject*>(Engine->Engines().Interface->GetObjectByName(widget));
        const TSurface* frame = Engine->Engines().Surfaces->FindSurface("MemorySurface");
        if (!object || !frame || !frame->HasPixels())
            return 0;
        const TRect r = object->ScreenRect();
        int ink = 0;
        for (int y = std::max(0, r.Top); y < std::min(frame->Height, r.Bottom); ++y)
            for (int x = std::max(0, r.Left); x < std::min(frame->Width, r.Right); ++x) {
                const uint32_t p = reinterpret_cast<const uint32_t*>(frame->Row(y))[x];
                ink += ((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255) < 300;
            }
        return ink;
    }
    void ClickAt(TPoint at)
    {
        for (TInputKind kind : {TInputKind::MouseMove, TInputKind::MouseDown, TInputKind::MouseUp}) {
            TInputEvent event;
            event.Kind = kind;
            event.X = at.X;
            event.Y = at.Y;
            Engine->HandleInput(event);
        }
    }
    void Key(int32_t key, uint32_t shift = 0)
    {
        TInputEvent event;
        event.Kind = TInputKind::KeyDown;
        event.Key = key;
        event.Shift = shift;
        Engine->HandleInput(event);
    }
    bool Visible(const std::string& widget) const { return widgets_->VisibleWidgetCentre(widget).has_value(); }

    std::string TopWindow() const
    {
        const TQelForm* top = Engine->Engines().Interface->TopModal();
        return top ? top->Name() : std::string();
    }
    std::string Value(const std::string& widget, const std::string& property = "Caption") const
    {
        return VariantToString(Engine->Engines().Interface->GetObjectValue(widget, property));
    }
    TScreenMode Mode() const { return Engine->Shared().Shell.ScreenMode; }
    std::filesystem::path UserFolder() const { return rig.UserFolder(); }
    // The message boxes the game raised: an engine error shows as one.
    const std::vector<TRecordingMessageBox::Shown>& MessageBoxes() const { return rig.Boxes.Boxes; }

    TLines Trace;
    std::unique_ptr<TQelGameEngine> Engine;

private:
    std::unique_ptr<TGameWidgets> widgets_;
    std::unique_ptr<TLevelBotPlayer> player_;
    std::unique_ptr<TUnattendedPlayer> unattended_;
};
