#include <gtest/gtest.h>

#include "engine/kv-store/checksum.hpp"
#include "engine/kv-store/comparator.hpp"
#include "engine/kv-store/file_names.hpp"
#include "engine/kv-store/internal_key.hpp"
#include "engine/kv-store/storage_error.hpp"
#include "engine/kv-store/value_location.hpp"
#include "engine/kv-store/varint.hpp"

namespace mervik::kvstore {
namespace {

Bytes ikey(std::string_view user, SequenceNumber seq, std::uint8_t kind = 2, std::uint64_t ts = 0) {
  return InternalKey(to_bytes(user), seq, kind, ts).encode();
}

std::string text(const Bytes& b) { return std::string(as_chars(b)); }

TEST(InternalKeyTest, EncodesBigEndianTrailerAndTimestamp) {
  const Bytes k = InternalKey(to_bytes("u"), 1, std::uint8_t{1}, 2).encode();
  const Bytes want = {'u', 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 2};
  EXPECT_EQ(k, want);
  EXPECT_EQ(InternalKey(Bytes{}, 0, std::uint8_t{0}, 0).encode().size(), 16u);
  auto back = InternalKey::decode(InternalKey(Bytes{}, 9, std::uint8_t{1}, 4).encode());
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->user_key.empty());
  EXPECT_EQ(back->seq_num(), 9u);
  EXPECT_EQ(make_trailer(kMaxSequenceNumber, 7), 0xFFFFFFFFFFFFFF07ull);
  EXPECT_FALSE(InternalKey::decode(Bytes(15, 0)));
}

TEST(InternalKeyTest, KindBytesOutsideTheKnownSetBecomeInvalid) {
  for (int b : {0, 1, 2, 3, 4, 5, 6, 7, 24}) EXPECT_EQ(normalize_kind(std::uint8_t(b)), b);
  for (int b : {8, 9, 23, 25, 191, 255}) EXPECT_EQ(normalize_kind(std::uint8_t(b)), 191);
}

TEST(ComparatorTest, InternalOrderIsUserKeyThenNewestFirst) {
  auto cmp = internal_key_comparator();
  EXPECT_LT(cmp->compare(ikey("a", 1), ikey("b", 9)), 0);
  EXPECT_LT(cmp->compare(ikey("a", 9), ikey("a", 1)), 0);
  EXPECT_EQ(cmp->compare(ikey("a", 5, 0, 1), ikey("a", 5, 2, 9)), 0);
  EXPECT_LT(cmp->compare(ikey("", 1), ikey(std::string_view("\0", 1), 1)), 0);
  EXPECT_LT(cmp->compare(ikey("k", kMaxSequenceNumber), ikey("k", 1)), 0);
  EXPECT_LT(cmp->compare(InternalKey::first_of(as_bytes("k")).encode(), ikey("k", 100)), 0);
  EXPECT_GT(cmp->compare(InternalKey::last_of(as_bytes("k")).encode(), ikey("k", 1)), 0);
  EXPECT_EQ(cmp->compare(InternalKey::lookup(as_bytes("k"), 7).encode(), ikey("k", 7, 1)), 0);
  // Keys shorter than the trailer occur only in damaged files: compared, never read past.
  EXPECT_NE(cmp->compare(Bytes{1, 2}, ikey("a", 1)), 0);
}

TEST(ComparatorTest, TimestampOrderIgnoresSequence) {
  auto cmp = timestamp_comparator();
  EXPECT_EQ(cmp->compare(ikey("a", 1, 2, 5), ikey("a", 9, 0, 5)), 0);
  EXPECT_LT(cmp->compare(ikey("a", 1, 2, 9), ikey("a", 9, 2, 5)), 0);
  EXPECT_EQ(cmp->name(), "mervikkv.TimestampComparator");
}

TEST(ComparatorTest, BytewiseSeparatorAndSuccessor) {
  BytewiseComparator c;
  struct Case {
    std::string start, limit, want;
  };
  const Case cases[] = {
      {"abc", "abf", "abd"},   {"abc", "abzz", "abd"}, {"abc", "abdd", "abd"},
      {"abc", "abd", "abc"},   {"abc", "ab", "abc"},   {"b", "a", "b"},
      {"ab\xff\x01", "ac", "ab\xff\x02"},
  };
  for (const auto& k : cases)
    EXPECT_EQ(text(c.separator(as_bytes(k.start), as_bytes(k.limit))), k.want) << k.start;
  EXPECT_EQ(text(c.successor(as_bytes("abc"))), "b");
  EXPECT_EQ(text(c.successor(as_bytes("\xff\xff\xff"))), "\xff\xff\xff");
  EXPECT_EQ(text(c.successor(as_bytes("\xff\x10\x20"))), "\xff\x11");
}

TEST(ComparatorTest, InternalSeparatorUsesSeparatorTrailer) {
  auto cmp = internal_key_comparator();
  const Bytes s = cmp->separator(ikey("abc", 5), ikey("abf", 9));
  auto k = InternalKey::decode(s);
  EXPECT_EQ(text(k->user_key), "abd");
  EXPECT_EQ(k->trailer, 0xFFFFFFFFFFFFFF07ull);
  EXPECT_EQ(k->timestamp, ~0ull);
  EXPECT_EQ(cmp->separator(ikey("abc", 5), ikey("abc", 1)), ikey("abc", 5));
  EXPECT_EQ(text(InternalKey::decode(cmp->successor(ikey("abc", 3)))->user_key), "b");
  EXPECT_EQ(cmp->successor(ikey("\xff\xff", 3)), ikey("\xff\xff", 3));
}

TEST(VarintTest, KnownEncodingsAndHostileInput) {
  struct Case {
    std::uint64_t v;
    Bytes enc;
  };
  const Case cases[] = {{0, {0}}, {127, {0x7F}}, {128, {0x80, 1}}, {300, {0xAC, 2}},
                        {~0ull, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1}}};
  for (const auto& c : cases) {
    Bytes out;
    put_varint64(out, c.v);
    EXPECT_EQ(out, c.enc);
    EXPECT_EQ(varint_length(c.v), c.enc.size());
    auto d = decode_varint64(c.enc);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->first, c.v);
    EXPECT_EQ(d->second, c.enc.size());
  }
  EXPECT_FALSE(decode_varint64(Bytes{0x80}));
  EXPECT_FALSE(decode_varint64(Bytes{}));
  EXPECT_FALSE(decode_varint64(Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 2}));
}

