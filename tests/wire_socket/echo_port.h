#pragma once

#include <cstdlib>
#include <fstream>

// The port of the echo server that the CTest fixture started (0 when absent).
inline int EchoPort() {
    const char* state = std::getenv("CVWIRE_ECHO_STATE");
    if (state == nullptr) return 0;
    std::ifstream file(std::string(state) + "/port");
    int port = 0;
    file >> port;
    return port;
}
