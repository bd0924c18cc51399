// case_name.h - names a parameterised GoogleTest case after the letters and digits of
// the `name` of its parameter, so that ctest and --gtest_filter can pick it.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace kf::test {

struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        std::string name;
        for (const char* p = info.param.name; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    }
};

}  // namespace kf::test
