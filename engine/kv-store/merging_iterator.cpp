#include "engine/kv-store/merging_iterator.hpp"

#include "common/bug.hpp"

namespace mervik::kvstore {

MergingIterator::MergingIterator(std::vector<std::unique_ptr<InternalIterator>> children,
                                 ComparatorRef cmp, std::shared_ptr<const SnapshotSources> sources)
    : children_(std::move(children)), cmp_(std::move(cmp)), sources_(std::move(sources)) {}

std::unique_ptr<MergingIterator> MergingIterator::over(
    std::shared_ptr<const SnapshotSources> sources, const UserKeyRange& range) {
  std::vector<std::unique_ptr<InternalIterator>> children;
  children.push_back(std::make_unique<MemtableSource>(sources->active, range, sources->vlog));
  for (const auto& m : sources->immutables)
    children.push_back(std::make_unique<MemtableSource>(m, range, sources->vlog));
  for (const auto& t : tables_meeting(sources->levels, range))
    children.push_back(make_table_source(t, range, sources->vlog));
  return std::make_unique<MergingIterator>(std::move(children), internal_key_comparator(),
                                           std::move(sources));
}

std::unique_ptr<MergingIterator> MergingIterator::over_history(
    std::shared_ptr<const SnapshotSources> sources, const UserKeyRange& range) {
  if (!sources->versioned_index) return over(std::move(sources), range);
  std::vector<std::unique_ptr<InternalIterator>> children;
  children.push_back(std::make_unique<MemtableSource>(sources->active, range, sources->vlog));
  for (const auto& m : sources->immutables)
    children.push_back(std::make_unique<MemtableSource>(m, range, sources->vlog));
  children.push_back(
      make_index_source(sources->versioned_index->new_iterator(), range, sources->vlog));
  return std::make_unique<MergingIterator>(std::move(children), timestamp_comparator(),
                                           std::move(sources));
}

void MergingIterator::choose(bool forward) {
  current_.reset();
  for (std::size_t i = 0; i < children_.size(); ++i) {
    if (!children_[i]->valid()) continue;
    if (!current_) {
      current_ = i;
      continue;
    }
    const int c = cmp_->compare(children_[i]->key(), children_[*current_]->key());
    if (forward ? c < 0 : c > 0) current_ = i;
  }
}

template <typename Op>
Result<bool> MergingIterator::position_all(bool forward, Op op) {
  forward_ = forward;
  for (auto& c : children_) {
    if (auto r = op(*c); !r) return std::unexpected(r.error());
  }
  choose(forward);
  positioned_ = true;
  return current_.has_value();
}

Result<bool> MergingIterator::seek(ByteView target) {
  return position_all(true, [&](InternalIterator& c) { return c.seek(target); });
}

Result<bool> MergingIterator::seek_to_first() {
  return position_all(true, [](InternalIterator& c) { return c.seek_to_first(); });
}

Result<bool> MergingIterator::seek_to_last() {
  return position_all(false, [](InternalIterator& c) { return c.seek_to_last(); });
}

Result<bool> MergingIterator::next() {
  if (!positioned_) return seek_to_first();
  if (!current_ || !children_[*current_]->valid()) return false;
  const std::size_t cur = *current_;
  if (!forward_) {
    // Every child moves to just after the current key.
    const Bytes k(children_[cur]->key().begin(), children_[cur]->key().end());
    forward_ = true;
    for (std::size_t i = 0; i < children_.size(); ++i) {
      auto& c = *children_[i];
      if (i == cur) {
        if (auto r = c.next(); !r) return r;
        continue;
      }
      auto r = c.seek(k);
      if (!r) return r;
      while (c.valid() && cmp_->compare(c.key(), k) <= 0) {
        if (auto n = c.next(); !n) return n;
      }
    }
  } else if (auto r = children_[cur]->next(); !r) {
    return r;
  }
  choose(true);
  return current_.has_value();
}

Result<bool> MergingIterator::prev() {
  if (!positioned_) return seek_to_last();
  if (!current_ || !children_[*current_]->valid()) return false;
  const std::size_t cur = *current_;
  if (forward_) {
    // Every child moves to just before the current key.
    const Bytes k(children_[cur]->key().begin(), children_[cur]->key().end());
    forward_ = false;
    for (std::size_t i = 0; i < children_.size(); ++i) {
      auto& c = *children_[i];
      if (i == cur) {
        if (auto r = c.prev(); !r) return r;
        continue;
      }
      auto r = c.seek(k);
      if (!r) return r;
      if (!c.valid()) {
        if (auto l = c.seek_to_last(); !l) return l;
        continue;
      }
      while (c.valid() && cmp_->compare(c.key(), k) >= 0) {
        if (auto p = c.prev(); !p) return p;
      }
    }
  } else if (auto r = children_[cur]->prev(); !r) {
    return r;
  }
  choose(false);
  return current_.has_value();
}

bool MergingIterator::valid() const {
  return current_ && children_[*current_]->valid();
}

ByteView MergingIterator::key() const {
  if (!valid()) quoms::common::bug("BUG: key() called on invalid iterator");
  return children_[*current_]->key();
}

ByteView MergingIterator::value() const {
  if (!valid()) quoms::common::bug("BUG: value() called on invalid iterator");
  return children_[*current_]->value();
}

Result<Bytes> MergingIterator::resolved_value() {
  if (!valid()) quoms::common::bug("BUG: value() called on invalid iterator");
  return children_[*current_]->resolved_value();
}

}  // namespace mervik::kvstore
