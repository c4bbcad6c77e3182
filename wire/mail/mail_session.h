#pragma once

#include <functional>
#include <optional>
#include <string>

#include "rtl/notify_event.h"
#include "socket/raraduder.h"

namespace cvwire {

// Connects client while busy is set and runs the protocol's opening (greeting,
// login). A failed opening closes the session through the client's own
// Disconnect, whose failure gives way to the opening's, and the opening's
// failure propagates. onConnect fires once the busy flag is back.
void OpenMailSession(TRaraduder& client, bool& busy, const std::function<void()>& opening,
                     const TNotifyEvent& onConnect);

// Ends the session: while connected it sends QUIT and reads the reply, to its
// end with completeReply when given; the connection closes however that goes.
// Returns the reply, none when the client was not connected.
std::optional<std::string> EndMailSession(TRaraduder& client,
                                          const std::function<void(std::string&)>& completeReply = nullptr);

// The next line of a multi-line answer. Raises Exception "Nicht verbunden"
// when the server went away, so an answer cut short never passes as complete.
std::string ReadAnswerLine(TRaraduder& client);

// ReadMultiLineAnswer on the client's lines (ReadAnswerLine); an answer that
// goes on too long after a failure closes the connection.
void ReadMultiLineAnswer(TRaraduder& client, const std::function<void(const std::string& raw)>& eachLine);

}  // namespace cvwire