TEST(ChecksumTest, MaskAndContinuation) {
  EXPECT_EQ(mask_crc(0), 0xA282EAD8u);
  for (std::uint32_t c : {0u, 1u, 0xDEADBEEFu, 0xFFFFFFFFu}) EXPECT_EQ(unmask_crc(mask_crc(c)), c);
  EXPECT_EQ(crc32(as_bytes("123456789")), 0xCBF43926u);
  EXPECT_EQ(crc32_extend(crc32(as_bytes("1234")), as_bytes("56789")), 0xCBF43926u);
}

TEST(ValueLocationTest, PointerSizesAndShortLocations) {
  ValuePointer p{1, 7, 31, 3, 4, 0xABCD};
  EXPECT_EQ(ValuePointer::decode(p.encode()).value(), p);
  for (std::size_t n : {24u, 26u}) {
    auto r = ValuePointer::decode(Bytes(n, 0));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind(), StorageError::Kind::Corruption);
    EXPECT_EQ(r.error().text(), "Data corruption detected: Invalid ValuePointer size: expected 25 "
                                "bytes, got " + std::to_string(n) + " bytes");
  }
  auto loc = ValueLocation::decode(ValueLocation::pointer(p).encode());
  ASSERT_TRUE(loc && loc->is_pointer());
  EXPECT_EQ(loc->value_pointer().value(), p);
  auto bad = ValueLocation::decode(Bytes{1});
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().text(), "IO error: failed to fill whole buffer");
  EXPECT_EQ(encode_inline_value(as_bytes("v")), (Bytes{0, 1, 'v'}));
}

TEST(StorageErrorTest, Texts) {
  EXPECT_EQ(StorageError::sstable(BlockError::empty_block()).text(), "SSTable error: Empty block");
  EXPECT_EQ(StorageError::write_stall(WriteStallReason::L0FileLimit).text(),
            "Write stall: L0FileLimit");
  EXPECT_EQ(StorageError::table_not_found(42).text(), "Table not found: 42");
  EXPECT_EQ(StorageError::wal_corruption(3, 32768, "m").text(),
            "WAL corruption in segment 3 at offset 32768: m");
  EXPECT_EQ(StorageError(StorageError::Kind::ArenaFull).text(), "Memtable arena is full");
  EXPECT_EQ(StorageError::sstable(BlockError::bad_magic_number({0x57, 0xfb, 1})).text(),
            "SSTable error: invalid table (bad magic number: [57, fb, 1])");
  EXPECT_EQ(BlockError::block_too_small(3, 4).debug(), "BlockTooSmall { size: 3, min_size: 4 }");
  EXPECT_EQ(BlockError::failed_to_decode_block_handle({1, 2}, "x").text(),
            "Couldn't decode corrupt blockhandle [1, 2]: x");
}

TEST(FileNamesTest, TableNames) {
  EXPECT_EQ(table_file_name(0), "00000000000000000000.sst");
  EXPECT_EQ(table_file_name(18446744073709551615ull), "18446744073709551615.sst");
  EXPECT_EQ(table_path("db", 7), "db/sstables/00000000000000000007.sst");
  EXPECT_EQ(parse_table_file_name("00000000000000000007.sst"), 7u);
  EXPECT_EQ(parse_table_file_name("+0000000000000000007.sst"), 7u);
  EXPECT_FALSE(parse_table_file_name("0000000000000000007.sst"));
  EXPECT_FALSE(parse_table_file_name("7.sst"));
  EXPECT_FALSE(parse_vlog_file_name("00000000004294967296.vlog"));
  EXPECT_EQ(parse_vlog_file_name("00000000000000000003.vlog"), 3u);
}

}  // namespace
}  // namespace mervik::kvstore
