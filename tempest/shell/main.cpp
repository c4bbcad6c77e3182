#include <charconv>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "common/error.h"
#include "shell/headless_runner.h"
#include "shell/program_files.h"
#include "shell/version.h"
#include "shell/window/run_window.h"
#include "sysinfo/system_info_report.h"

namespace {

void PrintUsage(std::ostream& out, const tempest::ProgramFiles& files) {
    out << "Tempest III " << tempest::kVersionText << " - CPU-Benchmark\n\n"
           "Aufruf: tempest3                 das Programmfenster öffnen\n"
           "        tempest3 --cpu-test|--system-test [--runs N] [--yes] [--json] [--save-images ORDNER]\n"
           "        tempest3 --sysinfo [--json]\n\n"
           "  --cpu-test             den CPU-Test ohne Anzeige ausführen\n"
           "  --system-test          den Systemtest ohne Anzeige ausführen\n"
           "  --sysinfo              die Systeminformationen zeigen\n"
           "  --runs N               den Test N-mal hintereinander ausführen und die Streuung\n"
           "                         und die Bedingungen jedes Laufs zeigen (Vorgabe 1)\n"
           "  --yes                  die Frage vor dem Start mit Ja beantworten\n"
           "  --json                 das Ergebnis als ein JSON-Objekt ausgeben\n"
           "  --save-images ORDNER   jedes gezeichnete Bild als PNG in ORDNER ablegen\n"
           "  --help                 diese Hilfe zeigen\n"
           "  --version              die Version zeigen\n\n"
           "Rekorde stehen in "
        << files.RecordsFile().string() << "\n";
}

// Enough for any spread worth knowing, few enough to end within a day.
constexpr int kMostRuns = 1000;

std::optional<int> RunCount(std::string_view text) {
    int runs = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), runs);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || runs < 1 || runs > kMostRuns) {
        return std::nullopt;
    }
    return runs;
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    tempest::ProgramFiles files;
    try {
        files = tempest::CurrentProgramFiles();
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    if (argc == 1) return tempest::RunWindow(argc, argv, files, std::cerr);
    tempest::HeadlessOptions options;
    bool suiteChosen = false;
    bool systemInfo = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            PrintUsage(std::cout, files);
            return 0;
        } else if (arg == "--version") {
            std::cout << "tempest3 " << tempest::kVersionText << "\n";
            return 0;
        } else if (arg == "--cpu-test") {
            options.suite = tempest::Suite::CpuTest;
            suiteChosen = true;
        } else if (arg == "--system-test") {
            options.suite = tempest::Suite::SystemTest;
            suiteChosen = true;
        } else if (arg == "--sysinfo") {
            systemInfo = true;
        } else if (arg == "--save-images" && i + 1 < argc) {
            options.imageFolder = argv[++i];
        } else if (arg == "--runs" && i + 1 < argc) {
            const std::optional<int> runs = RunCount(argv[++i]);
            if (!runs) {
                std::cerr << "tempest3: --runs braucht eine ganze Zahl von 1 bis " << kMostRuns << "\n";
                return 2;
            }
            options.runs = *runs;
        } else if (arg == "--yes") {
            options.assumeYes = true;
        } else if (arg == "--json") {
            options.json = true;
        } else {
            std::cerr << "tempest3: unbekannte Option " << arg << "\n\n";
            PrintUsage(std::cerr, files);
            return 2;
        }
    }
    if (systemInfo) return tempest::sysinfo::RunSystemInfoReport(std::cout, std::cerr, options.json);
    if (!suiteChosen) {
        PrintUsage(std::cerr, files);
        return 2;
    }
    try {
        tempest::CreateUserFolder(files);
        return tempest::RunHeadless(options, files.RecordsFile(), std::cout, std::cerr, std::cin);
    } catch (const std::bad_alloc&) {
        std::cerr << tempest::ErrorBoxText("Zu wenig Arbeitsspeicher") << "\n";
    } catch (const std::exception& error) {
        std::cerr << tempest::ErrorBoxText(error.what()) << "\n";
    }
    return 1;
}
