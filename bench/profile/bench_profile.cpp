// bench_profile.cpp - the cost of reading a profile per line, for profiles of 1,000,
// 10,000 and 100,000 lines of mixed keywords (items/s should stay flat as they
// grow), and the cost of sending a 76-character string button with pause 0.
//
// Both run on the simulated display, whose trace records every message posted, so
// the SendButton figure includes that recording.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <iterator>
#include <string>

#include "model/pad_model.h"
#include "platform/sim/sim.h"
#include "profile/profile.h"

namespace {

// One of each kind of line a real profile holds; none of them shows a message.
const char* const kMixedLines[] = {
    "* a comment line\n",
    "key Home 21 0x47011006 0x001447E0 0x47011146 0x001447E0\n",
    "string Hello 22 15 Hello, world, from the pad\n",
    "width 200\n",
    "height 300\n",
    "numb 40\n",
    "rows 8\n",
    "font 3\n",
    "pause 0\n",
    "titlebar An editor's function keys\n",
    "prompt Click on the window of the editor \n",
    "noprompt \n",
    "nofocus \n",
    "\n",
};

std::string WriteProfile(long lines) {
    std::string path = "/tmp/keyflick-bench-" + std::to_string(::getpid()) + "-" + std::to_string(lines) + ".pro";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    for (long i = 0; i < lines; ++i) std::fputs(kMixedLines[i % std::size(kMixedLines)], f);
    std::fclose(f);
    return path;
}

void BM_ReadProfile(benchmark::State& state) {
    const long lines = state.range(0);
    const std::string path = WriteProfile(lines);
    kf::sim::Reset();
    for (auto _ : state) benchmark::DoNotOptimize(kf::ReadProfile(HWND_DESKTOP, path.c_str()));
    state.SetItemsProcessed(state.iterations() * lines);
    state.counters["ns_per_line"] = benchmark::Counter(static_cast<double>(state.iterations() * lines),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    std::remove(path.c_str());
}
BENCHMARK(BM_ReadProfile)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_SendString76(benchmark::State& state) {
    kf::sim::Reset();
    kf::SetDefaultButtons();
    kf::hwndTarget = kf::sim::DeclareWindow("editor", 400, 100, 300, 200);
    kf::pause = 0;
    const std::string text(76, 'q');
    for (int i = 0; i < 76; ++i) {
        kf::strtable[30].chars[i] = text[i];
        kf::strtable[30].scans[i] = kf::scancodes[static_cast<UCHAR>(text[i])];
    }
    kf::btable[30] = kf::BUTTONDEF{"str", kf::kStringMark, 30, 76, 15};
    for (auto _ : state) {
        kf::SendButton(HWND_DESKTOP, 30);
        kf::sim::ClearTrace();  // keep the recording from growing without end
    }
    state.SetItemsProcessed(state.iterations() * 76);
}
BENCHMARK(BM_SendString76)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
