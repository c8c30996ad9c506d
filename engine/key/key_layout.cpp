#include "engine/key/key_layout.hpp"

#include "engine/key/value_key_codec.hpp"

namespace mervik::key {

void LayoutWriter::id(const val::RecordIdKey& v, KeyValueForm form) {
  if (!ok()) return;
  if (auto r = encode_key_record_id_key(v, form, writer_); !r) error_ = r.error();
}

void LayoutWriter::values(const std::vector<val::Value>& v, KeyValueForm form) {
  if (!ok()) return;
  for (const auto& item : v) {
    writer_.begin_element();
    if (auto r = encode_key_value(item, form, writer_); !r) {
      error_ = r.error();
      return;
    }
  }
  writer_.end_sequence();
}

void LayoutReader::id(val::RecordIdKey& v, KeyValueForm form) {
  if (!ok()) return;
  auto got = decode_key_record_id_key(reader_, form);
  if (!got) {
    error_ = got.error();
    return;
  }
  v = std::move(*got);
}

void LayoutReader::values(std::vector<val::Value>& v, KeyValueForm form) {
  if (!ok()) return;
  v.clear();
  for (;;) {
    auto more = reader_.next_element();
    if (!more) {
      error_ = more.error();
      return;
    }
    if (!*more) return;
    auto item = decode_key_value(reader_, form);
    if (!item) {
      error_ = item.error();
      return;
    }
    v.push_back(std::move(*item));
  }
}

}  // namespace mervik::key
