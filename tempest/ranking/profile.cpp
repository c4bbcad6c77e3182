/*
 * Reads and writes the player profile in section [reg] of the profile file and supplies the
 * processor list the form offers. SaveProfile refuses incomplete input, cleans each value, and
 * hands all entries to a single WriteStrings call; the homepage is either normalised or left out.
 */
#include "ranking/profile.h"

#include <algorithm>

namespace tempest {

namespace {

// A pasted line break would otherwise end the value inside te3.ini.
std::string ControlsAsBlanks(std::string text) {
    // The unsigned cast leaves UTF-8 bytes (0x80 and up) as they are; only bytes below 0x20 and
    // DEL become blanks.
    std::replace_if(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }, ' ');
    return text;
}

// An rfind starting at position 0 can only match at the very start.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

std::optional<std::string> StoredHomepage(const std::string& typed) {
    // An empty value is written too, so clearing the field also clears the stored homepage.
    if (typed.empty() || StartsWith(typed, "http://") || StartsWith(typed, "https://")) return typed;
    if (StartsWith(typed, "www.")) return "http://" + typed;
    // Any other text leaves the url key out of the save, so the old value stays.
    return std::nullopt;
}

}  // namespace

const std::vector<std::string>& ProcessorModels() {
    // Built once, on the first call. It has 22 entries, so "Anderer..." has index 21.
    static const std::vector<std::string> models = {
        "AMD K6",          "AMD K6-2",         "AMD K6-3",          "AMD Duron",        "AMD Athlon",
        "AMD Athlon TB",   "AMD Athlon XP",    "AMD Athlon MP",     "AMD Athlon 64",    "AMD Ryzen",
        "Intel Celeron",   "Intel Pentium I",  "Intel Pentium II",  "Intel Pentium III", "Intel Pentium IV",
        "Intel Pentium IV EE", "Intel Pentium M", "Intel Xeon",     "Intel Core",       "VIA C3 Ezra",
        "VIA C3 Nehemiah", "Anderer...",
    };
    return models;
}

std::optional<int> ProcessorIndex(const std::string& model) {
    const auto& models = ProcessorModels();
    const auto found = std::find(models.begin(), models.end(), model);
    if (found == models.end()) return std::nullopt;
    // Any text not spelled exactly as in the list gives nullopt.
    return int(found - models.begin());
}

Profile ReadProfile(const ProfileFile& file) {
    Profile profile;
    // A missing key reads as empty.
    profile.nick = file.ReadString("reg", "nick", "");
    profile.email = file.ReadString("reg", "email", "");
    profile.url = file.ReadString("reg", "url", "");
    profile.freq = file.ReadString("reg", "freq", "");
    profile.freqoc = file.ReadString("reg", "freqoc", "");
    profile.cpu = file.ReadString("reg", "cpu", "");
    return profile;
}

ProfileSave SaveProfile(const ProfileFile& file, const Profile& typed) {
    // The homepage and freqoc may be empty.
    if (typed.nick.empty() || typed.email.empty() || typed.freq.empty() || typed.cpu.empty()) {
        return ProfileSave::Incomplete;
    }
    // freqoc falls back to freq: freq "2000" with an empty freqoc stores "2000" under both keys.
    std::vector<ProfileEntry> entries = {
        {"reg", "nick", ControlsAsBlanks(typed.nick)},
        {"reg", "email", ControlsAsBlanks(typed.email)},
        {"reg", "cpu", ControlsAsBlanks(typed.cpu)},
        {"reg", "freq", ControlsAsBlanks(typed.freq)},
        {"reg", "freqoc", ControlsAsBlanks(typed.freqoc.empty() ? typed.freq : typed.freqoc)},
    };
    if (const auto url = StoredHomepage(typed.url)) entries.push_back({"reg", "url", ControlsAsBlanks(*url)});
    // One replace: an upload must never pair a new name with an old address.
    file.WriteStrings(entries);
    return ProfileSave::Saved;
}

}  // namespace tempest
