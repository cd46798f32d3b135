// Feeds arbitrary bytes as a dialog script to its reader, as the game plays it and as the
// content check reads it.
#include "metagame/DialogScript.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view xml(reinterpret_cast<const char*>(data), size);
    for (TDialogReadMode mode : {TDialogReadMode::Lenient, TDialogReadMode::Strict})
        (void)ReadDialogScript(xml, "Script_Fuzz.xml", mode);
    return 0;
}
