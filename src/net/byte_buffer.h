// A byte stream with separate read and write positions, and its in-memory form.
#pragma once

#include <cstdint>
#include <vector>

class bstream {
 public:
  virtual ~bstream() = default;
  // Stores the bytes at the write position, growing the storage as needed.
  virtual void write(const void* data, uint32_t size) = 0;
  // False, with the read position moved to the end, when fewer than `size` bytes remain.
  virtual bool read(void* data, uint32_t size) = 0;
  virtual uint32_t get_write_pos() const = 0;
  virtual void set_write_pos(uint32_t position) = 0;
  virtual void skip_write(uint32_t count) = 0;
  virtual uint32_t get_read_pos() const = 0;
  virtual void set_read_pos(uint32_t position) = 0;
  virtual void skip_read(uint32_t count) = 0;
  virtual uint32_t size() const = 0;
  virtual bool eof() const = 0;
  virtual bool is_end() const = 0;
};

class bbuffer : public bstream {
 public:
  void write(const void* data, uint32_t size) override;
  bool read(void* data, uint32_t size) override;
  uint32_t get_write_pos() const override { return writePos; }
  void set_write_pos(uint32_t position) override { writePos = position; }
  void skip_write(uint32_t count) override { writePos += count; }
  uint32_t get_read_pos() const override { return readPos; }
  void set_read_pos(uint32_t position) override { readPos = position; }
  void skip_read(uint32_t count) override { readPos += count; }
  uint32_t size() const override { return static_cast<uint32_t>(bytes.size()); }
  bool eof() const override { return readPos >= size(); }
  bool is_end() const override { return eof(); }

  void clear() {
    bytes.clear();
    readPos = writePos = 0;
  }
  const uint8_t* data() const { return bytes.data(); }
  void reserve(uint32_t count) { bytes.reserve(count); }

 private:
  std::vector<uint8_t> bytes;
  uint32_t readPos = 0;
  uint32_t writePos = 0;
};
