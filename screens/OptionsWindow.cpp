// The options window's handlers.
#include "screens/OptionsWindow.h"

#include "audio/SoundEngine.h"
#include "foundation/Text.h"
#include "interface/QelInterfaceEngine.h"

#include <array>

namespace {

constexpr const char* kWindow = "WOptions";
constexpr const char* kMusicSlider = "WOptions_SMusicVolume";
constexpr const char* kSoundSlider = "WOptions_SSoundVolume";
constexpr const char* kFullScreenBox = "WOptions_CBFullScreen";
constexpr const char* kDepthBox = "WOptions_CB32bitColor";
constexpr const char* kHintsOffBox = "WOptions_CBHintsOff";
constexpr const char* kStaySelectBox = "WOptions_CBStaySelect";
constexpr const char* kSymbolsBox = "WOptions_CBSymbols";
constexpr const char* kPadSnapBox = "WOptions_CBPadSnap";
constexpr const char* kClickSound = "Click";

// Gives the text that boolean properties take; Checked reads a box back by comparing its trimmed
// value with "True".
const char* BoolText(bool value) { return value ? "True" : "False"; }

// Pairs each script name with the handler it runs; the constructor passes this table and the
// window to context.Methods through methods_.
constexpr std::array<TScreenMethod<TOptionsWindow>, 6> kMethods{{
    {"WOptions_CBFullScreen_MouseUp", &TOptionsWindow::WOptions_CBFullScreen_MouseUp},
    {"WOptions_CB32bitColor_MouseUp", &TOptionsWindow::WOptions_CB32bitColor_MouseUp},
    {"WOptions_SMusicVolume_Change", &TOptionsWindow::WOptions_SMusicVolume_Change},
    {"WOptions_SSoundVolume_Change", &TOptionsWindow::WOptions_SSoundVolume_Change},
    {"WOptions_BOk_MouseUp", &TOptionsWindow::WOptions_BOk_MouseUp},
    {"WOptions_BCancel_MouseUp", &TOptionsWindow::WOptions_BCancel_MouseUp},
}};

}  // namespace

TOptionsWindow::TOptionsWindow(TScreenContext& context)
    : c_(context), methods_(context.Methods, *this, std::span<const TScreenMethod<TOptionsWindow>>(kMethods))
{
}

void TOptionsWindow::Open()
{
    // The pending choices start from the options in force, so OK changes the mode or depth only
    // when the player changed a box.
    pendingFullScreen_ = c_.Options.FullScreenMode;
    pendingBits_ = c_.Options.BitsPerPixel;
    // The sliders set volumes as they move, so the volumes at opening are kept for Cancel to
    // return to.
    openMusicVolume_ = c_.Options.MusicVolume;
    openSoundVolume_ = c_.Options.SoundVolume;
    // A click left armed by an earlier opening must not sound on this window's first release.
    clickOnRelease_ = false;
    Fill();
    c_.Interface.ShowModal(kWindow);
}

void TOptionsWindow::Fill()
{
    // Setting the sliders queues their change scripts; those must not count as the
    // player moving them.
    filling_ = true;
    TQelInterfaceEngine& ui = c_.Interface;
    const bool fullScreen = c_.Options.IsFullScreen();
    ui.SetObjectProperty(kMusicSlider, "Position", IntToStr(c_.Options.MusicVolume));
    ui.SetObjectProperty(kSoundSlider, "Position", IntToStr(c_.Options.SoundVolume));
    ui.SetObjectProperty(kFullScreenBox, "Checked", BoolText(fullScreen));
    // The depth box can be used only in full screen, matching OK, which applies a new depth only
    // then.
    ui.SetObjectProperty(kDepthBox, "Enabled", BoolText(fullScreen));
    ui.SetObjectProperty(kDepthBox, "Checked", BoolText(c_.Options.BitsPerPixel == 32));
    // The box means hints off: HintsMode 1 shows it unchecked, and OK writes 0 when it is checked
    // and 1 when it is not; the stay-select box below works the same way.
    ui.SetObjectProperty(kHintsOffBox, "Checked", BoolText(c_.Options.HintsMode != 1));
    ui.SetObjectProperty(kStaySelectBox, "Checked", BoolText(c_.Options.StaySelect != 1));
    ui.SetObjectProperty(kSymbolsBox, "Checked", BoolText(c_.Options.GarmentSymbols));
    ui.SetObjectProperty(kPadSnapBox, "Checked", BoolText(c_.Options.PadSnap != 0));
    // The change scripts queued by the positions above run while filling_ is still set, so their
    // handlers return at once; otherwise opening the window would play the sound slider's click
    // and arm its second click.
    ui.RunScripts();
    filling_ = false;
}

