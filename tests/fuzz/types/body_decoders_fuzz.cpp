// Feeds arbitrary bytes to the request body decoders. A FlatBuffers body that decodes must encode
// again, read back, and encode to the same bytes; every decoded value must render as text and
// JSON and go through every response strategy without fault.
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "engine/types/flatbuffers_decoder.hpp"
#include "engine/types/flatbuffers_encoder.hpp"
#include "engine/types/public_value_json.hpp"
#include "engine/types/public_value_sql.hpp"
#include "engine/types/request_body.hpp"
#include "engine/types/response_body.hpp"
#include "engine/val/utf8.hpp"

using namespace mervik::types;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> input(data, data + size);

  PublicValue body{Bytes(input)};
  if (decode_flatbuffers_body(std::nullopt, body, false)) {
    const auto first = encode_flatbuffers_buffer(body);
    if (!first) std::abort();
    const auto again = read_flatbuffers_value(*first);
    if (!again) std::abort();
    const auto second = encode_flatbuffers_buffer(*again);
    if (!second || *second != *first) std::abort();

    static_cast<void>(sql_text(body));
    static_cast<void>(encode_json_bytes(body));
    for (int s = 0; s <= static_cast<int>(BodyStrategy::Native); ++s) {
      PublicValue copy = body;
      HeaderMap headers;
      static_cast<void>(encode_body(copy, headers, static_cast<BodyStrategy>(s)));
    }
  } else if (!body.is<Bytes>()) {
    std::abort();  // a failed decoding leaves the body untouched
  }

  PublicValue text{Bytes(input)};
  if (!decode_text_body(std::nullopt, text, false)) std::abort();
  if (!mervik::val::is_valid_utf8(*text.get_if<std::string>())) std::abort();
  return 0;
}
