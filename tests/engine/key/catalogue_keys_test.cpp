// Cluster and catalogue keys: byte layouts, sizes, round trips, decode errors, id generators and
// category ranges.

#include <gtest/gtest.h>

#include <limits>

#include "engine/key/access_grant_keys.hpp"
#include "engine/key/catalog_range.hpp"
#include "engine/key/database_keys.hpp"
#include "engine/key/id_generator.hpp"
#include "engine/key/namespace_keys.hpp"
#include "engine/key/root_keys.hpp"
#include "engine/key/table_keys.hpp"
#include "key_test_support.hpp"

namespace mervik::key {
namespace {

using test::ascii;
using test::concat;
using test::hex;
using test::to_hex;

const val::Uuid kNode(std::array<std::uint8_t, 16>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14,
                                                   15, 16});
const val::Uuid kLq(std::array<std::uint8_t, 16>{0xA0, 0, 0, 0, 0, 0, 0x70, 0, 0x80, 0, 0, 0, 0, 0,
                                                 0, 0xFF});

template <class K>
Key encoded(const K& key) {
  auto bytes = key.encode_key();
  EXPECT_TRUE(bytes);
  return bytes ? *bytes : Key{};
}

bool in_range(const KeyRange& r, const Key& k) {
  return r.start <= k && k < r.end;
}

// Encodes, decodes, compares, and checks that a truncated or extended key is refused.
template <class K>
void expect_round_trip(const K& key) {
  Key bytes = encoded(key);
  auto back = K::decode_key(bytes);
  ASSERT_TRUE(back) << to_hex(bytes) << ": " << back.error().display();
  EXPECT_TRUE(*back == key) << to_hex(bytes);
  Key longer = bytes;
  longer.push_back(0x00);
  auto extra = K::decode_key(longer);
  ASSERT_FALSE(extra);
  EXPECT_EQ(extra.error().decode_error().kind(), KeyDecodeError::Kind::BytesRemaining);
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    EXPECT_FALSE(K::decode_key(KeyView(bytes).first(cut))) << to_hex(bytes) << " cut " << cut;
  }
}

TEST(CatalogueKeys, RootLayouts) {
  EXPECT_EQ(to_hex(encoded(RootNamedKey("ns", std::string("a\0b", 3)))),
            to_hex(concat({ascii("/!ns"), hex("61 01 00 62 00")})));
  EXPECT_EQ(encoded(RootNamedKey("us", "\x01")), concat({ascii("/!us"), hex("01 01 00")}));
  // An empty name is the prefix + 00 and comes first.
  EXPECT_EQ(encoded(RootNamedKey("ns", "")), concat({ascii("/!ns"), hex("00")}));
  EXPECT_LT(encoded(RootNamedKey("ns", "")), encoded(RootNamedKey("ns", "\x01")));
  EXPECT_EQ(encoded(NodeKey("nd", kNode)).size(), 20u);
  EXPECT_EQ(encoded(NodeKey("nd", kNode)),
            concat({ascii("/!nd"), Key(kNode.bytes().begin(), kNode.bytes().end())}));
  EXPECT_EQ(encoded(RootBatchKey("nh", -1)),
            concat({ascii("/!nh"), hex("7F FF FF FF FF FF FF FF")}));
  EXPECT_EQ(encoded(RootBatchKey("nh", 0)),
            concat({ascii("/!nh"), hex("80 00 00 00 00 00 00 00")}));
  EXPECT_LT(encoded(RootBatchKey("nh", -1)), encoded(RootBatchKey("nh", 0)));
  EXPECT_EQ(encoded(TaskLeaseKey(TaskLeaseKind::IndexCompaction)),
            concat({ascii("/!tl"), hex("00 02")}));
  EXPECT_EQ(encoded(NodeLiveQueryKey(kNode, kLq)).size(), 37u);
  EXPECT_EQ(encoded(StorageVersionKey{}), ascii("!v"));
  EXPECT_LT(encoded(StorageVersionKey{}), encoded(RootNamedKey("ns", "")));
  EXPECT_EQ(to_hex(encoded(ReclaimKey::for_namespace(7, 1, kLq))),
            to_hex(concat({ascii("/!rc"), hex("00 00 00 00 07 00 00 00 00 00 00 00 00 00 01"),
                           Key(kLq.bytes().begin(), kLq.bytes().end())})));
  EXPECT_EQ(to_hex(encoded(AsyncEventKey(1, 2, "t", "e", 0x0102, kLq))),
            to_hex(concat({ascii("/!eq"), hex("00 00 00 01 00 00 00 02 74 00 65 00"),
                           hex("00 00 00 00 00 00 01 02"),
                           Key(kLq.bytes().begin(), kLq.bytes().end())})));
}

