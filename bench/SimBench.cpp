// The level simulator as content authors run it, on the content sources: every day of the
// first shop from a new profile (one `sim --all` day set) and a whole journey, each a run of
// glimmora-tool, so that what is measured is what a balance run waits for.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

// The sim's lines are counted, not kept: a run that prints nothing has failed.
void RunSim(benchmark::State& state, const std::string& arguments)
{
    const std::string command = std::string("'") + GLIM_BENCH_TOOL + "' sim --data '" + GLIM_BENCH_CONTENT_DIR +
                                "/data' --params '" + GLIM_BENCH_CONTENT_DIR + "/program/GameParams.xml' " +
                                arguments + " 2>/dev/null";
    int lines = 0;
    for (auto _ : state) {
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) {
            state.SkipWithError("cannot run glimmora-tool");
            return;
        }
        lines = 0;
        for (int c = std::fgetc(pipe); c != EOF; c = std::fgetc(pipe))
            lines += c == '\n' ? 1 : 0;
        if (::pclose(pipe) != 0 || lines == 0) {
            state.SkipWithError("the sim failed");
            return;
        }
    }
    state.counters["lines"] = lines;
}

void SimAllDaysOfTheFirstShop(benchmark::State& state) { RunSim(state, "--all --episode 1 --seed 1 --bot player"); }

void SimJourney(benchmark::State& state) { RunSim(state, "--journey --seed 1 --bot player"); }

}  // namespace

BENCHMARK(SimAllDaysOfTheFirstShop)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(SimJourney)->Unit(benchmark::kSecond)->Iterations(1);
