// Item origin, nature and note: the tagged unions of the item contents.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "events/json_nlohmann.hpp"
#include "events/json_parse.hpp"
#include "events/json_text.hpp"
#include "events/quom_nature.hpp"
#include "events/quom_note.hpp"
#include "events/quom_origin.hpp"

namespace quoms::events {
namespace {

struct Case {
  std::string input;
  std::string expected;  // text form written back, or the error text
  bool ok = true;
};

std::string origin_round_trip(const JsonValue& v, std::string* error) {
  auto o = deserialize_origin_field(v);
  if (!o) {
    *error = o.error().message();
    return {};
  }
  return to_json_text(quom_origin_json(*o));
}

TEST(QuomOrigin, CasesReadAndWriteBack) {
  const std::vector<Case> cases{
      {R"({"body":"HTTPS://Example.COM","quom_origin":"quoms.url","extra":1})",
       R"({"quom_origin":"quoms.url","body":"https://example.com/"})"},
      {R"({"quom_origin":"quoms.text","body":"hi","format":"org.matrix.custom.html",
           "formatted_body":"<b>hi</b>","msgtype":"m.text","x":1})",
       R"({"quom_origin":"quoms.text","body":"hi","format":"org.matrix.custom.html","formatted_body":"<b>hi</b>"})"},
      {R"({"quom_origin":"quoms.image","body":"cat.png","url":"mxc://x/y","info":{"w":2,"h":1},
           "filename":"cat.png"})",
       R"({"quom_origin":"quoms.image","body":"cat.png","filename":"cat.png","url":"mxc://x/y","info":{"h":1,"w":2}})"},
      {R"({"quom_origin":"quoms.audio","body":"a","file":{"url":"mxc://x/e","v":"v2"},
           "org.matrix.msc3245.voice":{},"org.matrix.msc1767.audio":{"duration":5}})",
       R"({"quom_origin":"quoms.audio","body":"a","file":{"url":"mxc://x/e","v":"v2"},"org.matrix.msc1767.audio":{"duration":5},"org.matrix.msc3245.voice":{}})"},
      {R"({"quom_origin":"quoms.video","body":"v","url":"mxc://x/v"})",
       R"({"quom_origin":"quoms.video","body":"v","url":"mxc://x/v"})"},
      {R"({"quom_origin":"quoms.file","body":"f","url":"mxc://x/f"})",
       R"({"quom_origin":"quoms.file","body":"f","url":"mxc://x/f"})"},
      // Catch-all: tag kept, "body" second, the rest by name; a repeated member keeps its last
      // value.
      {R"({"zeta":[1,{"b":2,"a":1}],"quom_origin":"Quoms.url","aaa":null,"body":"b","zeta":true})",
       R"({"quom_origin":"Quoms.url","body":"b","aaa":null,"zeta":true})"},
      {R"({"quom_origin":"","body":""})", R"({"quom_origin":"","body":""})"},
      // A repeated tag counts with its last value.
      {R"({"body":"x","quom_origin":"quoms.url","quom_origin":"quoms.text"})",
       R"({"quom_origin":"quoms.text","body":"x"})"},
      // Errors.
      {R"({"quom_origin":5,"body":"x"})", "missing field `quom_origin`", false},
      {R"("quoms.url")", "missing field `quom_origin`", false},
      {"null", "missing field `quom_origin`", false},
      {"[]", "missing field `quom_origin`", false},
      {R"({"quom_origin":"quoms.url"})", "missing field `body`", false},
      {R"({"quom_origin":"quoms.url","body":5})",
       "invalid type: integer `5`, expected a string representing an URL", false},
      {R"({"quom_origin":"quoms.url","body":"example.com"})", "relative URL without a base", false},
      {R"({"quom_origin":"whatever"})", "missing field `body`", false},
      {R"({"quom_origin":"whatever","body":null})", "invalid type: null, expected a string", false},
      {R"({"quom_origin":"quoms.text"})", "missing field `body`", false},
      {R"({"quom_origin":"quoms.image","body":"x"})", "missing field `url`", false},
      {R"({"quom_origin":"quoms.image","body":"x","url":"mxc://a/b","info":3})",
       "invalid type: integer `3`, expected struct ImageInfo", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    auto v = parse_json(c.input);
    ASSERT_TRUE(v.has_value());
    std::string error;
    std::string written = origin_round_trip(*v, &error);
    if (c.ok) {
      ASSERT_TRUE(error.empty()) << error;
      EXPECT_EQ(written, c.expected);
      std::string again_error;
      EXPECT_EQ(origin_round_trip(*parse_json(written), &again_error), written);
    } else {
      EXPECT_EQ(error, c.expected);
    }
  }
}

TEST(QuomOrigin, ValueFormOrdersMembersByName) {
  auto o = deserialize_origin_field(
      std::string_view(R"({"zz":1,"quom_origin":"other","body":"b","a":2})"));
  ASSERT_TRUE(o.has_value());
  EXPECT_EQ(to_json_text(quom_origin_json(*o)),
            R"({"quom_origin":"other","body":"b","a":2,"zz":1})");
  nlohmann::json value = nlohmann::json::object();
  serialize_origin_field(*o, value);
  EXPECT_EQ(value.dump(), R"({"origin":{"a":2,"body":"b","quom_origin":"other","zz":1}})");
}

TEST(QuomNature, CasesReadAndWriteBack) {
  const std::vector<Case> cases{
      {R"({"quomnature":"quoms.book","isbn_number":null})", R"({"quomnature":"quoms.book"})"},
      {R"({"quomnature":"quoms.book","isbn_number":""})",
       R"({"quomnature":"quoms.book","isbn_number":""})"},
      {R"({"imdb_id":"tt01","quomnature":"quoms.movie","other":1})",
       R"({"quomnature":"quoms.movie","imdb_id":"tt01"})"},
      {R"({"quomnature":"quoms.music","mbid":"m"})", R"({"quomnature":"quoms.music","mbid":"m"})"},
      {R"({"quomnature":"quoms.podcast","podcast_guid":"g"})",
       R"({"quomnature":"quoms.podcast","podcast_guid":"g"})"},
      {R"({"quomnature":"quoms.video","youtube_id":"y"})",
       R"({"quomnature":"quoms.video","youtube_id":"y"})"},
      {R"({"quomnature":"quoms.article","author":"a"})",
       R"({"quomnature":"quoms.article","author":"a"})"},
      {R"({"quomnature":"quoms.recipe","ingredients":[]})",
       R"({"quomnature":"quoms.recipe","ingredients":[]})"},
      {R"({"quomnature":"quoms.recipe","ingredients":["b","a","b"]})",
       R"({"quomnature":"quoms.recipe","ingredients":["b","a","b"]})"},
      {R"({"quomnature":"quoms.unknown","isbn_number":"x","k":[1]})",
       R"({"quomnature":"quoms.unknown"})"},
      {R"({"quomnature":"quoms.game"})", R"({"quomnature":"quoms.game"})"},
      {R"({"quomnature":"quoms.game","b":{"y":1,"x":2},"a":[]})",
       R"({"quomnature":"quoms.game","a":[],"b":{"x":2,"y":1}})"},
      {R"({"quomnature":null})", "missing field `quomnature`", false},
      {R"({})", "missing field `quomnature`", false},
      {R"({"quomnature":"quoms.movie","imdb_id":5})",
       "invalid type: integer `5`, expected a string", false},
      {R"({"quomnature":"quoms.recipe","ingredients":"salt"})",
       "invalid type: string \"salt\", expected a sequence", false},
      {R"({"quomnature":"quoms.recipe","ingredients":["salt",1]})",
       "invalid type: integer `1`, expected a string", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    auto n = deserialize_nature_field(std::string_view(c.input));
    if (c.ok) {
      ASSERT_TRUE(n.has_value()) << n.error().message();
      EXPECT_EQ(to_json_text(quom_nature_json(*n)), c.expected);
      EXPECT_EQ(*deserialize_nature_field(std::string_view(c.expected)), *n);
    } else {
      ASSERT_FALSE(n.has_value());
      EXPECT_EQ(n.error().message(), c.expected);
    }
  }
}

TEST(QuomNature, VideoTagBelongsToEachUnionSeparately) {
  auto nature = deserialize_nature_field(std::string_view(R"({"quomnature":"quoms.video"})"));
  ASSERT_TRUE(nature.has_value());
  EXPECT_TRUE(std::holds_alternative<QuomVideoNature>(nature->value));
  auto origin = deserialize_origin_field(
      std::string_view(R"({"quom_origin":"quoms.video","body":"v","url":"mxc://a/b"})"));
  ASSERT_TRUE(origin.has_value());
  EXPECT_TRUE(std::holds_alternative<VideoMessageEventContent>(origin->value));
}

TEST(QuomNote, NullIsNoNoteAndOtherValuesNeedATag) {
  auto none = deserialize_note_field(std::string_view(" null "));
  ASSERT_TRUE(none.has_value());
  EXPECT_FALSE(none->has_value());

  auto text =
      deserialize_note_field(std::string_view(R"({"notetype":"quoms.note.text","body":"b"})"));
  ASSERT_TRUE(text.has_value() && text->has_value());
  EXPECT_TRUE(std::holds_alternative<TextMessageEventContent>((*text)->value));

  auto custom = deserialize_note_field(
      std::string_view(R"({"notetype":"quoms.note.sketch","body":"b","strokes":[1,2]})"));
  ASSERT_TRUE(custom.has_value() && custom->has_value());
  EXPECT_EQ(to_json_text(quom_note_json(**custom)),
            R"({"notetype":"quoms.note.sketch","body":"b","strokes":[1,2]})");

  for (std::string bad : {"{}", "\"text\"", "[]", R"({"notetype":1,"body":"b"})"}) {
    auto r = deserialize_note_field(std::string_view(bad));
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().message(), "missing field `notetype`");
  }
}

TEST(QuomNote, WriterWritesNullForNoNote) {
  JsonValue::Object out;
  serialize_note_field(std::nullopt, "personalNote", out);
  EXPECT_EQ(to_json_text(JsonValue(out)), R"({"personalNote":null})");
  nlohmann::json value = nlohmann::json::object();
  serialize_note_field(std::nullopt, "note", value);
  EXPECT_EQ(value.dump(), R"({"note":null})");
}

TEST(QuomNote, CommandArgument) {
  using nlohmann::json;
  auto missing = deserialize_note_argument(json::object(), "update_quom_state", "updatedNote");
  ASSERT_TRUE(missing.has_value());
  EXPECT_FALSE(missing->has_value());
  EXPECT_FALSE(deserialize_note_argument(json::parse(R"({"updatedNote":null})"),
                                         "update_quom_state", "updatedNote")
                   ->has_value());
  EXPECT_FALSE(
      deserialize_note_argument(json::array(), "update_quom_state", "updatedNote")->has_value());
  auto note = deserialize_note_argument(
      json::parse(R"({"notes":{"notetype":"quoms.note.text","body":"x"}})"),
      "update_collections_for_quom", "notes");
  ASSERT_TRUE(note.has_value() && note->has_value());

  auto bad = deserialize_note_argument(json::parse(R"({"updatedNote":"text"})"),
                                       "update_quom_state", "updatedNote");
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().to_string(),
            "invalid args `updatedNote` for command `update_quom_state`: missing field `notetype`");
}

}  // namespace
}  // namespace quoms::events
