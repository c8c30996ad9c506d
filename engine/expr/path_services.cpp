#include "engine/expr/path_services.hpp"

namespace mervik::expr {
namespace {

class UnavailablePathServices final : public PathServices {
 public:
  std::expected<val::Value, Error> compute(const Expr& expr, const CurrentDocument*,
                                           const val::Value*) const override {
    return std::unexpected(Error::unimplemented("evaluating the expression " + expr.to_sql() +
                                                " needs the expression evaluator"));
  }
  std::expected<val::Value, Error> run_method(val::Value, std::string_view name,
                                              std::vector<val::Value>,
                                              const CurrentDocument*) const override {
    return std::unexpected(Error::unimplemented("calling the method " + std::string(name) +
                                                "() needs the built-in function dispatcher"));
  }
  std::expected<val::Value, Error> invoke(const val::Closure&,
                                          std::vector<val::Value>) const override {
    return std::unexpected(
        Error::unimplemented("calling a closure needs the expression evaluator"));
  }
  std::expected<val::Value, Error> select_record(const val::RecordId& id) const override {
    return std::unexpected(Error::unimplemented("reading the record " + id.to_sql() +
                                                " needs the query executor and a transaction"));
  }
  std::expected<val::Value, Error> select_lookup(const val::RecordId& from, const Lookup&,
                                                 const CurrentDocument*) const override {
    return std::unexpected(Error::unimplemented("following a lookup from " + from.to_sql() +
                                                " needs the query executor and a transaction"));
  }
};

}  // namespace

const PathServices& unavailable_path_services() noexcept {
  static const UnavailablePathServices kServices;
  return kServices;
}

}  // namespace mervik::expr
