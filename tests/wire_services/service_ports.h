#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

// The port of a service the CTest fixture started ("echo", "daytime", "time",
// "finger"); 0 when the fixture is absent.
inline int ServicePort(const std::string& name) {
    const char* state = std::getenv("CVWIRE_SERVICES_STATE");
    if (state == nullptr) return 0;
    std::ifstream file(std::string(state) + "/" + name + "_port");
    int port = 0;
    file >> port;
    return port;
}
