#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tempest::report {

// One row of a horizontal bar chart: the bar, its range as a whisker, and a
// thinner bar to compare it with.
struct ChartRow {
    std::string label;
    double value = 0;
    double low = 0;  // the whisker; equal to value draws none
    double high = 0;
    std::optional<double> reference;
    std::string valueText;      // beside the bar
    std::string referenceText;  // beside the reference bar
};

// An inline SVG element, `width` pixels wide, one row per entry, on a linear
// scale from 0 to the largest value. Texts are escaped here.
std::string BarChartSvg(const std::vector<ChartRow>& rows, const std::string& title, int width);

}  // namespace tempest::report
