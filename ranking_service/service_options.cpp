/*
 * Turns command-line arguments into one Command variant: admin and sync-keys are chosen by their
 * first word, and anything else is parsed as service options. Each option name maps to a Setter
 * that parses its value and stores it into a struct owned by the caller. ApplyOptions walks
 * name-value pairs until the first argument not starting with "--". Problems come back as
 * UsageError values rather than exceptions, and the first one ends parsing.
 */
#include "ranking_service/service_options.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>

namespace ranking {

namespace {

// Accepts only a whole decimal text within [lowest, highest]. Empty text, trailing characters and
// out-of-range values give nullopt, e.g. "12x" fails the stop check.
std::optional<long long> Count(const std::string& text, long long lowest, long long highest) {
    long long value = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || stop != text.data() + text.size() || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

using Setter = std::function<bool(const std::string&)>;

template <typename Number>
Setter CountSetter(Number& target, long long lowest, long long highest) {
    // The lambda keeps a reference to target, which must outlive the setter; on a bad value,
    // target is left as it was.
    return [&target, lowest, highest](const std::string& text) {
        const auto value = Count(text, lowest, highest);
        if (value) target = Number(*value);
        return value.has_value();
    };
}

Setter TextSetter(std::string& target) {
    return [&target](const std::string& text) {
        target = text;
        return true;
    };
}

std::map<std::string, Setter> StorageSetters(StorageLocation& storage) {
    // An empty --data is refused; --database accepts any text.
    return {{"--data", [&storage](const std::string& text) { return !(storage.folder = text).empty(); }},
            {"--database", TextSetter(storage.postgres)}};
}

// Applies "--name value" pairs; the first unknown or bad one is the error.
std::optional<UsageError> ApplyOptions(const std::vector<std::string>& arguments, std::size_t& next,
                                       const std::map<std::string, Setter>& setters) {
    // Stops at the first argument without a leading "--", leaving next on it so callers can read
    // the positional arguments.
    while (next < arguments.size() && arguments[next].rfind("--", 0) == 0) {
        const std::string& name = arguments[next];
        const auto setter = setters.find(name);
        if (setter == setters.end()) return UsageError{"unknown option " + name};
        if (next + 1 >= arguments.size()) return UsageError{name + " needs a value"};
        // On error, next is not advanced, so it still points at the failing option.
        if (!setter->second(arguments[next + 1])) return UsageError{"bad value for " + name + ": " + arguments[next + 1]};
        next += 2;
    }
    return std::nullopt;
}

Command ParseAdmin(const std::vector<std::string>& arguments) {
    AdminCommand command;
    // Starts at 1 to skip the word admin; options must come before the action and the nick.
    std::size_t next = 1;
    if (auto error = ApplyOptions(arguments, next, StorageSetters(command.storage))) return *error;
    // Exactly two positional arguments must remain, e.g. "admin list x" has next 1 and size 3.
    if (arguments.size() - next != 2) return UsageError{"admin needs an action and a nick"};
    command.action = arguments[next];
    command.nick = arguments[next + 1];
    static const char* const kActions[] = {"list", "hide", "show", "delete"};
    if (std::find(std::begin(kActions), std::end(kActions), command.action) == std::end(kActions))
        return UsageError{"unknown admin action " + command.action};
    return command;
}

Command ParseSyncKeys(const std::vector<std::string>& arguments) {
    SyncKeysCommand command;
    std::size_t next = 2;
    // Checked before reading arguments[1]; the base must be the second word, with options only
    // after it.
    if (arguments.size() < 2) return UsageError{"sync-keys needs the service's base address"};
    command.base = arguments[1];
    if (command.base.rfind("http://", 0) != 0 && command.base.rfind("https://", 0) != 0)
        return UsageError{"the base address must begin with http:// or https://"};
    // A trailing slash is added so paths can be appended directly; the prefix check above ensures
    // base is not empty.
    if (command.base.back() != '/') command.base += '/';
    if (auto error = ApplyOptions(arguments, next, {{"--configure", TextSetter(command.program)}})) return *error;
    if (next != arguments.size()) return UsageError{"unexpected argument " + arguments[next]};
    return command;
}

}  // namespace

Command ParseCommandLine(const std::vector<std::string>& arguments) {
    if (!arguments.empty() && arguments.front() == "admin") return ParseAdmin(arguments);
    if (!arguments.empty() && arguments.front() == "sync-keys") return ParseSyncKeys(arguments);
    ServiceOptions options;
    // The window is parsed as a plain seconds count, starting from the default, and converted back
    // only after all options succeed.
    std::int64_t windowSeconds = options.rateLimit.window.count();
    auto setters = StorageSetters(options.storage);
    setters.insert({
        {"--host", TextSetter(options.host)},
        {"--port", CountSetter(options.port, 0, 65535)},
        {"--version",
         [&options](const std::string& text) {
             options.version = text;
             return text.size() == 3 && Count(text, 0, 999).has_value();
         }},
        {"--download-address", TextSetter(options.downloadAddress)},
        {"--trusted-proxy",
         [&options](const std::string& text) {
             // Each --trusted-proxy adds an address rather than replacing the list.
             options.trustedProxies.push_back(text);
             return true;
         }},
        {"--submit-limit", CountSetter(options.rateLimit.submissions, 1, 1000000)},
        {"--submit-window", CountSetter(windowSeconds, 1, 86400 * 30)},
        {"--threads", CountSetter(options.threads, 1, 256)},
        {"--list-limit", CountSetter(options.listLimit, 1, 100000)},
        {"--list-max-age-ms", CountSetter(options.listMaxAgeMs, 0, 3600000)},
        {"--concurrent-hashes", CountSetter(options.concurrentHashes, 1, 64)},
    });
    std::size_t next = 0;
    if (auto error = ApplyOptions(arguments, next, setters)) return *error;
    if (next != arguments.size()) return UsageError{"unexpected argument " + arguments[next]};
    options.rateLimit.window = std::chrono::seconds(windowSeconds);
    return options;
}

}  // namespace ranking
