// The font files registered from memory, kept for the face lookup.
#include <cstdint>
#include <vector>

#include "kit/font.h"

namespace {

std::vector<std::vector<unsigned char>>& Registry() {
  static std::vector<std::vector<unsigned char>> files;
  return files;
}

}  // namespace

bool AddFontMemResource(const void* data, size_t size) {
  if (!data || size == 0) return false;
  const auto* bytes = static_cast<const unsigned char*>(data);
  Registry().emplace_back(bytes, bytes + size);
  return true;
}

const std::vector<std::vector<unsigned char>>& GetRegisteredFontFiles() {
  return Registry();
}
