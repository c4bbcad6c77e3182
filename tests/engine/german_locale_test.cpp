// Runs under a German locale made by the tests' own fixture (LOCPATH), where
// the C library writes 0.1 as "0,1".
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/benchmark_data.h"
#include "engine/cpu_suite.h"
#include "spy_view.h"

namespace tempest {
namespace {

TEST(GermanLocale, WeightCellsAreFixedTexts) {
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "no German locale below LOCPATH";
    char probe[8];
    std::snprintf(probe, sizeof probe, "%.1f", 0.1);
    ASSERT_STREQ(probe, "0,1");

    testing::SuiteWorld world;
    CpuSuite suite(world.Context());
    suite.PrepareCpuTable();
    std::vector<std::string> weights;
    for (int row = 1; row <= kCpuSteps; ++row) weights.push_back(world.view.table.cells.at({2, row}));
    EXPECT_EQ(weights, (std::vector<std::string>{"   0.10", "   0.08", "   0.10", "   0.10", "   0.05", "   0.10",
                                                 "   0.05", "   0.05", "   0.07", "   0.05", "   0.05", "   0.20"}));
    std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace tempest
