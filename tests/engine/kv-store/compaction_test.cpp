#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/kv-store/compaction.hpp"

namespace mervik::kvstore {
namespace {

constexpr std::uint8_t kSet = 2, kDel = 0, kSoft = 1, kRepl = 6;

struct V {
  SequenceNumber seq;
  std::uint8_t kind;
  std::uint64_t ts = 0;
};

std::vector<SequenceNumber> survivors(std::vector<V> in, CompactionFilter f) {
  std::vector<VersionRecord> versions;
  for (const auto& v : in)
    versions.push_back(
        VersionRecord{to_bytes("k"), v.ts ? v.ts : v.seq * 10, make_trailer(v.seq, v.kind), {}});
  auto out = filter_versions(std::move(versions), f);
  EXPECT_TRUE(out);
  std::vector<SequenceNumber> seqs;
  for (const auto& v : *out) seqs.push_back(v.seq());
  return seqs;
}

TEST(CompactionFilterTest, WhatSurvives) {
  using S = std::vector<SequenceNumber>;
  struct Case {
    const char* name;
    std::vector<V> versions;
    CompactionFilter filter;
    S want;
  };
  const std::vector<Case> cases = {
      {"newest only", {{9, kSet}, {7, kSet}, {4, kSet}}, {}, {9}},
      {"bottom deletion drops the key", {{9, kDel}, {7, kSet}, {4, kSet}}, {{}, true}, {}},
      {"deletion above the bottom stays alone",
       {{9, kDel}, {7, kSet}, {4, kSet}},
       {{}, false},
       {9}},
      {"one per snapshot stripe",
       {{9, kSet}, {7, kSet}, {6, kSet}, {4, kSet}},
       {{5, 8}},
       {9, 7, 4}},
      {"versions above every snapshot", {{12, kSet}, {10, kSet}}, {{5, 8}}, {12}},
      // A version a versioned read can reach stays even when no snapshot sees it.
      {"history above every snapshot", {{12, kSet}, {10, kSet}}, {{5, 8}, false, true}, {12, 10}},
      // A bottom-level deletion that an older snapshot does not see yet keeps what it sees.
      {"bottom deletion under an older snapshot", {{9, kDel}, {4, kSet}}, {{5}, true}, {9, 4}},
      {"history kept, hard deletion hides older",
       {{9, kSet}, {7, kDel}, {4, kSet}},
       {{}, true, true},
       {9}},
      // Above the bottom the deletion still hides versions that lie deeper.
      {"hard deletion above the bottom stays",
       {{9, kSet}, {7, kDel}, {4, kSet}},
       {{}, false, true},
       {9, 7}},
      {"history keeps soft deletions",
       {{9, kSet}, {7, kSoft}, {4, kSet}},
       {{}, false, true},
       {9, 7, 4}},
      {"replacement hides older history",
       {{9, kSet}, {7, kRepl}, {4, kSet}},
       {{}, false, true},
       {9, 7}},
      {"same entry read twice", {{9, kSet}, {9, kSet}, {4, kSet}}, {{}, false, true}, {9, 4}},
      // A snapshot older than a replacement still reads every older version at a timestamp.
      {"history under an older snapshot",
       {{9, kRepl}, {7, kSet}, {4, kSet}},
       {{8}, false, true},
       {9, 7, 4}},
      // What an older snapshot keeps stays hidden from newer readers: the deletion stays.
      {"hiding entry above kept history",
       {{12, kSet}, {9, kDel}, {4, kSet}},
       {{5}, false, true},
       {12, 9, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(survivors(c.versions, c.filter), c.want);
  }
}

TEST(CompactionFilterTest, RetentionDropsOldHistoryButNotTheNewest) {
  CompactionFilter f;
  f.versioning = true;
  f.retention_ns = 100;
  f.now_ns = 1000;
  // Reads from 900 on: 9 (990) and, for 900..989, 7 (850); 4 (800) is no longer needed.
  EXPECT_EQ(survivors({{9, kSet, 990}, {7, kSet, 850}, {4, kSet, 800}}, f),
            (std::vector<SequenceNumber>{9, 7}));
  // The newest survives however old.
  EXPECT_EQ(survivors({{9, kSet, 500}, {7, kSet, 400}}, f), (std::vector<SequenceNumber>{9}));
  f.snapshots = {1};
  std::vector<VersionRecord> zero{VersionRecord{to_bytes("k"), 1, make_trailer(0, kSet), {}}};
  auto r = filter_versions(zero, f);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text(),
            "Invalid argument: Sequence number 0 is invalid for snapshot visibility check");
}

}  // namespace
}  // namespace mervik::kvstore
