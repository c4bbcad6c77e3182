#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tempest::testing_support {

// A row of a table of cases; its name names the test and is what a failure prints.
struct NamedCase {
    const char* name;
};

inline std::ostream& operator<<(std::ostream& os, const NamedCase& c) { return os << c.name; }

struct CaseName {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};

}  // namespace tempest::testing_support
