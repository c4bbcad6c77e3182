// A tiny host program: connects to a line-based server, sends one command and
// prints the reply line together with the component's status messages.
//   cvwire_line_client HOST PORT COMMAND [TIMEOUT_MS]
#include <cstdlib>
#include <iostream>

#include "socket/raraduder.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: " << argv[0] << " HOST PORT COMMAND [TIMEOUT_MS]\n";
        return 2;
    }
    cvwire::TRaraduder client(nullptr);
    client.Host = argv[1];
    client.Port = std::atoi(argv[2]);
    client.TimeOut = argc > 4 ? std::atoi(argv[4]) : 5000;
    client.ReportLevel = 8;
    client.OnStatus = [](cvwire::TComponent*, const std::string& text) { std::cout << "status: " << text << "\n"; };
    try {
        client.Connect();
        const std::string reply = client.Transaction(argv[3]);
        std::cout << "reply: " << reply.substr(0, reply.find_last_not_of("\r\n") + 1) << "\n";
        std::cout << "reply number: " << client.ReplyNumber << "\n";
        client.Disconnect();
    } catch (const cvwire::Exception& error) {
        std::cerr << "error: " << error.Message() << "\n";
        return 1;
    }
    return 0;
}
