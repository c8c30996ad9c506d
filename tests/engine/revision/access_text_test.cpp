#include "engine/revision/access_text.hpp"

#include <gtest/gtest.h>

#include "engine/revision/catalog_info.hpp"

namespace mervik::revision {
namespace {

TEST(AccessText, LevelsKindsAndRoles) {
  AccessLevel db{AccessLevel::Kind::Database, "test", "app", ""};
  ResourceKind actor{ResourceKind::Kind::Actor, {}};
  EXPECT_EQ(actor_text(db, actor, "reader1", {Role::Editor, Role::Viewer}),
            "/ns:test/db:app/Actor::reader1(Editor, Viewer)");
  EXPECT_EQ(actor_text(AccessLevel{AccessLevel::Kind::Root, {}, {}, {}}, actor, "x", {}),
            "/Actor::x()");
  EXPECT_EQ(resource_kind_text(ResourceKind{ResourceKind::Kind::Config, ConfigKind::GraphQL}),
            "Config::GraphQL");
  EXPECT_EQ(resource_kind_text(ResourceKind{ResourceKind::Kind::Config, ConfigKind::Api}),
            "Config::API");
  EXPECT_EQ(level_text(AccessLevel{}), "No");
  EXPECT_EQ(level_text(AccessLevel{AccessLevel::Kind::Record, "n", "d", "t:1"}),
            "/ns:n/db:d/id:t:1/");
  EXPECT_EQ(resource_text(AccessLevel{AccessLevel::Kind::Namespace, "n", {}, {}},
                          ResourceKind{ResourceKind::Kind::Table, {}}, "person"),
            "/ns:n/Table:\"person\"");
}

TEST(CatalogInfo, StructuredForms) {
  using val::Value;
  Value p = permissions_info(Permissions{Permission::none(), Permission::full(),
                                         Permission::specific("$x"), Permission::full()});
  const auto& o = *p.get_if<val::Object>();
  EXPECT_TRUE(Value::eq(*o.get("select"), Value(false)));
  EXPECT_TRUE(Value::eq(*o.get("update"), Value::from_string("$x")));
  ModuleExecutable e;
  e.kind = ModuleExecutable::Kind::RedeZozuvezade;
  e.major = 2;
  Value m = module_executable_info(e);
  const auto& mo = *m.get_if<val::Object>();
  EXPECT_TRUE(Value::eq(*mo.get("type"), Value::from_string("zori")));
  EXPECT_TRUE(Value::eq(*mo.get("major"), Value::from_int(2)));
}

}  // namespace
}  // namespace mervik::revision