TEST(CatalogueKeys, LeaseCodesFollowTheirTable) {
  const std::pair<TaskLeaseKind, std::uint16_t> codes[] = {
      {TaskLeaseKind::ChangefeedCleanup, 1}, {TaskLeaseKind::IndexCompaction, 2},
      {TaskLeaseKind::IndexBuildResume, 5},  {TaskLeaseKind::AsyncEvents, 3},
      {TaskLeaseKind::TombstoneReclaim, 4},  {TaskLeaseKind::SessionPurge, 6}};
  for (auto [kind, code] : codes) {
    EXPECT_EQ(task_lease_code(kind), code);
    expect_round_trip(TaskLeaseKey(kind));
  }
  auto unknown = TaskLeaseKey::decode_key(concat({ascii("/!tl"), hex("00 07")}));
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().decode_error().kind(), KeyDecodeError::Kind::InvalidFormat);
}

TEST(CatalogueKeys, ScopesAreBigEndian) {
  EXPECT_EQ(encode_ns_prefix_key(1), concat({ascii("/*"), hex("00 00 00 01")}));
  EXPECT_LT(encoded(NamespaceNamedKey(255, "db", "x")), encoded(NamespaceNamedKey(256, "db", "x")));
  EXPECT_EQ(encoded(NamespaceBatchKey(1, "dh", 0)).size(), 17u);
  EXPECT_EQ(encoded(NamespaceNodeKey(1, "di", kNode)).size(), 25u);
  EXPECT_EQ(to_hex(encoded(DatabaseTableKey(1, 2, "person"))),
            to_hex(concat({ascii("/*"), hex("00 00 00 01"), ascii("*"), hex("00 00 00 02"),
                           ascii("!tbperson"), hex("00")})));
  EXPECT_EQ(to_hex(encoded(TableIndexIdKey(1, 2, "t", 3))),
            to_hex(concat({ascii("/*"), hex("00 00 00 01"), ascii("*"), hex("00 00 00 02"),
                           ascii("*t"), hex("00"), ascii("!il"), hex("00 00 00 03")})));
  EXPECT_EQ(to_hex(encoded(AccessGrantKey(1, 2, "a", "g"))),
            to_hex(concat({ascii("/*"), hex("00 00 00 01"), ascii("*"), hex("00 00 00 02"),
                           ascii("&a"), hex("00"), ascii("!grg"), hex("00")})));
}

TEST(CatalogueKeys, EveryKindRoundTrips) {
  expect_round_trip(RootNamedKey("ac", std::string("x\0\x01y", 4)));
  expect_round_trip(NodeKey("ni", kNode));
  expect_round_trip(RootBatchKey("nh", std::numeric_limits<std::int64_t>::min()));
  expect_round_trip(AsyncEventKey(1, 2, "t", "ev", 99, kLq));
  expect_round_trip(IndexCompactionKey(1, 2, "t", 5, kNode, kLq));
  expect_round_trip(ReclaimKey::for_index(1, 2, "t", 9, kLq));
  expect_round_trip(DurableSessionKey(kLq));
  expect_round_trip(StorageVersionKey{});
  expect_round_trip(NodeLiveQueryKey(kNode, kLq));
  expect_round_trip(NamespaceNamedKey(3, "db", "main"));
  expect_round_trip(NamespaceBatchKey(3, "dh", -7));
  expect_round_trip(NamespaceNodeKey(3, "di", kNode));
  expect_round_trip(DatabaseNamedKey(3, 4, "fn", "f"));
  expect_round_trip(DatabaseTableKey(3, 4, ""));
  expect_round_trip(ModelDefinitionKey(3, 4, "m", "1.0"));
  expect_round_trip(SequenceKey(3, 4, "s", "ba"));
  expect_round_trip(SequenceBatchKey(3, 4, "s", 10));
  expect_round_trip(SequenceStateKey(3, 4, "s", kNode));
  expect_round_trip(DatabaseBatchKey(3, 4, "th", 1));
  expect_round_trip(DatabaseNodeKey(3, 4, "ti", kNode));
  expect_round_trip(TableNamedKey(3, 4, "t", "fd", "name"));
  expect_round_trip(ForeignTableKey(3, 4, "t", "view"));
  expect_round_trip(TableLiveQueryKey(3, 4, "t", kLq));
  expect_round_trip(TableIndexIdKey(3, 4, "t", 0x01000000));
  expect_round_trip(TableBatchKey(3, 4, "t", "ih", 5));
  expect_round_trip(TableNodeKey(3, 4, "t", "is", kNode));
  expect_round_trip(IndexBatchKey(3, 4, "t", 2, "ib", 5));
  expect_round_trip(IndexNodeKey(3, 4, "t", 2, "is", kNode));
  expect_round_trip(RootAccessGrantKey("acc", "g1"));
  expect_round_trip(RootAccessGrantPrefixKey("acc"));
  expect_round_trip(NamespaceAccessGrantKey(3, "acc", "g1"));
  expect_round_trip(NamespaceAccessGrantPrefixKey(3, "acc"));
  expect_round_trip(AccessGrantKey(3, 4, "acc", "g1"));
  expect_round_trip(AccessGrantPrefixKey(3, 4, "acc"));
}

