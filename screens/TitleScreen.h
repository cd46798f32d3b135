// The title screen "WTitle": its buttons, the glow that follows the pointer over the four
// main buttons, and the quit question "WQuit".
#pragma once

#include "screens/OptionsWindow.h"
#include "screens/ProfileWindows.h"
#include "screens/Screen.h"
#include "screens/ScreenContext.h"
#include "screens/ScreenMethods.h"

#include <array>
#include <cstdint>
#include <string>

class TPlayersFile;

// Draws the title's picture into that surface; false when the picture is not loaded.
bool DrawTitlePicture(TScreenContext& context, const std::string& target);
// Takes the glow of the main buttons away, so none stays lit behind a window that opens
// over the title (the glow follows the pointer only while the title is on top).
void RemoveTitleHover(TScreenContext& context);

class TTitleScreen final : public IScreen {
public:
    TTitleScreen(TScreenContext& context, TOptionsWindow& options, TProfileWindows& profiles, TPlayersFile& players);

    // Shows the title: the interface is reset to "WTitle" over "Title.jpg", the title's
    // air effect runs, and smTitle follows. Only the journey opens it.
    void Open();

    // No glow stays lit on a title that is left (the instruction pages open from it).
    void Leave(TScreenMode to) override;
    void Tick(int64_t now) override;
    // The title's air, under the windows opened over the title.
    void Draw() override;

    void WTitle_BPlay_MouseUp();
    void WTitle_BEdit_MouseUp();
    void WTitle_BQuit_MouseUp();
    void WTitle_BPlayLevel_MouseUp();
    void WTitle_BOptions_MouseUp();
    void WQuit_BOk_MouseUp();
    void WQuit_BQuit_MouseUp();
    void WContinue_BCancel_MouseUp();
    void WContinue_BNewGame_MouseUp();
    void WContinue_BPlaySaved_MouseUp();

private:
    void TickHover();

    TScreenContext& c_;
    TOptionsWindow& options_;
    TProfileWindows& profiles_;
    TPlayersFile& players_;
    TScreenMethods methods_;
};
