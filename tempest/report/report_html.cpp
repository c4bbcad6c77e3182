/*
 * Builds a self-contained German HTML page from a ReportModel and a ReportSetting. ReportHtml
 * writes the head and the summary, WriteScore writes the result paragraphs, StepRows turns each
 * step into a chart row for BarChartSvg, and ConditionsRow adds one table row per run. The stream
 * uses the classic locale, while displayed decimals go through GermanFixed to get commas.
 * ReportHtml reads model.runs.front(), so the model must hold at least one run.
 */
#include "report/report_html.h"

#include <locale>
#include <sstream>

#include "report/bar_chart.h"
#include "report/html_text.h"

namespace tempest::report {

namespace {

using history::HistoryEntry;

constexpr int kChartWidth = 760;
constexpr const char* kSystemSuite = "Systemtest";

// The page's look, inline so the file opens anywhere on its own.
constexpr const char* kStyle =
    "body{font-family:Tahoma,Verdana,sans-serif;font-size:14px;color:#202020;margin:24px;max-width:820px}"
    "h1{font-size:22px;margin-bottom:4px}h2{font-size:17px;margin-top:28px}"
    ".meta{color:#505050}.score{font-size:18px}.warn{color:#a00000}"
    "table{border-collapse:collapse;font-size:12px}th,td{border:1px solid #c0c0c0;padding:3px 6px;text-align:left}"
    "th{background:#eef}td{white-space:nowrap}svg text{font-family:Tahoma,Verdana,sans-serif;font-size:12px}";

// "2026-12-13T15:20:01+0100" as "13.12.2026 15:20"; other text as it is.
std::string GermanDate(const std::string& iso) {
    // Only the separator positions are checked, not the digits. Seconds and any zone suffix are
    // dropped, and text shorter than 16 characters comes back unchanged.
    if (iso.size() < 16 || iso[4] != '-' || iso[7] != '-' || iso[10] != 'T' || iso[13] != ':') return iso;
    return iso.substr(8, 2) + "." + iso.substr(5, 2) + "." + iso.substr(0, 4) + " " + iso.substr(11, 5);
}

// The units are divided by 1000. Below 10 ms three decimals are kept, otherwise one, so 4500 gives
// 4,500 ms and 25000 gives 25,0 ms.
std::string Milliseconds(double units) {
    const double ms = units / 1000;
    return GermanFixed(ms, ms < 10 ? 3 : 1) + " ms";
}

// Takes a fraction, so 0.0123 shows as 1,23 %.
std::string Percent(double fraction) { return GermanFixed(fraction * 100, 2) + " %"; }

std::string Teps(double score) { return GermanFixed(score, 0) + " teps"; }

std::string HostName(const std::string& host) {
    if (host == "terminal") return "Terminal";
    if (host == "window") return "Fenster";
    return host;
}

// An absent value shows as an en dash, like the other empty cells of the conditions table.
std::string Optional(const std::optional<double>& value, int decimals) {
    return value ? GermanFixed(*value, decimals) : "–";
}

std::string ConditionsRow(std::size_t number, const HistoryEntry& run) {
    std::string governors;
    // Governors are joined with '/', so two governors named a and b give a/b.
    for (const std::string& governor : run.governors) governors += (governors.empty() ? "" : "/") + governor;
    const std::string flags = history::FlagsText(run);
    std::ostringstream row;
    row << "<tr><td>" << number << "</td><td>" << HtmlEscaped(GermanDate(run.date)) << "</td><td>"
        << HtmlEscaped(HostName(run.host)) << "</td><td>" << HtmlEscaped(run.version) << "</td><td>" << run.score
        << "</td><td>" << Optional(run.loadBefore, 2) << " → " << Optional(run.loadAfter, 2) << "</td><td>"
        << HtmlEscaped(governors.empty() ? "–" : governors) << "</td><td>"
        << (run.othersShare ? Percent(*run.othersShare) : "–") << "</td><td>"
        << (run.throttleEvents ? std::to_string(*run.throttleEvents) : "–") << "</td><td>"
        << HtmlEscaped(flags.empty() ? "–" : flags) << "</td></tr>\n";
    return row.str();
}

void WriteScore(std::ostream& html, const ReportModel& model, const ReportSetting& setting) {
    html << "<h2>Ergebnis</h2>\n<p class=\"score\"><strong>" << Teps(model.score.median) << "</strong>";
    // The range and the coefficient of variation appear only for more than one run, since a single
    // run has no spread.
    if (model.runs.size() > 1) {
        html << " (Median aus " << model.runs.size() << " Läufen, Spanne " << Teps(model.score.minimum) << " – "
             << Teps(model.score.maximum) << ", VK " << Percent(model.score.variation) << ")";
    }
    html << "</p>\n";
    // The warning appears when the variation exceeds kTrustedScoreVariation; the threshold is
    // shown as a percentage with one decimal.
    if (model.score.variation > kTrustedScoreVariation) {
        html << "<p class=\"warn\">Das Ergebnis schwankt um mehr als " << GermanFixed(kTrustedScoreVariation * 100, 1)
             << " %"
             << ": Der Rechner war zu beschäftigt, um ihm zu trauen.</p>\n";
    }
    if (model.best) {
        html << "<p>Bester Lauf im Verlauf: " << Teps(model.best->score) << " ("
             << HtmlEscaped(GermanDate(model.best->date)) << ")</p>\n";
    }
    // The world record line appears only for the Systemtest suite, and only when the setting holds
    // a value.
    if (model.suite == kSystemSuite && setting.worldRecord) {
        html << "<p>Weltrekord: " << *setting.worldRecord << " teps</p>\n";
    }
}

std::vector<ChartRow> StepRows(const ReportModel& model) {
    std::vector<ChartRow> rows;
    for (const StepFigures& step : model.steps) {
        ChartRow row;
        row.label = step.name;
        row.value = step.units.median;
        row.low = step.units.minimum;
        row.high = step.units.maximum;
        row.valueText = Milliseconds(step.units.median);
        // The VK is added only for several runs, matching the score paragraph.
        if (model.runs.size() > 1) row.valueText += " (VK " + Percent(step.units.variation) + ")";
        // The grey reference bar is the step's time in the best run, when the model has one.
        row.reference = step.bestUnits;
        if (step.bestUnits) row.referenceText = "bester Lauf: " + Milliseconds(*step.bestUnits);
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

std::string ReportHtml(const ReportModel& model, const ReportSetting& setting) {
    // The suite name is escaped once for the title and the heading. The chart title gets the raw
    // name, because BarChartSvg escapes its texts itself.
    const std::string suite = HtmlEscaped(model.suite);
    std::ostringstream html;
    html.imbue(std::locale::classic());
    html << "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n<title>Tempest III – Bericht: "
         << suite << "</title>\n<style>" << kStyle << "</style>\n</head>\n<body>\n<h1>Tempest III – Bericht: " << suite
         << "</h1>\n<p class=\"meta\">" << model.runs.size() << (model.runs.size() == 1 ? " Lauf" : " Läufe") << ", "
         << HtmlEscaped(GermanDate(model.runs.front().date));
    // The dates of the first and the last entry of model.runs are shown as the span.
    if (model.runs.size() > 1) html << " bis " << HtmlEscaped(GermanDate(model.runs.back().date));
    html << "<br>Registriert für: " << HtmlEscaped(setting.nickname.empty() ? "Unregistriert" : setting.nickname)
         << "</p>\n";
    WriteScore(html, model, setting);
    html << "<h2>Zeit je Schritt</h2>\n<p class=\"meta\">Balken: "
         << (model.runs.size() > 1 ? "Median, Strich: kürzeste bis längste Zeit, VK: Variationskoeffizient"
                                   : "Zeit des Laufs");
    if (model.best) html << "; grau: derselbe Schritt im besten Lauf des Verlaufs";
    html << ".</p>\n" << BarChartSvg(StepRows(model), "Zeit je Schritt: " + model.suite, kChartWidth) << "\n";
    html << "<h2>Bedingungen</h2>\n<table>\n<tr><th>Lauf</th><th>Datum</th><th>Ort</th><th>Version</th>"
            "<th>teps</th><th>Last</th><th>Regler</th><th>andere Prozesse</th><th>Drosselungen</th>"
            "<th>Markierungen</th></tr>\n";
    // Runs are numbered from 1 in the order of model.runs.
    for (std::size_t i = 0; i < model.runs.size(); ++i) html << ConditionsRow(i + 1, model.runs[i]);
    html << "</table>\n<p class=\"meta\">Erstellt " << HtmlEscaped(GermanDate(setting.created)) << " von Tempest III "
         << HtmlEscaped(setting.version) << ".</p>\n</body>\n</html>\n";
    return html.str();
}

}  // namespace tempest::report
