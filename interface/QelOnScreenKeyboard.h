// The on-screen keyboard of a window that asks for a name, for a player with no keys to
// type on (a game controller, a touch screen): a card of key caps, each a button the pad's
// cursor, a finger or the keyboard's mark presses, typing into the window's edit.
//
// The keys are children of the board, read from an interface text like any widget, so the
// keyboard's mark steps over them with the arrows and the pad's cursor settles on them.
// The board keeps the case: the first letter of the name and of each word is a capital,
// the others small, and the shift key turns the next letter the other way.
#pragma once

#include "interface/QelForm.h"
#include "interface/QelLabel.h"

#include <string>
#include <vector>

enum class TKeyCapAction { kaType, kaSpace, kaBackspace, kaShift, kaOk };
extern const std::vector<std::string> kKeyCapActionNames;

// A letter in the other case: Latin, Latin-1 (umlauts) and Cyrillic; others as they are.
char16_t UpperLetter(char16_t c);
char16_t LowerLetter(char16_t c);

class TQelKeyCap : public TQelLabel {
public:
    const char* ClassName() const override { return "TQelKeyCap"; }
    static const TQelPropTable& StaticProperties();
    const TQelPropTable& Properties() const override { return StaticProperties(); }

    void MouseUp(TQelMouseButton button, uint32_t shift, int32_t x, int32_t y) override;
    void Draw() override;

    TKeyCapAction Action = TKeyCapAction::kaType;
    // kaType: the letter typed, as its small letter; the caption shows it in the board's case.
    std::u16string Letter;
};

class TQelOnScreenKeyboard : public TQelForm {
public:
    const char* ClassName() const override { return "TQelOnScreenKeyboard"; }
    static const TQelPropTable& StaticProperties();
    const TQelPropTable& Properties() const override { return StaticProperties(); }

    // What the key does to the target edit (the OK key's own script closes the window).
    void Press(const TQelKeyCap& key);
    // Whether the next letter is a capital.
    bool Capitals() const;
    // The letter keys show the case the next letter takes.
    void ShowCase();
    void SetVisible(bool value) override;
    void Draw() override;

    // The name of the TQelEdit the keys type into.
    std::string Target;

private:
    bool shifted_ = false;
};
