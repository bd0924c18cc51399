// fuzz_profile.cpp - libFuzzer target: any bytes as a profile.  Reads them with
// ReadProfile into a fresh pad model, then presses every button, so that whatever a
// profile can store is also sent.  No input may crash, hang or overrun.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/pad_model.h"
#include "platform/sim/sim.h"
#include "profile/profile.h"
#include "tests/model/model_snapshot.h"

namespace {

std::string ProfilePath() {
    const char* dir = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(dir) + "/keyflick-fuzz-" + std::to_string(::getpid()) + ".pro";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = ProfilePath();
    static const kf::test::ModelSnapshot& start = kf::test::LoadState();
    start.Restore();
    kf::SetDefaultButtons();
    kf::sim::Reset();

    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    kf::ReadProfile(HWND_DESKTOP, path.c_str());
    for (SHORT n = 1; n <= kf::kMaxButton; ++n) kf::SendButton(HWND_DESKTOP, n);
    return 0;
}
