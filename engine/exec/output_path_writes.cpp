#include "engine/exec/output_path_writes.hpp"

#include <optional>
#include <utility>
#include <vector>

namespace mervik::exec {

namespace {

using Part = FieldPathPart;
using val::Value;

// The position an index, first or last part selects among `size` elements.
std::optional<std::size_t> position(const Part& part, std::size_t size) {
  switch (part.kind) {
    case Part::Kind::Index:
      if (part.index < size) return static_cast<std::size_t>(part.index);
      return std::nullopt;
    case Part::Kind::First:
      if (size > 0) return 0;
      return std::nullopt;
    case Part::Kind::Last:
      if (size > 0) return size - 1;
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// Arrays met under a field name are written element by element; a work list keeps deep arrays
// off the stack. Only a set index recurses, once per path part.
void put_from(Value& root, const FieldPath& path, std::size_t start, Value root_value) {
  struct Job {
    Value* target;
    std::size_t d;
    Value value;
  };
  std::vector<Job> jobs;
  jobs.push_back(Job{&root, start, std::move(root_value)});
  while (!jobs.empty()) {
    Job job = std::move(jobs.back());
    jobs.pop_back();
    while (true) {
      Value& target = *job.target;
      if (job.d >= path.size()) {
        target = std::move(job.value);
        break;
      }
      const Part& part = path[job.d];
      const bool final = job.d + 1 == path.size();
      if (auto* array = target.get_if<val::Array>()) {
        if (part.names_key()) {
          if (array->empty()) break;
          for (std::size_t i = 0; i + 1 < array->size(); ++i) {
            jobs.push_back(Job{&(*array)[i], job.d, job.value.clone()});
          }
          job.target = &array->back();
          continue;
        }
        const auto at = position(part, array->size());
        if (!at) break;
        job.target = &(*array)[*at];
        ++job.d;
        continue;
      }
      if (auto* set = target.get_if<val::VecSet>()) {
        if (part.names_key()) {
          target = Value::empty_object();  // written as an object below
          continue;
        }
        const auto at = position(part, set->size());
        if (!at) break;
        std::vector<Value> elements = std::move(*set).into_values();
        put_from(elements[*at], path, job.d + 1, std::move(job.value));
        target = Value(val::VecSet::from_values(std::move(elements)));
        break;
      }
      if (auto* object = target.get_if<val::Object>()) {
        if (!part.names_key()) break;
        if (final) {
          object->insert(part.name, std::move(job.value));
          break;
        }
        job.target = &object->entry(part.name).or_insert(Value::empty_object());
        ++job.d;
        continue;
      }
      // Any other value gives way to an object holding the rest of the path.
      if (!part.names_key()) break;
      target = Value::empty_object();
    }
  }
}

}  // namespace

void put_at_field_path(val::Value& target, const FieldPath& path, val::Value value) {
  put_from(target, path, 0, std::move(value));
}

void put_at_name_path(val::Object& object, std::span<const std::string> names, val::Value value) {
  val::Object* current = &object;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const val::Strand key(names[i]);
    if (i + 1 == names.size()) {
      current->insert(key, std::move(value));
      return;
    }
    Value& slot = current->entry(key).or_insert(Value::empty_object());
    if (!slot.is_object()) slot = Value::empty_object();
    current = slot.get_if<val::Object>();
  }
}

namespace {

// The position a Value part names: an integer literal, not negative.
std::optional<std::size_t> integer_position(const expr::Part& part) {
  const val::Number* n = part.number_literal();
  if (!n || !n->is_int() || *n->as_int() < 0) return std::nullopt;
  return static_cast<std::size_t>(*n->as_int());
}

}  // namespace

void omit_at_idiom(val::Value& target, std::span<const expr::Part> path, std::size_t start) {
  Value* current = &target;
  for (std::size_t d = start; d < path.size(); ++d) {
    const expr::Part& part = path[d];
    const bool last = d + 1 == path.size();
    auto* array = current->get_if<val::Array>();
    auto* object = current->get_if<val::Object>();
    switch (part.kind()) {
      case expr::Part::Kind::All:
        if (last) {
          if (array) array->clear();
          if (object) object->clear();
          return;
        }
        if (array) {
          for (Value& e : *array) omit_at_idiom(e, path, d + 1);
        } else if (object) {
          for (auto& entry : *object) omit_at_idiom(entry.second, path, d + 1);
        }
        return;
      case expr::Part::Kind::Field: {
        if (!object) return;
        const val::Strand& name = part.get_if<expr::Part::Field>()->name;
        if (last) {
          object->remove(name.view());
          return;
        }
        Value* next = object->get(name.view());
        if (!next) return;
        current = next;
        break;
      }
      case expr::Part::Kind::Value: {
        const auto at = integer_position(part);
        if (!array || !at || *at >= array->size()) return;
        if (last) {
          (*array)[*at] = Value();
          return;
        }
        current = &(*array)[*at];
        break;
      }
      case expr::Part::Kind::Destructure:
        if (object) omit_destructured(*object, part.get_if<expr::Part::Destructure>()->items);
        return;
      default:
        return;
    }
  }
}

void omit_destructured(val::Object& object, const std::vector<expr::DestructurePart>& items) {
  for (const expr::DestructurePart& item : items) {
    if (const auto* nested = item.get_if<expr::DestructurePart::Destructure>()) {
      if (Value* v = object.get(nested->name.view())) {
        if (auto* inner = v->get_if<val::Object>()) omit_destructured(*inner, nested->items);
      }
      continue;
    }
    object.remove(item.field().view());
  }
}

}  // namespace mervik::exec
