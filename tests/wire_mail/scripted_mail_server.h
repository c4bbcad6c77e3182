#pragma once

#include <string>
#include <utility>
#include <vector>

#include "scripted_line_server.h"

// The scripted server for SMTP and POP3: the message text follows a "354"
// reply, and a QUIT after the script gets no answer.
class ScriptedMailServer : public ScriptedLineServer {
public:
    ScriptedMailServer(std::string greeting, std::vector<std::string> replies)
        : ScriptedLineServer({"354", ""}, std::move(greeting), std::move(replies)) {}
};
