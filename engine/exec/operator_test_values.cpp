#include "engine/exec/operator_test_values.hpp"

namespace mervik::exec {

namespace {

using Kind = BinaryOperator::Kind;
using val::Ordering;
using val::Value;

TestOutcome outcome(bool b) {
  return b ? TestOutcome::True : TestOutcome::False;
}

bool regex_matches(const Value& maybe_regex, const Value& maybe_text) {
  const auto* re = maybe_regex.get_if<val::Regex>();
  const auto* text = maybe_text.get_if<val::Strand>();
  return re && text && re->is_match(text->view());
}

// Only the top level relaxes: elements of collections compare strictly.
bool equal_operator(const Value& l, const Value& r) {
  if (l.is_string() && r.index() == Value::Index::Regex) return regex_matches(r, l);
  if (r.is_string() && l.index() == Value::Index::Regex) return regex_matches(l, r);
  return Value::eq(l, r);
}

}  // namespace

TestOutcome test_values(const BinaryOperator& op, const val::Value& literal, bool swapped,
                        const val::Value& field, const ContainmentTests* containment) {
  const Value& l = swapped ? literal : field;
  const Value& r = swapped ? field : literal;
  switch (op.kind()) {
    case Kind::Equal:
      return outcome(equal_operator(l, r));
    case Kind::ExactEqual:
      return outcome(Value::eq(l, r));
    case Kind::NotEqual:
      return outcome(!equal_operator(l, r));
    case Kind::LessThan:
      return outcome(Value::cmp(l, r) == Ordering::Less);
    case Kind::LessThanEqual: {
      const Ordering o = Value::cmp(l, r);
      return outcome(o == Ordering::Less || o == Ordering::Equal);
    }
    case Kind::MoreThan:
      return outcome(Value::cmp(l, r) == Ordering::Greater);
    case Kind::MoreThanEqual: {
      const Ordering o = Value::cmp(l, r);
      return outcome(o == Ordering::Greater || o == Ordering::Equal);
    }
    default:
      break;
  }
  if (!containment) return TestOutcome::NotApplicable;
  const ContainmentTests& c = *containment;
  switch (op.kind()) {
    case Kind::Contain:
      return outcome(c.contains(l, r));
    case Kind::NotContain:
      return outcome(!c.contains(l, r));
    case Kind::ContainAll:
      return outcome(c.contains_all(l, r));
    case Kind::ContainAny:
      return outcome(c.contains_any(l, r));
    case Kind::ContainNone:
      return outcome(!c.contains_any(l, r));
    case Kind::Inside:
      return outcome(c.contains(r, l));
    case Kind::NotInside:
      return outcome(!c.contains(r, l));
    case Kind::AllInside:
      return outcome(c.contains_all(r, l));
    case Kind::AnyInside:
      return outcome(c.contains_any(r, l));
    case Kind::NoneInside:
      return outcome(!c.contains_any(r, l));
    default:
      return TestOutcome::NotApplicable;
  }
}

}  // namespace mervik::exec
