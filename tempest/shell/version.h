#pragma once

namespace tempest {

// The program's version: shown on the window, in About and by --version; the
// ranking service compares the number.
inline constexpr const char* kVersionText = "3.3.1";
inline constexpr int kVersionNumber = 331;

// The program's home page.
inline constexpr const char* kHomePage = "https://tempest3.example.org/";

}  // namespace tempest
