/*
 * Reads one line of the run history, a JSON object, into a HistoryEntry. The line must stay within
 * the size limit, parse, carry exactly the current schema, and hold the four text fields, a whole
 * score within 32 bits and 1 to 64 named, timed steps; any miss rejects the whole line. Flags and
 * conditions are optional: a missing or mistyped one leaves its field false, empty or unset
 * instead of failing. FlagsText puts the two flags into German words.
 */
#include "history/history_entry.h"

#include <cmath>
#include <limits>

#include "history/json_value.h"

namespace tempest::history {

namespace {

using Kind = JsonValue::Kind;

// A history line names no more steps than a suite has, with room to spare.
constexpr std::size_t kMaxSteps = 64;

// Gives the value only when it exists and has the asked kind, so a Member lookup and its type
// check fit in one call.
const JsonValue* Typed(const JsonValue* value, Kind kind) { return value && value->kind == kind ? value : nullptr; }

bool ReadText(const JsonValue& object, std::string_view name, std::string& out) {
    const JsonValue* value = Typed(object.Member(name), Kind::string);
    if (!value) return false;
    out = value->text;
    return true;
}

std::optional<double> Number(const JsonValue* value) {
    if (!Typed(value, Kind::number)) return std::nullopt;
    return value->number;
}

// Rejects fractions and values outside [low, high]; e.g. with low 0, 3.5 and −1 give nothing and
// 7.0 gives 7.
std::optional<std::int64_t> WholeNumber(const JsonValue* value, double low, double high) {
    const std::optional<double> number = Number(value);
    if (!number || *number != std::trunc(*number) || *number < low || *number > high) return std::nullopt;
    return std::int64_t(*number);
}

bool Flag(const JsonValue* flags, std::string_view name) {
    // A missing flags object, a missing member and a non-boolean value all read as false.
    const JsonValue* value = flags ? Typed(flags->Member(name), Kind::boolean) : nullptr;
    return value && value->boolean;
}

std::optional<double> LoadOf(const JsonValue* conditions) {
    const JsonValue* load = conditions ? Typed(conditions->Member("loadAverage"), Kind::array) : nullptr;
    // Only the first load-average entry is kept; an empty array leaves the value unset.
    return load && !load->items.empty() ? Number(&load->items.front()) : std::nullopt;
}

bool ReadSteps(const JsonValue& run, std::vector<HistoryStep>& steps) {
    const JsonValue* list = Typed(run.Member("steps"), Kind::array);
    if (!list || list->items.empty() || list->items.size() > kMaxSteps) return false;
    for (const JsonValue& item : list->items) {
        HistoryStep step;
        const std::optional<double> units = Number(item.Member("units"));
        // One step without a text name or numeric units rejects the whole line, even when earlier
        // steps were read.
        if (!ReadText(item, "name", step.name) || !units) return false;
        step.units = *units;
        steps.push_back(std::move(step));
    }
    return true;
}

void ReadConditions(const JsonValue& run, HistoryEntry& entry) {
    const JsonValue* flags = Typed(run.Member("flags"), Kind::object);
    entry.clockDropped = Flag(flags, "clockDropped");
    entry.othersBusy = Flag(flags, "othersBusy");
    const JsonValue* conditions = Typed(run.Member("conditions"), Kind::object);
    if (!conditions) return;
    entry.othersShare = Number(conditions->Member("othersShare"));
    // Counts with a fraction, or above 10^15, stay unset.
    entry.throttleEvents = WholeNumber(conditions->Member("throttleEvents"), 0, 1e15);
    entry.loadBefore = LoadOf(Typed(conditions->Member("before"), Kind::object));
    const JsonValue* after = Typed(conditions->Member("after"), Kind::object);
    entry.loadAfter = LoadOf(after);
    // Governors are read only from the after snapshot; items that are not strings are skipped
    // without failing.
    const JsonValue* governors = after ? Typed(after->Member("governors"), Kind::array) : nullptr;
    if (!governors) return;
    for (const JsonValue& governor : governors->items) {
        if (governor.kind == Kind::string) entry.governors.push_back(governor.text);
    }
}

}  // namespace

std::optional<HistoryEntry> ParseHistoryLine(std::string_view line) {
    // The size check comes before parsing, so an oversized line is never parsed.
    if (line.size() > kMaxHistoryLineBytes) return std::nullopt;
    const std::optional<JsonValue> document = ParseJson(line);
    if (!document || document->kind != Kind::object) return std::nullopt;
    // Equal bounds make any other schema number, and a missing schema, compare unequal.
    if (WholeNumber(document->Member("schema"), kHistorySchema, kHistorySchema) != kHistorySchema) return std::nullopt;
    HistoryEntry entry;
    const JsonValue* run = Typed(document->Member("run"), Kind::object);
    if (!run || !ReadText(*document, "date", entry.date) || !ReadText(*document, "host", entry.host) ||
        !ReadText(*document, "version", entry.version) || !ReadText(*document, "suite", entry.suite)) {
        return std::nullopt;
    }
    const std::optional<std::int64_t> score = WholeNumber(
        run->Member("score"), std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    if (!score || !ReadSteps(*run, entry.steps)) return std::nullopt;
    entry.score = std::int32_t(*score);
    // Conditions cannot fail the line, so they are read after every required field.
    ReadConditions(*run, entry);
    return entry;
}

std::string FlagsText(const HistoryEntry& entry) {
    std::string text;
    if (entry.clockDropped) text = "Takt gefallen";
    // Example: both flags give "Takt gefallen, andere Prozesse aktiv"; othersBusy alone gives
    // "andere Prozesse aktiv".
    if (entry.othersBusy) text += std::string(text.empty() ? "" : ", ") + "andere Prozesse aktiv";
    return text;
}

}  // namespace tempest::history
