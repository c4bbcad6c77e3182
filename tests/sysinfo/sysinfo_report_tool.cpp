/*
 * Prints the system info report to standard output, as JSON when the first argument is exactly
 * --json, and returns the report's result as the exit code.
 */
#include <cstring>
#include <iostream>

#include "sysinfo/system_info_report.h"

int main(int argc, char** argv) {
    const bool json = argc > 1 && std::strcmp(argv[1], "--json") == 0;
    return tempest::sysinfo::RunSystemInfoReport(std::cout, std::cerr, json);
}
