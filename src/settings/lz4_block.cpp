#include "settings/lz4_block.h"

#include <lz4.h>

#include <climits>

#include "base/log.h"

namespace {

// One length of a sequence: the 4-bit field, and while it is full, the bytes that follow it
// added up to the first one below 255. False when the block ends inside it.
bool ReadLength(const uint8_t*& at, const uint8_t* end, std::size_t field, std::size_t& length) {
  length = field;
  if (field != 15) return true;
  for (;;) {
    if (at == end) return false;
    const uint8_t more = *at++;
    length += more;
    if (more != 255) return true;
  }
}

}  // namespace

Lz4BlockSize MeasureLz4Block(const uint8_t* block, std::size_t size, std::size_t bound) {
  Lz4BlockSize result;
  const uint8_t* at = block;
  const uint8_t* const end = block + size;
  std::size_t total = 0;
  // Each sequence: a token, its literals, and unless the block ends there, a two-byte offset and
  // a match. The lengths are added as they come, so a block that would run past the bound is
  // refused as soon as it does, however long it claims to be.
  while (at != end) {
    const uint8_t token = *at++;
    std::size_t literals = 0;
    if (!ReadLength(at, end, token >> 4, literals) ||
        literals > static_cast<std::size_t>(end - at)) {
      result.status = Lz4BlockSize::kDamaged;
      return result;
    }
    at += literals;
    total += literals;
    if (total > bound) {
      result.status = Lz4BlockSize::kTooLarge;
      return result;
    }
    if (at == end) break;
    if (end - at < 2) {
      result.status = Lz4BlockSize::kDamaged;
      return result;
    }
    at += 2;
    std::size_t match = 0;
    if (!ReadLength(at, end, token & 15, match)) {
      result.status = Lz4BlockSize::kDamaged;
      return result;
    }
    // A match runs 4 bytes more than its field says. Lengths read so far are each below the
    // block's size times 255, so the sum cannot wrap.
    total += match + 4;
    if (total > bound) {
      result.status = Lz4BlockSize::kTooLarge;
      return result;
    }
  }
  result.status = Lz4BlockSize::kMeasured;
  result.expanded = total;
  return result;
}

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
  // The buffer is sized from the block's own lengths: most blocks are far below the bound.
  const Lz4BlockSize measured = MeasureLz4Block(block, size, bound);
  if (measured.status == Lz4BlockSize::kTooLarge) {
    LogError("%s: the LZ4 data expands past %zu bytes", what, bound);
    return false;
  }
  if (measured.status != Lz4BlockSize::kMeasured) {
    LogError("%s: the LZ4 data is damaged", what);
    return false;
  }
  out.resize(measured.expanded);
  const int expanded =
      LZ4_decompress_safe(reinterpret_cast<const char*>(block), out.data(), static_cast<int>(size),
                          static_cast<int>(measured.expanded));
  if (expanded < 0 || static_cast<std::size_t>(expanded) != measured.expanded) {
    LogError("%s: the LZ4 data is damaged", what);
    out.clear();
    return false;
  }
  return true;
}
