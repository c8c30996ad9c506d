// The versioned index as a read source of the history view: the index's own iterator kept
// within a user-key range [lower, upper), with values resolved through the value log (the
// index stores value locations, as the tables do).

#include "common/bug.hpp"
#include "engine/kv-store/comparator.hpp"
#include "engine/kv-store/internal_key.hpp"
#include "engine/kv-store/snapshot_sources.hpp"

namespace mervik::kvstore {

namespace {

class IndexSource final : public InternalIterator {
 public:
  IndexSource(std::unique_ptr<InternalIterator> index, const UserKeyRange& range, VLogRef vlog)
      : it_(std::move(index)), range_(range), vlog_(std::move(vlog)) {}

  Result<bool> seek(ByteView target) override {
    if (range_.lower && bytewise_compare(extract_user_key(target), *range_.lower) < 0)
      return bounded(it_->seek(InternalKey::first_of(*range_.lower).encode()));
    return bounded(it_->seek(target));
  }

  Result<bool> seek_to_first() override {
    if (range_.lower) return bounded(it_->seek(InternalKey::first_of(*range_.lower).encode()));
    return bounded(it_->seek_to_first());
  }

  Result<bool> seek_to_last() override {
    if (range_.upper) {
      // The first version of the upper key sorts before every other version of it.
      auto r = it_->seek(InternalKey::first_of(*range_.upper).encode());
      if (!r) return r;
      if (*r) return bounded(it_->prev());
    }
    return bounded(it_->seek_to_last());
  }

  Result<bool> next() override {
    if (!in_range_) return false;
    return bounded(it_->next());
  }

  Result<bool> prev() override {
    if (!in_range_) return false;
    return bounded(it_->prev());
  }

  bool valid() const override { return in_range_; }
  ByteView key() const override {
    if (!in_range_) quoms::common::bug("BUG: key() called on invalid iterator");
    return it_->key();
  }
  ByteView value() const override {
    if (!in_range_) quoms::common::bug("BUG: value() called on invalid iterator");
    return it_->value();
  }
  Result<Bytes> resolved_value() override { return resolve_value(vlog_.get(), value()); }

 private:
  Result<bool> bounded(Result<bool> r) {
    in_range_ = false;
    if (!r || !*r) return r;
    const ByteView uk = extract_user_key(it_->key());
    if ((range_.upper && bytewise_compare(uk, *range_.upper) >= 0) ||
        (range_.lower && bytewise_compare(uk, *range_.lower) < 0))
      return false;
    in_range_ = true;
    return true;
  }

  std::unique_ptr<InternalIterator> it_;
  UserKeyRange range_;
  VLogRef vlog_;
  bool in_range_ = false;
};

}  // namespace

std::unique_ptr<InternalIterator> make_index_source(std::unique_ptr<InternalIterator> index,
                                                    const UserKeyRange& range, VLogRef vlog) {
  return std::make_unique<IndexSource>(std::move(index), range, std::move(vlog));
}

}  // namespace mervik::kvstore
