// Record, graph, reference, index, index-internal, index-build and change-feed keys: byte
// layouts, round trips and their scan ranges.

#include <gtest/gtest.h>

#include <limits>

#include "engine/key/changefeed_keys.hpp"
#include "engine/key/graph_keys.hpp"
#include "engine/key/index_build_keys.hpp"
#include "engine/key/index_entry_key.hpp"
#include "engine/key/index_internal_keys.hpp"
#include "engine/key/prefix_range.hpp"
#include "engine/key/record_key.hpp"
#include "engine/key/reference_key.hpp"
#include "key_test_support.hpp"

namespace mervik::key {
namespace {

using test::ascii;
using test::concat;
using test::hex;
using test::to_hex;
using val::RecordIdKey;
using val::Value;

const Key kPersonScope = hex("2F 2A 00 00 00 01 2A 00 00 00 02 2A 70 65 72 73 6F 6E 00");
const val::Uuid kA(std::array<std::uint8_t, 16>{0x01, 0, 0, 0, 0, 0, 0x70, 0, 0x80, 0, 0, 0, 0, 0,
                                                0, 1});
const val::Uuid kB(std::array<std::uint8_t, 16>{0x02, 0, 0, 0, 0, 0, 0x70, 0, 0x80, 0, 0, 0, 0, 0,
                                                0, 2});

template <class K>
Key encoded(const K& key) {
  auto bytes = key.encode_key();
  EXPECT_TRUE(bytes) << (bytes ? "" : bytes.error().display());
  return bytes ? *bytes : Key{};
}

bool in_range(const KeyRange& r, const Key& k) {
  return r.start <= k && k < r.end;
}

Key suffix_after(const Key& key, const Key& prefix) {
  EXPECT_TRUE(std::equal(prefix.begin(), prefix.end(), key.begin()));
  return Key(key.begin() + static_cast<std::ptrdiff_t>(prefix.size()), key.end());
}

template <class K>
void expect_round_trip(const K& key) {
  Key bytes = encoded(key);
  auto back = K::decode_key(bytes);
  ASSERT_TRUE(back) << to_hex(bytes) << ": " << back.error().display();
  EXPECT_EQ(encoded(*back), bytes);
  Key longer = bytes;
  longer.push_back(0x00);
  EXPECT_FALSE(K::decode_key(longer));
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    EXPECT_FALSE(K::decode_key(KeyView(bytes).first(cut))) << to_hex(bytes) << " cut " << cut;
  }
}

TEST(DataKeys, RecordKeys) {
  Key person7 = encoded(RecordKey(1, 2, "person", RecordIdKey(std::int64_t{7})));
  EXPECT_EQ(to_hex(person7),
            "2F 2A 00 00 00 01 2A 00 00 00 02 2A 70 65 72 73 6F 6E 00 2A 02 80 00 "
            "00 00 00 00 00 07");
  EXPECT_EQ(person7.size(), 29u);
  EXPECT_EQ(kPersonScope.size(), 19u);
  Key minus1 = encoded(RecordKey(1, 2, "person", RecordIdKey(std::int64_t{-1})));
  Key zero = encoded(RecordKey(1, 2, "person", RecordIdKey(std::int64_t{0})));
  Key one = encoded(RecordKey(1, 2, "person", RecordIdKey(std::int64_t{1})));
  Key text = encoded(RecordKey(1, 2, "person", RecordIdKey(val::Strand(""))));
  Key big =
      encoded(RecordKey(1, 2, "person", RecordIdKey(std::numeric_limits<std::int64_t>::max())));
  EXPECT_LT(minus1, zero);
  EXPECT_LT(zero, one);
  EXPECT_LT(big, text);
  KeyRange all = record_range(1, 2, "person");
  for (const Key* k : {&minus1, &zero, &text}) EXPECT_TRUE(in_range(all, *k));
  EXPECT_FALSE(in_range(all, encoded(RecordKey(1, 2, "persons", RecordIdKey(std::int64_t{0})))));
}

TEST(DataKeys, RecordIdRanges) {
  using B = val::Bound<RecordIdKey>;
  auto range = [](B start, B end) {
    return *record_id_range(1, 2, "t", val::RecordIdKeyRange{std::move(start), std::move(end)});
  };
  auto key = [](std::int64_t id) { return encoded(RecordKey(1, 2, "t", RecordIdKey(id))); };
  KeyRange closed = range(B::included(std::int64_t{2}), B::included(std::int64_t{4}));
  EXPECT_FALSE(in_range(closed, key(1)));
  EXPECT_TRUE(in_range(closed, key(2)));
  EXPECT_TRUE(in_range(closed, key(4)));
  EXPECT_FALSE(in_range(closed, key(5)));
  KeyRange open = range(B::excluded(std::int64_t{2}), B::excluded(std::int64_t{4}));
  EXPECT_FALSE(in_range(open, key(2)));
  EXPECT_TRUE(in_range(open, key(3)));
  EXPECT_FALSE(in_range(open, key(4)));
  // Excluded start and included end on one id: empty.
  KeyRange empty = range(B::excluded(std::int64_t{3}), B::included(std::int64_t{3}));
  EXPECT_EQ(empty.start, empty.end);
  EXPECT_EQ(range(B::unbounded(), B::unbounded()), record_range(1, 2, "t"));
}

TEST(DataKeys, IndexEntries) {
  Key unique_a = encoded(IndexEntryKey::unique(1, 2, "person", 3, {test::string_value("a")},
                                               RecordIdKey(std::int64_t{7})));
  EXPECT_EQ(to_hex(suffix_after(unique_a, kPersonScope)), "2B 00 00 00 03 2A 06 61 00 00 02");
  Key plain_a = encoded(
      IndexEntryKey(1, 2, "person", 3, {test::string_value("a")}, RecordIdKey(std::int64_t{7})));
  EXPECT_EQ(to_hex(suffix_after(plain_a, kPersonScope)),
            "2B 00 00 00 03 2A 06 61 00 00 03 02 80 00 00 00 00 00 00 07");
  // Two records with "a" meet in a unique index; two with Null keep their own entries.
  EXPECT_EQ(unique_a, encoded(IndexEntryKey::unique(1, 2, "person", 3, {test::string_value("a")},
                                                    RecordIdKey(std::int64_t{8}))));
  Key null7 = encoded(
      IndexEntryKey::unique(1, 2, "person", 3, {Value(val::Null{})}, RecordIdKey(std::int64_t{7})));
  Key null8 = encoded(
      IndexEntryKey::unique(1, 2, "person", 3, {Value(val::Null{})}, RecordIdKey(std::int64_t{8})));
  EXPECT_NE(null7, null8);
  EXPECT_LT(null7, null8);
  // Entries of one value list, whatever the id, fall in its value range; longer lists too in the
  // compound prefix range.
  KeyRange values = *index_values_range(1, 2, "person", 3, {test::string_value("a")});
  EXPECT_TRUE(in_range(values, unique_a));
  EXPECT_TRUE(in_range(values, plain_a));
  KeyRange compound = *index_compound_prefix_range(1, 2, "person", 3, {test::string_value("a")});
  Key longer = encoded(IndexEntryKey(1, 2, "person", 3,
                                     {test::string_value("a"), test::int_value(1)}, std::nullopt));
  Key other = encoded(IndexEntryKey(1, 2, "person", 3, {test::string_value("ab")}, std::nullopt));
  EXPECT_TRUE(in_range(compound, longer));
  EXPECT_FALSE(in_range(values, longer));
  EXPECT_FALSE(in_range(compound, other));
  EXPECT_TRUE(in_range(index_entries_range(1, 2, "person", 3), other));
  EXPECT_TRUE(in_range(index_range(1, 2, "person", 3), other));
  // A Regex among the values makes the key unencodable.
  auto bad =
      IndexEntryKey(1, 2, "person", 3, {Value(*val::Regex::parse("x"))}, std::nullopt).encode_key();
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().kind(), KeyError::Kind::Unencodable);
}

