// fuzz_checker.cpp - libFuzzer target: any bytes as a profile for keyflick --check.
// The checker reads them with the pad's reader and looks at every line it reads; no
// input may crash, hang or overrun, whatever the report says.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "cli/profile_checker.h"

namespace {

std::string ProfilePath() {
    const char* dir = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(dir) + "/keyflick-fuzz-check-" + std::to_string(::getpid()) + ".kfp";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = ProfilePath();
    static std::FILE* sink = std::fopen("/dev/null", "w");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || !sink) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    kf::cli::CheckProfiles({path}, sink, sink);
    return 0;
}
