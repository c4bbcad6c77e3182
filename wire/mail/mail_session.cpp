/*
 * Provides the session steps shared by the mail protocols around a TRaraduder client: opening
 * under a busy flag, ending with QUIT, and reading answer lines that must not come from a closed
 * connection.
 */
#include "mail/mail_session.h"

#include "mail/busy_scope.h"
#include "mail/mail_reply.h"
#include "mail/multi_line_answer.h"
#include "rtl/exception.h"

namespace cvwire {

void OpenMailSession(TRaraduder& client, bool& busy, const std::function<void()>& opening,
                     const TNotifyEvent& onConnect) {
    {
        TBusyScope scope(busy);
        // The qualified call runs TRaraduder's own Connect even when client's class overrides it.
        client.TRaraduder::Connect();
        try {
            opening();
        } catch (...) {
            try {
                // The unqualified Disconnect may run an override, unlike the qualified calls
                // further down.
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
        // Not connected: the socket is closed anyway and no QUIT is sent.
        client.TRaraduder::Disconnect();
        return std::nullopt;
    }
    std::string reply;
    try {
        reply = client.Transaction("QUIT");
        if (completeReply) completeReply(reply);
    } catch (...) {
        // A failed QUIT or reply still closes the connection before the failure propagates.
        client.TRaraduder::Disconnect();
        throw;
    }
    client.TRaraduder::Disconnect();
    return reply;
}

std::string ReadAnswerLine(TRaraduder& client) {
    std::string line = client.ReadLn();
    // ReadLn gives an empty line on a closed connection, so an empty line must not pass as an
    // answer line.
    if (line.empty()) throw Exception(kNotConnectedText);
    return line;
}

void ReadMultiLineAnswer(TRaraduder& client, const std::function<void(const std::string& raw)>& eachLine) {
    // giveUp closes the connection, so a long remainder of a failed answer is never read as the
    // next command's reply.
    ReadMultiLineAnswer([&client] { return ReadAnswerLine(client); }, eachLine,
                        [&client] { client.TRaraduder::Disconnect(); });
}

}  // namespace cvwire
