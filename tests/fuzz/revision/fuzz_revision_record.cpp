// Partial reads of any record bytes: outcomes only, never a crash.
#include <vector>

#include "engine/revision/record_reads.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mervik::revision;
  const ByteView record(data, size);
  (void)borrow_record_data(record);
  static const std::vector<PathName> path{PathName("a"), PathName("b")};
  (void)walk_record_path(record, path, 8);
  Reader in(record);
  auto header = read_optimised_header(in);
  if (!header) return 0;
  static const std::vector<RequestedField> fields{
      RequestedField{PathName("a"),
                     {Condition::make(ConditionOp::Equal, mervik::val::Value::from_int(1))}},
      RequestedField{PathName("b"),
                     {Condition::make(ConditionOp::LessThan, mervik::val::Value::from_int(3))}},
  };
  (void)extract_fields(*header, fields);
  static const LiteralSet set = LiteralSet::make({mervik::val::Value::from_int(1)});
  (void)array_elements_test(*header, ArrayMode::All, set);
  (void)array_length_test(*header, ConditionOp::MoreThan, 2);
  return 0;
}
