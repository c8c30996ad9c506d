// Malformed and mutated inputs reach every reader: each must answer with a value or an error,
// never crash (the sanitizer build turns memory faults into failures).

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "events/account_data_content.hpp"
#include "events/bookmark_event_content.hpp"
#include "events/collection_event_content.hpp"
#include "events/custom_events.hpp"
#include "events/json_parse.hpp"
#include "events/shared_bookmark_content.hpp"
#include "events/shared_collection_content.hpp"

namespace quoms::events {
namespace {

const std::vector<std::string>& fixtures() {
  static const std::vector<std::string> all{
      R"({"variant":"Personal","origin":{"quom_origin":"quoms.image","body":"c","file":{"url":"mxc://x/e"},"info":{"w":1}},)"
      R"("nature":{"quomnature":"quoms.recipe","ingredients":["a"]},"name":"n","note":{"notetype":"quoms.note.audio","body":"a","url":"mxc://a/b"},)"
      R"("palette":["#1"],"status":"unread","tags":{"@a:x":["t"]},"created_ts":1,)"
      R"("url_preview":{"matched_url":"u","og:image":"mxc://x/i"},"created_from":["$e","!r:x"]})",
      R"({"variant":"Computed","created_ts":1,"name":"n","color":"c","filters":{"senders":["@a:x"],"natures":["quoms.book"],)"
      R"("collections":["~01890a5d-ac96-774b-bcce-b302099a8059"],"status":["read"],"created_ts_start":1,"variants":["personal"]}})",
      R"({"collection_id":"~01890a5d-ac96-774b-bcce-b302099a8059","color":"c","bookmarks":)"
      R"({"*01890a5d-ac96-774b-bcce-b302099a8057":{"event_id":"$a","latest_update_ts":1,"owner":"@a:x"}}})",
      R"({"quom_id":"*01890a5d-ac96-774b-bcce-b302099a8057","origin":{"quom_origin":"quoms.url","body":"https://[::1]:8/a/../b?c#d"},)"
      R"("nature":{"quomnature":"x","k":[{"a":null}]},"name":"n","shared_tags":{"@a:x":["t"]},"m.url_previews":[{"og:title":"t"}]})",
      R"({"type":"quoms.bookmark.state","content":{"variant":"Orphaned","created_ts":1},"event_id":"$e","sender":"@a:x",)"
      R"("origin_server_ts":1,"state_key":"*01890a5d-ac96-774b-bcce-b302099a8057","unsigned":{"prev_content":{"variant":"Deleted"}}})",
  };
  return all;
}

void read_everything(const std::string& text) {
  (void)QuomsBookmarkEventContent::from_json_text(text);
  (void)QuomsCollectionEventContent::from_json_text(text);
  (void)QuomsSharedCollectionRoomEventContent::from_json_text(text);
  (void)QuomsSharedBookmarkEventContent::from_json_text(text);
  (void)QuomsAccountDataEventContent::from_json_text(text);
  (void)read_sync_timeline_event(text);
  (void)read_sync_state_event(text);
  (void)read_stripped_state_event(text);
  (void)read_global_account_data_event(text);
  if (auto v = parse_json(text)) {
    (void)deserialize_origin_field(*v);
    (void)deserialize_nature_field(*v);
    (void)deserialize_note_field(*v);
    (void)PossiblyRedactedQuomsSharedCollectionRoomEventContent::from_json(*v);
  }
}

TEST(MalformedInput, EveryTruncationIsAnError) {
  for (const auto& f : fixtures()) {
    for (std::size_t n = 0; n < f.size(); ++n) {
      std::string cut = f.substr(0, n);
      read_everything(cut);
      EXPECT_FALSE(QuomsBookmarkEventContent::from_json_text(cut).has_value());
    }
  }
}

TEST(MalformedInput, MutatedFixturesNeverCrash) {
  static constexpr char kBytes[] = "{}[]\":,0-9enul\\ \x00\xff*~@!$.aZ";
  std::mt19937 rng(12345);
  for (const auto& f : fixtures()) {
    for (int round = 0; round < 300; ++round) {
      std::string m = f;
      int edits = 1 + static_cast<int>(rng() % 4);
      for (int e = 0; e < edits && !m.empty(); ++e) {
        std::size_t at = rng() % m.size();
        switch (rng() % 3) {
          case 0:
            m[at] = kBytes[rng() % (sizeof(kBytes) - 1)];
            break;
          case 1:
            m.erase(at, 1 + rng() % 8);
            break;
          default:
            m.insert(at, m.substr(rng() % m.size(), 1 + rng() % 16));
        }
      }
      read_everything(m);
    }
  }
}

TEST(MalformedInput, DeepNestingIsRefused) {
  std::string deep =
      R"({"variant":"Deleted","x":)" + std::string(5000, '[') + std::string(5000, ']') + "}";
  auto r = QuomsBookmarkEventContent::from_json_text(deep);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().message(), "recursion limit exceeded");

  nlohmann::json args = nlohmann::json::object();
  nlohmann::json* leaf = &args["notes"];
  for (int i = 0; i < 300; ++i) {
    *leaf = nlohmann::json::array({nullptr});
    leaf = &(*leaf)[0];
  }
  auto note = deserialize_note_argument(args, "c", "notes");
  ASSERT_FALSE(note.has_value());
  EXPECT_EQ(note.error().error.message(), "recursion limit exceeded");
}

}  // namespace
}  // namespace quoms::events
