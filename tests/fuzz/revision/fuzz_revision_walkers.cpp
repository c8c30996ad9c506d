// Map and sequence walkers over any collection body.
#include <string>

#include "engine/revision/collection_walkers.hpp"
#include "engine/revision/primitives.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mervik::revision;
  const ByteView body(data, size);
  if (auto map = MapWalker::open(body)) {
    for (std::string name : {"", "a", "id", "name", "zz"}) {
      Buffer key;
      write_text(key, name);
      (void)map->find(name, key);
    }
  }
  if (auto seq = SeqWalker::open(body)) {
    for (std::uint64_t i = 0; i < seq->count() && i < 64; ++i) (void)seq->element_bytes(i);
  }
  return 0;
}
