#pragma once
// Partial reads of stored arrays, sets and objects at revision 2.
//
// A collection body is 02, the payload length P (4 bytes little-endian) and P payload bytes:
// flags (bit 0: indexed), the count N (variable-length), then
//   arrays and sets, plain:   the N elements;
//   arrays and sets, indexed: N 4-byte start offsets into the element region, then the region;
//   objects, plain:           N entries, each the key (length-prefixed text) then its value;
//   objects, indexed:         N + 1 pairs of 4-byte (key start, value start), the last holding
//                             the key-region and value-region lengths K and V, then the keys,
//                             then the values.
// Collections of 8 or more entries are written indexed. Elements and values are whole stored
// values; keys are compared as encoded (length prefix included), unsigned bytes, prefix first.
//
// The walkers borrow the body; every table entry is checked against its region before use, so
// that a damaged body gives an error, never a read outside it.

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/revision/reader.hpp"
#include "engine/revision/revision_error.hpp"

namespace mervik::revision {

// The payload of a collection body; the leading revision byte is not examined.
Result<ByteView> rev2_optimised_payload_unchecked(ByteView body);

// Byte order of encoded keys and elements.
int compare_encoded(ByteView a, ByteView b);

class MapWalker {
 public:
  static Result<MapWalker> open(ByteView body);

  bool indexed() const { return indexed_; }
  std::uint64_t count() const { return count_; }

  // The bytes of the value stored under the field, absent when there is none. `encoded_key` is
  // the name's text form (length prefix and UTF-8).
  Result<std::optional<ByteView>> find(std::string_view name, ByteView encoded_key) const;

  // Indexed maps: the key and value ranges of entry i (i < count), unchecked.
  struct EntryRanges {
    std::uint32_t key_start, key_end, value_start, value_end;
  };
  EntryRanges entry_ranges(std::uint64_t i) const;
  ByteView key_region() const { return keys_; }
  ByteView value_region() const { return values_; }
  // Plain maps: the entries.
  ByteView entries() const { return entries_; }

 private:
  bool indexed_ = false;
  std::uint64_t count_ = 0;
  ByteView entries_;  // plain
  ByteView table_;    // indexed: N + 1 pairs
  ByteView keys_;     // indexed: K bytes
  ByteView values_;   // indexed: V bytes
};

class SeqWalker {
 public:
  static Result<SeqWalker> open(ByteView body);

  bool indexed() const { return indexed_; }
  std::uint64_t count() const { return count_; }

  // Element i of an indexed sequence.
  Result<ByteView> element_bytes(std::uint64_t i) const;
  // The element region (plain: the elements one after another, stepped over with
  // `skip_value_wire`).
  ByteView elements() const { return elements_; }

 private:
  bool indexed_ = false;
  std::uint64_t count_ = 0;
  ByteView offsets_;   // indexed: 4 x N bytes
  ByteView elements_;  // the element region, R bytes when indexed
};

}  // namespace mervik::revision
