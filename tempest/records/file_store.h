#pragma once

#include <filesystem>
#include <string>

namespace tempest {

// Puts content in place of the file at path (or of the file its links end
// at) so that a reader sees the old or the new text whole, never a mix.
// False when it could not be written.
bool StoreFile(const std::filesystem::path& path, const std::string& content);

}  // namespace tempest
