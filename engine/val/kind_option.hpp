#pragma once
// The optional form of a kind: the union of none and the kind, normalised: nested unions
// flattened in order, later duplicates (structural equality) dropped, none always first, and a
// single remaining member left alone. string gives none | string; none gives none;
// string | none gives none | string; any gives none | any.

#include "engine/val/kind.hpp"

namespace mervik::val {

Kind option_of(Kind kind);

}  // namespace mervik::val
