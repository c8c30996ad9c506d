#pragma once
// BPlusTree: the versioned index file "index.bpt", a disk-resident B+tree mapping encoded
// internal keys (ordered by the comparator given at open, TimestampComparator in the store)
// to encoded value locations (empty for entries without a value).
//
// Pages move whole (PAGE_SIZE) through positioned reads and writes of the file interface;
// decoded nodes are cached (NodeCache). The in-memory header is the authority while the
// tree is open and is written to page 0 whenever it changes.
//
// Concurrency: the tree has no lock of its own. Changing operations (insert, delete_key,
// insert_batch, allocation, free list, header) must run one at a time under the owner's
// exclusive lock; read_node, get, descend and the iterator may run from many threads under
// the owner's shared lock.
//
// Durability: with `deferred_sync` set (the store's setting) nothing reaches stable storage
// until flush_file (insert_batch ends with one). Writes within an operation are ordered so
// that an interrupted operation never loses an entry: new pages and parents are written
// before the nodes that give entries up, and pages are freed only once nothing written
// refers to them.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/kv-store/btree_error.hpp"
#include "engine/kv-store/btree_node.hpp"
#include "engine/kv-store/btree_node_cache.hpp"
#include "engine/kv-store/btree_page_codec.hpp"
#include "engine/kv-store/comparator.hpp"
#include "engine/kv-store/env.hpp"
#include "engine/kv-store/versioned_index.hpp"

namespace mervik::kvstore {

class BPlusTree {
 public:
  static constexpr std::string_view kFileName = "index.bpt";
  // Deeper than any tree this file can hold; a longer descent is a cycle in a damaged file.
  static constexpr std::size_t kMaxDepth = 64;
  // Internal keys carry a 16-byte trailer and timestamp.
  static constexpr std::size_t kMinKeySize = 16;
  // Page numbers are u32 in trunk pages.
  static constexpr std::uint64_t kMaxPages = std::uint64_t{1} << 32;

  // Opens or creates "index.bpt" in `dir`. A new file holds the header and one empty leaf
  // (the root) and is synced once. `env` must outlive the tree.
  static TreeResult<std::unique_ptr<BPlusTree>> open(
      EnvRef env, const std::string& dir, ComparatorRef comparator,
      std::uint64_t cache_capacity = NodeCache::kDefaultCapacity);
  // The same on an already opened file (tests, tools).
  static TreeResult<std::unique_ptr<BPlusTree>> open_file(
      FileRef file, ComparatorRef comparator,
      std::uint64_t cache_capacity = NodeCache::kDefaultCapacity);

  BPlusTree(const BPlusTree&) = delete;
  BPlusTree& operator=(const BPlusTree&) = delete;

  // ---- Operations (exclusive) ----

  // Adds the entry, or replaces the value of the equal key (the stored key bytes stay).
  // The key must be at least kMinKeySize bytes; key and value at most 4 GiB − 1 each.
  TreeStatus insert(ByteView key, ByteView value);
  // Every pair in order, then one flush of the file whatever `deferred_sync` says. The
  // first error stops the batch and nothing is flushed.
  TreeStatus insert_batch(std::span<const KeyValuePair> pairs);
  // Removes the equal key's entry; a missing key changes nothing.
  TreeStatus delete_key(ByteView key);

  // ---- Reads (shared) ----

  TreeResult<std::optional<Bytes>> get(ByteView key);
  // Offset of the leaf whose range holds `key` (equal separators go right).
  TreeResult<std::uint64_t> descend(ByteView key);
  TreeResult<std::uint64_t> first_leaf();
  TreeResult<std::uint64_t> last_leaf();
  // Keys, in order, of every entry whose value is a value-log pointer naming a file id
  // below `threshold`. Other values (inline, undecodable, pointers of the wrong size) are
  // skipped.
  TreeResult<std::vector<Bytes>> collect_stale_keys(std::uint32_t threshold);

  // ---- Pages ----

  // Cache lookup, else one read of the page, decode, cache. Offsets must be page-aligned
  // and past the header (InvalidOffset otherwise).
  TreeResult<NodeRef> read_node(std::uint64_t offset);
  TreeResult<InternalNode> read_internal_node(std::uint64_t offset);
  TreeResult<LeafNode> read_leaf_node(std::uint64_t offset);
  // Writes missing overflow chains, the page at the node's offset, then caches the node.
  // A node too large for a page fails before anything is written.
  TreeStatus write_node(TreeNode node);
  TreeStatus write_header();
  TreeResult<std::uint64_t> allocate_page();
  TreeStatus free_page(std::uint64_t offset);
  TreeResult<std::uint64_t> write_overflow_chain(ByteView data);
  TreeResult<Bytes> read_overflow_chain(std::uint64_t first, std::uint64_t expected);
  TreeStatus free_overflow_chain(std::uint64_t first, std::uint64_t expected);
  TreeStatus free_node_pages(std::uint64_t offset);
  TreeResult<TrunkPage> read_trunk_page(std::uint64_t offset);
  TreeStatus write_trunk_page(const TrunkPage& trunk);
  // Flushes the file unless `deferred_sync` is set.
  TreeStatus sync_file();
  // Flushes the file to stable storage.
  TreeStatus flush_file();

