/*
 * Builds the HTML ranking page and the JSON listing from a ranking vector. RankingPage first
 * narrows the entries to the requested processor. It then concatenates the style, the filter form,
 * an SVG histogram of those entries, the table rows and a client-side sort script, each helper
 * returning ready markup. Stored texts pass through HtmlEscaped or JsonString before entering the
 * output. The data-key attribute of each table cell carries the raw value that the script
 * compares.
 */
#include "ranking_service/ranking_page.h"

#include <algorithm>

#include "ranking/profile.h"
#include "ranking_service/markup.h"
#include "ranking_service/ranking_list.h"

namespace ranking {

namespace {

// Number of equal-width bins the result range is split into; with kChartWidth 600, each bar gets
// 30 pixels.
constexpr int kHistogramBars = 20;
constexpr int kChartWidth = 600;
constexpr int kChartHeight = 160;

constexpr const char* kStyle = R"(<style>
body{font-family:sans-serif;margin:1.5em;color:#222}
table{border-collapse:collapse}
th,td{padding:.2em .6em;border-bottom:1px solid #ccc;text-align:left;white-space:nowrap}
th button{font:inherit;font-weight:bold;border:0;background:none;cursor:pointer}
.none{color:#888}
.note{color:#555;font-size:90%}
svg rect.bar{fill:#4a78b0}
svg line.mark{stroke:#c0392b;stroke-width:2}
</style>)";

// Sorts by the column's data-key, numbers as numbers; a second click reverses.
constexpr const char* kSortScript = R"(<script>
document.querySelectorAll('th button').forEach(function (button, column) {
  button.addEventListener('click', function () {
    var body = document.querySelector('#rangliste tbody');
    var rows = Array.prototype.slice.call(body.rows);
    var descending = button.dataset.order !== 'asc';
    button.dataset.order = descending ? 'asc' : 'desc';
    rows.sort(function (a, b) {
      var x = a.cells[column].dataset.key, y = b.cells[column].dataset.key;
      var nx = Number(x), ny = Number(y);
      var order = (!isNaN(nx) && !isNaN(ny)) ? nx - ny : x.localeCompare(y);
      return descending ? order : -order;
    });
    rows.forEach(function (row) { body.appendChild(row); });
  });
});
</script>)";

// Only key is escaped here, into data-key for sorting; shown is inserted as given, so callers pass
// markup that is already escaped or built.
std::string Cell(const std::string& key, const std::string& shown, const char* cls = nullptr) {
    std::string cell = "<td data-key=\"" + HtmlEscaped(key) + "\"";
    if (cls) cell += std::string(" class=\"") + cls + "\"";
    return cell + ">" + shown + "</td>";
}

// Offers each model from tempest::ProcessorModels, marking the one equal to the current filter as
// selected; the empty value means no filter.
std::string ProcessorFilter(const std::string& selected) {
    std::string form = "<form method=\"get\" action=\"/\"><label>Prozessor: <select name=\"cpu\">"
                       "<option value=\"\">alle</option>";
    for (const std::string& model : tempest::ProcessorModels()) {
        form += "<option" + std::string(model == selected ? " selected" : "") + " value=\"" + HtmlEscaped(model) +
                "\">" + HtmlEscaped(model) + "</option>";
    }
    return form + "</select></label> <button type=\"submit\">Filtern</button></form>\n";
}

// Bars over the range of the positive results; the marked result as a line.
std::string Histogram(const std::vector<const RankedEntry*>& entries, std::optional<std::int32_t> mark) {
    // Only positive results are charted; entries without one are left out of both the bins and the
    // range.
    std::vector<std::int32_t> results;
    for (const RankedEntry* entry : entries)
        if (entry->result > 0) results.push_back(entry->result);
    const std::string width = std::to_string(kChartWidth);
    const std::string height = std::to_string(kChartHeight);
    std::string svg = "<svg id=\"verteilung\" role=\"img\" aria-label=\"Verteilung der Ergebnisse\" width=\"" + width +
                      "\" height=\"" + height + "\" viewBox=\"0 0 " + width + " " + height + "\">";
    // No positive results gives an empty chart without the note, which also keeps most from being
    // zero below.
    if (results.empty()) return svg + "</svg>\n";

    const auto [low, high] = std::minmax_element(results.begin(), results.end());
    // At least 1 so equal results do not divide by zero; e.g. if all results are 500, every one
    // goes into bar 0.
    const double span = std::max<double>(double(*high) - double(*low), 1.0);
    std::vector<int> counts(kHistogramBars, 0);
    for (const std::int32_t result : results)
        ++counts[std::min(kHistogramBars - 1, int((double(result) - *low) / span * kHistogramBars))];
    const int most = *std::max_element(counts.begin(), counts.end());
    const int barWidth = kChartWidth / kHistogramBars;
    for (int bar = 0; bar < kHistogramBars; ++bar) {
        // Heights scale to the fullest bar, which reaches 150 of the 160 pixels; y is the space
        // left above the bar, so bars stand on the bottom edge.
        const int barHeight = counts[bar] * (kChartHeight - 10) / most;
        svg += "<rect class=\"bar\" x=\"" + std::to_string(bar * barWidth + 1) + "\" y=\"" +
               std::to_string(kChartHeight - barHeight) + "\" width=\"" + std::to_string(barWidth - 2) +
               "\" height=\"" + std::to_string(barHeight) + "\"><title>" + std::to_string(counts[bar]) +
               "</title></rect>";
    }
    if (mark) {
        // A mark outside the range is pinned to the chart's edge; e.g. low 100, high 300 and mark
        // 200 give 0.5*598+1 = 300.
        const double at = std::clamp((double(*mark) - *low) / span, 0.0, 1.0) * (kChartWidth - 2) + 1;
        const std::string x = std::to_string(int(at));
        svg += "<line class=\"mark\" x1=\"" + x + "\" x2=\"" + x + "\" y1=\"0\" y2=\"" + height + "\"><title>" +
               std::to_string(*mark) + "</title></line>";
    }
    return svg + "</svg>\n<p class=\"note\">Verteilung der Ergebnisse von " + std::to_string(*low) + " bis " +
           std::to_string(*high) + " teps" + (mark ? "; markiert: " + std::to_string(*mark) + " teps" : "") +
           ".</p>\n";
}

std::string TableRow(const RankedEntry& entry) {
    // The result cell sorts by ShownResult, so entries without a positive result sort as 0 while
    // showing a text.
    const bool hasResult = entry.result > 0;
    // The homepage becomes a link only when non-empty, escaped both in href and as the link text.
    const std::string homepage =
        entry.homepage.empty() ? std::string()
                               : "<a rel=\"nofollow noopener noreferrer\" href=\"" + HtmlEscaped(entry.homepage) +
                                     "\">" + HtmlEscaped(entry.homepage) + "</a>";
    return "<tr>" + Cell(std::to_string(entry.place), std::to_string(entry.place)) +
           Cell(entry.nick, HtmlEscaped(entry.nick)) + Cell(entry.cpu, HtmlEscaped(entry.cpu)) +
           Cell(entry.clock, HtmlEscaped(entry.clock)) + Cell(entry.overclock, HtmlEscaped(entry.overclock)) +
           Cell(std::to_string(ShownResult(entry.result)),
                hasResult ? std::to_string(entry.result) : "kein Ergebnis", hasResult ? nullptr : "none") +
           Cell(entry.homepage, homepage) + Cell(IsoDate(entry.submittedAt), IsoDate(entry.submittedAt)) + "</tr>\n";
}

}  // namespace

std::string RankingPage(const std::vector<RankedEntry>& ranking, const PageRequest& request) {
    std::vector<const RankedEntry*> shown;
    // The filter is an exact string match on cpu. Places keep their values from the full ranking,
    // so a filtered table can show gaps.
    for (const RankedEntry& entry : ranking)
        if (request.processor.empty() || entry.cpu == request.processor) shown.push_back(&entry);

    std::string page = "<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"utf-8\">"
                       "<title>Tempest III – Rangliste</title>" +
                       std::string(kStyle) + "</head><body>\n<h1>Tempest III – Rangliste</h1>\n" +
                       "<p class=\"note\">Die Ergebnisse melden die Teilnehmer selbst; der Server kann sie nicht "
                       "prüfen. Gezeigt wird das beste Ergebnis jedes Nicknames.</p>\n" +
                       ProcessorFilter(request.processor) + Histogram(shown, request.mark);
    page += "<table id=\"rangliste\"><thead><tr>";
    // The heading order must match the cell order in TableRow, since the script sorts by column
    // index.
    for (const char* heading : {"Platz", "Nickname", "Prozessor", "Takt", "OC-Takt", "Ergebnis", "Homepage", "Datum"})
        page += std::string("<th><button type=\"button\">") + heading + "</button></th>";
    page += "</tr></thead><tbody>\n";
    for (const RankedEntry* entry : shown) page += TableRow(*entry);
    page += "</tbody></table>\n<p class=\"note\">" + std::to_string(shown.size()) + " Einträge</p>\n";
    return page + kSortScript + "</body></html>\n";
}

std::string RankingJson(const std::vector<RankedEntry>& ranking) {
    // count is the size of the whole vector. Results are written raw, including those at or below
    // zero, and hasResult tells them apart.
    std::string json = "{\"count\":" + std::to_string(ranking.size()) + ",\"entries\":[";
    for (std::size_t i = 0; i < ranking.size(); ++i) {
        const RankedEntry& entry = ranking[i];
        json += std::string(i ? "," : "") + "{\"place\":" + std::to_string(entry.place) +
                ",\"nick\":" + JsonString(entry.nick) + ",\"processor\":" + JsonString(entry.cpu) +
                ",\"clock\":" + JsonString(entry.clock) + ",\"overclock\":" + JsonString(entry.overclock) +
                ",\"result\":" + std::to_string(entry.result) +
                ",\"hasResult\":" + (entry.result > 0 ? "true" : "false") +
                ",\"homepage\":" + JsonString(entry.homepage) + ",\"date\":" + JsonString(IsoDate(entry.submittedAt)) +
                "}";
    }
    return json + "]}\n";
}

}  // namespace ranking
