#include "engine/kv-store/fault_injection_env.hpp"

#include <cerrno>

namespace mervik::kvstore {

void FaultInjectionEnv::set_faults(Faults faults) {
  std::lock_guard g(faults_mu_);
  faults_ = std::move(faults);
}

bool FaultInjectionEnv::applies(const std::string& path) const {
  return faults_.path_filter.empty() || path.find(faults_.path_filter) != std::string::npos;
}

Status FaultInjectionEnv::before_write(const std::string& path, std::size_t& len) {
  std::lock_guard g(faults_mu_);
  if (!applies(path)) return {};
  if (faults_.fail_write) return fail_io(IoError::from_errno(EIO));
  if (faults_.max_write_chunk && len > *faults_.max_write_chunk) len = *faults_.max_write_chunk;
  if (faults_.space_left) {
    if (len > 0 && *faults_.space_left == 0) return fail_io(IoError::from_errno(ENOSPC));
    if (len > *faults_.space_left) len = static_cast<std::size_t>(*faults_.space_left);
    *faults_.space_left -= len;
  }
  return {};
}

Status FaultInjectionEnv::before_sync(const std::string& path) {
  std::lock_guard g(faults_mu_);
  if (applies(path) && faults_.fail_sync) return fail_io(IoError::from_errno(EIO));
  return {};
}

Status FaultInjectionEnv::before_sync_dir(const std::string& path) {
  std::lock_guard g(faults_mu_);
  if (applies(path) && faults_.fail_sync_dir) return fail_io(IoError::from_errno(EIO));
  return {};
}

Status FaultInjectionEnv::before_rename(const std::string& from, const std::string& to) {
  std::lock_guard g(faults_mu_);
  if ((applies(from) || applies(to)) && faults_.fail_rename)
    return fail_io(IoError::from_errno(EIO));
  return {};
}

}  // namespace mervik::kvstore
