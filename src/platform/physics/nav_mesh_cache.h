#pragma once
// Built navigation meshes kept on disk, so a level whose static scenery has not changed starts without
// running Recast again. An entry is named by a key made from everything the build reads (the scenery's
// triangles and solids, the settings and the builder's version), so changed scenery simply misses and is
// built anew. Entries are only a cache: one that is damaged, truncated or of another version is ignored
// with a warning and replaced.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rb {

// FNV-1a over bytes, for keys made piece by piece.
class NavMeshKey {
 public:
  void Add(const void* bytes, size_t size);
  template <class T>
  void AddValue(const T& v) {
    Add(&v, sizeof v);
  }
  uint64_t value() const { return hash_; }

 private:
  uint64_t hash_ = 1469598103934665603ull;
};

struct CachedNavMesh {
  std::vector<unsigned char> tile;  // Detour's tile data, as dtCreateNavMeshData made it
  int polygons = 0;
};

class NavMeshCache {
 public:
  // `folder` empty: nothing is kept on disk.
  explicit NavMeshCache(std::string folder = {}) : folder_(std::move(folder)) {}
  void SetFolder(std::string folder) { folder_ = std::move(folder); }
  const std::string& folder() const { return folder_; }

  std::optional<CachedNavMesh> Load(uint64_t key) const;
  // Writes through a temporary file and a rename, so a reader never sees half an entry. A failure is
  // logged and costs only the next start's build.
  void Save(uint64_t key, const CachedNavMesh& mesh) const;
  std::string PathOf(uint64_t key) const;

 private:
  std::string folder_;
};

}  // namespace rb
