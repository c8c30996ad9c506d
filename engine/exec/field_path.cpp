#include "engine/exec/field_path.hpp"

namespace mervik::exec {

FieldPath record_id_field_path() {
  return FieldPath{FieldPathPart::field(val::Strand::from_static("id"))};
}

}  // namespace mervik::exec
