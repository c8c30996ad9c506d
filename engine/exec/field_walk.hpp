#pragma once
// Walks of a field path into a stored value (a record's data value), reading only the bytes on
// the path: at each object the next segment's key is looked up (a binary search over the key
// index of an indexed object, a scan of a plain one), and the terminal is applied to the bytes of
// the value at the end. A revision-1 object is re-encoded once into an owned buffer that lives
// for the walk.
//
// Nothing here reports an error: an empty path, a value on the path that is not an object, and
// every malformed byte end in Undecidable (the caller then decodes the record), a missing key in
// Absent.
//
// The headers and bytes handed in must outlive the call. The path is not bounded here: the
// caller refuses paths longer than its limit before walking.

#include <cstdint>
#include <span>

#include "engine/exec/field_terminals.hpp"
#include "engine/exec/path_segment.hpp"
#include "engine/revision/value_wire.hpp"

namespace mervik::exec {

// A path in two pieces read as one sequence: the segments pushed by enclosing navigation
// (outermost first), then the leaf's own segments.
struct SegmentPath {
  std::span<const PathSegment* const> prefix;
  std::span<const PathSegment> leaf;

  std::size_t size() const noexcept { return prefix.size() + leaf.size(); }
  const PathSegment& operator[](std::size_t i) const noexcept {
    return i < prefix.size() ? *prefix[i] : leaf[i - prefix.size()];
  }
};

// The terminal's outcome (False, True, NotApplicable, DecodeFailed), or Absent / Undecidable.
enum class WalkOutcome : std::uint8_t {
  False = 0,
  True = 1,
  NotApplicable = 2,
  Absent = 3,
  Undecidable = 4,
  DecodeFailed = 255,
};

WalkOutcome walk_compare(const revision::OptimisedHeader& start, SegmentPath path,
                         const CompareLeaf& leaf);
WalkOutcome walk_membership(const revision::OptimisedHeader& start, SegmentPath path,
                            const MembershipLeaf& leaf);

enum class EvaluateStatus : std::uint8_t {
  Answered = 0,      // `answer` is the predicate's
  ReaderFailed = 1,  // the value found does not open
  Absent = 2,
  Undecidable = 3,
};
struct EvaluateOutcome {
  EvaluateStatus status = EvaluateStatus::Undecidable;
  std::uint8_t answer = 0;
};

EvaluateOutcome walk_evaluate(const revision::OptimisedHeader& start, SegmentPath path,
                              EvaluatePredicate predicate, const void* context);

}  // namespace mervik::exec
