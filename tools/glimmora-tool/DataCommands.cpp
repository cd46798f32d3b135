// glimmora-tool scramble, plain, shift and xml: the scrambled files and the XML dialect.
#include "tools/glimmora-tool/ToolCommand.h"

#include "foundation/DataScramble.h"
#include "foundation/Files.h"
#include "foundation/QelParser.h"

#include <iostream>

// --key takes the next argument and may appear anywhere; exactly two other arguments, IN then OUT,
// must remain. Without --key the game's kDataKey is used.
static int Scramble(const TToolCommand& self, const std::vector<std::string>& args)
{
    std::string key(kDataKey);
    std::vector<std::string> files;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--key") {
            // A trailing --key with no value is a usage error rather than an empty key.
            if (i + 1 >= args.size())
                return ToolUsage(self);
            key = args[++i];
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.size() != 2)
        return ToolUsage(self);
    std::vector<uint8_t> bytes;
    if (!ToolReadFile(files[0], bytes))
        return 1;
    TMemoryStream source(std::move(bytes)), target;
    ScrambleStream(source, target, key);
    // The whole input is read into memory, and the output is written only after the whole stream
    // has been processed.
    return ToolWriteFile(files[1], target.Bytes()) ? 0 : 1;
}

static int Plain(const TToolCommand& self, const std::vector<std::string>& args)
{
    if (args.size() != 1)
        return ToolUsage(self);
    std::vector<uint8_t> bytes;
    if (!ToolReadFile(args[0], bytes))
        return 1;
    // Either answer exits 0; only a read failure gives 1.
    std::cout << (IsPlainText(TMemoryStream(std::move(bytes))) ? "plain" : "scrambled") << "\n";
    return 0;
}

// The first argument picks the direction and must be exactly "up" or "down". The file bytes are
// viewed as text without copying, and the shifted string is written out.
static int Shift(const TToolCommand& self, const std::vector<std::string>& args)
{
    if (args.size() != 3 || (args[0] != "up" && args[0] != "down"))
        return ToolUsage(self);
    std::vector<uint8_t> bytes;
    if (!ToolReadFile(args[1], bytes))
        return 1;
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::string shifted = args[0] == "up" ? ShiftTextUp(text) : ShiftTextDown(text);
    return ToolWriteFile(args[2], std::vector<uint8_t>(shifted.begin(), shifted.end())) ? 0 : 1;
}

static int Xml(const TToolCommand& self, const std::vector<std::string>& args)
{
    if (args.size() != 2)
        return ToolUsage(self);
    TQelParser document;
    document.LoadFromFile(args[0]);
    // Load problems are reported through LastError rather than a return value, so it is checked
    // before anything is written.
    if (!document.LastError.empty())
        return ToolFail(document.LastError);
    const std::string text = document.SaveToString();
    return ToolWriteFile(args[1], std::vector<uint8_t>(text.begin(), text.end())) ? 0 : 1;
}

void AddDataCommands(std::vector<TToolCommand>& commands)
{
    commands.push_back({"scramble", "IN OUT [--key KEY]",
                        "Scrambles (or unscrambles) a data file, with the game's fixed key unless another is given.",
                        Scramble});
    commands.push_back({"plain", "FILE", "Prints \"plain\" or \"scrambled\", as the game decides when it reads the file.",
                        Plain});
    commands.push_back({"shift", "up|down IN OUT", "Rotates the byte values of a high-score text up or down.", Shift});
    commands.push_back({"xml", "IN OUT", "Reads IN with the game's XML reader and writes it back with its writer.", Xml});
}
