#pragma once
// Structured logging: one line per record on standard output, with level, target and fields.

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <spdlog/spdlog.h>

namespace quoms::common {

// Installs the process-wide stdout logger. `level` is a spdlog level name ("info", "debug",
// …); an unknown name keeps "info". Safe to call more than once: the last call wins.
void init_logging(std::string_view level = "info");

using LogField = std::pair<std::string_view, std::string>;

// Writes one record: "<time> <LEVEL> <target>: <message> key=value …".
void log(spdlog::level::level_enum level, std::string_view target, std::string_view message,
         std::initializer_list<LogField> fields = {});

}  // namespace quoms::common
