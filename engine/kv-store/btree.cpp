#include "engine/kv-store/btree.hpp"

#include <fmt/format.h>

#include "common/logging.hpp"
#include "engine/kv-store/coding.hpp"

namespace mervik::kvstore {

namespace {

constexpr std::string_view kLogTarget = "mervik::kvstore::btree";

bool page_aligned(std::uint64_t offset) {
  return offset % PAGE_SIZE == 0;
}

}  // namespace

BPlusTree::BPlusTree(FileRef file, ComparatorRef comparator, std::uint64_t cache_capacity)
    : file_(std::move(file)), comparator_(std::move(comparator)), cache_(cache_capacity) {}

TreeResult<std::unique_ptr<BPlusTree>> BPlusTree::open(EnvRef env, const std::string& dir,
                                                       ComparatorRef comparator,
                                                       std::uint64_t cache_capacity) {
  const std::string path = path_join(dir, kFileName);
  const bool existed = env->exists(path);
  auto file = env->open(path, OpenOptions::read_write_create());
  if (!file) {
    if (const IoError* io = file.error().io_error()) return tree_fail(BPlusTreeError::io(*io));
    return tree_fail(BPlusTreeError::vfs(file.error()));
  }
  auto tree = open_file(std::move(*file), std::move(comparator), cache_capacity);
  if (!tree) return tree;
  if (!existed) {
    // The new name must survive a crash together with its synced first pages.
    if (auto st = env->sync_dir(dir.empty() ? "." : dir); !st) {
      return tree_fail(BPlusTreeError::vfs(st.error()));
    }
  }
  return tree;
}

TreeResult<std::unique_ptr<BPlusTree>> BPlusTree::open_file(FileRef file, ComparatorRef comparator,
                                                            std::uint64_t cache_capacity) {
  std::unique_ptr<BPlusTree> tree(
      new BPlusTree(std::move(file), std::move(comparator), cache_capacity));
  auto size = tree->file_->size();
  if (!size) return tree_fail(BPlusTreeError::vfs(size.error()));
  auto st = *size == 0 ? tree->init_new_file() : tree->load_existing(*size);
  if (!st) return tree_fail(std::move(st.error()));
  return tree;
}

TreeStatus BPlusTree::init_new_file() {
  header_ = TreeHeader{};
  deferred_sync_ = true;
  if (auto st = write_header(); !st) return st;
  LeafNode root;
  root.offset = PAGE_SIZE;
  if (auto st = write_node(TreeNode(std::move(root))); !st) return st;
  // A file with a header but no root page would never open again.
  return flush_file();
}

TreeStatus BPlusTree::load_existing(std::uint64_t file_size) {
  Bytes buf(TREE_HEADER_SIZE, 0);
  auto n = file_->read_full_at(0, buf);
  if (!n) return tree_fail(BPlusTreeError::vfs(n.error()));
  auto header = decode_header(buf);
  if (!header) return tree_fail(std::move(header.error()));
  header_ = *header;
  deferred_sync_ = true;
  // Trunks list page numbers as u32: no page past that can ever be freed or reused.
  if (header_.total_pages > kMaxPages) {
    return tree_fail(BPlusTreeError::corruption(
        fmt::format("header claims {} pages (at most {})", header_.total_pages, kMaxPages)));
  }
  // Pages past `total_pages` may be referenced when the header did not reach the disk with
  // them; handing them out again would overwrite live nodes.
  const std::uint64_t pages_in_file = (file_size + PAGE_SIZE - 1) / PAGE_SIZE;
  if (pages_in_file > header_.total_pages) {
    quoms::common::log(spdlog::level::warn, kLogTarget,
                       "index file is longer than its header says; keeping every page",
                       {{"total_pages", std::to_string(header_.total_pages)},
                        {"pages_in_file", std::to_string(pages_in_file)}});
    header_.total_pages = pages_in_file;
  }
  if (auto root = read_node(header_.root_offset); !root) return tree_fail(std::move(root.error()));
  return load_free_list();
}

TreeStatus BPlusTree::load_free_list() {
  free_pages_.clear();
  trunk_pages_.clear();
  std::uint64_t found = 0;
  std::string damage;
  for (std::uint64_t off = header_.free_list_head; off != 0 && damage.empty();) {
    if (!page_aligned(off) || off < PAGE_SIZE || off / PAGE_SIZE >= header_.total_pages) {
      damage = fmt::format("trunk link {} is not a page of the file", off);
      break;
    }
    if (!trunk_pages_.insert(off).second) {
      damage = fmt::format("trunk chain loops back to {}", off);
      break;
    }
    auto trunk = read_trunk_page(off);
    if (!trunk) {
      if (trunk.error().kind() == BPlusTreeError::Kind::Io) return tree_fail(trunk.error());
      damage = trunk.error().text();
      break;
    }
    for (std::uint32_t page_no : trunk->free_pages) {
      if (page_no == 0 || page_no >= header_.total_pages) {
        damage = fmt::format("trunk at {} lists page {} outside the file", off, page_no);
        break;
      }
      if (!free_pages_.insert(page_no).second) {
        damage = fmt::format("page {} is listed twice", page_no);
        break;
      }
    }
    found += trunk->count;
    off = trunk->next_trunk;
  }
  for (std::uint64_t t : trunk_pages_) {
    if (damage.empty() && free_pages_.contains(t / PAGE_SIZE)) {
      damage = fmt::format("trunk page {} is also listed as free", t / PAGE_SIZE);
    }
  }
  if (!damage.empty()) {
    // Leaking the listed pages is safe; reusing one that is still in use is not.
    quoms::common::log(spdlog::level::warn, kLogTarget,
                       "damaged free list dropped; its pages stay unused", {{"reason", damage}});
    free_pages_.clear();
    trunk_pages_.clear();
    header_.free_list_head = 0;
    header_.free_page_count = 0;
    return {};
  }
  if (found != header_.free_page_count) {
    // A crash between a trunk write and the header write leaves the count behind.
    quoms::common::log(
        spdlog::level::warn, kLogTarget, "free page count corrected",
        {{"header", std::to_string(header_.free_page_count)}, {"found", std::to_string(found)}});
    header_.free_page_count = static_cast<std::uint32_t>(found);
  }
  return {};
}

// ---- Raw pages ----

TreeResult<Bytes> BPlusTree::read_page(std::uint64_t offset) {
  Bytes page(PAGE_SIZE, 0);
  // Bytes the file does not have stay zero.
  auto n = file_->read_full_at(offset, page);
  if (!n) return tree_fail(BPlusTreeError::vfs(n.error()));
  return page;
}

TreeStatus BPlusTree::write_page(std::uint64_t offset, ByteView page) {
  if (auto st = file_->write_all_at(offset, page); !st) {
    return tree_fail(BPlusTreeError::vfs(st.error()));
  }
  return sync_file();
}

TreeStatus BPlusTree::sync_file() {
  if (deferred_sync_) return {};
  return flush_file();
}

TreeStatus BPlusTree::flush_file() {
  if (auto st = file_->sync(); !st) return tree_fail(BPlusTreeError::vfs(st.error()));
  return {};
}

TreeStatus BPlusTree::write_header() {
  return write_page(0, encode_header_page(header_));
}

// ---- Nodes ----

TreeResult<NodeRef> BPlusTree::read_node(std::uint64_t offset) {
  if (offset < PAGE_SIZE || !page_aligned(offset))
    return tree_fail(BPlusTreeError::invalid_offset());
  if (NodeRef cached = cache_.get(offset)) return cached;
  auto page = read_page(offset);
  if (!page) return tree_fail(std::move(page.error()));
  auto node = decode_node(*page, offset, [this](std::uint64_t first, std::uint64_t expected) {
    return read_overflow_chain(first, expected);
  });
  if (!node) return tree_fail(std::move(node.error()));
  auto ref = std::make_shared<const TreeNode>(std::move(*node));
  cache_.insert(offset, ref);
  return ref;
}

TreeResult<InternalNode> BPlusTree::read_internal_node(std::uint64_t offset) {
  auto node = read_node(offset);
  if (!node) return tree_fail(std::move(node.error()));
  const auto* internal = std::get_if<InternalNode>(node->get());
  if (!internal) return tree_fail(BPlusTreeError::invalid_node_type());
  return *internal;
}

TreeResult<LeafNode> BPlusTree::read_leaf_node(std::uint64_t offset) {
  auto node = read_node(offset);
  if (!node) return tree_fail(std::move(node.error()));
  const auto* leaf = std::get_if<LeafNode>(node->get());
  if (!leaf) return tree_fail(BPlusTreeError::invalid_node_type());
  return *leaf;
}

TreeStatus BPlusTree::write_missing_chains(TreeNode& node) {
  if (auto* leaf = std::get_if<LeafNode>(&node)) {
    auto& chains = leaf->cell_overflow_pages;
    for (std::size_t i = 0; i < leaf->keys.size(); ++i) {
      const Bytes& key = leaf->keys[i];
      const Bytes& value = leaf->values[i];
      const std::uint64_t payload = key.size() + value.size();
      if (!leaf_spills(payload)) {
        if (i < chains.size()) chains[i] = 0;
        continue;
      }
      if (leaf->cell_chain(i) != 0) continue;
      const std::uint64_t local = leaf_local_size(payload);
      Bytes rest;
      rest.reserve(payload - local);
      if (local < key.size()) {
        rest.insert(rest.end(), key.begin() + static_cast<std::ptrdiff_t>(local), key.end());
        append(rest, value);
      } else {
        rest.insert(rest.end(), value.begin() + static_cast<std::ptrdiff_t>(local - key.size()),
                    value.end());
      }
      auto first = write_overflow_chain(rest);
      if (!first) return tree_fail(std::move(first.error()));
      if (chains.size() <= i) chains.resize(i + 1, 0);
      chains[i] = *first;
    }
  } else if (auto* internal = std::get_if<InternalNode>(&node)) {
    auto& chains = internal->key_overflow_pages;
    for (std::size_t i = 0; i < internal->keys.size(); ++i) {
      const Bytes& key = internal->keys[i];
      if (!internal_spills(key.size())) {
        if (i < chains.size()) chains[i] = 0;
        continue;
      }
      if (internal->key_chain(i) != 0) continue;
      const std::uint64_t local = internal_local_size(key.size());
      auto first = write_overflow_chain(ByteView(key).subspan(local));
      if (!first) return tree_fail(std::move(first.error()));
      if (chains.size() <= i) chains.resize(i + 1, 0);
      chains[i] = *first;
    }
  }
  return {};
}

TreeStatus BPlusTree::write_node(TreeNode node) {
  const std::uint64_t offset = node_offset(node);
  // Never over the header, never across two pages.
  if (offset < PAGE_SIZE || !page_aligned(offset))
    return tree_fail(BPlusTreeError::invalid_offset());
  // The size does not depend on the chain links: fail before writing any chain.
  if (auto fits = check_node_fits(node); !fits) return fits;
  if (auto st = write_missing_chains(node); !st) return st;
  auto page = encode_node(node);
  if (!page) return tree_fail(std::move(page.error()));
  if (auto st = file_->write_all_at(offset, *page); !st) {
    return tree_fail(BPlusTreeError::vfs(st.error()));
  }
  // The cache follows the file's bytes, whether or not the flush below succeeds.
  cache_.insert(offset, std::make_shared<const TreeNode>(std::move(node)));
  return sync_file();
}

// ---- Overflow chains ----

TreeResult<std::uint64_t> BPlusTree::write_overflow_chain(ByteView data) {
  if (data.empty()) {
    return tree_fail(BPlusTreeError::serialization("Cannot create overflow chain for empty data"));
  }
  // Pages are taken before writing so each page is written once, already linked.
  const std::uint64_t count = (data.size() + OVERFLOW_CAPACITY - 1) / OVERFLOW_CAPACITY;
  std::vector<std::uint64_t> pages;
  pages.reserve(count);
  for (std::uint64_t i = 0; i < count; ++i) {
    auto page = allocate_page();
    if (!page) return tree_fail(std::move(page.error()));
    pages.push_back(*page);
  }
  for (std::uint64_t i = 0; i < count; ++i) {
    OverflowPage ov;
    const std::uint64_t from = i * OVERFLOW_CAPACITY;
    const std::uint64_t len = std::min<std::uint64_t>(OVERFLOW_CAPACITY, data.size() - from);
    ov.data.assign(data.begin() + static_cast<std::ptrdiff_t>(from),
                   data.begin() + static_cast<std::ptrdiff_t>(from + len));
    ov.next_page = i + 1 < count ? pages[i + 1] : 0;
    ov.offset = pages[i];
    if (auto st = write_node(TreeNode(std::move(ov))); !st) return tree_fail(std::move(st.error()));
  }
  if (auto st = sync_file(); !st) return tree_fail(std::move(st.error()));
  return pages.front();
}

TreeResult<Bytes> BPlusTree::read_overflow_chain(std::uint64_t first, std::uint64_t expected) {
  Bytes out;
  std::unordered_set<std::uint64_t> seen;
  for (std::uint64_t off = first; off != 0;) {
    if (!seen.insert(off).second) {
      return tree_fail(
          BPlusTreeError::corruption(fmt::format("overflow chain loops back to offset {}", off)));
    }
    auto node = read_node(off);
    if (!node) {
      if (node.error().kind() == BPlusTreeError::Kind::InvalidOffset) {
        return tree_fail(BPlusTreeError::expected_overflow_page(off));
      }
      return tree_fail(std::move(node.error()));
    }
    const auto* ov = std::get_if<OverflowPage>(node->get());
    if (!ov) return tree_fail(BPlusTreeError::expected_overflow_page(off));
    append(out, ov->data);
    // A longer chain is reported by the caller's size check.
    if (out.size() > expected) break;
    off = ov->next_page;
  }
  return out;
}

TreeStatus BPlusTree::free_overflow_chain(std::uint64_t first, std::uint64_t expected) {
  const std::uint64_t max_pages = (expected + OVERFLOW_CAPACITY - 1) / OVERFLOW_CAPACITY;
  // Walk the whole chain first: a damaged chain frees nothing rather than part of itself.
  std::vector<std::uint64_t> pages;
  std::unordered_set<std::uint64_t> seen;
  for (std::uint64_t off = first; off != 0;) {
    if (pages.size() == max_pages) {
      return tree_fail(BPlusTreeError::deserialization(
          fmt::format("Overflow chain at offset {} is longer than its {} bytes", first, expected)));
    }
    if (!seen.insert(off).second) {
      return tree_fail(
          BPlusTreeError::corruption(fmt::format("overflow chain loops back to offset {}", off)));
    }
    auto node = read_node(off);
    if (!node && node.error().kind() != BPlusTreeError::Kind::InvalidOffset) {
      return tree_fail(std::move(node.error()));
    }
    const auto* ov = node ? std::get_if<OverflowPage>(node->get()) : nullptr;
    if (!ov) return tree_fail(BPlusTreeError::expected_overflow_page(off));
    pages.push_back(off);
    off = ov->next_page;
  }
  for (std::uint64_t off : pages) {
    if (auto st = free_page(off); !st) return st;
  }
  return sync_file();
}

TreeStatus BPlusTree::free_node_pages(std::uint64_t offset) {
  auto node = read_node(offset);
  if (!node) return tree_fail(std::move(node.error()));
  if (const auto* internal = std::get_if<InternalNode>(node->get())) {
    for (std::size_t i = 0; i < internal->keys.size(); ++i) {
      const std::uint64_t chain = internal->key_chain(i);
      if (chain == 0) continue;
      const std::uint64_t k = internal->keys[i].size();
      if (auto st = free_overflow_chain(chain, k - internal_local_size(k)); !st) return st;
    }
  } else if (const auto* leaf = std::get_if<LeafNode>(node->get())) {
    for (std::size_t i = 0; i < leaf->keys.size(); ++i) {
      const std::uint64_t chain = leaf->cell_chain(i);
      if (chain == 0) continue;
      const std::uint64_t p = leaf->keys[i].size() + leaf->values[i].size();
      if (auto st = free_overflow_chain(chain, p - leaf_local_size(p)); !st) return st;
    }
  }
  return free_page(offset);
}

// ---- Free list ----

TreeResult<TrunkPage> BPlusTree::read_trunk_page(std::uint64_t offset) {
  if (offset < PAGE_SIZE || !page_aligned(offset))
    return tree_fail(BPlusTreeError::invalid_offset());
  auto page = read_page(offset);
  if (!page) return tree_fail(std::move(page.error()));
  return decode_trunk_page(*page, offset);
}

TreeStatus BPlusTree::write_trunk_page(const TrunkPage& trunk) {
  if (trunk.offset < PAGE_SIZE || !page_aligned(trunk.offset)) {
    return tree_fail(BPlusTreeError::invalid_offset());
  }
  auto page = encode_trunk_page(trunk);
  if (!page) return tree_fail(std::move(page.error()));
  return write_page(trunk.offset, *page);
}

TreeResult<std::uint64_t> BPlusTree::allocate_page() {
  if (header_.free_list_head != 0 && header_.free_page_count != 0) {
    auto trunk = read_trunk_page(header_.free_list_head);
    if (!trunk) return tree_fail(std::move(trunk.error()));
    if (!trunk->free_pages.empty()) {
      const std::uint64_t page_no = trunk->free_pages.back();
      if (page_no == 0 || page_no >= header_.total_pages || !free_pages_.contains(page_no)) {
        return tree_fail(BPlusTreeError::corrupted_trunk_page(trunk->offset));
      }
      trunk->free_pages.pop_back();
      trunk->count = static_cast<std::uint32_t>(trunk->free_pages.size());
      if (auto st = write_trunk_page(*trunk); !st) return tree_fail(std::move(st.error()));
      free_pages_.erase(page_no);
      --header_.free_page_count;
      if (auto st = write_header(); !st) return tree_fail(std::move(st.error()));
      return page_no * PAGE_SIZE;
    }
    if (trunk->next_trunk == 0) {
      return tree_fail(BPlusTreeError::inconsistent_free_page_count(header_.free_page_count, 0));
    }
    // The empty head trunk itself is handed out.
    const std::uint64_t old_head = header_.free_list_head;
    header_.free_list_head = trunk->next_trunk;
    trunk_pages_.erase(old_head);
    if (auto st = write_header(); !st) return tree_fail(std::move(st.error()));
    return old_head;
  }
  const std::uint64_t page_no = header_.total_pages;
  if (page_no >= kMaxPages) {
    return tree_fail(BPlusTreeError::corruption(fmt::format("file is full at {} pages", page_no)));
  }
  ++header_.total_pages;
  if (auto st = write_header(); !st) return tree_fail(std::move(st.error()));
  return page_no * PAGE_SIZE;
}

TreeStatus BPlusTree::free_page(std::uint64_t offset) {
  if (offset < PAGE_SIZE || offset / PAGE_SIZE >= header_.total_pages) {
    return tree_fail(BPlusTreeError::invalid_offset());
  }
  // A misaligned offset would list the page it falls into, which may be in use.
  if (!page_aligned(offset)) return tree_fail(BPlusTreeError::misaligned_free_list_offset(offset));
  const std::uint64_t page_no = offset / PAGE_SIZE;
  if (free_pages_.contains(page_no) || trunk_pages_.contains(offset)) {
    return tree_fail(
        BPlusTreeError::corruption(fmt::format("page at offset {} is already free", offset)));
  }
  cache_.remove(offset);

  TrunkPage fresh;
  fresh.offset = offset;
  if (header_.free_list_head == 0) {
    // The trunk is written before the header names it.
    if (auto st = write_trunk_page(fresh); !st) return st;
    trunk_pages_.insert(offset);
    header_.free_list_head = offset;
    return write_header();
  }
  std::unordered_set<std::uint64_t> seen;
  for (std::uint64_t off = header_.free_list_head;;) {
    if (!seen.insert(off).second) return tree_fail(BPlusTreeError::corrupted_trunk_page(off));
    auto trunk = read_trunk_page(off);
    if (!trunk) return tree_fail(std::move(trunk.error()));
    if (trunk->free_pages.size() < TRUNK_CAPACITY) {
      trunk->free_pages.push_back(static_cast<std::uint32_t>(page_no));
      trunk->count = static_cast<std::uint32_t>(trunk->free_pages.size());
      if (auto st = write_trunk_page(*trunk); !st) return st;
      free_pages_.insert(page_no);
      ++header_.free_page_count;
      return write_header();
    }
    if (trunk->next_trunk != 0) {
      off = trunk->next_trunk;
      continue;
    }
    // A full last trunk: the freed page becomes the next trunk, written before the link.
    if (auto st = write_trunk_page(fresh); !st) return st;
    trunk_pages_.insert(offset);
    trunk->next_trunk = offset;
    return write_trunk_page(*trunk);
  }
}

}  // namespace mervik::kvstore
