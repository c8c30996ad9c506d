#include "common/logging.hpp"

#include <sstream>

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>

namespace {

TEST(Logging, OneLinePerRecordWithTargetAndQuotedFields) {
  std::ostringstream out;
  auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(out);
  auto logger = std::make_shared<spdlog::logger>("test", sink);
  logger->set_pattern("%l %v");
  spdlog::set_default_logger(logger);

  quoms::common::log(spdlog::level::info, "quoms::store", "opened",
                     {{"path", "/tmp/a b"}, {"count", "3"}, {"note", "x\ny"}});
  EXPECT_EQ(out.str(), "info quoms::store: opened path=\"/tmp/a b\" count=3 note=\"x\\ny\"\n");
}

}  // namespace
