#pragma once
// DestructurePart: one entry of a destructuring part `.{ ... }`, 4 variants in this order:
// All (name, written name ".*"), Field (name), Aliased (name and idiom, written name ": " path),
// Destructure (name and nested entries, written name ".{ ... }").
//
// `path` is the path the entry stands for when read: All [Field(name), All], Field [Field(name)],
// Aliased its own idiom, Destructure [Field(name), Destructure(entries)].

#include <string>
#include <variant>
#include <vector>

#include "engine/expr/idiom.hpp"
#include "engine/val/query_text_format.hpp"
#include "engine/val/strand.hpp"

namespace mervik::expr {

class DestructurePart {
 public:
  struct All {
    val::Strand name;
  };
  struct Field {
    val::Strand name;
  };
  struct Aliased {
    val::Strand name;
    Idiom path;
  };
  struct Destructure {
    val::Strand name;
    std::vector<DestructurePart> items;
  };
  using Variant = std::variant<All, Field, Aliased, Destructure>;

  DestructurePart(All a);          // NOLINT
  DestructurePart(Field f);        // NOLINT
  DestructurePart(Aliased a);      // NOLINT
  DestructurePart(Destructure d);  // NOLINT
  DestructurePart(const DestructurePart& other);
  DestructurePart(DestructurePart&& other) noexcept;
  DestructurePart& operator=(const DestructurePart& other);
  DestructurePart& operator=(DestructurePart&& other) noexcept;
  ~DestructurePart();

  const Variant& variant() const noexcept { return v_; }
  template <typename T>
  const T* get_if() const noexcept {
    return std::get_if<T>(&v_);
  }
  // The entry's name: the output key it fills.
  const val::Strand& field() const noexcept;
  Idiom path() const;

  static bool eq(const DestructurePart& a, const DestructurePart& b) noexcept;
  friend bool operator==(const DestructurePart& a, const DestructurePart& b) noexcept {
    return eq(a, b);
  }
  void fmt_sql(std::string& out, val::QueryTextFormat format = {}) const;

 private:
  Variant v_;
};

// ".{ " entries joined by ", " " }" (".{  }" when empty); in the pretty layout ".{" entries
// joined by ",\n" "}".
void fmt_sql_destructure(const std::vector<DestructurePart>& items, std::string& out,
                         val::QueryTextFormat format);

}  // namespace mervik::expr
