#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace tempest::sysinfo {

// A processor family: names beginning with the prefix belong to it.
struct ProcessorFamily {
    std::string_view prefix;
    std::string_view logoFile;      // below the logos folder
    std::string_view address;       // opened by a click on the link
    std::string_view shortAddress;  // the link's caption
};

inline constexpr std::string_view kFallbackLogoFile = "x.jpg";
inline constexpr std::string_view kNoOfficialInformation = "Keine offizielle Information vorhanden";

// The eleven historic families first, in their order, then current ones as
// the kernel names them. Later rows are more specific and win.
std::span<const ProcessorFamily> ProcessorFamilies();

// Case-sensitive prefix test.
bool FamilyMatches(const ProcessorFamily& family, std::string_view processorName);

// Every matching row in table order.
std::vector<const ProcessorFamily*> MatchingFamilies(std::string_view processorName);

}  // namespace tempest::sysinfo