void TOptionsWindow::MouseUp(const std::string& topWindow)
{
    // Only a release while this window is on top, and only after the sound slider moved, plays the
    // second click.
    if (topWindow != kWindow || !clickOnRelease_)
        return;
    clickOnRelease_ = false;
    c_.Sounds.PlaySound(kClickSound);
}

bool TOptionsWindow::Checked(const char* box) const
{
    // A missing or unexpected value counts as unchecked, because only "True" after trimming is
    // true.
    return Trim(VariantToString(c_.Interface.GetObjectValue(box, "Checked"))) == "True";
}

int TOptionsWindow::Position(const char* slider) const
{
    return static_cast<int>(VariantToInt(c_.Interface.GetObjectValue(slider, "Position")));
}

void TOptionsWindow::WOptions_CBFullScreen_MouseUp()
{
    // Only records the choice; the window mode changes when OK is pressed.
    pendingFullScreen_ = Checked(kFullScreenBox) ? 1 : 0;
}

void TOptionsWindow::WOptions_CB32bitColor_MouseUp()
{
    // Checked gives 32 and unchecked 16, applied by OK only in full screen.
    pendingBits_ = Checked(kDepthBox) ? 32 : 16;
}

void TOptionsWindow::WOptions_SMusicVolume_Change()
{
    if (filling_)
        return;
    // Clamped and applied at once, so the player hears the level while dragging: a position of 120
    // becomes 100 and -5 becomes 0.
    c_.Options.MusicVolume = std::clamp(Position(kMusicSlider), 0, 100);
    c_.Sounds.ApplyVolumes(c_.Options.MusicVolume, c_.Options.SoundVolume);
}

void TOptionsWindow::WOptions_SSoundVolume_Change()
{
    if (filling_)
        return;
    c_.Options.SoundVolume = std::clamp(Position(kSoundSlider), 0, 100);
    c_.Sounds.ApplyVolumes(c_.Options.MusicVolume, c_.Options.SoundVolume);
    c_.Sounds.PlaySound(kClickSound);
    // The click on the change is paired with a second one when the mouse is released, in MouseUp.
    clickOnRelease_ = true;
}

void TOptionsWindow::WOptions_BOk_MouseUp()
{
    // Compared with the mode at opening, so toggling the box twice changes nothing.
    if (pendingFullScreen_ != c_.Options.FullScreenMode)
        c_.Commands.ChangeWindowMode();
    c_.Options.HintsMode = Checked(kHintsOffBox) ? 0 : 1;
    c_.Options.StaySelect = Checked(kStaySelectBox) ? 0 : 1;
    c_.Options.GarmentSymbols = Checked(kSymbolsBox);
    // Interface files from before the box leave the option as it was.
    if (c_.Interface.GetObjectByName(kPadSnapBox))
        c_.Options.PadSnap = Checked(kPadSnapBox) ? 1 : 0;
    // SavePlayer is optional; when unset the hints and selection rule stay only in the options.
    if (SavePlayer)
        SavePlayer();
    c_.Commands.SaveOptions();
    // The depth is written to options and saved a second time, so the file holds it before
    // ChangeDepth runs.
    if (c_.Options.IsFullScreen() && pendingBits_ != c_.Options.BitsPerPixel) {
        c_.Options.BitsPerPixel = pendingBits_;
        c_.Commands.SaveOptions();
        c_.Commands.ChangeDepth();
    }
    Close();
}

void TOptionsWindow::WOptions_BCancel_MouseUp()
{
    // The sliders changed the volumes live, so Cancel must set and apply the ones saved at
    // opening.
    c_.Options.MusicVolume = openMusicVolume_;
    c_.Options.SoundVolume = openSoundVolume_;
    c_.Sounds.ApplyVolumes(c_.Options.MusicVolume, c_.Options.SoundVolume);
    pendingFullScreen_ = c_.Options.FullScreenMode;
    pendingBits_ = c_.Options.BitsPerPixel;
    if (RestoreLanguage)
        RestoreLanguage();
    // Puts the controls back to the restored options; filling_ keeps the slider scripts this
    // queues from acting.
    Fill();
    Close();
}

void TOptionsWindow::Close()
{
    // A pending second click must not sound after the window is gone.
    clickOnRelease_ = false;
    // Hides only a loaded, shown form, so calling Close when the window is already hidden does
    // nothing.
    if (const auto* form = dynamic_cast<const TQelForm*>(c_.Interface.GetObjectByName(kWindow));
        form && c_.Interface.IsShown(form))
        c_.Interface.HideModal(kWindow);
}
