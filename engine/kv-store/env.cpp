#include "engine/kv-store/env.hpp"

namespace mervik::kvstore {

Status VfsFile::write_all(ByteView data) {
  while (!data.empty()) {
    auto n = write(data);
    if (!n) return std::unexpected(n.error());
    if (*n == 0) return fail_io(IoError::custom(IoErrorKind::WriteZero, "failed to write whole buffer"));
    data = data.subspan(*n);
  }
  return {};
}

Status VfsFile::write_all_at(std::uint64_t offset, ByteView data) {
  while (!data.empty()) {
    auto n = write_at(offset, data);
    if (!n) return std::unexpected(n.error());
    if (*n == 0) return fail_io(IoError::custom(IoErrorKind::WriteZero, "failed to write whole buffer"));
    data = data.subspan(*n);
    offset += *n;
  }
  return {};
}

Result<std::size_t> VfsFile::read_full_at(std::uint64_t offset, std::span<std::uint8_t> buf) {
  std::size_t done = 0;
  while (done < buf.size()) {
    auto n = read_at(offset + done, buf.subspan(done));
    if (!n) return std::unexpected(n.error());
    if (*n == 0) break;
    done += *n;
  }
  return done;
}

Status VfsFile::read_exact_at(std::uint64_t offset, std::span<std::uint8_t> buf) {
  auto n = read_full_at(offset, buf);
  if (!n) return std::unexpected(n.error());
  if (*n < buf.size()) return fail_io(IoError::unexpected_eof());
  return {};
}

std::string path_join(std::string_view base, std::string_view name) {
  if (base.empty()) return std::string(name);
  std::string out(base);
  if (out.back() != '/') out += '/';
  out += name;
  return out;
}

std::string parent_dir(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const auto pos = path.rfind('/');
  if (pos == std::string_view::npos) return "";
  if (pos == 0) return "/";
  return std::string(path.substr(0, pos));
}

std::string file_name(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const auto pos = path.rfind('/');
  return std::string(pos == std::string_view::npos ? path : path.substr(pos + 1));
}

Result<Bytes> read_file(Env& env, const std::string& path) {
  auto f = env.open(path, OpenOptions::read_only());
  if (!f) return std::unexpected(f.error());
  Bytes out;
  auto n = (*f)->read_to_end(out);
  if (!n) return std::unexpected(n.error());
  return out;
}

}  // namespace mervik::kvstore
