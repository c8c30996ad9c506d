#pragma once
// UUID text and version-7 UUIDs (RFC 9562).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quoms::events {

using UuidBytes = std::array<std::uint8_t, 16>;

// Whether `text` is a UUID in one of its four textual forms, chosen by length alone:
// simple (32 hex digits), hyphenated (36, 8-4-4-4-12), braced (38, "{" hyphenated "}") or
// URN (45, "urn:uuid:" in lower case, then hyphenated). Hex digits in either case; any version
// and variant. Reads the text once and allocates nothing.
bool is_uuid_text(std::string_view text);

// A fresh version-7 UUID: 48 bits of Unix milliseconds, version 7, the RFC variant, and a
// counter seeded with random bits. One generator context serves the whole process, under a
// lock, so that UUIDs made one after another within the process sort in the order made.
// Thread-safe.
UuidBytes new_uuid_v7();

// The lower-case hyphenated text (36 characters).
std::string uuid_hyphenated(const UuidBytes& uuid);

}  // namespace quoms::events
