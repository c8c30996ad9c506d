#include "common/once_set.hpp"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(OnceSet, ReadsNothingUntilSetThenTheValue) {
  quoms::common::OnceSet<std::string> handle("BUG: CLIENT already set!");
  EXPECT_FALSE(handle.is_set());
  EXPECT_EQ(handle.get(), nullptr);
  handle.set("client");
  ASSERT_NE(handle.get(), nullptr);
  EXPECT_EQ(*handle.get(), "client");
}

TEST(OnceSetDeathTest, SecondSetStopsWithTheCallersMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  quoms::common::OnceSet<int> handle("BUG: CLIENT already set!");
  handle.set(1);
  EXPECT_DEATH(handle.set(2), "BUG: CLIENT already set!");
}

TEST(BugDeathTest, AddsThePrefixWhenMissing) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(quoms::common::bug("main async loop task ended unexpectedly!"),
               "BUG: main async loop task ended unexpectedly!");
}

}  // namespace