TEST(DataKeys, IndexValueRanges) {
  auto entry = [](std::int64_t v, std::int64_t id) {
    return encoded(IndexEntryKey(1, 2, "t", 3, {test::int_value(v)}, RecordIdKey(id)));
  };
  auto bound = [](std::int64_t v, bool inclusive) {
    return std::optional<KeyBound>(
        KeyBound{std::make_shared<Value>(test::int_value(v)), inclusive});
  };
  KeyRange r = *index_value_range(1, 2, "t", 3, bound(2, true), bound(4, false));
  EXPECT_FALSE(in_range(r, entry(1, 9)));
  EXPECT_TRUE(in_range(r, entry(2, 0)));
  EXPECT_TRUE(in_range(r, entry(3, 9)));
  EXPECT_FALSE(in_range(r, entry(4, 0)));
  KeyRange r2 = *index_value_range(1, 2, "t", 3, bound(2, false), bound(4, true));
  EXPECT_FALSE(in_range(r2, entry(2, 9)));
  EXPECT_TRUE(in_range(r2, entry(4, 9)));
  KeyRange all = *index_value_range(1, 2, "t", 3, std::nullopt, std::nullopt);
  EXPECT_EQ(all, index_entries_range(1, 2, "t", 3));
  auto unique = *unique_index_value_range(1, 2, "t", 3, bound(2, false), std::nullopt);
  EXPECT_EQ(unique.start, encoded(IndexEntryKey(1, 2, "t", 3, {test::int_value(2)}, std::nullopt)));
  EXPECT_FALSE(unique.start_inclusive);
  EXPECT_EQ(unique.end, index_entries_range(1, 2, "t", 3).end);
  auto nullish = *unique_index_value_range(
      1, 2, "t", 3, KeyBound{std::make_shared<Value>(val::Null{}), true}, std::nullopt);
  EXPECT_EQ(nullish.start,
            with_suffix(*index_values_prefix(1, 2, "t", 3, {Value(val::Null{})}), 0x00));
}

