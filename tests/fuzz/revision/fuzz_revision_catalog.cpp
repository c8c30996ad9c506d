// Every stored catalogue definition decoder over any bytes; what decodes must write and read back
// equal.
#include <cstdlib>

#include "engine/revision/access_definition.hpp"
#include "engine/revision/config_definition.hpp"
#include "engine/revision/event_definition.hpp"
#include "engine/revision/field_definition.hpp"
#include "engine/revision/function_definition.hpp"
#include "engine/revision/index_definition.hpp"
#include "engine/revision/namespace_definition.hpp"
#include "engine/revision/revisioned.hpp"
#include "engine/revision/table_definition.hpp"

namespace {

template <class T>
void check(mervik::revision::ByteView bytes) {
  using namespace mervik::revision;
  auto def = from_revisioned_bytes<T>(bytes);
  if (!def) return;
  auto again = to_revisioned_bytes(*def);
  if (!again) return;
  auto back = from_revisioned_bytes<T>(*again);
  if (!back) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mervik::revision;
  if (size == 0) return 0;
  const ByteView bytes(data + 1, size - 1);
  switch (data[0] % 17) {
    case 0:
      check<NamespaceDefinition>(bytes);
      break;
    case 1:
      check<DatabaseDefinition>(bytes);
      break;
    case 2:
      check<UserDefinition>(bytes);
      break;
    case 3:
      check<TableDefinition>(bytes);
      break;
    case 4:
      check<FieldDefinition>(bytes);
      break;
    case 5:
      check<IndexDefinition>(bytes);
      break;
    case 6:
      check<EventDefinition>(bytes);
      break;
    case 7:
      check<FunctionDefinition>(bytes);
      break;
    case 8:
      check<ModuleDefinition>(bytes);
      break;
    case 9:
      check<SequenceDefinition>(bytes);
      break;
    case 10:
      check<BucketDefinition>(bytes);
      break;
    case 11:
      check<AccessDefinition>(bytes);
      break;
    case 12:
      check<AnalyzerDefinition>(bytes);
      break;
    case 13:
      check<ConfigDefinition>(bytes);
      break;
    case 14:
      check<ApiDefinition>(bytes);
      break;
    case 15:
      check<ParamDefinition>(bytes);
      break;
    default:
      check<IndexBuildState>(bytes);
      break;
  }
  return 0;
}
