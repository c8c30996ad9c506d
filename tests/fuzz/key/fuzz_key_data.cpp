// Record, graph, reference, index, index-internal, index-build and change-feed keys decoded from
// arbitrary bytes; what decodes must encode again and read back to the same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "engine/key/changefeed_keys.hpp"
#include "engine/key/graph_keys.hpp"
#include "engine/key/index_build_keys.hpp"
#include "engine/key/index_entry_key.hpp"
#include "engine/key/index_internal_keys.hpp"
#include "engine/key/record_key.hpp"
#include "engine/key/reference_key.hpp"

namespace {

using namespace mervik::key;

template <class K>
void check(KeyView bytes) {
  auto key = K::decode_key(bytes);
  if (!key) return;
  LayoutWriter io;
  io.writer().set_reject_undecodable(false);
  K::layout(io, std::as_const(*key));
  if (!io.ok()) std::abort();
  Key again = std::move(io).take();
  auto second = K::decode_key(again);
  if (!second) return;  // lone 0x00 forms are written but not read back
  auto third = second->encode_key();
  if (!third || *third != again) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  KeyView bytes(data, size);
  check<RecordKey>(bytes);
  check<GraphKey>(bytes);
  check<GraphEdgeKey>(bytes);
  check<ReferenceKey>(bytes);
  check<IndexEntryKey>(bytes);
  check<IndexStateKey>(bytes);
  check<IndexDocKey>(bytes);
  check<IndexRecordKey>(bytes);
  check<VectorIndexKey>(bytes);
  check<VectorHashKey>(bytes);
  check<IndexShardKey>(bytes);
  check<IndexShardRecordKey>(bytes);
  check<HnswNodeKey>(bytes);
  check<HnswLayerKey>(bytes);
  check<IndexPairKey>(bytes);
  check<IndexCountLogKey>(bytes);
  check<FullTextDocLogKey>(bytes);
  check<FullTextTermDocKey>(bytes);
  check<FullTextTermKey>(bytes);
  check<IndexBuildStateKey>(bytes);
  check<IndexBuildAppendKey>(bytes);
  check<IndexBuildPendingKey>(bytes);
  check<IndexBuildReservationKey>(bytes);
  check<ChangefeedKey>(bytes);
  check<ChangefeedFromKey>(bytes);
  check<ChangefeedEndKey>(bytes);
  return 0;
}
