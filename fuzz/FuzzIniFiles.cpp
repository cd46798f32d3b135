// Feeds arbitrary bytes as "options.cfg" or "settings.cfg" to the INI reader and the
// options' reader, and checks that the options the game writes from them read back to
// the same file: a damaged file's keys that read whole survive the game's next save.
#include "app/GameOptions.h"
#include "platform/IniFile.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const TIniFile ini(text);
    // The settings file's one value, found as the language window finds it.
    (void)ini.Read("Software\\Orvanta\\Glimmora", "LangStr");
    (void)ini.Text();

    const TGameOptions options = ReadGameOptions(ini);
    const std::string saved = CleanGameOptions(options, ini).Text();
    const TIniFile reread(saved);
    if (reread.Damaged() || CleanGameOptions(ReadGameOptions(reread), reread).Text() != saved)
        std::abort();
    return 0;
}
