/*
 * The program's entry point. It sets the user's locale, finds the program's files, and opens the
 * window when there are no arguments. Otherwise it parses all options in one pass, where a later
 * option overrides an earlier one, checks how they combine, and then dispatches in order: system
 * info, history list, report from history, or a headless run. Usage errors exit with 2, while
 * exceptions from the work are printed on stderr and exit with 1.
 */
#include <clocale>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <limits>
#include <new>
#include <optional>
#include <string>

#include "common/error.h"
#include "shell/headless_runner.h"
#include "shell/history_commands.h"
#include "shell/multicore/thread_count.h"
#include "shell/option_number.h"
#include "shell/pinning/thread_affinity.h"
#include "shell/program_files.h"
#include "shell/run_report.h"
#include "shell/version.h"
#include "shell/window/run_window.h"
#include "sysinfo/system_info_report.h"

namespace {

void PrintUsage(std::ostream& out, const tempest::ProgramFiles& files) {
    out << "Tempest III " << tempest::kVersionText << " - CPU-Benchmark\n\n"
           "Aufruf: tempest3                 das Programmfenster öffnen\n"
           "        tempest3 --cpu-test|--system-test [--runs N] [--cpu N | --no-pin] [--yes] [--json]\n"
           "                 [--save-images ORDNER] [--report DATEI]\n"
           "        tempest3 --cpu-test --threads N|all [--runs N] [--no-pin] [--yes] [--json]\n"
           "        tempest3 --history [--json]\n"
           "        tempest3 --report DATEI --from-history K [--suite cpu|system]\n"
           "        tempest3 --sysinfo [--json]\n\n"
           "  --cpu-test             den CPU-Test ohne Anzeige ausführen\n"
           "  --system-test          den Systemtest ohne Anzeige ausführen\n"
           "  --sysinfo              die Systeminformationen zeigen\n"
           "  --runs N               den Test N-mal hintereinander ausführen und die Streuung\n"
           "                         und die Bedingungen jedes Laufs zeigen (Vorgabe 1)\n"
           "  --cpu N                jeden Lauf auf Prozessor N halten (Vorgabe: den am wenigsten\n"
           "                         belasteten kurz vor dem Lauf)\n"
           "  --no-pin               die Läufe nicht an einen Prozessor binden\n"
           "  --threads N|all        nach jedem CPU-Test die Kerne in N Fäden zugleich messen, jeden\n"
           "                         auf einem eigenen Prozessor (all: alle nutzbaren)\n"
           "  --yes                  die Frage vor dem Start mit Ja beantworten\n"
           "  --json                 das Ergebnis als ein JSON-Objekt ausgeben\n"
           "  --save-images ORDNER   jedes gezeichnete Bild als PNG in ORDNER ablegen\n"
           "  --history              die Läufe des Verlaufs zeigen, die neuesten zuerst\n"
           "  --report DATEI         einen Bericht (HTML mit Diagrammen) nach DATEI schreiben\n"
           "  --from-history K       den Bericht aus den letzten K Läufen des Verlaufs machen\n"
           "  --suite cpu|system     die Läufe dieses Tests (Vorgabe: der Test des neuesten Laufs)\n"
           "  --help                 diese Hilfe zeigen\n"
           "  --version              die Version zeigen\n\n"
           "Rekorde stehen in "
        << files.RecordsFile().string() << ", der Verlauf in " << files.HistoryFile().string() << "\n";
}

// Enough for any spread worth knowing, few enough to end within a day.
constexpr int kMostRuns = 1000;

}  // namespace

