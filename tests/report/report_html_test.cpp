/*
 * Tests the HTML report built from history entries. It covers the SVG chart of per-step bars with
 * range whiskers and reference bars from the best earlier run, the score summary with its spread,
 * and the world record line. It also covers the escaping of the nickname and of values read from
 * files. ReadChart parses only the SVG part with an XML reader and sorts its rectangles, paths and
 * texts by class. Each test then compares what the chart shows rather than raw markup.
 */
#include <gtest/gtest.h>

#include <QXmlStreamReader>
#include <string>
#include <vector>

#include "history/history_file.h"
#include "report/report_html.h"

namespace tempest::report {
namespace {

using history::HistoryEntry;

// Three CPU-Test runs of a series (one with a host that is markup), an older
// and better CPU-Test, a Systemtest and a line cut short.
history::HistoryRead Fixture() { return history::ReadHistory(REPORT_FIXTURE); }

// Quotes, an ampersand, tags and a script, so every character the report must escape occurs in the
// nickname.
constexpr const char* kNickname = R"(<b>"Kim" & 'Co'</b><script>alert(1)</script>)";

// The number after the nickname is what the Systemtest report shows as the world record.
std::string Report(std::vector<HistoryEntry> runs, const std::vector<HistoryEntry>& history) {
    return ReportHtml(BuildReportModel(std::move(runs), history),
                      {kNickname, 10532, "2026-12-13T16:00:00+0100", "3.3.1"});
}

// The chart's elements as an XML reader sees them.
struct Chart {
    std::vector<std::string> labels;      // left of the bars
    std::vector<std::string> values;      // beside the bars
    std::vector<std::string> references;  // beside the reference bars
    int bars = 0;
    int whiskers = 0;
    int referenceBars = 0;
};

Chart ReadChart(const std::string& html) {
    const std::size_t start = html.find("<svg");
    const std::size_t end = html.find("</svg>");
    EXPECT_NE(start, std::string::npos);
    EXPECT_NE(end, std::string::npos);
    // 6 is the length of "</svg>", so the substring ends with the closing tag and parses as one
    // XML document.
    QXmlStreamReader xml(QByteArray::fromStdString(html.substr(start, end + 6 - start)));
    Chart chart;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const QString name = xml.name().toString();
        const QString kind = xml.attributes().value("class").toString();
        // Any rect whose class is not "bar" counts as a reference bar.
        if (name == "rect") {
            (kind == "bar" ? chart.bars : chart.referenceBars) += 1;
        } else if (name == "path" && kind == "whisker") {
            ++chart.whiskers;
        } else if (name == "text") {
            // readElementText reads up to the matching end tag, so each text element yields one
            // string.
            const std::string text = xml.readElementText().toStdString();
            (kind == "value"             ? chart.values
             : kind == "reference-value" ? chart.references
                                         : chart.labels)
                .push_back(text);
        }
    }
    // A parse error here means the chart is not well-formed XML.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return chart;
}

TEST(ReportHtml, SeveralRunsShowEachStepWithItsRangeBesideTheBestRun) {
    const history::HistoryRead history = Fixture();
    ASSERT_EQ(history.entries.size(), 5u);
    const std::string html = Report(LastRunsOf(history.entries, "CPU-Test", 3), history.entries);
    const Chart chart = ReadChart(html);

    EXPECT_EQ(chart.labels, (std::vector<std::string>{"Fibonacci", "Pascal", "Eratosthenes", "TAK8"}));
    EXPECT_EQ(chart.bars, 4);
    // Each step gets one whisker for its range because more than one run is shown.
    EXPECT_EQ(chart.whiskers, 4);
    EXPECT_EQ(chart.referenceBars, 4);
    ASSERT_EQ(chart.values.size(), 4u);
    EXPECT_EQ(chart.values[0], "1050,0 ms (VK 4,76 %)");  // 1,000,000 to 1,100,000 units
    EXPECT_EQ(chart.references[0], "bester Lauf: 900,0 ms");
    // The VK fits sample standard deviation over mean: for the scores 98000, 100000 and 104000 it
    // is 3055 / 100667 ≈ 3.03 %.
    EXPECT_NE(
        html.find("<strong>100000 teps</strong> (Median aus 3 Läufen, Spanne 98000 teps – 104000 teps, VK 3,03 %)"),
        std::string::npos);
    EXPECT_NE(html.find("Bester Lauf im Verlauf: 120000 teps (01.12.2026 10:00)"), std::string::npos);
    EXPECT_NE(html.find("<td>Takt gefallen, andere Prozesse aktiv</td>"), std::string::npos);
    EXPECT_NE(html.find("<td>0,60 → 1,90</td>"), std::string::npos);
    EXPECT_EQ(html.find("Weltrekord"), std::string::npos);  // the CPU-Test has none
}

TEST(ReportHtml, ValuesFromFilesAreEscaped) {
    const history::HistoryRead history = Fixture();
    const std::string html = Report(LastRunsOf(history.entries, "CPU-Test", 3), history.entries);
    EXPECT_NE(html.find("Registriert für: &lt;b&gt;&quot;Kim&quot; &amp; &#39;Co&#39;&lt;/b&gt;&lt;script&gt;"),
              std::string::npos);
    // A value from the fixture file is escaped inside its table cell just as the nickname is.
    EXPECT_NE(html.find("<td>&lt;img src=x onerror=alert(1)&gt;</td>"), std::string::npos);
    // Nothing that runs or loads: no script, image, link or address.
    for (const char* outside : {"<script", "<img", "<link", "<iframe", "url(", "http://", "https://www"}) {
        EXPECT_EQ(html.find(outside), std::string::npos) << outside;
    }
}

TEST(ReportHtml, ASingleSystemtestRunWithTheWorldRecordAndNoBetterRun) {
    const history::HistoryRead history = Fixture();
    const std::vector<HistoryEntry> runs = LastRunsOf(history.entries, "Systemtest", 5);
    ASSERT_EQ(runs.size(), 1u);
    const std::string html = Report(runs, history.entries);
    const Chart chart = ReadChart(html);
    EXPECT_EQ(chart.labels, (std::vector<std::string>{"fiTE", "TriPAS", "WaveTAK"}));
    EXPECT_EQ(chart.values[0], "2000,0 ms");
    // With a single run there is no range to draw, and the score below has no median or spread
    // after it.
    EXPECT_EQ(chart.whiskers, 0);
    EXPECT_NE(html.find("<strong>9500 teps</strong></p>"), std::string::npos);
    EXPECT_NE(html.find("<p>Weltrekord: 10532 teps</p>"), std::string::npos);
}

TEST(ReportHtml, WithoutTheSuiteInTheHistoryThereIsNothingToCompareWith) {
    const history::HistoryRead history = Fixture();
    const std::string html = Report(LastRunsOf(history.entries, "CPU-Test", 1), {});
    const Chart chart = ReadChart(html);
    EXPECT_EQ(chart.referenceBars, 0);
    EXPECT_TRUE(chart.references.empty());
    EXPECT_EQ(html.find("Bester Lauf"), std::string::npos);
    EXPECT_EQ(html.find("grau"), std::string::npos);
}

}  // namespace
}  // namespace tempest::report
