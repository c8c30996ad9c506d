#include <gtest/gtest.h>

#include "engine/revision/collection_walkers.hpp"
#include "engine/revision/record_reads.hpp"
#include "engine/revision/value_codec.hpp"
#include "engine/revision/value_wire.hpp"
#include "tests/engine/revision/hex.hpp"

namespace mervik::revision {
namespace {

using testing::hex;
using testing::to_hex;
using val::Value;

Value object_of(int n, bool nested = false) {
  val::Object o;
  for (int i = 0; i < n; ++i) {
    o.insert(val::Strand("f" + std::to_string(i)), Value::from_int(i));
  }
  if (nested) o.insert(val::Strand("inner"), object_of(n));
  return Value(std::move(o));
}

Buffer bytes_of(const Value& v) {
  return value_to_bytes(v).value();
}

OptimisedHeader header_of(const Buffer& bytes) {
  Reader r(bytes);
  return read_optimised_header(r).value();
}

// The body of a stored collection: what follows revision, tag and length.
ByteView body_of(const Buffer& value) {
  return ByteView(value).subspan(6);
}

std::string error_of(const RevisionError& e) {
  return e.to_string();
}

TEST(ValueWire, HeadersAndSkips) {
  struct Case {
    const char* bytes;
    const char* header_error;  // empty: reads
    const char* wire_skip_error;
  };
  const Case cases[] = {
      {"02 00", "", ""},
      {"02 22 01", "", ""},
      {"02 22", "An IO error occured: unexpected EOF while peeking borrowed bytes",
       "A deserialization error occured: skip_value_wire: fixed payload exceeds remaining bytes"},
      {"02 42",
       "A deserialization error occured: unknown variant tag for optimised enum at "
       "revision 2: variant_id=2 size_class=Varlen",
       "A deserialization error occured: skip_value_wire: truncated varlen length prefix"},
      {"02 43 01 00", "An IO error occured: failed to fill whole buffer",
       "A deserialization error occured: skip_value_wire: truncated varlen length prefix"},
      {"02 43 05 00 00 00 01", "An IO error occured: unexpected EOF while peeking borrowed bytes",
       "A deserialization error occured: skip_value_wire: varlen payload exceeds remaining bytes"},
      {"01 00", "",
       "A deserialization error occured: skip_value_wire: expected Value revision 2, got 1"},
      {"02 61", "Invalid optimised wire-format tag byte: 0x61 (reserved size class)",
       "Invalid optimised wire-format tag byte: 0x61 (reserved size class)"},
      {"05 00", "A deserialization error occured: Invalid revision `5` for type `Value`",
       "A deserialization error occured: skip_value_wire: expected Value revision 2, got 5"},
  };
  for (const auto& c : cases) {
    auto bytes = hex(c.bytes);
    Reader r1(bytes);
    auto h = read_optimised_header(r1);
    if (std::string(c.header_error).empty()) {
      EXPECT_TRUE(h) << c.bytes;
    } else {
      ASSERT_FALSE(h) << c.bytes;
      EXPECT_EQ(error_of(h.error()), c.header_error) << c.bytes;
    }
    Reader r2(bytes);
    auto s = skip_value_wire(r2);
    if (std::string(c.wire_skip_error).empty()) {
      EXPECT_TRUE(s) << c.bytes;
      EXPECT_TRUE(r2.empty()) << c.bytes;
    } else {
      ASSERT_FALSE(s) << c.bytes;
      EXPECT_EQ(error_of(s.error()), c.wire_skip_error) << c.bytes;
    }
  }
}

TEST(ValueWire, SkipValueCoversBothRevisions) {
  // Each is followed by a Null that must be read next.
  const char* values[] = {
      "01 03 01 00 02",
      "01 04 02 68 69",
      "01 08 01 02 01 03 01 00 02 01 00",
      "01 0A 01 01 01 61 01 00",
      "01 0B 01 06 01 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
      "01 0E 01 01 74 01 05 01 01 01 00 02 00",
      "01 11 01 00 00",
      "02 43 03 00 00 00 01 00 02",
      "02 48 07 00 00 00 02 02 00 00 00 00 00",
  };
  for (const char* v : values) {
    auto bytes = hex(std::string(v) + " 02 01");
    Reader r(bytes);
    ASSERT_TRUE(skip_value(r)) << v;
    EXPECT_EQ(to_hex(Buffer(r.rest().begin(), r.rest().end())), "02 01") << v;
  }
  auto closure = hex("01 12 00");
  Reader rc(closure);
  EXPECT_EQ(error_of(skip_value(rc).error()),
            "A user generated conversion error occured: Closures cannot be skipped on the wire");
  auto range = hex("01 11 02 00 00");
  Reader rr(range);
  EXPECT_EQ(error_of(skip_value(rr).error()),
            "A deserialization error occured: Invalid revision `2` for type `Range`");
}

TEST(CollectionWalkers, EnvelopeErrors) {
  struct Case {
    const char* body;
    const char* error;
  };
  const Case cases[] = {
      {"", "A deserialization error occured: rev2_optimised_payload_unchecked: empty wire"},
      {"02 01 00",
       "A deserialization error occured: rev2_optimised_payload_unchecked: truncated "
       "u32_le envelope length"},
      {"02 05 00 00 00 00",
       "A deserialization error occured: rev2_optimised_payload_unchecked: "
       "payload exceeds remaining bytes"},
      {"02 01 00 00 00 00", "Optimised varlen sub-reader length exceeds parent bytes"},
      {"02 02 00 00 00 00 FB", "Optimised varlen sub-reader length exceeds parent bytes"},
      {"02 02 00 00 00 00 FF", "Encountered invalid integer encoding."},
      {"02 0A 00 00 00 01 FD FF FF FF FF FF FF FF FF",
       "A deserialization error occured: indexed-map offset table size overflow"},
      {"02 03 00 00 00 01 05 00", "Optimised varlen sub-reader length exceeds parent bytes"},
  };
  for (const auto& c : cases) {
    auto body = hex(c.body);
    auto w = MapWalker::open(body);
    ASSERT_FALSE(w) << c.body;
    EXPECT_EQ(error_of(w.error()), c.error) << c.body;
  }
  auto seq = hex("02 0A 00 00 00 01 FD FF FF FF FF FF FF FF FF");
  EXPECT_EQ(error_of(SeqWalker::open(seq).error()),
            "A deserialization error occured: indexed-seq offset table size overflow");
}

TEST(CollectionWalkers, SeqOffsetsAreChecked) {
  // Indexed, 3 elements, offsets 0, 5, 5: not strictly ascending.
  auto same = hex("02 14 00 00 00 01 03 00 00 00 00 05 00 00 00 05 00 00 00 00 00 00 00 00 00");
  EXPECT_TRUE(SeqWalker::open(same).error().is<error::OptimisedOffsetsNonMonotonic>());
  // Offsets 0 and 99 with an element region of 20 bytes.
  Buffer far = hex("02 1E 00 00 00 01 02 00 00 00 00 63 00 00 00");
  far.resize(far.size() + 20, 0);
  auto e = SeqWalker::open(far).error();
  EXPECT_EQ(e, RevisionError(error::OptimisedOffsetOutOfRange{99, 20}));

  val::Array a;
  for (int i = 0; i < 9; ++i) a.push_back(Value::from_int(i * 1000));
  Buffer stored = bytes_of(Value(std::move(a)));
  auto w = SeqWalker::open(body_of(stored)).value();
  ASSERT_TRUE(w.indexed());
  auto fifth = w.element_bytes(5).value();
  EXPECT_TRUE(Value::eq(value_from_bytes(fifth).value(), Value::from_int(5000)));
  EXPECT_EQ(error_of(w.element_bytes(9).error()),
            "A deserialization error occured: index 9 out of range (9)");
  Buffer small = bytes_of(Value(val::Array{Value()}));
  EXPECT_EQ(error_of(SeqWalker::open(body_of(small)).value().element_bytes(0).error()),
            "A deserialization error occured: element_bytes called on non-indexed seq");
}

TEST(CollectionWalkers, FindInPlainAndIndexedMaps) {
  for (int n : {0, 1, 7, 8, 20}) {
    Buffer stored = bytes_of(object_of(n));
    auto w = MapWalker::open(body_of(stored)).value();
    EXPECT_EQ(w.indexed(), n >= 8);
    for (int i = 0; i < n; ++i) {
      PathName name("f" + std::to_string(i));
      auto found = w.find(name.text, name.encoded).value();
      ASSERT_TRUE(found) << n << " " << i;
      EXPECT_TRUE(Value::eq(value_from_bytes(*found).value(), Value::from_int(i)));
    }
    PathName missing("zz");
    EXPECT_FALSE(w.find(missing.text, missing.encoded).value());
  }
}

TEST(CollectionWalkers, DamagedIndexedPairs) {
  Buffer stored = bytes_of(object_of(8));
  // The first pair's key start pushed past K: the probe that reads it reports the bad end.
  Buffer bad = stored;
  const std::size_t table = 6 + 5 + 2;  // value header, envelope, flags and count
  bad[table + 8 * 4] = 0xFF;            // key start of entry 4 (the first probe) > its end
  auto w = MapWalker::open(body_of(bad)).value();
  PathName name("f3");
  auto e = w.find(name.text, name.encoded);
  ASSERT_FALSE(e);
  EXPECT_TRUE(e.error().is<error::OptimisedOffsetOutOfRange>());

  // A plain map whose third value is cut short: the scan reports it on reaching that entry.
  Buffer plain = bytes_of(object_of(7));
  plain[6 + 5 + 2 + 3 + 2 * 12 + 2] = 0x40;  // length of the third value's body
  auto pw = MapWalker::open(body_of(plain)).value();
  PathName first("f0");
  EXPECT_TRUE(pw.find(first.text, first.encoded).value());
  PathName last("f6");
  EXPECT_FALSE(pw.find(last.text, last.encoded));
}

TEST(RecordReads, BorrowRecordData) {
  // A revision-2 record: payload of two offsets (8 and 9), metadata absent (00), data value.
  Buffer data = bytes_of(Value::from_int(7));
  Buffer record = hex("02");
  put_u32_le(record, static_cast<std::uint32_t>(9 + data.size()));
  put_u32_le(record, 8);
  put_u32_le(record, 9);
  record.push_back(0);
  put_bytes(record, data);
  auto lent = borrow_record_data(record).value();
  EXPECT_EQ(lent.data(), record.data() + 14);
  EXPECT_EQ(Buffer(lent.begin(), lent.end()), data);

  auto rev1 = hex("01 01 03 01 00 0E 99");
  EXPECT_EQ(to_hex(Buffer(borrow_record_data(rev1)->begin(), borrow_record_data(rev1)->end())),
            "01 03 01 00 0E");

  struct Case {
    const char* bytes;
    const char* error;
  };
  const Case cases[] = {
      {"", "An IO error occured: failed to fill whole buffer"},
      {"03", "A deserialization error occured: Invalid revision `3` for type `Record`"},
      {"02 07 00 00 00 00 00 00 00 00 00 00",
       "A deserialization error occured: IndexedBorrowed offset table truncated"},
      {"02 08 00 00 00 08 00 00 00 09 00 00 00",
       "A deserialization error occured: IndexedBorrowed field offsets out of range"},
      {"02 09 00 00 00 08 00", "An IO error occured: unexpected EOF while peeking borrowed bytes"},
  };
  for (const auto& c : cases) {
    auto bytes = hex(c.bytes);
    auto r = borrow_record_data(bytes);
    ASSERT_FALSE(r) << c.bytes;
    EXPECT_EQ(error_of(r.error()), c.error) << c.bytes;
  }
}

TEST(RecordReads, PathWalks) {
  val::Object o;
  o.insert(val::Strand("name"), Value::from_string("x"));
  o.insert(val::Strand("inner"), object_of(9));
  Buffer stored = bytes_of(Value(std::move(o)));
  OptimisedHeader h = header_of(stored);

  std::vector<PathName> path{PathName("inner"), PathName("f4")};
  auto w = walk_object_path(h, path);
  ASSERT_EQ(w.status, WalkStatus::Found);
  EXPECT_TRUE(Value::eq(*w.result, Value::from_int(4)));

  std::vector<PathName> through_string{PathName("name"), PathName("a")};
  EXPECT_EQ(walk_object_path(h, through_string).status, WalkStatus::NotWalkable);
  std::vector<PathName> missing{PathName("nope")};
  EXPECT_EQ(walk_object_path(h, missing).status, WalkStatus::Absent);
  EXPECT_EQ(walk_object_path(h, {}).status, WalkStatus::NotWalkable);

  // The same object stored at revision 1 is rebuilt in memory and walked alike.
  auto rev1 = hex("01 0A 01 01 01 61 01 0A 01 01 01 62 01 03 01 00 06");
  std::vector<PathName> ab{PathName("a"), PathName("b")};
  auto w1 = walk_object_path(header_of(rev1), ab);
  ASSERT_EQ(w1.status, WalkStatus::Found);
  EXPECT_TRUE(Value::eq(*w1.result, Value::from_int(3)));

  auto t =
      test_condition_at_path(h, path, Condition::make(ConditionOp::MoreThan, Value::from_int(3)));
  EXPECT_EQ(t.status, WalkStatus::Found);
  EXPECT_EQ(*t.result, Tri::True);
  auto s = test_in_set_at_path(h, path, LiteralSet::make({Value::from_int(1), Value::from_int(4)}));
  EXPECT_EQ(*s.result, Membership::Match);
}

TEST(RecordReads, ExtractFields) {
  auto fields_of = [](std::vector<std::pair<std::string, std::vector<Condition>>> wanted) {
    std::vector<RequestedField> out;
    for (auto& [name, conds] : wanted)
      out.push_back(RequestedField{PathName(name), std::move(conds)});
    std::sort(out.begin(), out.end(),
              [](const auto& a, const auto& b) { return a.name.text < b.name.text; });
    return out;
  };
  for (int n : {3, 12}) {
    Buffer stored = bytes_of(object_of(n));
    OptimisedHeader h = header_of(stored);
    // A field the object lacks is tested as None.
    EXPECT_EQ(
        extract_fields(h, fields_of({{"gone", {Condition::make(ConditionOp::Equal, Value())}}})),
        Extracted::True);
    // Two fields searched one by one (4 x 2 < 12), three by a pass (4 x 3 >= 12).
    auto two = fields_of({{"f1", {Condition::make(ConditionOp::Equal, Value::from_int(1))}},
                          {"f2", {Condition::make(ConditionOp::LessThan, Value::from_int(2))}}});
    EXPECT_EQ(extract_fields(h, two), Extracted::False);
    auto three =
        fields_of({{"f0", {Condition::make(ConditionOp::MoreThanEqual, Value::from_int(0))}},
                   {"f1", {Condition::make(ConditionOp::NotEqual, Value::from_int(5))}},
                   {"f2", {Condition::make(ConditionOp::ExactEqual, Value::from_int(2))}}});
    EXPECT_EQ(extract_fields(h, three), Extracted::True);
    auto loose = fields_of({{"f1", {Condition::make(ConditionOp::Equal, Value::from_float(1.0))}}});
    EXPECT_EQ(extract_fields(h, loose), Extracted::Undecided);
  }
  Buffer text = bytes_of(Value::from_string("x"));
  EXPECT_EQ(extract_fields(header_of(text), {}), Extracted::NotApplicable);
}

TEST(RecordReads, ArrayTests) {
  val::Array a{Value::from_int(1), Value::from_string("b"), Value::from_int(3), Value()};
  Buffer stored = bytes_of(Value(a));
  OptimisedHeader h = header_of(stored);
  EXPECT_EQ(array_length_test(h, ConditionOp::MoreThan, 3), Tri::True);
  EXPECT_EQ(array_length_test(h, ConditionOp::Equal, 3), Tri::False);
  EXPECT_EQ(array_length_test(h, ConditionOp::Contain, 3), Tri::Undecided);

  LiteralSet none = LiteralSet::make({});
  EXPECT_EQ(array_elements_test(h, ArrayMode::Any, none), Tri::False);
  EXPECT_EQ(array_elements_test(h, ArrayMode::None, none), Tri::True);
  EXPECT_EQ(array_elements_test(h, ArrayMode::All, none), Tri::True);

  LiteralSet some = LiteralSet::make({Value::from_int(3), Value::from_string("b")});
  EXPECT_EQ(array_elements_test(h, ArrayMode::Any, some), Tri::True);
  EXPECT_EQ(array_elements_test(h, ArrayMode::None, some), Tri::False);
  EXPECT_EQ(array_elements_test(h, ArrayMode::All, some), Tri::True);
  LiteralSet other = LiteralSet::make({Value::from_int(9)});
  EXPECT_EQ(array_elements_test(h, ArrayMode::All, other), Tri::False);

  Buffer text = bytes_of(Value::from_string("x"));
  EXPECT_EQ(array_length_test(header_of(text), ConditionOp::Equal, 1), Tri::Undecided);
}

}  // namespace
}  // namespace mervik::revision
