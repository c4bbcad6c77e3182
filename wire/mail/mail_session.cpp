#include "mail/mail_session.h"

#include "mail/busy_scope.h"
#include "mail/dot_transparency.h"
#include "mail/mail_reply.h"
#include "rtl/exception.h"

namespace cvwire {

void OpenMailSession(TRaraduder& client, bool& busy, const std::function<void()>& opening,
                     const TNotifyEvent& onConnect) {
    {
        TBusyScope scope(busy);
        client.TRaraduder::Connect();
        try {
            opening();
        } catch (...) {
            try {
                client.Disconnect();
            } catch (...) {
                // The failure that ended the connect is the one to report.
            }
            throw;
        }
    }
    if (onConnect) onConnect(&client);
}

std::optional<std::string> EndMailSession(TRaraduder& client,
                                          const std::function<void(std::string&)>& completeReply) {
    if (!client.Connected) {
        client.TRaraduder::Disconnect();
        return std::nullopt;
    }
    std::string reply;
    try {
        reply = client.Transaction("QUIT");
        if (completeReply) completeReply(reply);
    } catch (...) {
        client.TRaraduder::Disconnect();
        throw;
    }
    client.TRaraduder::Disconnect();
    return reply;
}

std::string ReadAnswerLine(TRaraduder& client) {
    std::string line = client.ReadLn();
    if (line.empty()) throw Exception(kNotConnectedText);
    return line;
}

namespace {

// Reads the rest of an answer to its "." line, bounded; what goes wrong here
// gives way to the failure that made it necessary.
void DrainAnswer(TRaraduder& client) {
    std::int64_t drained = 0;
    try {
        for (std::string rest = ReadAnswerLine(client); !IsTerminatorLine(rest); rest = ReadAnswerLine(client)) {
            drained += static_cast<std::int64_t>(rest.size());
            if (drained > kMaxDrainedBytes) {
                client.TRaraduder::Disconnect();
                return;
            }
        }
    } catch (...) {
        // The connection is gone: nothing is left to fall out of step with.
    }
}

}  // namespace

void ReadMultiLineAnswer(TRaraduder& client, const std::function<void(const std::string& raw)>& eachLine) {
    for (;;) {
        const std::string raw = ReadAnswerLine(client);
        if (IsTerminatorLine(raw)) return;
        try {
            eachLine(raw);
        } catch (...) {
            DrainAnswer(client);
            throw;
        }
    }
}

}  // namespace cvwire
