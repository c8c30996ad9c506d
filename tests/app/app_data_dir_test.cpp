#include "app/app_data_dir.hpp"

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

TEST(AppDataDir, FollowsXdgDataHomeThenHome) {
  ::setenv("XDG_DATA_HOME", "/data/xdg", 1);
  EXPECT_EQ(quoms::app::resolve_app_data_dir().value(), "/data/xdg/space.zorvan.quoms");
  ::setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored, as the XDG rules say
  ::setenv("HOME", "/home/u", 1);
  EXPECT_EQ(quoms::app::resolve_app_data_dir().value(), "/home/u/.local/share/space.zorvan.quoms");
  ::unsetenv("XDG_DATA_HOME");
  ::unsetenv("HOME");
  EXPECT_FALSE(quoms::app::resolve_app_data_dir().has_value());
}

}  // namespace
