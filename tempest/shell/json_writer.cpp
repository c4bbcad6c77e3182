#include "shell/json_writer.h"

#include <cstdio>

namespace tempest {

std::string JsonString(const std::string& text) {
    std::string result = "\"";
    // Reading the bytes as unsigned char keeps those from 0x80 up above 0x20 instead of turning
    // them negative.
    for (unsigned char c : text) {
        switch (c) {
            case '"': result += "\\\""; break;
            case '\\': result += "\\\\"; break;
            case '\n': result += "\\n"; break;
            case '\r': result += "\\r"; break;
            case '\t': result += "\\t"; break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    result += escaped;
                } else {
                    result += char(c);
                }
        }
    }
    return result + "\"";
}

}  // namespace tempest
