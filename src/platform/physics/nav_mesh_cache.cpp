/*
 * Keeps each built mesh in a file of its own, named by its key: a fixed header followed by the raw
 * tile bytes. Save fills the header with the key, size and checksum, and Load believes the tile
 * only after checking each of them against what it reads. Every failure ends as a miss or a
 * skipped write, so callers need no error handling beyond building the mesh again.
 */
#include "platform/physics/nav_mesh_cache.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/core/log.h"

namespace rb {

namespace {

constexpr char kMagic[8] = {'R', 'B', 'N', 'A', 'V', 'M', 'S', '1'};

// Written and read as raw memory, so the field order and sizes are the file format: 8 + 3 * 8 + 2
// * 4 = 40 bytes. Changing them calls for a new kMagic, or old files would be misread.
struct Header {
  char magic[8];
  uint64_t key;
  uint64_t size;
  uint64_t checksum;
  int32_t polygons;
  int32_t reserved;
};

uint64_t Checksum(const std::vector<unsigned char>& bytes) {
  NavMeshKey k;
  k.Add(bytes.data(), bytes.size());
  return k.value();
}

}  // namespace

void NavMeshKey::Add(const void* bytes, size_t size) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  for (size_t i = 0; i < size; ++i) {
    // The xor comes before the multiplication, and each byte depends on the hash so far, so the
    // same pieces added in another order give another key.
    hash_ ^= p[i];
    hash_ *= 1099511628211ull;
  }
}

std::string NavMeshCache::PathOf(uint64_t key) const {
  // The name takes 8 + 16 + 4 characters and a terminator, 29 bytes of the 40. Zero padding keeps
  // its length fixed: key 255 ends in "00000000000000ff.bin".
  char name[40];
  std::snprintf(name, sizeof name, "navmesh-%016" PRIx64 ".bin", key);
  return (std::filesystem::path(folder_) / name).string();
}

std::optional<CachedNavMesh> NavMeshCache::Load(uint64_t key) const {
  if (folder_.empty()) return std::nullopt;
  const std::string path = PathOf(key);
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;  // not built yet: the usual miss
  Header h{};
  auto ignore = [&](const char* why) -> std::optional<CachedNavMesh> {
    log::Warn("navigation mesh cache: '{}' {}; the mesh is built again", path, why);
    return std::nullopt;
  };
  if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return ignore("is shorter than its header");
  if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) return ignore("is not a cached navigation mesh");
  if (h.key != key) return ignore("holds another level's mesh");
  constexpr uint64_t kLargest = 256ull << 20;  // far above any level's single tile
  // Checked before the resize below, so a damaged size cannot ask for a huge allocation; the limit
  // is 256 MiB.
  if (h.size == 0 || h.size > kLargest || h.polygons <= 0) return ignore("has an impossible size");
  CachedNavMesh mesh;
  mesh.polygons = h.polygons;
  mesh.tile.resize(static_cast<size_t>(h.size));
  if (!in.read(reinterpret_cast<char*>(mesh.tile.data()), static_cast<std::streamsize>(h.size)))
    return ignore("is truncated");
  // The header's size must account for the whole rest of the file.
  if (in.peek() != std::ifstream::traits_type::eof()) return ignore("has bytes after its mesh");
  if (Checksum(mesh.tile) != h.checksum) return ignore("is damaged");
  return mesh;
}

void NavMeshCache::Save(uint64_t key, const CachedNavMesh& mesh) const {
  if (folder_.empty() || mesh.tile.empty()) return;
  // A folder that cannot be created is not reported here: opening the file below then fails, and
  // that is logged.
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  const std::string path = PathOf(key);
  const std::string temp = path + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.key = key;
    h.size = mesh.tile.size();
    h.checksum = Checksum(mesh.tile);
    h.polygons = mesh.polygons;
    out.write(reinterpret_cast<const char*>(&h), sizeof h);
    out.write(reinterpret_cast<const char*>(mesh.tile.data()), static_cast<std::streamsize>(mesh.tile.size()));
    // Closing flushes what is still buffered, so the single test below covers opening, writing and
    // flushing. The file must also be closed before it is renamed.
    out.close();
    if (!out) {
      log::Warn("navigation mesh cache: '{}' cannot be written; the next start builds the mesh again", temp);
      std::filesystem::remove(temp, ec);
      return;
    }
  }
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    log::Warn("navigation mesh cache: '{}' cannot be written ({}); the next start builds the mesh again", path,
              ec.message());
    std::filesystem::remove(temp, ec);
  }
}

}  // namespace rb
