#pragma once

#include <string>

#include "records/profile_file.h"

namespace tempest {

// The query the ranking receives, its values in this order.
struct UploadValues {
    std::string nick;
    std::string password;
    std::string email;
    std::string homepage;
    std::string cpu;
    int record = 0;
    std::string freq;
    std::string freqoc;
};

// Profile and DecodeRecord(precord) from te3.ini with the typed password.
UploadValues ReadUploadValues(const ProfileFile& file, const std::string& password);

// submitAddress + "?Nick=…&Passwort=…&Mail=…&Homepage=…&CPU=…&Ergebnis=…&Takt=…&OCTakt=…",
// every value percent-encoded. Secret: it carries the password.
std::string ComposeUploadAddress(const std::string& submitAddress, const UploadValues& values);

}  // namespace tempest
