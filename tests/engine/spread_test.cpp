/*
 * Checks SpreadOf against hand-worked cases, each run under a trace naming it, comparing median,
 * minimum and maximum exactly and the variation to within 1e-10.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/spread.h"

namespace tempest {
namespace {

// Expectations worked out by hand; the coefficient of variation uses the
// sample standard deviation (n - 1).
TEST(Spread, MedianRangeAndVariationOfKnownValues) {
    struct Case {
        const char* what;
        std::vector<double> values;
        Spread expected;
    };
    // For 1477, 1182 and 1300 the mean is 1319.67 and the sample deviation about 148.48, giving
    // 0.1125. The case {-2, 2} pins that a zero mean is reported as variation 0.
    const Case cases[] = {
        {"none", {}, {0, 0, 0, 0}},
        {"one value has no variation", {1182}, {1182, 1182, 1182, 0}},
        {"odd count: the middle value", {1477, 1182, 1300}, {1300, 1182, 1477, 0.11251331944}},
        {"even count: the mean of the middle two", {40, 10, 30, 20}, {25, 10, 40, 0.51639777949}},
        {"equal values", {6500, 6500, 6500}, {6500, 6500, 6500, 0}},
        {"a zero mean has no variation", {-2, 2}, {0, -2, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Spread spread = SpreadOf(c.values);
        EXPECT_DOUBLE_EQ(spread.median, c.expected.median);
        EXPECT_DOUBLE_EQ(spread.minimum, c.expected.minimum);
        EXPECT_DOUBLE_EQ(spread.maximum, c.expected.maximum);
        EXPECT_NEAR(spread.variation, c.expected.variation, 1e-10);
    }
}

}  // namespace
}  // namespace tempest
