/*
 * Keeps the bytes in one vector with two independent positions, either of which may be set past
 * the end: a write there fills the gap with zeros, a read there fails.
 */
#include "net/byte_buffer.h"

#include <cstring>

void bbuffer::write(const void* data, uint32_t size) {
  if (size == 0) return;
  const std::size_t end = static_cast<std::size_t>(writePos) + size;
  if (bytes.size() < end) bytes.resize(end);
  std::memcpy(bytes.data() + writePos, data, size);
  writePos += size;
}

bool bbuffer::read(void* data, uint32_t size) {
  // The first test keeps the subtraction from wrapping below zero.
  if (readPos > bytes.size() || bytes.size() - readPos < size) {
    readPos = static_cast<uint32_t>(bytes.size());
    return false;
  }
  if (size > 0) std::memcpy(data, bytes.data() + readPos, size);
  readPos += size;
  return true;
}
