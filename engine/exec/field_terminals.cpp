#include "engine/exec/field_terminals.hpp"

#include <algorithm>
#include <optional>
#include <string_view>

#include "engine/revision/primitives.hpp"
#include "engine/revision/value_codec.hpp"

namespace mervik::exec {

namespace {

using Kind = BinaryOperator::Kind;
using revision::ByteView;
using revision::OptimisedHeader;
using revision::ValueId;
using val::Value;

TerminalOutcome outcome(bool b) {
  return b ? TerminalOutcome::True : TerminalOutcome::False;
}

TerminalOutcome from_test(TestOutcome t) {
  return static_cast<TerminalOutcome>(static_cast<std::uint8_t>(t));
}

std::optional<OptimisedHeader> header_of(ByteView bytes) {
  revision::Reader in(bytes);
  auto h = revision::read_optimised_header(in);
  if (!h) return std::nullopt;
  return std::move(*h);
}

bool is_rev2(const OptimisedHeader& h, ValueId id) {
  return h.form == OptimisedHeader::Form::Rev2 && h.variant == static_cast<std::uint32_t>(id);
}

std::optional<std::string_view> stored_text(const OptimisedHeader& h) {
  if (!is_rev2(h, ValueId::String)) return std::nullopt;
  revision::Reader body(h.body);
  auto text = revision::read_text_view(body);
  if (!text) return std::nullopt;
  return *text;
}

std::optional<val::Number> stored_number(const OptimisedHeader& h) {
  if (!is_rev2(h, ValueId::Number)) return std::nullopt;
  revision::Reader body(h.body);
  auto n = revision::read_number_value(body);
  if (!n) return std::nullopt;
  return *n;
}

// The answer of an equality or ordering operator from the order of the two operands (left
// first); nothing for the other operators.
std::optional<TerminalOutcome> by_order(Kind op, std::weak_ordering o) {
  switch (op) {
    case Kind::Equal:
    case Kind::ExactEqual:
      return outcome(o == 0);
    case Kind::NotEqual:
      return outcome(o != 0);
    case Kind::LessThan:
      return outcome(o < 0);
    case Kind::LessThanEqual:
      return outcome(o <= 0);
    case Kind::MoreThan:
      return outcome(o > 0);
    case Kind::MoreThanEqual:
      return outcome(o >= 0);
    default:
      return std::nullopt;
  }
}

// Kinds whose identical stored forms are equal values under every equality and order (unlike
// geometries, whose NaN coordinates equal nothing, and collections that may hold them).
bool identity_is_equality(std::uint32_t variant) {
  switch (static_cast<ValueId>(variant)) {
    case ValueId::None:
    case ValueId::Null:
    case ValueId::Bool:
    case ValueId::Number:
    case ValueId::String:
    case ValueId::Duration:
    case ValueId::Datetime:
    case ValueId::Uuid:
    case ValueId::Bytes:
      return true;
    default:
      return false;
  }
}

bool same_bytes(ByteView a, const revision::Buffer& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

std::optional<TerminalOutcome> compare_on_bytes(const CompareLeaf& leaf, ByteView bytes) {
  const auto h = header_of(bytes);
  if (!h) return std::nullopt;
  const Kind op = leaf.op.kind();
  if (leaf.literal.is_string()) {
    if (const auto text = stored_text(*h)) {
      const std::string_view lit = leaf.literal.get_if<val::Strand>()->view();
      const auto o = leaf.swapped ? (lit <=> *text) : (*text <=> lit);
      return by_order(op, o);
    }
  }
  if (leaf.literal.is_number()) {
    if (const auto n = stored_number(*h)) {
      const val::Number& lit = *leaf.literal.get_if<val::Number>();
      const auto o = leaf.swapped ? val::Number::cmp(lit, *n) : val::Number::cmp(*n, lit);
      return by_order(op, o);
    }
  }
  if (leaf.encoded && h->form == OptimisedHeader::Form::Rev2 && identity_is_equality(h->variant) &&
      same_bytes(bytes, *leaf.encoded)) {
    return by_order(op, std::weak_ordering::equivalent);
  }
  return std::nullopt;
}

}  // namespace

EncodedLiteral encoded_literal(const val::Value& value) {
  auto bytes = revision::value_to_bytes(value);
  if (!bytes) return nullptr;
  return std::make_shared<const revision::Buffer>(std::move(*bytes));
}

TerminalOutcome compare_terminal(const CompareLeaf& leaf, revision::ByteView bytes) {
  if (const auto fast = compare_on_bytes(leaf, bytes)) return *fast;
  auto value = revision::value_from_bytes(bytes);
  if (!value) return TerminalOutcome::DecodeFailed;
  return from_test(test_values(leaf.op, leaf.literal, leaf.swapped, *value, leaf.containment));
}

LiteralSet::LiteralSet(std::vector<val::Value> values) : values_(std::move(values)) {
  for (std::size_t i = 0; i < values_.size(); ++i) {
    const Value& v = values_[i];
    if (const auto* s = v.get_if<val::Strand>()) {
      texts_.emplace(s->view());
    } else if (const auto* n = v.get_if<val::Number>()) {
      numbers_.insert(*n);
    } else {
      if (v.index() == Value::Index::Regex) has_regex_ = true;
      others_.push_back(i);
    }
  }
}

TerminalOutcome LiteralSet::contains_value(const val::Value& value) const {
  if (const auto* s = value.get_if<val::Strand>()) {
    if (texts_.contains(s->view())) return TerminalOutcome::True;
    return has_regex_ ? TerminalOutcome::NotApplicable : TerminalOutcome::False;
  }
  if (const auto* n = value.get_if<val::Number>()) return outcome(numbers_.contains(*n));
  for (const std::size_t i : others_) {
    if (Value::eq(values_[i], value)) return TerminalOutcome::True;
  }
  return TerminalOutcome::False;
}

TerminalOutcome LiteralSet::contains_stored(revision::ByteView bytes) const {
  if (const auto h = header_of(bytes)) {
    if (const auto text = stored_text(*h)) {
      if (texts_.contains(*text)) return TerminalOutcome::True;
      return has_regex_ ? TerminalOutcome::NotApplicable : TerminalOutcome::False;
    }
    if (const auto n = stored_number(*h)) return outcome(numbers_.contains(*n));
  }
  auto value = revision::value_from_bytes(bytes);
  if (!value) return TerminalOutcome::DecodeFailed;
  return contains_value(*value);
}

TerminalOutcome membership_terminal(const MembershipLeaf& leaf, revision::ByteView bytes) {
  const Kind op = leaf.op.kind();
  if (op != Kind::Inside && op != Kind::NotInside) return TerminalOutcome::NotApplicable;
  const TerminalOutcome found = leaf.set.contains_stored(bytes);
  if (op == Kind::NotInside &&
      (found == TerminalOutcome::True || found == TerminalOutcome::False)) {
    return outcome(found == TerminalOutcome::False);
  }
  return found;
}

TerminalEvaluation evaluate_terminal(const void* context, EvaluatePredicate predicate,
                                     revision::ByteView bytes) {
  const auto h = header_of(bytes);
  if (!h) return {.failed = true, .answer = 0};
  return {.failed = false, .answer = predicate(context, *h)};
}

}  // namespace mervik::exec
