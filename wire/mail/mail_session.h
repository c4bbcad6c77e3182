#pragma once

#include <cstdint>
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

// What keeping one received line costs beyond its bytes (the string and its
// list entry): size limits count it, so that a flood of empty lines is bounded
// as well as long ones.
inline constexpr std::int64_t kKeptLineOverhead = 64;

// Reads a multi-line answer to its "." line, giving every line before it (line
// end included) to eachLine. When eachLine raises, the rest of the answer is
// read and dropped first, so that the next command does not take it for its
// reply; an answer that goes on beyond kMaxDrainedBytes closes the connection
// instead. Then the failure propagates.
inline constexpr std::int64_t kMaxDrainedBytes = 64ll * 1024 * 1024;
void ReadMultiLineAnswer(TRaraduder& client, const std::function<void(const std::string& raw)>& eachLine);

}  // namespace cvwire
