#include "engine/exec/field_walk.hpp"

#include <memory>
#include <optional>
#include <vector>

#include "engine/revision/collection_walkers.hpp"
#include "engine/revision/value_codec.hpp"

namespace mervik::exec {

namespace {

using revision::ByteView;
using revision::OptimisedHeader;

enum class Reached : std::uint8_t { Found, Absent, Undecidable };

// Follows `path` to the bytes of its last value and hands them to `at_end` while every buffer
// they may point into is still alive.
template <class AtEnd>
auto walk(const OptimisedHeader& start, SegmentPath path, AtEnd&& at_end,
          decltype(at_end(ByteView{})) absent, decltype(at_end(ByteView{})) undecidable) {
  const std::size_t n = path.size();
  if (n == 0) return undecidable;
  // Re-encoded bodies and owned headers met on the way; empty for a walk over revision-2 bytes.
  std::vector<std::shared_ptr<const revision::Buffer>> keep;
  const OptimisedHeader* current = &start;
  OptimisedHeader next;
  for (std::size_t i = 0; i < n; ++i) {
    if (current->variant != static_cast<std::uint32_t>(revision::ValueId::Object)) {
      return undecidable;
    }
    auto body = revision::object_payload(*current);
    if (!body) return undecidable;
    if (body->owned) keep.push_back(body->owned);
    auto map = revision::MapWalker::open(body->bytes);
    if (!map) return undecidable;
    const PathSegment& segment = path[i];
    auto found = map->find(segment.utf8().view(), segment.wire());
    if (!found) return undecidable;
    if (!*found) return absent;
    if (i + 1 == n) return at_end(**found);
    revision::Reader in(**found);
    auto header = revision::read_optimised_header(in);
    if (!header) return undecidable;
    if (current->owned) keep.push_back(current->owned);
    next = std::move(*header);
    current = &next;
  }
  return undecidable;  // not reached: the last segment returns above
}

WalkOutcome from_terminal(TerminalOutcome t) {
  return static_cast<WalkOutcome>(static_cast<std::uint8_t>(t));
}

}  // namespace

WalkOutcome walk_compare(const OptimisedHeader& start, SegmentPath path, const CompareLeaf& leaf) {
  return walk(
      start, path, [&](ByteView bytes) { return from_terminal(compare_terminal(leaf, bytes)); },
      WalkOutcome::Absent, WalkOutcome::Undecidable);
}

WalkOutcome walk_membership(const OptimisedHeader& start, SegmentPath path,
                            const MembershipLeaf& leaf) {
  return walk(
      start, path, [&](ByteView bytes) { return from_terminal(membership_terminal(leaf, bytes)); },
      WalkOutcome::Absent, WalkOutcome::Undecidable);
}

EvaluateOutcome walk_evaluate(const OptimisedHeader& start, SegmentPath path,
                              EvaluatePredicate predicate, const void* context) {
  return walk(
      start, path,
      [&](ByteView bytes) {
        const TerminalEvaluation t = evaluate_terminal(context, predicate, bytes);
        if (t.failed) return EvaluateOutcome{EvaluateStatus::ReaderFailed, 0};
        return EvaluateOutcome{EvaluateStatus::Answered, t.answer};
      },
      EvaluateOutcome{EvaluateStatus::Absent, 0}, EvaluateOutcome{EvaluateStatus::Undecidable, 0});
}

}  // namespace mervik::exec
