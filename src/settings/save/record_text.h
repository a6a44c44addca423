// Texts in the fixed fields of the game record: stored zero-terminated and cut at a whole UTF-8
// character, read no further than the field's end (a damaged save may leave no terminator).
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

#include "base/log.h"

template <size_t N>
void StoreRecordText(char (&field)[N], const std::string& text) {
  const size_t length = Utf8FittingLength(text, N - 1);
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), length);
}

template <size_t N>
std::string RecordText(const char (&field)[N]) {
  const void* end = std::memchr(field, 0, N);
  const size_t length = end ? static_cast<size_t>(static_cast<const char*>(end) - field) : N;
  return std::string(field, length);
}