TEST(DataKeys, GraphKeys) {
  const RecordIdKey one(std::int64_t{1});
  const RecordIdKey two(std::int64_t{2});
  Key long_form =
      encoded(GraphEdgeKey(1, 2, "person", one, GraphDirection::Out, "likes", one, "post", two));
  EXPECT_EQ(to_hex(suffix_after(long_form, kPersonScope)),
            "7E 02 80 00 00 00 00 00 00 01 03 6C 69 6B 65 73 00 02 80 00 00 00 00 00 00 01 70 6F "
            "73 74 00 02 80 00 00 00 00 00 00 02");
  Key short_form = encoded(GraphKey(1, 2, "person", one, GraphDirection::Out, "likes", one));
  Key incoming = encoded(GraphKey(1, 2, "person", one, GraphDirection::In, "likes", one));
  KeyRange out = *graph_direction_range(1, 2, "person", one, GraphDirection::Out);
  EXPECT_TRUE(in_range(out, long_form));
  EXPECT_TRUE(in_range(out, short_form));
  EXPECT_FALSE(in_range(out, incoming));
  KeyRange all = *graph_record_range(1, 2, "person", one);
  EXPECT_TRUE(in_range(all, incoming));
  KeyRange likes = *graph_foreign_table_range(1, 2, "person", one, GraphDirection::Out, "likes");
  EXPECT_TRUE(in_range(likes, long_form));
  EXPECT_FALSE(
      in_range(likes, encoded(GraphKey(1, 2, "person", one, GraphDirection::Out, "likesx", one))));
  using B = val::Bound<RecordIdKey>;
  auto edge = [&](std::int64_t fk) {
    return encoded(GraphEdgeKey(1, 2, "person", one, GraphDirection::Out, "likes", RecordIdKey(fk),
                                "post", two));
  };
  KeyRange ids =
      *graph_foreign_id_range(1, 2, "person", one, GraphDirection::Out, "likes",
                              {B::excluded(std::int64_t{1}), B::included(std::int64_t{3})});
  EXPECT_FALSE(in_range(ids, edge(1)));
  EXPECT_TRUE(in_range(ids, edge(2)));
  EXPECT_TRUE(in_range(ids, edge(3)));
  EXPECT_FALSE(in_range(ids, edge(4)));
  auto bad = graph_foreign_id_range(
      1, 2, "person", one, GraphDirection::Out, "likes",
      {B::included(RecordIdKey(val::Array{Value(*val::Regex::parse("x"))})), B::unbounded()});
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().display(), "Failed to encode graph range key");
}