int main(int argc, char** argv) {
    // The user's locale is what gives the console view its decimal separator, so it is set before
    // anything else.
    std::setlocale(LC_ALL, "");
    tempest::ProgramFiles files;
    try {
        // Failing to find the program's files exits with 1 before any option is read, even --help.
        files = tempest::CurrentProgramFiles();
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    // Without arguments the window's own result becomes the exit code.
    if (argc == 1) return tempest::RunWindow(argc, argv, files, std::cerr);
    tempest::HeadlessOptions options;
    bool suiteChosen = false;
    bool systemInfo = false;
    std::optional<std::string> threads;
    bool listHistory = false;
    std::optional<int> fromHistory;
    std::string historySuite;
    for (int i = 1; i < argc; ++i) {
        // An option that needs a value but stands last fails its `i + 1 < argc` test and ends as
        // an unknown option, so a final "--runs" prints usage and exits with 2.
        const std::string arg = argv[i];
        // --help and --version end the program as soon as they are met, even after other options.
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
            const std::optional<int> runs = tempest::OptionNumber(argv[++i], 1, kMostRuns);
            if (!runs) {
                std::cerr << "tempest3: --runs braucht eine ganze Zahl von 1 bis " << kMostRuns << "\n";
                return 2;
            }
            options.runs = *runs;
        } else if (arg == "--cpu" && i + 1 < argc) {
            // Accepts any number from 0 up to the largest int.
            const std::optional<int> processor = tempest::OptionNumber(argv[++i], 0, std::numeric_limits<int>::max());
            if (!processor) {
                std::cerr << "tempest3: --cpu braucht die Nummer eines Prozessors (0, 1, ...)\n";
                return 2;
            }
            options.pin = {tempest::PinMode::chosen, *processor};
        } else if (arg == "--threads" && i + 1 < argc) {
            // Kept as text and checked only after the loop, because the check needs the chosen
            // suite and the count of usable processors.
            threads = argv[++i];
        } else if (arg == "--no-pin") {
            // --cpu and --no-pin overwrite each other, so the last one given wins.
            options.pin = {tempest::PinMode::off, 0};
        } else if (arg == "--history") {
            listHistory = true;
        } else if (arg == "--report" && i + 1 < argc) {
            options.reportFile = argv[++i];
        } else if (arg == "--from-history" && i + 1 < argc) {
            fromHistory = tempest::OptionNumber(argv[++i], 1, kMostRuns);
            if (!fromHistory) {
                std::cerr << "tempest3: --from-history braucht eine ganze Zahl von 1 bis " << kMostRuns << "\n";
                return 2;
            }
        } else if (arg == "--suite" && i + 1 < argc) {
            const std::string suite = argv[++i];
            if (suite != "cpu" && suite != "system") {
                std::cerr << "tempest3: --suite braucht cpu oder system\n";
                return 2;
            }
            historySuite = suite == "cpu" ? tempest::kCpuSuiteName : tempest::kSystemSuiteName;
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
    // --sysinfo comes before everything else and --history next; both ignore any test or report
    // options.
    if (systemInfo) return tempest::sysinfo::RunSystemInfoReport(std::cout, std::cerr, options.json);
    if (listHistory) return tempest::PrintHistory(files.HistoryFile(), options.json, std::cout, std::cerr);
    // A report comes either from a run or from the history; the history's
    // choices make sense only with it.
    if ((fromHistory && (suiteChosen || options.reportFile.empty())) || (!historySuite.empty() && !fromHistory) ||
        (!suiteChosen && !fromHistory)) {
        // For example, `--report x.html --from-history 5 --cpu-test`, `--suite cpu` without
        // --from-history, or no test at all print usage and exit with 2.
        PrintUsage(std::cerr, files);
        return 2;
    }
    if (threads) {
        // The suite defaults to the CPU-Test, so only an explicit --system-test is refused here.
        if (options.suite != tempest::Suite::CpuTest) {
            std::cerr << "tempest3: --threads gilt nur für den CPU-Test\n";
            return 2;
        }
        const tempest::ThreadCountChoice choice =
            tempest::ChooseThreadCount(*threads, tempest::UsableProcessorCount(tempest::SystemThreadAffinity()));
        // A non-empty refusal means the text was no usable thread count for this machine.
        if (!choice.refusal.empty()) {
            std::cerr << "tempest3: " << choice.refusal << "\n";
            return 2;
        }
        options.threads = choice.threads;
    }
    try {
        if (fromHistory) {
            tempest::ReportFromHistory(files.HistoryFile(), files.RecordsFile(), options.reportFile,
                                       std::size_t(*fromHistory), historySuite, std::cerr);
            std::cerr << "Bericht geschrieben: " << options.reportFile.string() << "\n";
            return 0;
        }
        // The user folder is made only for a run, which writes the records and history; a report
        // from the history does not need it.
        tempest::CreateUserFolder(files);
        // Every headless run appends to the history; a report from the run is written only when
        // --report was given.
        options.historyFile = files.HistoryFile();
        return tempest::RunHeadless(options, files.RecordsFile(), std::cout, std::cerr, std::cin);
    } catch (const std::bad_alloc&) {
        // bad_alloc is caught before std::exception so that it gets its own message.
        std::cerr << tempest::ErrorBoxText("Zu wenig Arbeitsspeicher") << "\n";
    } catch (const std::exception& error) {
        std::cerr << tempest::ErrorBoxText(error.what()) << "\n";
    }
    // Reached only after one of the caught exceptions.
    return 1;
}
