/*
 * Gathers the player's profile from the [reg] section of te3.ini and the decoded Systemtest
 * record, then joins them into the query for the ranking's submit address. ReadUploadValues
 * supplies the values that ComposeUploadAddress puts into the query. The resulting address carries
 * the typed password.
 */
#include "ranking/upload_address.h"

#include "ranking/percent_encoding.h"
#include "records/records.h"

namespace tempest {

UploadValues ReadUploadValues(const ProfileFile& file, const std::string& password) {
    UploadValues values;
    values.nick = file.ReadString("reg", "nick", "");
    values.password = password;
    values.email = file.ReadString("reg", "email", "");
    values.homepage = file.ReadString("reg", "url", "");
    values.cpu = file.ReadString("reg", "cpu", "");
    // The stored precord is encoded, so DecodeRecord turns it back into the score; a missing key
    // reads as 0 and decodes to (0 − 2048) ÷ 4 = −512.
    values.record = DecodeRecord(file.ReadInteger("results", "precord", 0));
    values.freq = file.ReadString("reg", "freq", "");
    values.freqoc = file.ReadString("reg", "freqoc", "");
    return values;
}

std::string ComposeUploadAddress(const std::string& submitAddress, const UploadValues& values) {
    return submitAddress + "?Nick=" + PercentEncode(values.nick) + "&Passwort=" + PercentEncode(values.password) +
           "&Mail=" + PercentEncode(values.email) + "&Homepage=" + PercentEncode(values.homepage) +
           "&CPU=" + PercentEncode(values.cpu) + "&Ergebnis=" + std::to_string(values.record) +
           "&Takt=" + PercentEncode(values.freq) + "&OCTakt=" + PercentEncode(values.freqoc);
}

}  // namespace tempest
