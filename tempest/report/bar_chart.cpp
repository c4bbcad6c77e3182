/*
 * Draws horizontal bars as SVG text. LargestValue fixes one scale for all rows. Each row becomes a
 * group holding its label, its bar, an optional whisker from low to high, its value text and an
 * optional reference bar below. The stream uses the classic locale, so coordinates keep a decimal
 * point.
 */
#include "report/bar_chart.h"

#include <algorithm>
#include <locale>
#include <sstream>

#include "report/html_text.h"

namespace tempest::report {

namespace {

constexpr int kLabelWidth = 170;
constexpr int kTextWidth = 170;
constexpr int kRowHeight = 34;
constexpr int kBarHeight = 14;
constexpr int kReferenceHeight = 6;
constexpr int kTop = 8;
constexpr const char* kBarColour = "#2f6db5";
constexpr const char* kReferenceColour = "#a0a0a0";

double LargestValue(const std::vector<ChartRow>& rows) {
    double largest = 0;
    for (const ChartRow& row : rows) {
        largest = std::max({largest, row.value, row.high, row.reference.value_or(0)});
    }
    // Negative values count as 0 here. When nothing is above 0 the result is 1, so the division in
    // BarChartSvg never divides by zero.
    return largest > 0 ? largest : 1;
}

}  // namespace

std::string BarChartSvg(const std::vector<ChartRow>& rows, const std::string& title, int width) {
    // The plot keeps at least 40 pixels. For example, width 760 leaves 760 − 170 − 170 = 420
    // pixels, and a largest value of 2100 then gives 0.2 pixels per unit.
    const int plotWidth = std::max(width - kLabelWidth - kTextWidth, 40);
    const double scale = plotWidth / LargestValue(rows);
    // Negative values are clamped to 0, so no bar or whisker reaches left into the label column.
    const auto x = [scale](double value) { return kLabelWidth + std::max(value, 0.0) * scale; };
    const int height = kTop * 2 + int(rows.size()) * kRowHeight;
    std::ostringstream svg;
    svg.imbue(std::locale::classic());
    svg << "<svg width=\"" << width << "\" height=\"" << height << "\" viewBox=\"0 0 " << width << " " << height
        << "\" role=\"img\"><title>" << HtmlEscaped(title) << "</title>\n";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ChartRow& row = rows[i];
        const double top = kTop + double(i) * kRowHeight;
        const double middle = top + kBarHeight / 2.0;
        svg << "<g class=\"row\"><text x=\"" << kLabelWidth - 8 << "\" y=\"" << middle + 4 << "\" text-anchor=\"end\">"
            << HtmlEscaped(row.label) << "</text>\n";
        svg << "<rect class=\"bar\" x=\"" << kLabelWidth << "\" y=\"" << top << "\" width=\""
            << x(row.value) - kLabelWidth << "\" height=\"" << kBarHeight << "\" fill=\"" << kBarColour << "\"/>\n";
        // A whisker is drawn only when high exceeds low: a horizontal line between them, with
        // short ticks at both ends.
        if (row.high > row.low) {
            svg << "<path class=\"whisker\" d=\"M" << x(row.low) << " " << middle << "H" << x(row.high) << "M"
                << x(row.low) << " " << top + 2 << "V" << top + kBarHeight - 2 << "M" << x(row.high) << " " << top + 2
                << "V" << top + kBarHeight - 2 << "\" stroke=\"#000\" fill=\"none\"/>\n";
        }
        // The value text starts after whichever reaches further, the bar or the whisker, so the
        // two do not overlap.
        svg << "<text class=\"value\" x=\"" << std::max(x(row.value), x(row.high)) + 6 << "\" y=\"" << middle + 4
            << "\">" << HtmlEscaped(row.valueText) << "</text>\n";
        if (row.reference) {
            const double referenceTop = top + kBarHeight + 3;
            svg << "<rect class=\"reference\" x=\"" << kLabelWidth << "\" y=\"" << referenceTop << "\" width=\""
                << x(*row.reference) - kLabelWidth << "\" height=\"" << kReferenceHeight << "\" fill=\""
                << kReferenceColour << "\"/>\n<text class=\"reference-value\" x=\"" << x(*row.reference) + 6
                << "\" y=\"" << referenceTop + kReferenceHeight << "\" font-size=\"10\" fill=\"#606060\">"
                << HtmlEscaped(row.referenceText) << "</text>\n";
        }
        svg << "</g>\n";
    }
    svg << "</svg>";
    return svg.str();
}

}  // namespace tempest::report
