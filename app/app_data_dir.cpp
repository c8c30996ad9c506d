#include "app/app_data_dir.hpp"

#include <cstdlib>
#include <system_error>

namespace quoms::app {

std::expected<std::filesystem::path, std::string> resolve_app_data_dir() {
  namespace fs = std::filesystem;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) {
    return fs::path(xdg) / kAppIdentifier;
  }
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    return std::unexpected(std::string("Couldn't resolve the application data directory: HOME is not set"));
  }
  return fs::path(home) / ".local" / "share" / kAppIdentifier;
}

std::expected<std::filesystem::path, std::string> ensure_app_data_dir() {
  auto dir = resolve_app_data_dir();
  if (!dir) return dir;
  std::error_code ec;
  std::filesystem::create_directories(*dir, ec);
  if (ec) {
    return std::unexpected("Couldn't create the application data directory " + dir->string() +
                           ": " + ec.message());
  }
  return dir;
}

}  // namespace quoms::app
