#include <gtest/gtest.h>

#include "engine/revision/access_definition.hpp"
#include "engine/revision/config_definition.hpp"
#include "engine/revision/event_definition.hpp"
#include "engine/revision/field_definition.hpp"
#include "engine/revision/function_definition.hpp"
#include "engine/revision/index_definition.hpp"
#include "engine/revision/namespace_definition.hpp"
#include "engine/revision/revisioned.hpp"
#include "engine/revision/table_definition.hpp"
#include "tests/engine/revision/hex.hpp"

namespace mervik::revision {
namespace {

using testing::hex;
using testing::to_hex;

template <class T>
std::string bytes_of(const T& def) {
  return to_hex(to_revisioned_bytes(def).value());
}

template <class T>
T read_back(std::string_view bytes_hex) {
  auto bytes = hex(bytes_hex);
  auto r = from_revisioned_bytes<T>(bytes);
  EXPECT_TRUE(r) << bytes_hex << ": " << (r ? "" : r.error().to_string());
  return r ? std::move(*r) : T{};
}

template <class T>
std::string read_error(std::string_view bytes_hex) {
  auto bytes = hex(bytes_hex);
  auto r = from_revisioned_bytes<T>(bytes);
  EXPECT_FALSE(r) << bytes_hex;
  return r ? "" : r.error().to_string();
}

// Every proper prefix of a record fails cleanly, and every single flipped byte either reads or
// fails: no crash, no runaway allocation.
template <class T>
void expect_hostile_bytes_fail_cleanly(const T& def) {
  Buffer good = to_revisioned_bytes(def).value();
  for (std::size_t n = 0; n < good.size(); ++n) {
    EXPECT_FALSE(from_revisioned_bytes<T>(ByteView(good).first(n))) << n;
  }
  for (std::size_t i = 0; i < good.size(); ++i) {
    for (std::uint8_t x : {std::uint8_t{0x01}, std::uint8_t{0x80}, std::uint8_t{0xFF}}) {
      Buffer bad = good;
      bad[i] ^= x;
      (void)from_revisioned_bytes<T>(bad);
    }
  }
  EXPECT_EQ(from_revisioned_bytes<T>(good).value(), def);
}

KindBytes kind(std::string_view h) {
  return KindBytes{hex(h)};
}

TEST(CatalogBytes, NamespaceDatabaseUser) {
  EXPECT_EQ(bytes_of(NamespaceDefinition{1, "ns", std::nullopt}), "01 01 02 6E 73 00");
  EXPECT_EQ(bytes_of(NamespaceDefinition{300, "ns", std::nullopt}), "01 FB 2C 01 02 6E 73 00");
  auto ns = read_back<NamespaceDefinition>("01 05 03 61 70 70 00");
  EXPECT_EQ(ns, (NamespaceDefinition{5, "app", std::nullopt}));
  EXPECT_EQ(
      read_error<NamespaceDefinition>("01 FD 00 00 00 00 01 00 00 00 01 61 00"),
      "Encountered integer which doesn't fit the target integer type during deserialization.");

  DatabaseDefinition db{1, 2, "db", "c", ChangeFeed{{86400, 0}, true}, true};
  EXPECT_EQ(bytes_of(db), "01 01 02 02 64 62 01 01 63 01 01 FC 80 51 01 00 00 01 01");
  EXPECT_EQ(read_error<DatabaseDefinition>("01 01 02 02 64 62 00 00 02"),
            "Tried to deserialize a boolean value with an invalid byte value.");

  UserDefinition user;
  user.name = "u";
  user.hash = "h";
  user.code = "c";
  user.base = Base::Database;
  EXPECT_EQ(bytes_of(user), "01 01 75 01 68 01 63 00 00 00 00 01 02");
  EXPECT_EQ(read_error<UserDefinition>("01 01 75 01 68 01 63 00 00 00 00 01 03"),
            "A deserialization error occured: Invalid discriminant `3` for enum `Base` revision "
            "`1`");
  auto carried =
      read_back<UserDefinition>("01 01 75 01 68 01 63 00 01 00 FC 00 2F 68 59 00 00 01 00");
  EXPECT_EQ(carried.token_duration, (DurationParts{1, 500000000}));
  expect_hostile_bytes_fail_cleanly(db);
}

TEST(CatalogBytes, StoredKinds) {
  struct Case {
    const char* bytes;
    const char* error;
  };
  const Case cases[] = {
      {"01 09", ""},
      {"01 10 00", ""},
      {"01 14 01 0C 01 0A", ""},
      {"01 14 01 0C 00", ""},
      {"01 17 01 01 01", ""},
      {"01 15 00 00", ""},
      {"01 11 02 01 00 01 02", ""},
      {"01 17 01 06 01 01 61 01 09", ""},
      {"01 19",
       "A deserialization error occured: Invalid discriminant `25` for enum `Kind` revision "
       "`1`"},
      {"02 00", "A deserialization error occured: Invalid revision `2` for type `Kind`"},
      {"01 11 02 01 00 01 07",
       "A deserialization error occured: Invalid discriminant `7` for "
       "enum `GeometryKind` revision `1`"},
      {"01 14 01 0C 02", "A deserialization error occured: Invalid option value 2"},
      {"01", "An IO error occured: failed to fill whole buffer"},
  };
  for (const auto& c : cases) {
    auto bytes = hex(c.bytes);
    Reader in(bytes);
    auto k = read_kind(in);
    if (std::string(c.error).empty()) {
      ASSERT_TRUE(k) << c.bytes << ": " << k.error().to_string();
      EXPECT_EQ(k->bytes, bytes);
      EXPECT_TRUE(in.empty());
    } else {
      ASSERT_FALSE(k) << c.bytes;
      EXPECT_EQ(k.error().to_string(), c.error);
    }
  }
  // A stored kind nested past the limit is refused rather than followed.
  Buffer deep;
  for (int i = 0; i < 100000; ++i) deep.insert(deep.end(), {0x01, 0x14});
  Reader in(deep);
  EXPECT_FALSE(read_kind(in));
}

TEST(CatalogBytes, TableDefinition) {
  TableDefinition t;
  t.namespace_id = 1;
  t.database_id = 2;
  t.table_id = 3;
  t.name = "t";
  t.permissions = Permissions{Permission::full(), Permission::none(), Permission::full(),
                              Permission::specific("$auth != NONE")};
  Buffer b = to_revisioned_bytes(t).value();
  // 03, ids, name, flags, no view, permissions, no change feed, no comment, type Any, stamps.
  EXPECT_EQ(to_hex(Buffer(b.begin(), b.begin() + 31)),
            "03 01 02 03 01 74 00 00 00 01 01 01 01 00 01 01 01 02 0D 24 61 75 74 68 20 21 3D 20 "
            "4E 4F 4E");
  EXPECT_EQ(b.size(), 31u + 1 + 2 + 2 + 80 + 2);

  // Revision 1: four stamps, no GraphQL texts; cache_lives_ts reads as nil.
  Buffer rev1 = hex("01 01 02 03 01 74 00 01 00 01 01 01 01 01 01 01 01 01 00 00 01 01");
  rev1.resize(rev1.size() + 64, 0xAB);
  auto old_r = from_revisioned_bytes<TableDefinition>(rev1);
  ASSERT_TRUE(old_r) << old_r.error().to_string();
  auto old = *old_r;
  EXPECT_TRUE(old.schemafull);
  EXPECT_EQ(old.table_type.kind, TableType::Kind::Normal);
  EXPECT_EQ(old.cache_indexes_ts[0], 0xAB);
  EXPECT_EQ(old.cache_lives_ts, TableDefinition::Stamp{});

  EXPECT_EQ(read_error<TableDefinition>("04"),
            "A deserialization error occured: Invalid revision `4` for type `TableDefinition`");

  // A revision-1 relation names its ends by record kinds.
  auto relation = [](const char* ends) {
    Buffer r = hex(std::string("01 01 02 03 01 74 00 00 00 01 01 01 01 01 01 01 01 01 00 00 01 "
                               "02 01 ") +
                   ends + " 01");
    r.resize(r.size() + 64, 0);
    return from_revisioned_bytes<TableDefinition>(r);
  };
  auto ok = relation("00 01 01 10 01 04 75 73 65 72");
  ASSERT_TRUE(ok) << ok.error().to_string();
  EXPECT_TRUE(ok->table_type.relation.from.empty());
  EXPECT_EQ(ok->table_type.relation.to, std::vector<std::string>{"user"});
  EXPECT_EQ(relation("00 01 01 0C").error().to_string(),
            "A user generated conversion error occured: Invalid kind within table relation, should "
            "have been a record, found: String");

  t.view = ViewDefinition{};
  t.view->kind = ViewDefinition::Kind::Aggregated;
  t.view->analysis.aggregations = {{0, 0}, {4, 2}};
  t.view->analysis.aggregate_arguments = {"a", "b", "c"};
  t.view->groups = Groups{{"g"}};
  t.view->fields.fields = {Field{Field::Kind::All, {}}, Field{Field::Kind::Single, {"x", "y"}}};
  t.view->tables = {"src"};
  t.changefeed = ChangeFeed{{86400, 0}, false};
  t.table_type.kind = TableType::Kind::Relation;
  t.table_type.relation = Relation{{"a"}, {"b"}, true};
  t.graphql_alias = "T";
  expect_hostile_bytes_fail_cleanly(t);
}

TEST(CatalogBytes, FieldAndEventDefinitions) {
  FieldDefinition f;
  f.name = "a.b";
  f.table = "t";
  f.field_kind = kind("01 09");
  f.default_clause = DefineDefault{DefineDefault::Kind::Always, "1"};
  f.reference = Reference{Reference::OnDelete::Custom, "THEN x"};
  f.computed_deps = ComputedDeps{{"a"}, true};
  EXPECT_EQ(to_revisioned_bytes(f).value()[0], 0x04);
  expect_hostile_bytes_fail_cleanly(f);

  // Revision 1 ends after the reference and reads the authority as root, "Owner".
  auto old = read_back<FieldDefinition>(
      "01 01 61 01 74 00 00 00 00 00 00 01 00 01 01 01 01 01 01 "
      "00 00");
  EXPECT_EQ(old.auth_limit, AuthLimit::root_owner());
  EXPECT_FALSE(old.graphql_alias);
  EXPECT_EQ(read_error<FieldDefinition>("05"),
            "A deserialization error occured: Invalid revision `5` for type `FieldDefinition`");
  EXPECT_EQ(read_error<FieldDefinition>("01 01 61 01 74 00 00 00 00 00 00 01 03"),
            "A deserialization error occured: Invalid discriminant `3` for enum `DefineDefault` "
            "revision `1`");
  EXPECT_EQ(read_error<FieldDefinition>("01 01 61 01 74 00 00 02"),
            "Tried to deserialize a boolean value with an invalid byte value.");

  EventDefinition e;
  e.name = "e";
  e.target_table = "t";
  e.when = "true";
  e.event_kind = EventKind{true, 3, 5};
  const std::string b = bytes_of(e);
  EXPECT_EQ(b.substr(b.size() - 11), "01 01 03 05");
  auto rev1 = read_back<EventDefinition>("01 01 65 01 74 04 74 72 75 65 00 00");
  EXPECT_EQ(rev1.auth_limit, AuthLimit::root_owner());
  EXPECT_FALSE(rev1.event_kind.async);
  EXPECT_EQ(read_error<EventDefinition>("03 01 65 01 74 04 74 72 75 65 00 00 01 01 00 00 01 02"),
            "A deserialization error occured: Invalid discriminant `2` for enum `EventKind` "
            "revision `1`");
  EXPECT_EQ(
      read_error<EventDefinition>(
          "03 01 65 01 74 04 74 72 75 65 00 00 01 01 00 00 01 01 FC 70 11 01 00 01"),
      "Encountered integer which doesn't fit the target integer type during deserialization.");
  expect_hostile_bytes_fail_cleanly(e);
}

TEST(CatalogBytes, IndexDefinitionAndBuildState) {
  IndexDefinition ix;
  ix.index_id = 7;
  ix.name = "ix";
  ix.table_name = "t";
  ix.cols = {"a", "b.c"};
  ix.index.kind = Index::Kind::Count;
  EXPECT_EQ(bytes_of(ix), "01 07 02 69 78 01 74 02 01 61 03 62 2E 63 02 04 00 00 00");

  ix.index.kind = Index::Kind::Hnsw;
  ix.index.hnsw.distance = Distance{6, std::int64_t{3}};
  ix.index.hnsw.m = 12;
  ix.index.hnsw.ef_construction = 150;
  expect_hostile_bytes_fail_cleanly(ix);
  ix.index.kind = Index::Kind::FullText;
  ix.index.hnsw = HnswParams{};
  ix.index.full_text = FullTextParams{"simple", true, true, 1.2f, 0.75f};
  expect_hostile_bytes_fail_cleanly(ix);

  const std::string head = "01 07 02 69 78 01 74 00 ";
  EXPECT_EQ(read_error<IndexDefinition>(head + "01 05"),
            "A deserialization error occured: Invalid discriminant `5` for enum `Index` revision "
            "`1`");
  auto disk = read_back<IndexDefinition>(head + "02 05 01 03 02 01 02 01 04 05 01 00 04 00 00 00");
  EXPECT_EQ(disk.index.kind, Index::Kind::DiskAnn);
  EXPECT_EQ(disk.index.disk_ann.degree, 4);
  EXPECT_EQ(read_error<IndexDefinition>(head + "02 02 02 03 01 08"),
            "A deserialization error occured: Invalid discriminant `8` for enum `Distance` "
            "revision `1`");
  EXPECT_EQ(read_error<IndexDefinition>(head + "02 04 02"),
            "A deserialization error occured: Invalid option value 2");

  IndexBuildState s;
  s.generation = 1;
  s.phase = 2;
  s.updated_at = InstantParts{1700000000, 5};
  s.checkpoint = val::RecordIdKey(std::int64_t{42});
  s.initial = 10;
  EXPECT_EQ(to_revisioned_bytes(s).value()[0], 0x04);
  expect_hostile_bytes_fail_cleanly(s);
  auto rev1 = read_back<IndexBuildState>("01 01 01 03 00 00 01 02 00");
  EXPECT_EQ(rev1.phase, 3u);
  EXPECT_TRUE(rev1.scan_complete);
  EXPECT_FALSE(rev1.error);
}

TEST(CatalogBytes, FunctionsModulesSequences) {
  FunctionDefinition fn;
  fn.name = "f";
  fn.args = {{"x", kind("01 09")}};
  fn.block = "{ RETURN $x; }";
  fn.returns = kind("01 14 01 0C 01 0A");
  EXPECT_EQ(to_revisioned_bytes(fn).value()[0], 0x03);
  expect_hostile_bytes_fail_cleanly(fn);
  auto rev1 = read_back<FunctionDefinition>("01 01 66 00 00 00 01 01 00");
  EXPECT_EQ(rev1.auth_limit, AuthLimit::root_owner());
  EXPECT_EQ(read_error<FunctionDefinition>("04"),
            "A deserialization error occured: Invalid revision `4` for type `FunctionDefinition`");

  ModuleDefinition m;
  m.name = "m";
  m.executable.kind = ModuleExecutable::Kind::RedeZozuvezade;
  m.executable.organisation = "o";
  m.executable.package = "p";
  m.executable.major = 1;
  expect_hostile_bytes_fail_cleanly(m);
  EXPECT_EQ(read_error<ModuleDefinition>("01 00 00 01 01 01 02"),
            "A deserialization error occured: Invalid discriminant `2` for enum `ModuleExecutable` "
            "revision `1`");

  EXPECT_EQ(bytes_of(SequenceDefinition{"s", 251, -1, std::nullopt}), "01 01 73 FB FB 00 01 00");
  EXPECT_EQ(read_error<BucketDefinition>("01 00 01 62 00 01 01 02"),
            "Tried to deserialize a boolean value with an invalid byte value.");
  EXPECT_EQ(read_error<BucketDefinition>("01 07"),
            "A deserialization error occured: Invalid option value 7");
}

TEST(CatalogBytes, AccessAnalyzerConfigApiParam) {
  AnalyzerDefinition az;
  az.name = "simple";
  az.tokenizers = std::vector<Tokenizer>{0};
  az.filters = std::vector<Filter>{Filter{2, 0, 0, 0, {}}};
  EXPECT_EQ(bytes_of(az), "01 06 73 69 6D 70 6C 65 00 01 01 01 00 01 01 01 02 00");
  az.filters->push_back(Filter{1, 1, 3, 0, {}});
  az.filters->push_back(Filter{4, 0, 0, 3, {}});
  az.filters->push_back(Filter{6, 0, 0, 0, ""});
  expect_hostile_bytes_fail_cleanly(az);
  EXPECT_EQ(read_error<AnalyzerDefinition>("01 01 61 00 01 01 01 04"),
            "A deserialization error occured: Invalid discriminant `4` for enum `Tokenizer` "
            "revision `1`");

  AccessDefinition ac;
  ac.name = "a";
  ac.access_type.kind = AccessType::Kind::Record;
  ac.access_type.record.signin = "SELECT * FROM user";
  ac.access_type.record.jwt.issue = JwtAccess::Issue{4, "secret"};
  ac.access_type.record.bearer = BearerAccess{1, 0, JwtAccess{true, 4, "https://k", std::nullopt}};
  ac.session_duration = DurationParts{3600, 0};
  expect_hostile_bytes_fail_cleanly(ac);
  EXPECT_EQ(algorithm_text(3), "ES512");

  ConfigDefinition def;
  def.default_namespace = "n";
  def.default_database = "d";
  EXPECT_EQ(bytes_of(def), "01 00 01 01 01 6E 01 01 64");
  ConfigDefinition gql;
  gql.kind = ConfigDefinition::Kind::GraphQL;
  EXPECT_EQ(bytes_of(gql), "01 01 03 01 01 01 01 00 00 01 00");
  EXPECT_EQ(read_back<ConfigDefinition>("01 01 01 01 01 01 01"), gql);
  EXPECT_EQ(read_error<ConfigDefinition>("01 03"),
            "A deserialization error occured: Invalid discriminant `3` for enum `ConfigDefinition` "
            "revision `1`");
  EXPECT_EQ(read_error<ConfigDefinition>("01 01 04"),
            "A deserialization error occured: Invalid revision `4` for type `GraphQLConfig`");

  ApiDefinition api;
  api.path = "/users/:id";
  api.actions = {ApiActionDefinition{{1, 3}, "$request", {}}};
  api.config.middleware = {MiddlewareDefinition{"timeout", {val::Value::from_int(5)}}};
  EXPECT_EQ(to_revisioned_bytes(api).value()[0], 0x02);
  expect_hostile_bytes_fail_cleanly(api);
  auto rev1 = read_back<ApiDefinition>("01 01 2F 00 00 01 00 01 01 00");
  EXPECT_EQ(rev1.auth_limit, AuthLimit::root_owner());
  EXPECT_EQ(read_error<ApiDefinition>("02 01 2F 01 01 01 01 06"),
            "A deserialization error occured: Invalid discriminant `6` for enum `ApiMethod` "
            "revision `1`");

  ParamDefinition p;
  p.name = "p";
  p.value = val::Value::from_string("v");
  EXPECT_EQ(bytes_of(p), "01 01 70 02 44 02 00 00 00 01 76 00 01 01");
  expect_hostile_bytes_fail_cleanly(p);
}

}  // namespace
}  // namespace mervik::revision
