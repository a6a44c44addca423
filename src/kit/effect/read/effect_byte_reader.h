// Inside the kit's effect readers: a bounded little-endian cursor over a file's bytes. The first
// failure sticks: its message is kept, every later read gives 0 and moves nothing, so a reader can
// walk on after a bad value and look at the outcome once.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

class EffectByteReader {
 public:
  EffectByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool ok() const { return !failed_; }
  size_t Position() const { return position_; }
  size_t Left() const { return failed_ ? 0 : size_ - position_; }
  const uint8_t* Data() const { return data_; }
  const std::string& Error() const { return error_; }

  uint8_t U8() {
    uint8_t v = 0;
    Take(&v, 1);
    return v;
  }
  uint16_t U16() {
    uint8_t b[2] = {0, 0};
    Take(b, 2);
    return static_cast<uint16_t>(b[0] | b[1] << 8);
  }
  uint32_t U32() {
    uint8_t b[4] = {0, 0, 0, 0};
    Take(b, 4);
    return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  float F32() {
    const uint32_t bits = U32();
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
  }
  double F64() {
    const uint64_t low = U32();
    const uint64_t bits = low | uint64_t{U32()} << 32;
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
  }
  void Skip(size_t count) { Take(nullptr, count); }

  // Keeps the first failure only, as one line: where the walk was, the byte, the message.
  void Fail(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    if (failed_) return;
    failed_ = true;
    char text[200];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    char prefix[80];
    std::snprintf(prefix, sizeof prefix, "%s%sbyte %zu: ", where.c_str(), where.empty() ? "" : ", ",
                  position_);
    error_ = std::string(prefix) + text;
  }

  // What the walk is reading ("node 3", "model frame 2"); it opens every failure message.
  std::string where;

 private:
  void Take(void* out, size_t count) {
    if (failed_) return;
    if (count > size_ - position_) {
      Fail("%zu bytes wanted, %zu left", count, size_ - position_);
      return;
    }
    if (out) std::memcpy(out, data_ + position_, count);
    position_ += count;
  }

  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
  bool failed_ = false;
  std::string error_;
};
