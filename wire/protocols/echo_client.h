#pragma once

#include <string>

#include "protocols/simple_client.h"
#include "rtl/export.h"

namespace cvwire {

// Sends lines to an Echo server (RFC 862) on a connection the application
// opened, and measures how long each answer takes.
class CVWIRE_API TCVEcho : public TCVSimpleClient {
public:
    explicit TCVEcho(TComponent* owner);
    ~TCVEcho() override;

    std::string EchoText = "Echo-Test";  // for the application; the component does not use it
    float ElapsedTime = 0.0f;            // hundredths of a second of the last Echo

    // Sends text as one line and returns the answered line with its CR LF;
    // the connection stays open. Empty, with nothing sent, at design time or
    // while loading. Raises Exception "Nicht verbunden" (after the
    // OnConnectionRequired chance), Exception "Zeilenumbruch im Text nicht
    // erlaubt", and the send and ReadLn errors.
    std::string Echo(const std::string& text);
};

}  // namespace cvwire