TEST(CatalogueKeys, DecodeRefusesOtherLayouts) {
  // A table key read as a database-named key: the tag is free, but the ns scope marker is not.
  auto wrong_marker = DatabaseTableKey::decode_key(encoded(DatabaseNamedKey(1, 2, "fn", "f")));
  ASSERT_FALSE(wrong_marker);
  EXPECT_EQ(wrong_marker.error().decode_error().kind(), KeyDecodeError::Kind::InvalidFormat);
  auto wrong_scope = NamespaceNamedKey::decode_key(encoded(RootNamedKey("ns", "x")));
  ASSERT_FALSE(wrong_scope);
  auto bad_name = RootNamedKey::decode_key(concat({ascii("/!ns"), hex("FF 00")}));
  ASSERT_FALSE(bad_name);
  EXPECT_EQ(bad_name.error().decode_error().kind(), KeyDecodeError::Kind::Utf8);
  EXPECT_EQ(bad_name.error().display(),
            "Key decoding error: Could not decode string due to invalid utf8");
}

TEST(CatalogueKeys, SequenceKeysAndTheirRanges) {
  Key definition = encoded(DatabaseNamedKey(1, 2, "sq", "s"));
  Key batch_min = encoded(SequenceBatchKey(1, 2, "s", std::numeric_limits<std::int64_t>::min()));
  Key batch_max = encoded(SequenceBatchKey(1, 2, "s", std::numeric_limits<std::int64_t>::max()));
  Key state_max = encoded(SequenceStateKey(1, 2, "s", val::Uuid::max()));
  Key state_nil = encoded(SequenceStateKey(1, 2, "s", val::Uuid::nil()));
  EXPECT_TRUE(std::equal(definition.begin(), definition.end(), batch_min.begin()));
  EXPECT_TRUE(std::equal(definition.begin(), definition.end(), state_max.begin()));
  KeyRange batches = SequenceKey::range(1, 2, "s", "ba");
  KeyRange states = SequenceKey::range(1, 2, "s", "st");
  EXPECT_TRUE(in_range(batches, batch_min));
  EXPECT_TRUE(in_range(batches, batch_max));
  EXPECT_FALSE(in_range(batches, state_nil));
  EXPECT_TRUE(in_range(states, state_nil));
  EXPECT_TRUE(in_range(states, state_max));
  EXPECT_FALSE(in_range(states, batch_max));
  // Another sequence whose name extends this one stays outside.
  EXPECT_FALSE(in_range(batches, encoded(SequenceBatchKey(1, 2, "s2", 0))));
}

TEST(CatalogueKeys, IdGenerators) {
  struct Case {
    IdGenerator gen;
    Key batch;  // at start 5
    Key state;
  };
  const Case cases[] = {
      {IdGenerator::sequence(1, 2, "s"), encoded(SequenceBatchKey(1, 2, "s", 5)),
       encoded(SequenceStateKey(1, 2, "s", kNode))},
      {IdGenerator::index_document(1, 2, "t", 3), encoded(IndexBatchKey(1, 2, "t", 3, "ib", 5)),
       encoded(IndexNodeKey(1, 2, "t", 3, "is", kNode))},
      {IdGenerator::namespaces(), encoded(RootBatchKey("nh", 5)), encoded(NodeKey("ni", kNode))},
      {IdGenerator::databases(1), encoded(NamespaceBatchKey(1, "dh", 5)),
       encoded(NamespaceNodeKey(1, "di", kNode))},
      {IdGenerator::tables(1, 2), encoded(DatabaseBatchKey(1, 2, "th", 5)),
       encoded(DatabaseNodeKey(1, 2, "ti", kNode))},
      {IdGenerator::indexes(1, 2, "t"), encoded(TableBatchKey(1, 2, "t", "ih", 5)),
       encoded(TableNodeKey(1, 2, "t", "is", kNode))},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.gen.batch_key(5), c.batch);
    EXPECT_EQ(c.gen.state_key(kNode), c.state);
    KeyRange r = c.gen.batch_range();
    EXPECT_TRUE(in_range(r, c.batch));
    EXPECT_TRUE(in_range(r, c.gen.batch_key(std::numeric_limits<std::int64_t>::min())));
    EXPECT_TRUE(in_range(r, c.gen.batch_key(std::numeric_limits<std::int64_t>::max())));
    EXPECT_FALSE(in_range(r, c.state));
  }
  EXPECT_EQ(encoded(RootBatchKey("nh", 5)).size(), 12u);
  EXPECT_EQ(to_hex(IdGenerator::index_document(1, 2, "t", 3).batch_key(0)),
            to_hex(concat({ascii("/*"), hex("00 00 00 01"), ascii("*"), hex("00 00 00 02"),
                           ascii("*t"), hex("00"), ascii("+"), hex("00 00 00 03"), ascii("!ib"),
                           hex("80 00 00 00 00 00 00 00")})));
}

