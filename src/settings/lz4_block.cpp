#include "settings/lz4_block.h"

#include <lz4.h>

#include <climits>
#include <memory>

#include "base/log.h"

bool CompressLz4Block(std::string_view data, std::size_t bound, const char* what,
                      std::vector<uint8_t>& out) {
  out.clear();
  if (data.size() > bound || data.size() > static_cast<std::size_t>(LZ4_MAX_INPUT_SIZE)) {
    LogError("%s: %zu bytes is more than the %zu that can be read back; not written", what,
             data.size(), bound);
    return false;
  }
  const int capacity = LZ4_compressBound(static_cast<int>(data.size()));
  out.resize(static_cast<std::size_t>(capacity));
  const int written = LZ4_compress_default(data.data(), reinterpret_cast<char*>(out.data()),
                                           static_cast<int>(data.size()), capacity);
  if (written <= 0) {
    LogError("%s: LZ4 compression failed", what);
    out.clear();
    return false;
  }
  out.resize(static_cast<std::size_t>(written));
  return true;
}

bool ExpandLz4Block(const uint8_t* block, std::size_t size, std::size_t bound, const char* what,
                    std::string& out) {
  out.clear();
  if (block == nullptr || size == 0 || size > static_cast<std::size_t>(INT_MAX) ||
      bound > static_cast<std::size_t>(INT_MAX)) {
    LogError("%s: no LZ4 data to expand", what);
    return false;
  }
  // Expanded into a buffer that is not cleared first: the bound is megabytes, the text often less.
  std::unique_ptr<char[]> expandedText(new char[bound]);
  const int expanded = LZ4_decompress_safe(reinterpret_cast<const char*>(block), expandedText.get(),
                                           static_cast<int>(size), static_cast<int>(bound));
  if (expanded < 0) {
    LogError("%s: the LZ4 data is damaged", what);
    return false;
  }
  out.assign(expandedText.get(), static_cast<std::size_t>(expanded));
  return true;
}
