#pragma once
// Membership tests of analysed token lists, for full-text MATCHES evaluated on values: does a
// token list hold a text, and do any / all of the query's tokens occur in the document's token
// lists. Tokens compare by their exact text. A token's text can fail to be taken (offsets outside
// the source text); that error ends the test and is returned unchanged. The tests stop at the
// first decisive answer: later tokens are not read.
//
// A token list is anything with `size()` and `text_at(i)`, the text of token i or its error.

#include <concepts>
#include <cstddef>
#include <expected>
#include <span>
#include <string_view>

#include "engine/ctx/error.hpp"

namespace mervik::exec {

template <class T>
concept TokenList = requires(const T& tokens, std::size_t i) {
  { tokens.size() } -> std::convertible_to<std::size_t>;
  { tokens.text_at(i) } -> std::same_as<std::expected<std::string_view, Error>>;
};

template <TokenList T>
std::expected<bool, Error> has_text(const T& tokens, std::string_view text) {
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    auto t = tokens.text_at(i);
    if (!t) return std::unexpected(std::move(t).error());
    if (*t == text) return true;
  }
  return false;
}

namespace token_matching_detail {

// Whether some document list holds `text`.
template <TokenList D>
std::expected<bool, Error> in_any(std::span<const D> documents, std::string_view text) {
  for (const D& doc : documents) {
    auto hit = has_text(doc, text);
    if (!hit || *hit) return hit;
  }
  return false;
}

}  // namespace token_matching_detail

// True when some query token occurs in some document list; false for an empty query.
template <TokenList Q, TokenList D>
std::expected<bool, Error> matches_any(const Q& query, std::span<const D> documents) {
  for (std::size_t i = 0; i < query.size(); ++i) {
    auto text = query.text_at(i);
    if (!text) return std::unexpected(std::move(text).error());
    auto hit = token_matching_detail::in_any(documents, *text);
    if (!hit || *hit) return hit;
  }
  return false;
}

// True when every query token occurs in some document list; true for an empty query.
template <TokenList Q, TokenList D>
std::expected<bool, Error> matches_all(const Q& query, std::span<const D> documents) {
  for (std::size_t i = 0; i < query.size(); ++i) {
    auto text = query.text_at(i);
    if (!text) return std::unexpected(std::move(text).error());
    auto hit = token_matching_detail::in_any(documents, *text);
    if (!hit || !*hit) return hit;
  }
  return true;
}

}  // namespace mervik::exec
