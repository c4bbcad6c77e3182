/*
 * Checks the numeric helpers under the CPU score. These are Power's special cases, FormatGeneral's
 * shortest decimal form with a chosen separator, and StepTime in hundred-billionths of a day. It
 * also checks CpuScore's weighted result and its German errors for zero or negative step times.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine/cpu_suite.h"
#include "engine/extended_math.h"
#include "engine/step_time.h"

namespace tempest {
namespace {

TEST(Power, SpecialCasesAndGeneralForm) {
    struct Case { long double base, exponent, expected; };
    // A zero exponent gives 1 for any base, even 0; a negative base works with an integral
    // exponent (−3 squared is 9).
    for (Case c : {Case{123.5L, 0, 1}, Case{0, 0, 1}, Case{-7, 0, 1}, Case{0, 0.1L, 0}, Case{-3, 2, 9},
                   Case{1.5L, 2, 2.25L}, Case{8, 1.0L / 3, 2}, Case{1e6L, 0.5L, 1e3L}}) {
        EXPECT_NEAR(double(Power(c.base, c.exponent)), double(c.expected), 1e-12 * double(c.expected))
            << c.base << "^" << c.exponent;
    }
}

TEST(FormatGeneral, ShortestFormWithTheLocaleSeparator) {
    struct Case { long double value; char separator; const char* expected; };
    for (Case c : {Case{2345678.0L / 1000, '.', "2345.678"}, Case{2345678.0L / 1000, ',', "2345,678"},
                   Case{1234567.0L / 1000, ',', "1234,567"}, Case{0, '.', "0"}, Case{1157407.0L / 1000, '.', "1157.407"},
                   Case{5.0L / 1000, '.', "0.005"}, Case{12000.0L / 1000, ',', "12"}}) {
        EXPECT_EQ(FormatGeneral(c.value, c.separator), c.expected);
    }
}

TEST(StepTime, UnitsOfAHundredBillionthDay) {
    // One second is 10¹¹ / 86400 = 1,157,407.4 units, truncated to 1157407.
    EXPECT_EQ(StepTime(0.5, 0.5 + 1.0 / 86400), 1157407);
    EXPECT_EQ(StepTime(0.25, 0.25), 0);
    // An end before the start gives a negative time.
    EXPECT_LT(StepTime(0.9999, 0.0001), 0);  // across midnight
}

TEST(CpuScore, OneSecondPerStepGives34560) {
    std::array<long double, kCpuSteps> times;
    times.fill(1157407);
    // 4 · 10¹⁰ / 1,157,407 = 34,560.0, because the twelve weights sum to 1.
    EXPECT_EQ(CpuScore(times), 34560);
}

TEST(CpuScore, EachStepCountsWithItsWeight) {
    std::array<long double, kCpuSteps> times;
    times.fill(1157407);
    times[11] = 578703;  // TAK8, weight 0.2, twice as fast
    // 4·10^10 / (1,157,407^0.8 · 578,703^0.2) = 39,699.04
    EXPECT_EQ(CpuScore(times), 39699);
}

TEST(CpuScore, ImpossibleTimesFailWithGermanErrors) {
    struct Case { long double badTime; const char* message; };
    for (Case c : {Case{0, "Gleitkommadivision durch Null"}, Case{-5, "Ungültige Gleitkommaoperation"}}) {
        std::array<long double, kCpuSteps> times;
        times.fill(1157407);
        // Step 5 alone is made impossible: zero divides by zero and a negative value is an invalid
        // operation.
        times[4] = c.badTime;
        try {
            CpuScore(times);
            ADD_FAILURE() << "no error for a step time of " << c.badTime;
        } catch (const Error& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

}  // namespace
}  // namespace tempest
