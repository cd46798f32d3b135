// Feeds arbitrary link targets of "AddLogo.xml" entries, and arbitrary internet shortcuts
// lying in the program folder, to the safety test in front of the desktop's opener: what
// passes is a web or mail address without control characters or attachments, or a
// document of the program folder itself, never anything else.
//
// The first byte picks the form: bit 0 a link to the program folder, bit 1 (with it) the
// rest of the input is the text of the shortcut "Site.url" that the link names.
#include "foundation/Text.h"
#include "screens/LogoLinks.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const fs::path& ProgramFolder()
{
    static const fs::path folder = [] {
        fs::path p = fs::temp_directory_path() / ("glimmora-fuzz-logo-" + std::to_string(getpid()));
        fs::create_directories(p);
        if (FILE* f = std::fopen((p / "ReadMe.html").c_str(), "wb"))
            std::fclose(f);
        return p;
    }();
    return folder;
}

bool HasAttachment(const std::string& address)
{
    const std::string lower = AsciiLower(address);
    const size_t query = lower.find('?');
    if (query == std::string::npos)
        return false;
    for (size_t at = query; at != std::string::npos; at = lower.find('&', at + 1))
        if (lower.compare(at + 1, 6, "attach") == 0)
            return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t form = data[0];
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const fs::path& folder = ProgramFolder();

    TLogoLink link;
    link.InProgramFolder = (form & 1) != 0;
    link.Target = rest;
    if (link.InProgramFolder && (form & 2)) {
        if (FILE* f = std::fopen((folder / "Site.url").c_str(), "wb")) {
            std::fwrite(rest.data(), 1, rest.size(), f);
            std::fclose(f);
        }
        link.Target = "Site.url";
    }

    std::string why;
    const std::optional<std::string> target = SafeLinkTarget(link, folder, &why);
    if (!target) {
        if (why.empty())
            __builtin_trap();  // refused without a reason for the log
        return 0;
    }
    if (target->starts_with("file://")) {
        // Only a document lying directly in the program folder.
        if (!link.InProgramFolder || target->find("..") != std::string::npos)
            __builtin_trap();
        return 0;
    }
    const bool web = StartsWithNoCase(*target, "http://") || StartsWithNoCase(*target, "https://") ||
                     StartsWithNoCase(*target, "mailto:");
    if (!web)
        __builtin_trap();
    for (unsigned char ch : *target)
        if (ch <= ' ' || ch == 0x7F)
            __builtin_trap();  // an opener might cut the address there
    if (StartsWithNoCase(*target, "mailto:") && HasAttachment(*target))
        __builtin_trap();
    return 0;
}
