/*
 * Holds a constant table of processor families and matches processor names against its prefixes.
 * Each row has a name prefix, a logo file name, a link address and the link's caption.
 * MatchingFamilies walks the table in order and returns pointers to every row whose prefix begins
 * the name, so the last match is the most specific one. The rows are string_view literals in a
 * constexpr array, so they need no construction at run time, and the pointers stay valid for the
 * whole program.
 */
#include "sysinfo/processor_families.h"

#include <array>

namespace tempest::sysinfo {
namespace {

// Order matters: one early prefix is extended by three later rows, so a name can match two rows,
// and the longer prefix must sit after the shorter one. Rows whose prefix starts with a generation
// number never overlap the generic row of the same line, because matching looks only at the start
// of the name.
constexpr std::array kFamilies = {
    ProcessorFamily{"VIA C3", "c3.jpg",
                    "https://www.viatech.com/en/?s=C3",
                    "www.viatech.com: C3"},
    ProcessorFamily{"AMD Duron", "duron.jpg",
                    "https://www.amd.com/en/search.html#q=Duron",
                    "www.amd.com: Duron"},
    ProcessorFamily{"AMD Athlon", "ath.jpg",
                    "https://www.amd.com/en/products/processors/desktops/athlon.html",
                    "www.amd.com: Athlon"},
    ProcessorFamily{"AMD Athlon XP", "xp.jpg",
                    "https://www.amd.com/en/search.html#q=Athlon%20XP",
                    "www.amd.com: Athlon XP"},
    ProcessorFamily{"AMD Athlon MP", "mp.jpg",
                    "https://www.amd.com/en/search.html#q=Athlon%20MP",
                    "www.amd.com: Athlon MP"},
    ProcessorFamily{"AMD Athlon 64", "64.jpg",
                    "https://www.amd.com/en/search.html#q=Athlon%2064",
                    "www.amd.com: Athlon 64"},
    ProcessorFamily{"Intel Celeron", "cel.jpg",
                    "https://www.intel.com/content/www/us/en/products/details/processors/celeron.html",
                    "www.intel.com: Celeron"},
    ProcessorFamily{"Intel Pentium 3", "p3.jpg",
                    "https://www.intel.com/content/www/us/en/search.html#q=Pentium%20III",
                    "www.intel.com: Pentium III"},
    ProcessorFamily{"Intel Pentium 4", "p4.jpg",
                    "https://www.intel.com/content/www/us/en/search.html#q=Pentium%204",
                    "www.intel.com: Pentium 4"},
    ProcessorFamily{"Intel Pentium M", "p4m.jpg",
                    "https://www.intel.com/content/www/us/en/search.html#q=Pentium%20M",
                    "www.intel.com: Pentium M"},
    ProcessorFamily{"Intel Xeon", "xeon.jpg",
                    "https://www.intel.com/content/www/us/en/products/details/processors/xeon.html",
                    "www.intel.com: Xeon"},
    // Current families, as /proc/cpuinfo spells them.
    ProcessorFamily{"AMD Ryzen", "ryzen.jpg",
                    "https://www.amd.com/en/products/processors/desktops/ryzen.html",
                    "www.amd.com: Ryzen"},
    ProcessorFamily{"AMD EPYC", "epyc.jpg",
                    "https://www.amd.com/en/products/processors/server/epyc.html",
                    "www.amd.com: EPYC"},
    ProcessorFamily{"Intel Core", "core.jpg",
                    "https://www.intel.com/content/www/us/en/products/details/processors/core.html",
                    "www.intel.com: Core"},
    ProcessorFamily{"11th Gen Intel Core", "core11.jpg",
                    "https://www.intel.com/content/www/us/en/search.html#q=11th%20Gen%20Intel%20Core",
                    "www.intel.com: Core 11. Generation"},
    ProcessorFamily{"12th Gen Intel Core", "core12.jpg",
                    "https://www.intel.com/content/www/us/en/search.html#q=12th%20Gen%20Intel%20Core",
                    "www.intel.com: Core 12. Generation"},
    ProcessorFamily{"13th Gen Intel Core", "core13.jpg",
                    "https://www.intel.com/content/www/us/en/search.html#q=13th%20Gen%20Intel%20Core",
                    "www.intel.com: Core 13. Generation"},
    ProcessorFamily{"14th Gen Intel Core", "core14.jpg",
                    "https://www.intel.com/content/www/us/en/search.html#q=14th%20Gen%20Intel%20Core",
                    "www.intel.com: Core 14. Generation"},
};

}  // namespace

// The span views the static array, so it stays valid without a copy and shows the rows in table
// order.
std::span<const ProcessorFamily> ProcessorFamilies() { return kFamilies; }

bool FamilyMatches(const ProcessorFamily& family, std::string_view processorName) {
    // Matching is case-sensitive and anchored at the start, so a name with a leading blank or
    // different letter case matches no row.
    return processorName.starts_with(family.prefix);
}

std::vector<const ProcessorFamily*> MatchingFamilies(std::string_view processorName) {
    std::vector<const ProcessorFamily*> matches;
    // Every row is tested with no early exit, so overlapping rows all appear in order; an empty
    // result means no prefix begins the name.
    for (const ProcessorFamily& family : kFamilies) {
        if (FamilyMatches(family, processorName)) matches.push_back(&family);
    }
    return matches;
}

}  // namespace tempest::sysinfo
