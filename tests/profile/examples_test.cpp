// The example profiles shipped in examples/ read without a single message.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/profile/profile_fixture.h"

namespace kf::test {
namespace {

using ExampleProfiles = ModelTest;

// Reads each .kfp file in the examples directory into a freshly reset pad model, and expects
// result 1 and an empty trace.
TEST_F(ExampleProfiles, ReadWithoutAMessage) {
    size_t read = 0;
    for (const auto& entry : std::filesystem::directory_iterator(KEYFLICK_EXAMPLES)) {
        if (entry.path().extension() != ".kfp") continue;
        SCOPED_TRACE(entry.path().string());
        // Model, built-in buttons and simulation are reset per file, so that settings or messages
        // of one profile can't colour the next.
        LoadState().Restore();
        SetDefaultButtons();
        sim::Reset();
        EXPECT_EQ(ReadProfile(HWND_DESKTOP, entry.path().c_str()), 1);
        EXPECT_EQ(Trace(), std::vector<std::string>{});
        ++read;
    }
    // Without this an empty directory would pass.
    EXPECT_GT(read, 0u) << "no example profile in " << KEYFLICK_EXAMPLES;
}

}  // namespace
}  // namespace kf::test
