// The shipped interface laid out in every language the game ships: no caption may overflow
// its widget or lack a glyph, no widget may cover another, nothing a window names may be
// missing. A failure prints the checker's findings.
#include "tests/common/RunCommand.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ShippedLayout, EveryWindowFitsInEachLanguage)
{
    for (const char* code : {"enu", "deu", "rus"}) {
        TCommandRun run = RunCommand(std::string(GLIMMORA_TOOL) + " layout-check '" + GLIM_ARCHIVE + "' --lang " +
                                     code + " 2>/dev/null");
        EXPECT_EQ(run.Status, 0) << code << ":\n" << run.Out;
        // With nothing found the count is the checker's only line.
        EXPECT_EQ(run.Out, "0 findings\n") << code;
    }
}

}  // namespace
