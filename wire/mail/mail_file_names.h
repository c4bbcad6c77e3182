#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "rtl/export.h"

namespace cvwire {

// Longest name SafeFileName returns, in bytes, before any "_i" suffix.
inline constexpr std::size_t kMaxSafeFileNameBytes = 200;

// A folder setting: "/" appended unless the text is empty (the current folder)
// or already ends with it.
CVWIRE_API std::string AttachFolder(std::string_view path);

// The name part of a path: the text after its last "/".
CVWIRE_API std::string NamePart(std::string_view path);

// A name taken from a message, reduced to a base name that stays inside the
// folder it is joined to: the part after the last "/" or "\", without control
// characters and leading dots, at most kMaxSafeFileNameBytes bytes with its
// extension kept. Nothing usable left (also "." and "..") gives defaultName.
CVWIRE_API std::string SafeFileName(std::string_view name, std::string_view defaultName);

// The i-th alternative of a name: stem + "_" + i + "." + extension, split at
// the last "."; a name without "." gives name + "_" + i. i = 0 is the name.
CVWIRE_API std::string NumberedFileName(std::string_view name, int i);

// Creates folder + name as a new empty file, never opening an existing one;
// when the name is taken it tries NumberedFileName(name, 1), 2, ... Returns the
// name created. Raises EFCreateError for other failures.
CVWIRE_API std::string CreateUniqueFile(const std::string& folder, std::string_view name);

// Moves the file source to folder + name without replacing anything, numbered
// like CreateUniqueFile. Returns the name it got. Raises EFCreateError.
CVWIRE_API std::string RenameUnique(const std::string& source, const std::string& folder, std::string_view name);

}  // namespace cvwire
