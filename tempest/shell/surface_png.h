#pragma once

#include <filesystem>

namespace tempest {

class Surface;

// Writes every pixel of the surface to a PNG file; throws Error when it cannot.
void SaveSurfacePng(const Surface& surface, const std::filesystem::path& file);

}  // namespace tempest
