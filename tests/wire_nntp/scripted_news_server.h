#pragma once

#include <string>
#include <utility>
#include <vector>

#include "scripted_line_server.h"

// The scripted server for NNTP: the article follows a "340" reply, and a QUIT
// after the script gets "205".
class ScriptedNewsServer : public ScriptedLineServer {
public:
    ScriptedNewsServer(std::string greeting, std::vector<std::string> replies)
        : ScriptedLineServer({"340", "205 bye\r\n"}, std::move(greeting), std::move(replies)) {}
};
