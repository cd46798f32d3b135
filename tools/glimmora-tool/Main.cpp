// glimmora-tool: the command table and its dispatch.
#include "tools/glimmora-tool/ToolCommand.h"

#include "foundation/DataSource.h"
#include "foundation/Files.h"
#include "foundation/Text.h"

#include <cstdio>
#include <iostream>

// Writes the message to standard error after the tool's name and always returns 1, so a command
// can end with `return ToolFail(...)` and hand back the failure exit status.
int ToolFail(const std::string& message)
{
    std::cerr << "glimmora-tool: " << message << "\n";
    return 1;
}

// Prints the command's one-line usage to standard error and returns 1, the same status as
// ToolFail, so bad arguments also end in a failure exit.
int ToolUsage(const TToolCommand& command)
{
    std::cerr << "usage: glimmora-tool " << command.Name << " " << command.Usage << "\n";
    return 1;
}

// On failure the error from ReadFileBytes is printed through ToolFail and bytes is left as it was;
// on success the read contents are moved into bytes.
bool ToolReadFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::string error;
    auto read = ReadFileBytes(path, &error);
    if (!read) {
        ToolFail(error);
        return false;
    }
    bytes = std::move(*read);
    return true;
}

bool ToolWriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::string error;
    if (!WriteOutputFile(path, bytes, &error)) {
        ToolFail(error);
        return false;
    }
    return true;
}

// Takes the value that follows the option at i and moves i onto it, so the caller's loop skips it;
// e.g. args {"--archive","a.zxc"} with i=0 gives value "a.zxc" and i=1. When the option is the
// last argument, it returns false and leaves i unchanged.
bool ToolNextValue(const std::vector<std::string>& args, size_t& i, std::string& value)
{
    if (i + 1 >= args.size())
        return false;
    value = args[++i];
    return true;
}

// Accepts only text that StrictInt parses and that lies within lowest..highest, both ends
// included; on any rejection value is left unchanged.
bool ToolReadInt(const std::string& text, int& value, int lowest, int highest)
{
    auto v = StrictInt(text);
    if (!v || *v < lowest || *v > highest)
        return false;
    value = static_cast<int>(*v);
    return true;
}

// A non-empty archive takes precedence over the folder. An exception from either constructor is
// turned into a null result and an error message that names the source that was tried.
std::unique_ptr<TDataSource> ToolOpenData(const std::string& archive, const std::filesystem::path& folder,
                                          std::string& error)
{
    try {
        if (!archive.empty())
            return std::make_unique<TDataSource>(std::make_unique<TFileFolder>(archive));
        return std::make_unique<TDataSource>(folder);
    } catch (const std::exception& e) {
        error = "cannot open " + (archive.empty() ? folder.string() : archive) + ": " + e.what();
        return nullptr;
    }
}

// The order of these calls sets the order in which help lists the commands and in which main
// searches them, so if two commands share a name the first one registered wins.
static std::vector<TToolCommand> AllCommands()
{
    std::vector<TToolCommand> commands;
    AddArchiveCommands(commands);
    AddDataCommands(commands);
    AddCheckCommands(commands);
    AddSheetCommands(commands);
    AddEffectCommands(commands);
    AddUiCommands(commands);
    AddLayoutCheckCommands(commands);
    AddSimCommands(commands);
    AddBalanceCommands(commands);
    AddReplayCommands(commands);
    AddRoundtripCommands(commands);
    return commands;
}

static void PrintHelp(const std::vector<TToolCommand>& commands)
{
    std::cout << "glimmora-tool: Glimmora's data tool, built on the game's own code.\n\n"
                 "usage: glimmora-tool COMMAND [ARGUMENTS]\n\n";
    for (const TToolCommand& c : commands) {
        std::cout << "  " << c.Name << " " << c.Usage << "\n";
        std::cout << "      " << c.Help << "\n";
    }
    std::cout << "\nEvery failure prints a message on standard error and exits with status 1.\n";
}

int main(int argc, char** argv)
{
    std::vector<TToolCommand> commands = AllCommands();
    std::vector<std::string> args(argv + 1, argv + argc);
    // With no arguments the help is still printed but the exit status is 1 because nothing was
    // asked; an explicit help request exits 0.
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        PrintHelp(commands);
        return args.empty() ? 1 : 0;
    }
    for (const TToolCommand& c : commands)
        if (c.Name == args[0]) {
            // The command's name is removed so that Run receives only that command's own
            // arguments.
            args.erase(args.begin());
            // A "--help" anywhere in the remaining arguments prints this command's usage and help
            // and exits 0 without running it. This happens even when "--help" stands where another
            // option's value would go.
            for (const std::string& a : args)
                if (a == "--help") {
                    std::cout << "usage: glimmora-tool " << c.Name << " " << c.Usage << "\n" << c.Help << "\n";
                    return 0;
                }
            // Any exception thrown by a command becomes a message and exit status 1, the same as
            // other failures.
            try {
                return c.Run(c, args);
            } catch (const std::exception& e) {
                return ToolFail(e.what());
            }
        }
    return ToolFail("unknown command \"" + args[0] + "\" (see glimmora-tool --help)");
}
