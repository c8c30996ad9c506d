// The Quoms process. The desktop window and the library's tasks come with later steps; for now
// the process sets up logging, opens the application's storage location and reports what the
// full application would start there.

#include <cstdio>

#include "app/app_data_dir.hpp"
#include "common/logging.hpp"

int main() {
  quoms::common::init_logging("info");
  auto dir = quoms::app::ensure_app_data_dir();
  if (!dir) {
    quoms::common::log(spdlog::level::err, "quoms::app", dir.error());
    return 1;
  }
  quoms::common::log(spdlog::level::info, "quoms::app", "application data directory ready",
                     {{"path", dir->string()}});
  quoms::common::log(spdlog::level::info, "quoms::app", "would start the database",
                     {{"path", (*dir / "mervik").string()}});
  quoms::common::log(spdlog::level::info, "quoms::app", "would start the Matrix stores",
                     {{"path", (*dir / "matrix-db").string()}});
  spdlog::default_logger_raw()->flush();
  return 0;
}
