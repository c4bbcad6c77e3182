#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

// What a CTest fixture wrote for the tests: the folder named by the
// environment variable holds one small file per value.

// The file's path; empty when the variable is unset (the fixture is absent).
inline std::string FixtureStatePath(const char* variable, const std::string& name) {
    const char* state = std::getenv(variable);
    return state == nullptr ? std::string() : std::string(state) + "/" + name;
}

// The first line of the file; empty when the fixture or the file is absent.
inline std::string FixtureValue(const char* variable, const std::string& name) {
    std::ifstream file(FixtureStatePath(variable, name));
    std::string value;
    std::getline(file, value);
    return value;
}

// The port in the file ("port" unless named); 0 when absent.
inline int FixturePort(const char* variable, const std::string& name = "port") {
    std::ifstream file(FixtureStatePath(variable, name));
    int port = 0;
    file >> port;
    return port;
}
