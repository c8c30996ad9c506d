#pragma once
// Item ids (`QuomId`, "*" + UUID text) and collection ids (`CollectionId`, "~" + UUID text).
//
// The UUID text may be in its simple, hyphenated, braced or "urn:uuid:" form, hex digits in
// either case. An id keeps its text exactly as given: two texts of the same UUID are two ids,
// equal only when their bytes are. Ids made here are the sigil + lower-case hyphenated v7 UUID.
//
// `QuomId`/`CollectionId` are borrowed views of validated text (the viewed text must outlive
// them); `OwnedQuomId`/`OwnedCollectionId` own an exact-size copy. A default-constructed owned
// id is an empty placeholder for a field about to be assigned; it is not a valid id and is never
// produced by parsing.

#include <compare>
#include <cstddef>
#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "events/identifier_error.hpp"

namespace quoms::events {

// Validation without allocation. Checks in order: sigil (MissingLeadingSigil), no NUL byte
// anywhere (InvalidCharacters), UUID text after the sigil (InvalidQuomsId).
std::expected<void, IdentifierError> validate_quom_id(std::string_view text);
std::expected<void, IdentifierError> validate_collection_id(std::string_view text);

namespace detail {
std::expected<void, IdentifierError> validate_sigil_id(std::string_view text, char sigil);
std::string new_sigil_id(char sigil);
}  // namespace detail

template <class Tag>
class OwnedSigilId;

template <class Tag>
class SigilId {
 public:
  static constexpr char kSigil = Tag::kSigil;

  // Validates and copies the text into an exact-size owned id.
  static std::expected<OwnedSigilId<Tag>, IdentifierError> parse(std::string_view text) {
    if (auto v = detail::validate_sigil_id(text, kSigil); !v) return std::unexpected(v.error());
    return OwnedSigilId<Tag>(std::string(text));
  }
  // Validates and takes the buffer itself (shrunk to fit); an invalid buffer is released.
  static std::expected<OwnedSigilId<Tag>, IdentifierError> parse(std::string&& text) {
    std::string owned = std::move(text);
    if (auto v = detail::validate_sigil_id(owned, kSigil); !v) {
      std::string().swap(owned);
      return std::unexpected(v.error());
    }
    owned.shrink_to_fit();
    return OwnedSigilId<Tag>(std::move(owned));
  }
  static std::expected<OwnedSigilId<Tag>, IdentifierError> parse(const char* text) {
    return parse(std::string_view(text));
  }
  // A borrowed view of validated text.
  static std::expected<SigilId, IdentifierError> from_str(std::string_view text) {
    if (auto v = detail::validate_sigil_id(text, kSigil); !v) return std::unexpected(v.error());
    return SigilId(text);
  }
  // A new id: the sigil and the lower-case hyphenated text of a fresh version-7 UUID.
  static OwnedSigilId<Tag> new_id() { return OwnedSigilId<Tag>(detail::new_sigil_id(kSigil)); }

  std::string_view as_str() const { return text_; }
  OwnedSigilId<Tag> to_owned() const { return OwnedSigilId<Tag>(std::string(text_)); }

  friend bool operator==(const SigilId& a, const SigilId& b) { return a.text_ == b.text_; }
  friend auto operator<=>(const SigilId& a, const SigilId& b) { return a.text_ <=> b.text_; }

 private:
  friend class OwnedSigilId<Tag>;
  explicit SigilId(std::string_view text) : text_(text) {}
  std::string_view text_;
};

template <class Tag>
class OwnedSigilId {
 public:
  OwnedSigilId() = default;

  std::string_view as_str() const { return text_; }
  const std::string& str() const { return text_; }
  SigilId<Tag> as_ref() const { return SigilId<Tag>(text_); }

  friend bool operator==(const OwnedSigilId&, const OwnedSigilId&) = default;
  // Byte order of the text.
  friend auto operator<=>(const OwnedSigilId& a, const OwnedSigilId& b) {
    return a.text_ <=> b.text_;
  }

 private:
  friend class SigilId<Tag>;
  explicit OwnedSigilId(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

struct QuomIdTag {
  static constexpr char kSigil = '*';
};
struct CollectionIdTag {
  static constexpr char kSigil = '~';
};

using QuomId = SigilId<QuomIdTag>;
using OwnedQuomId = OwnedSigilId<QuomIdTag>;
using CollectionId = SigilId<CollectionIdTag>;
using OwnedCollectionId = OwnedSigilId<CollectionIdTag>;

}  // namespace quoms::events

template <class Tag>
struct std::hash<quoms::events::OwnedSigilId<Tag>> {
  std::size_t operator()(const quoms::events::OwnedSigilId<Tag>& id) const noexcept {
    return std::hash<std::string_view>{}(id.as_str());
  }
};
