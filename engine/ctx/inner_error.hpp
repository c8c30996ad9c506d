#pragma once
// InnerError: an error of another layer carried inside the engine's Error (the key-value layer's
// KvsError, RevisionError, KeyDecodeError, I/O errors, ...). This layer cannot name those types,
// so the raiser supplies the message and diagnostic texts with the error itself; the original
// error stays reachable through `get<E>()`.

#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace mervik {

class InnerError {
 public:
  template <typename E>
  static InnerError of(E error, std::string message, std::string debug) {
    return InnerError(std::make_shared<const Holder<E>>(std::move(error)), std::move(message),
                      std::move(debug));
  }
  // An inner error known only by its texts.
  static InnerError text_only(std::string message, std::string debug) {
    return InnerError(nullptr, std::move(message), std::move(debug));
  }

  const std::string& message() const noexcept { return message_; }
  const std::string& debug() const noexcept { return debug_; }
  // The original error when it is of type E.
  template <typename E>
  const E* get() const noexcept {
    const auto* h = dynamic_cast<const Holder<E>*>(holder_.get());
    return h ? &h->error : nullptr;
  }

 private:
  struct HolderBase {
    virtual ~HolderBase() = default;
  };
  template <typename E>
  struct Holder final : HolderBase {
    explicit Holder(E e) : error(std::move(e)) {}
    E error;
  };
  InnerError(std::shared_ptr<const HolderBase> holder, std::string message, std::string debug)
      : holder_(std::move(holder)), message_(std::move(message)), debug_(std::move(debug)) {}

  std::shared_ptr<const HolderBase> holder_;  // immutable, so sharing on copy is safe
  std::string message_;
  std::string debug_;
};

}  // namespace mervik