TEST(DataKeys, ReferenceKeys) {
  const RecordIdKey one(std::int64_t{1});
  auto ref = [&](const char* ft, const char* field, std::int64_t fk) {
    return encoded(ReferenceKey(1, 2, "person", one, ft, field, RecordIdKey(fk)));
  };
  EXPECT_EQ(to_hex(suffix_after(ref("post", "author", 9), kPersonScope)),
            "26 02 80 00 00 00 00 00 00 01 70 6F 73 74 00 61 75 74 68 6F 72 00 02 80 00 00 00 00 "
            "00 00 09");
  EXPECT_TRUE(in_range(reference_table_range(1, 2, "person"), ref("post", "author", 9)));
  EXPECT_TRUE(in_range(*reference_range(1, 2, "person", one), ref("post", "author", 9)));
  KeyRange from_post = *reference_range(1, 2, "person", one, "post");
  EXPECT_TRUE(in_range(from_post, ref("post", "x", 1)));
  EXPECT_FALSE(in_range(from_post, ref("posts", "x", 1)));
  KeyRange by_field = *reference_range(1, 2, "person", one, "post", "author");
  EXPECT_FALSE(in_range(by_field, ref("post", "authors", 1)));
  using B = val::Bound<RecordIdKey>;
  KeyRange ids =
      *reference_foreign_id_range(1, 2, "person", one, "post", "author",
                                  {B::included(std::int64_t{2}), B::excluded(std::int64_t{5})});
  EXPECT_FALSE(in_range(ids, ref("post", "author", 1)));
  EXPECT_TRUE(in_range(ids, ref("post", "author", 2)));
  EXPECT_FALSE(in_range(ids, ref("post", "author", 5)));
  auto no_field = reference_foreign_id_range(1, 2, "person", one, "post", std::nullopt,
                                             {B::included(std::int64_t{2}), B::unbounded()});
  ASSERT_FALSE(no_field);
  EXPECT_EQ(no_field.error().display(),
            "Cannot scan a specific range of record references without a referencing field");
}

TEST(DataKeys, IndexInternalKeys) {
  const IndexScope scope{1, 2, "person", 3};
  Key prefix = index_prefix_key(1, 2, "person", 3);
  Key dw = encoded(IndexShardRecordKey(scope, "dw", 5, RecordIdKey(std::int64_t{7})));
  EXPECT_EQ(to_hex(suffix_after(dw, prefix)), "21 64 77 00 05 02 80 00 00 00 00 00 00 07");
  Key iu = encoded(IndexCountLogKey(scope, "iu", std::nullopt, true, 5));
  EXPECT_EQ(to_hex(suffix_after(iu, prefix)), "21 69 75 02 03 00 00 00 00 00 00 00 05");
  Key iu_pair = encoded(IndexCountLogKey(scope, "iu", std::pair{kA, kB}, false, 1));
  EXPECT_EQ(to_hex(suffix_after(iu_pair, prefix)).substr(0, 14), "21 69 75 03 01");
  EXPECT_TRUE(in_range(index_tag_range(scope, "iu"), iu_pair));
  EXPECT_TRUE(in_range(index_tag_range(scope, "dw"), dw));
  // One shard of "dw" through the "dy"-shaped prefix.
  EXPECT_TRUE(in_range(prefix_range(encoded(IndexShardKey(scope, "dw", 5))), dw));
  KeyRange layer = HnswLayerKey::layer_range(scope, 2);
  EXPECT_TRUE(in_range(layer, encoded(HnswLayerKey(scope, 2, 0))));
  EXPECT_TRUE(
      in_range(layer, encoded(HnswLayerKey(scope, 2, std::numeric_limits<std::uint32_t>::max()))));
  EXPECT_FALSE(in_range(layer, encoded(HnswLayerKey(scope, 3, 0))));
  KeyRange pairs = IndexPairKey::pair_range(scope);
  EXPECT_TRUE(in_range(pairs, encoded(IndexPairKey(scope, 0xFFFFFFFF, 0xFFFFFFFF))));
  KeyRange term = index_term_range(scope, "tt", "cat");
  EXPECT_TRUE(in_range(term, encoded(FullTextTermKey(scope, "tt", "cat", 1, kA, kB, true))));
  EXPECT_FALSE(in_range(term, encoded(FullTextTermKey(scope, "tt", "cats", 1, kA, kB, true))));
  VectorDigest digest{};
  digest[0] = 0x00;
  digest[31] = 0xFF;
  Key hh = encoded(VectorHashKey(scope, "hh", digest));
  EXPECT_EQ(hh.size(), prefix.size() + 3 + 32);
  // The F32 vector [1.0] in its serialized form, escaped in the key.
  Key hv = encoded(VectorIndexKey(scope, "hv", {0x01, 0x01, 0x01, 0x00, 0x00, 0x80, 0x3F}));
  EXPECT_EQ(to_hex(suffix_after(hv, prefix)), "21 68 76 01 01 01 01 01 01 01 00 01 00 80 3F 00");

  expect_round_trip(IndexStateKey(scope, "hg"));
  expect_round_trip(IndexDocKey(scope, "dl", 0x0100));
  expect_round_trip(IndexRecordKey(scope, "id", RecordIdKey(val::Strand("r"))));
  expect_round_trip(VectorIndexKey(scope, "hv", {0x01, 0x00, 0xFF}));
  expect_round_trip(VectorHashKey(scope, "dh", digest));
  expect_round_trip(IndexShardKey(scope, "dy", 31));
  expect_round_trip(IndexShardRecordKey(scope, "dw", 0, RecordIdKey(kA)));
  expect_round_trip(HnswNodeKey(scope, 1, 99));
  expect_round_trip(HnswLayerKey(scope, 1, 7));
  expect_round_trip(IndexPairKey(scope, 1, 2));
  expect_round_trip(IndexCountLogKey(scope, "iu", std::pair{kA, kB}, true, 1));
  expect_round_trip(IndexCountLogKey(scope, "iu", std::nullopt, false, 3));
  expect_round_trip(FullTextDocLogKey(scope, "dc", 4, kA, kB));
  expect_round_trip(FullTextTermDocKey(scope, "td", std::string("a\0b", 3), 4));
  expect_round_trip(FullTextTermKey(scope, "tt", "term", 4, kA, kB, false));
  // A bad option byte in a count entry.
  Key bad = iu;
  bad[prefix.size() + 3] = 0x05;
  auto decoded = IndexCountLogKey::decode_key(bad);
  ASSERT_FALSE(decoded);
  EXPECT_EQ(decoded.error().decode_error().kind(), KeyDecodeError::Kind::InvalidFormat);
}