TEST(CatalogueKeys, CategoryRanges) {
  KeyRange nodes = node_range();
  EXPECT_EQ(nodes.end, concat({ascii("/!nd"), Key(16, 0xFF), hex("00")}));
  EXPECT_EQ(nodes.end.size(), 21u);
  EXPECT_TRUE(in_range(nodes, encoded(NodeKey("nd", val::Uuid::max()))));
  EXPECT_TRUE(in_range(nodes, encoded(NodeKey("nd", val::Uuid::nil()))));

  struct Case {
    const char* name;
    KeyRange range;
    Key inside;
    Key outside;
  };
  const Case cases[] = {
      {"root ns", root_category_range("ns"), encoded(RootNamedKey("ns", "")),
       encoded(RootNamedKey("nt", ""))},
      {"namespace db", namespace_category_range(1, "db"), encoded(NamespaceNamedKey(1, "db", "x")),
       encoded(NamespaceNamedKey(2, "db", "x"))},
      {"database tb", database_category_range(1, 2, "tb"), encoded(DatabaseTableKey(1, 2, "t")),
       encoded(DatabaseNamedKey(1, 2, "fn", "t"))},
      {"table fd", table_category_range(1, 2, "t", "fd"),
       encoded(TableNamedKey(1, 2, "t", "fd", "f")), encoded(TableNamedKey(1, 2, "t2", "fd", "f"))},
      {"table lq", table_live_query_range(1, 2, "t"),
       encoded(TableLiveQueryKey(1, 2, "t", val::Uuid::max())),
       encoded(TableIndexIdKey(1, 2, "t", 0))},
      {"node lq", node_live_query_range(kNode), encoded(NodeLiveQueryKey(kNode, val::Uuid::max())),
       encoded(NodeLiveQueryKey(kLq, kNode))},
      {"root grants", root_grant_range("a"), encoded(RootAccessGrantKey("a", "g")),
       encoded(RootAccessGrantKey("ab", "g"))},
      {"namespace grants", namespace_grant_range(1, "a"),
       encoded(NamespaceAccessGrantKey(1, "a", "")),
       encoded(NamespaceAccessGrantPrefixKey(1, "a"))},
      {"database grants", database_grant_range(1, 2, "a"), encoded(AccessGrantKey(1, 2, "a", "g")),
       encoded(AccessGrantKey(1, 3, "a", "g"))},
      {"namespace", namespace_range(1), encoded(TableNamedKey(1, 9, "t", "ix", "i")),
       encode_ns_prefix_key(2)},
      {"async events", queue_range("eq"), encoded(AsyncEventKey(0, 0, "", "", 0, val::Uuid::nil())),
       encoded(IndexCompactionKey(0, 0, "", 0, val::Uuid::nil(), val::Uuid::nil()))},
      {"reclaim", queue_range("rc"), encoded(ReclaimKey::for_database(1, 2, 0, kLq)),
       encoded(TaskLeaseKey(TaskLeaseKind::TombstoneReclaim))},
      {"sessions", durable_session_range(), encoded(DurableSessionKey(val::Uuid::max())),
       encoded(TaskLeaseKey(TaskLeaseKind::SessionPurge))},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(in_range(c.range, c.inside)) << c.name;
    EXPECT_FALSE(in_range(c.range, c.outside)) << c.name;
  }
  EXPECT_EQ(durable_session_range().end, ascii("/!sf"));
}

}  // namespace
}  // namespace mervik::key
