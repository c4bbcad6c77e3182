#pragma once

#include <optional>
#include <string>
#include <vector>

#include "records/profile_file.h"

namespace tempest {

inline constexpr const char* kProfileIncompleteMessage = "Bitte alle Angaben mit einem * machen";
inline constexpr const char* kProfileSavedMessage = "Registrierung erfolgreich";

// The processor models the form offers, "Anderer..." last.
const std::vector<std::string>& ProcessorModels();
// The position of a stored model in that list, compared exactly.
std::optional<int> ProcessorIndex(const std::string& model);

// The profile of section [reg] as the form shows it.
struct Profile {
    std::string nick;
    std::string email;
    std::string url;
    std::string freq;
    std::string freqoc;
    std::string cpu;  // on save: the selected model, empty when none is selected
};

Profile ReadProfile(const ProfileFile& file);

enum class ProfileSave { Incomplete, Saved };

// Checks nick, email, freq and the processor in that order; when all are
// given, writes nick, email, cpu, freq, freqoc (freq when empty) and url
// (kept as it was unless empty, "http://…", "https://…" or "www.…", the
// last stored with "http://" in front). Control characters are stored as
// blanks. Throws the write error of te3.ini.
ProfileSave SaveProfile(const ProfileFile& file, const Profile& typed);

}  // namespace tempest