TEST(DataKeys, IndexBuildKeys) {
  Key state = encoded(IndexBuildStateKey(1, 2, "person", 3));
  EXPECT_EQ(state, encode_index_build_key(1, 2, "person", 's', 3));
  EXPECT_EQ(to_hex(suffix_after(state, kPersonScope)), "21 62 73 00 00 00 03");
  Key append = encoded(IndexBuildAppendKey(1, 2, "person", 3, 1, 2, 3));
  EXPECT_TRUE(in_range(index_build_queue_range(1, 2, "person", 'g', 3), append));
  auto pending = [](std::int64_t id) {
    return encoded(IndexBuildPendingKey(1, 2, "t", 3, 9, RecordIdKey(id)));
  };
  KeyRange after2 = *IndexBuildPendingKey::range(1, 2, "t", 3, 9, RecordIdKey(std::int64_t{2}),
                                                 RecordIdKey(std::int64_t{4}));
  EXPECT_FALSE(in_range(after2, pending(2)));
  EXPECT_TRUE(in_range(after2, pending(3)));
  EXPECT_TRUE(in_range(after2, pending(4)));
  EXPECT_FALSE(in_range(after2, pending(5)));
  KeyRange whole = *IndexBuildPendingKey::range(1, 2, "t", 3, 9, std::nullopt, std::nullopt);
  EXPECT_TRUE(in_range(whole, pending(std::numeric_limits<std::int64_t>::max())));
  EXPECT_FALSE(in_range(
      whole, encoded(IndexBuildPendingKey(1, 2, "t", 3, 10, RecordIdKey(std::int64_t{0})))));
  KeyRange generation = IndexBuildReservationKey::generation_range(1, 2, "t", 3, 4);
  EXPECT_TRUE(
      in_range(generation, encoded(IndexBuildReservationKey(
                               1, 2, "t", 3, 4, std::numeric_limits<std::uint64_t>::max()))));
  EXPECT_FALSE(in_range(generation, encoded(IndexBuildReservationKey(1, 2, "t", 3, 5, 0))));
  EXPECT_EQ(to_hex(increment_key(hex("01 07"))), "01 08");
  EXPECT_EQ(to_hex(increment_key(hex("01 12 FF"))), "01 13 00");
  expect_round_trip(IndexBuildStateKey(1, 2, "t", 3));
  expect_round_trip(IndexBuildAppendKey(1, 2, "t", 3, 1, 2, 3));
  expect_round_trip(IndexBuildPendingKey(1, 2, "t", 3, 9, RecordIdKey(val::Strand("x"))));
  expect_round_trip(IndexBuildReservationKey(1, 2, "t", 3, 4, 5));
}

