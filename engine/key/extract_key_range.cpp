#include "engine/key/extract_key_range.hpp"

#include <algorithm>
#include <vector>

#include "engine/key/value_key_codec.hpp"

namespace mervik::key {

namespace {

struct Candidate {
  Key bytes;
  bool flag;  // upper list: inclusive; lower list: true for MoreThan
  const RangeCondition* condition;
};

// Descending by (bytes, flag), true above false.
bool descending(const Candidate& a, const Candidate& b) {
  if (a.bytes != b.bytes) return a.bytes > b.bytes;
  return a.flag && !b.flag;
}

}  // namespace

std::expected<ExtractedRange, KeyError> extract_key_range(
    std::span<const RangeCondition> conditions) {
  std::vector<Candidate> lower;
  std::vector<Candidate> upper;
  for (const auto& c : conditions) {
    KeyWriter out;
    // Only compared, never decoded.
    out.set_reject_undecodable(false);
    if (!encode_key_value(*c.operand, KeyValueForm::Exact, out)) {
      return std::unexpected(KeyError::unencodable());
    }
    if (!c.op) {
      return std::unexpected(
          KeyError::unreachable("Invalid operator for range extraction " + c.op_text));
    }
    Key bytes = std::move(out).take();
    switch (*c.op) {
      case RangeOperator::LessThan:
        upper.push_back({std::move(bytes), false, &c});
        break;
      case RangeOperator::LessThanEqual:
        upper.push_back({std::move(bytes), true, &c});
        break;
      case RangeOperator::MoreThan:
        lower.push_back({std::move(bytes), true, &c});
        break;
      case RangeOperator::MoreThanEqual:
        lower.push_back({std::move(bytes), false, &c});
        break;
    }
  }
  std::stable_sort(lower.begin(), lower.end(), descending);
  std::stable_sort(upper.begin(), upper.end(), descending);
  ExtractedRange range;
  if (!lower.empty()) range.lower = KeyBound{lower.front().condition->operand, !lower.front().flag};
  if (!upper.empty()) range.upper = KeyBound{upper.back().condition->operand, upper.back().flag};
  return range;
}

}  // namespace mervik::key
