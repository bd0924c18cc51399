// model_fixture.h - a test fixture that gives every case the pad model as main leaves
// it after SetDefaultButtons, and a fresh simulated window system.
//
// The fixture snapshots every global once, before any case has run, and copies it
// back before each case.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "model/pad_model.h"
#include "platform/sim/sim.h"
#include "tests/model/model_snapshot.h"

namespace kf::test {

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoadState().Restore();
        SetDefaultButtons();
        sim::Reset();
    }
};

// The trace line of a WM_CHAR posted to window.
inline std::string Post(const char* window, ULONG mp1, ULONG mp2) {
    char line[80];
    std::snprintf(line, sizeof line, "post %s 0x007A 0x%08X 0x%08X", window, mp1, mp2);
    return line;
}

inline std::vector<std::string> Trace() { return sim::Trace(); }

}  // namespace kf::test
