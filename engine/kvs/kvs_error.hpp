#pragma once
// KvsError: the key-value layer's one error, returned by every storage-transaction
// operation. The variants keep their order; each renders a fixed text, some followed by a
// carried text or number. A conflict tells the caller that the transaction can be retried.

#include <cstdint>
#include <expected>
#include <string>
#include <utility>

namespace mervik::kvs {

class KvsError {
 public:
  enum class Kind : std::uint8_t {
    Datastore,
    ConnectionFailed,
    ReadAndDeleteOnly,
    Shutdown,
    Transaction,
    TransactionTooLarge,
    TransactionRangeTooLarge,
    TransactionKeyTooLarge,
    TransactionConflict,
    TransactionFinished,
    TransactionReadonly,
    TransactionConditionNotMet,
    TransactionKeyAlreadyExists,
    UnsupportedVersionedQueries,
    TimestampInvalid,
    Internal,
    CompactionNotSupported,
  };

  explicit KvsError(Kind kind) : kind_(kind) {}
  KvsError(Kind kind, std::string detail) : kind_(kind), detail_(std::move(detail)) {}

  static KvsError datastore(std::string t) { return {Kind::Datastore, std::move(t)}; }
  static KvsError connection_failed(std::string t) { return {Kind::ConnectionFailed, std::move(t)}; }
  static KvsError transaction(std::string t) { return {Kind::Transaction, std::move(t)}; }
  static KvsError conflict(std::string t) { return {Kind::TransactionConflict, std::move(t)}; }
  static KvsError timestamp_invalid(std::string t) { return {Kind::TimestampInvalid, std::move(t)}; }
  static KvsError internal(std::string t) { return {Kind::Internal, std::move(t)}; }
  static KvsError range_too_large(std::uint64_t max_keys) {
    KvsError e(Kind::TransactionRangeTooLarge);
    e.number_ = max_keys;
    return e;
  }

  Kind kind() const { return kind_; }
  // The carried text (empty for kinds without one).
  const std::string& detail() const { return detail_; }
  std::uint64_t number() const { return number_; }
  // Only a write conflict may be retried as it stands.
  bool is_retryable() const { return kind_ == Kind::TransactionConflict; }

  std::string text() const;

  bool operator==(const KvsError&) const = default;

 private:
  Kind kind_;
  std::string detail_;
  std::uint64_t number_ = 0;
};

std::string_view name_of(KvsError::Kind kind);

template <typename T>
using KvsResult = std::expected<T, KvsError>;

inline std::unexpected<KvsError> kvs_fail(KvsError e) { return std::unexpected(std::move(e)); }
inline std::unexpected<KvsError> kvs_fail(KvsError::Kind k) { return std::unexpected(KvsError(k)); }

}  // namespace mervik::kvs
