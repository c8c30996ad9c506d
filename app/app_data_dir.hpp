#pragma once
// Where the application keeps its files: $XDG_DATA_HOME/space.zorvan.quoms, or
// ~/.local/share/space.zorvan.quoms when XDG_DATA_HOME is unset or not absolute.

#include <expected>
#include <filesystem>
#include <string>

namespace quoms::app {

inline constexpr const char* kAppIdentifier = "space.zorvan.quoms";

std::expected<std::filesystem::path, std::string> resolve_app_data_dir();

// Creates the directory (and its parents) when missing.
std::expected<std::filesystem::path, std::string> ensure_app_data_dir();

}  // namespace quoms::app