  const TreeHeader& header() const { return header_; }
  std::uint64_t root_offset() const { return header_.root_offset; }
  bool deferred_sync() const { return deferred_sync_; }
  void set_deferred_sync(bool on) { deferred_sync_ = on; }
  const Comparator& comparator() const { return *comparator_; }
  NodeCache& cache() { return cache_; }

 private:
  struct PathEntry {
    std::uint64_t offset;
    std::size_t child_index;
  };
  struct PendingFree {
    enum class What : std::uint8_t { Chain, Page, Node } what;
    std::uint64_t offset;
    std::uint64_t chain_len;  // spilled bytes, for a chain
  };

  BPlusTree(FileRef file, ComparatorRef comparator, std::uint64_t cache_capacity);

  TreeStatus init_new_file();
  TreeStatus load_existing(std::uint64_t file_size);
  // Rebuilds the in-memory free sets from the trunk chain; a damaged free list is dropped.
  TreeStatus load_free_list();

  TreeResult<Bytes> read_page(std::uint64_t offset);
  TreeStatus write_page(std::uint64_t offset, ByteView page);
  TreeStatus write_missing_chains(TreeNode& node);

  // Leaf holding `key`, recording the internal nodes passed (with the child taken).
  TreeResult<std::uint64_t> descend_with_path(ByteView key, std::vector<PathEntry>* path);
  TreeResult<std::uint64_t> edge_leaf(bool last);

  TreeStatus insert_impl(ByteView key, ByteView value);
  TreeStatus split_leaf(LeafNode leaf, const std::vector<PathEntry>& path);
  TreeStatus handle_splits(const std::vector<PathEntry>& path, Bytes separator,
                           std::uint64_t separator_chain, std::uint64_t right_page);
  struct Promoted {
    Bytes key;
    std::uint64_t chain;
    std::uint64_t right_page;
  };
  TreeResult<Promoted> split_internal(InternalNode& node);
  TreeStatus grow_root(Bytes separator, std::uint64_t separator_chain, std::uint64_t right_page);

  TreeStatus delete_impl(ByteView key);
  TreeStatus handle_underflow(InternalNode& parent, std::size_t c, bool child_is_internal);
  TreeStatus take_from_left(InternalNode& parent, std::size_t c, LeafNode left, LeafNode child);
  TreeStatus take_from_right(InternalNode& parent, std::size_t c, LeafNode child, LeafNode right);
  TreeStatus take_from_left_internal(InternalNode& parent, std::size_t c, InternalNode left,
                                     InternalNode child);
  TreeStatus take_from_right_internal(InternalNode& parent, std::size_t c, InternalNode child,
                                      InternalNode right);
  TreeStatus merge_leaves(InternalNode& parent, std::size_t s, std::size_t r, LeafNode left,
                          const LeafNode& right);
  TreeStatus merge_internal_nodes(InternalNode& parent, std::size_t s, std::size_t r,
                                  InternalNode left, const InternalNode& right);
  TreeStatus shrink_root();

  // Deferred work of the running operation (see the class comment).
  void defer_write(TreeNode node) { pending_writes_.push_back(std::move(node)); }
  void defer_chain_free(std::uint64_t first, std::uint64_t len) {
    if (first != 0) pending_frees_.push_back({PendingFree::What::Chain, first, len});
  }
  // The page alone: its chains live on elsewhere.
  void defer_page_free(std::uint64_t offset) {
    pending_frees_.push_back({PendingFree::What::Page, offset, 0});
  }
  // The page with the chains of its entries.
  void defer_node_free(std::uint64_t offset) {
    pending_frees_.push_back({PendingFree::What::Node, offset, 0});
  }
  TreeStatus write_deferred();
  TreeStatus finish_operation(TreeStatus status);

  int compare(ByteView a, ByteView b) const { return comparator_->compare(a, b); }

  FileRef file_;
  ComparatorRef comparator_;
  NodeCache cache_;
  TreeHeader header_;
  bool deferred_sync_ = true;

  // Page numbers listed in trunks, and the trunk pages themselves: a page is never listed
  // twice, so no page is handed out while another holder still has it.
  std::unordered_set<std::uint64_t> free_pages_;
  std::unordered_set<std::uint64_t> trunk_pages_;

  std::vector<TreeNode> pending_writes_;
  std::vector<PendingFree> pending_frees_;
};

}  // namespace mervik::kvstore
