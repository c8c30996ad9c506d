// Every cluster and catalogue key kind decoded from arbitrary bytes; what decodes must encode,
// read back to an equal key, and encode to the same bytes again (the reader also takes a few
// non-canonical forms, such as an escape byte before an ordinary byte).

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/key/access_grant_keys.hpp"
#include "engine/key/database_keys.hpp"
#include "engine/key/id_generator.hpp"
#include "engine/key/namespace_keys.hpp"
#include "engine/key/root_keys.hpp"
#include "engine/key/table_keys.hpp"

namespace {

using namespace mervik::key;

template <class K>
void check(KeyView bytes) {
  auto key = K::decode_key(bytes);
  if (!key) return;
  auto again = key->encode_key();
  if (!again) std::abort();
  auto second = K::decode_key(*again);
  if (!second || !(*second == *key)) std::abort();
  auto third = second->encode_key();
  if (!third || *third != *again) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  KeyView bytes(data, size);
  check<RootNamedKey>(bytes);
  check<NodeKey>(bytes);
  check<RootBatchKey>(bytes);
  check<AsyncEventKey>(bytes);
  check<IndexCompactionKey>(bytes);
  check<ReclaimKey>(bytes);
  check<TaskLeaseKey>(bytes);
  check<DurableSessionKey>(bytes);
  check<StorageVersionKey>(bytes);
  check<NodeLiveQueryKey>(bytes);
  check<NamespaceNamedKey>(bytes);
  check<NamespaceBatchKey>(bytes);
  check<NamespaceNodeKey>(bytes);
  check<DatabaseNamedKey>(bytes);
  check<DatabaseTableKey>(bytes);
  check<ModelDefinitionKey>(bytes);
  check<SequenceKey>(bytes);
  check<SequenceBatchKey>(bytes);
  check<SequenceStateKey>(bytes);
  check<DatabaseBatchKey>(bytes);
  check<DatabaseNodeKey>(bytes);
  check<TableNamedKey>(bytes);
  check<ForeignTableKey>(bytes);
  check<TableLiveQueryKey>(bytes);
  check<TableIndexIdKey>(bytes);
  check<TableBatchKey>(bytes);
  check<TableNodeKey>(bytes);
  check<IndexBatchKey>(bytes);
  check<IndexNodeKey>(bytes);
  check<RootAccessGrantKey>(bytes);
  check<RootAccessGrantPrefixKey>(bytes);
  check<NamespaceAccessGrantKey>(bytes);
  check<NamespaceAccessGrantPrefixKey>(bytes);
  check<AccessGrantKey>(bytes);
  check<AccessGrantPrefixKey>(bytes);
  return 0;
}