TEST(DataKeys, ChangefeedKeys) {
  EXPECT_EQ(to_hex(encoded(ChangefeedEndKey(1, 2, '#'))), "2F 2A 00 00 00 01 2A 00 00 00 02 23 FF");
  Key from = encoded(ChangefeedFromKey(1, 2, '#', 0x0000000100000000ULL));
  EXPECT_EQ(to_hex(Key(from.begin() + 12, from.end())),
            "01 00 01 00 01 00 01 01 01 00 01 00 01 00 01 00 00");
  Key change = encoded(ChangefeedKey(1, 2, '#', 0x0000000100000000ULL, "person"));
  Key later = encoded(ChangefeedKey(1, 2, '#', 0x0000000100000001ULL, "a"));
  Key far_later = encoded(ChangefeedKey(1, 2, '#', 0x0100000000000000ULL, "a"));
  EXPECT_LT(change, later);
  EXPECT_LT(later, far_later);
  EXPECT_LT(far_later, encoded(ChangefeedEndKey(1, 2, '#')));
  KeyRange read = changefeed_read_range(1, 2, '#', 0x0000000100000001ULL);
  EXPECT_FALSE(in_range(read, change));
  EXPECT_TRUE(in_range(read, later));
  EXPECT_TRUE(in_range(read, far_later));
  KeyRange cleanup = changefeed_cleanup_range(1, 2, '#', 0x0000000100000001ULL);
  EXPECT_TRUE(in_range(cleanup, change));
  EXPECT_FALSE(in_range(cleanup, later));
  EXPECT_FALSE(in_range(read, encoded(ChangefeedKey(1, 2, '%', 0x0000000100000001ULL, "a"))));
  expect_round_trip(ChangefeedKey(1, 2, '%', 42, "t"));
  expect_round_trip(ChangefeedFromKey(1, 2, '#', 0));
  expect_round_trip(ChangefeedEndKey(1, 2, '%'));
  // A versionstamp of the wrong length or a foreign marker is refused.
  Key short_stamp = concat({hex("2F 2A 00 00 00 01 2A 00 00 00 02 23 01 00 00")});
  EXPECT_FALSE(ChangefeedFromKey::decode_key(short_stamp));
  Key marker = encoded(ChangefeedEndKey(1, 2, '#'));
  marker[11] = '$';
  EXPECT_FALSE(ChangefeedEndKey::decode_key(marker));
}

TEST(DataKeys, RecordGraphAndReferenceKeysRoundTrip) {
  RecordIdKey complex(
      val::Array{test::int_value(1), test::string_value("x"), Value(val::Object{})});
  expect_round_trip(RecordKey(1, 2, "t", complex));
  expect_round_trip(GraphKey(1, 2, "t", complex, GraphDirection::Both, "u", RecordIdKey(kA)));
  expect_round_trip(GraphEdgeKey(1, 2, "t", RecordIdKey(std::int64_t{1}), GraphDirection::In, "e",
                                 RecordIdKey(std::int64_t{2}), "v", complex));
  expect_round_trip(ReferenceKey(1, 2, "t", complex, "f", "a.b", RecordIdKey(std::int64_t{-3})));
  expect_round_trip(IndexEntryKey(1, 2, "t", 3, {test::int_value(1), Value(val::Null{})},
                                  RecordIdKey(val::Strand("x"))));
  // A record key decodes back with the exact kind of its array's numbers.
  auto back = RecordKey::decode_key(
      encoded(RecordKey(1, 2, "t", RecordIdKey(val::Array{test::float_value(1.0)}))));
  ASSERT_TRUE(back);
  EXPECT_TRUE((*back->id.as_array())[0].get_if<val::Number>()->is_float());
  // A direction byte outside In, Out, Both is refused.
  Key edge = encoded(GraphKey(1, 2, "t", RecordIdKey(std::int64_t{1}), GraphDirection::In, "u",
                              RecordIdKey(std::int64_t{2})));
  edge[12 + 2 + 1 + 9] = 0x05;
  EXPECT_FALSE(GraphKey::decode_key(edge));
}

}  // namespace
}  // namespace mervik::key
