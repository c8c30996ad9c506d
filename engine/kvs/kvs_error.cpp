#include "engine/kvs/kvs_error.hpp"

#include <fmt/format.h>

namespace mervik::kvs {

std::string KvsError::text() const {
  switch (kind_) {
    case Kind::Datastore: return "There was a problem with the datastore: " + detail_;
    case Kind::ConnectionFailed: return "Connection to storage backend failed: " + detail_;
    case Kind::ReadAndDeleteOnly:
      return "The datastore is in read-and-deletion-only mode due to disk space limitations. "
             "Only read and delete operations are allowed. Deleting data will free up space and "
             "automatically restore normal operations when usage drops below the threshold";
    case Kind::Shutdown: return "The datastore is shutting down";
    case Kind::Transaction: return "There was a problem with a transaction: " + detail_;
    case Kind::TransactionTooLarge: return "The transaction is too large";
    case Kind::TransactionRangeTooLarge:
      return fmt::format("Transaction range operation exceeded the maximum key count of {}", number_);
    case Kind::TransactionKeyTooLarge: return "The key being inserted is too large";
    case Kind::TransactionConflict:
      return "Transaction conflict: " + detail_ + ". This transaction can be retried";
    case Kind::TransactionFinished: return "Couldn't update a finished transaction";
    case Kind::TransactionReadonly: return "Couldn't write to a read only transaction";
    case Kind::TransactionConditionNotMet: return "Value being checked was not correct";
    case Kind::TransactionKeyAlreadyExists: return "The key being inserted already exists";
    case Kind::UnsupportedVersionedQueries:
      return "The underlying datastore does not support versioned queries";
    case Kind::TimestampInvalid:
      return "The specified timestamp is not valid for the underlying datastore: " + detail_;
    case Kind::Internal: return "There was an internal error: " + detail_;
    case Kind::CompactionNotSupported:
      return "The storage layer does not support compaction requests.";
  }
  return {};
}

std::string_view name_of(KvsError::Kind kind) {
  using K = KvsError::Kind;
  switch (kind) {
    case K::Datastore: return "Datastore";
    case K::ConnectionFailed: return "ConnectionFailed";
    case K::ReadAndDeleteOnly: return "ReadAndDeleteOnly";
    case K::Shutdown: return "Shutdown";
    case K::Transaction: return "Transaction";
    case K::TransactionTooLarge: return "TransactionTooLarge";
    case K::TransactionRangeTooLarge: return "TransactionRangeTooLarge";
    case K::TransactionKeyTooLarge: return "TransactionKeyTooLarge";
    case K::TransactionConflict: return "TransactionConflict";
    case K::TransactionFinished: return "TransactionFinished";
    case K::TransactionReadonly: return "TransactionReadonly";
    case K::TransactionConditionNotMet: return "TransactionConditionNotMet";
    case K::TransactionKeyAlreadyExists: return "TransactionKeyAlreadyExists";
    case K::UnsupportedVersionedQueries: return "UnsupportedVersionedQueries";
    case K::TimestampInvalid: return "TimestampInvalid";
    case K::Internal: return "Internal";
    case K::CompactionNotSupported: return "CompactionNotSupported";
  }
  return "";
}

}  // namespace mervik::kvs
