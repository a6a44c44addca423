#include "kit/charset.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>

namespace {

// "CP932", not "SHIFT_JIS": the strict table lacks the vendor rows and turns 0x5C into a yen sign.
const char* IconvName(KitCharset charset) {
  switch (charset) {
    case KitCharset::kCp932:
      return "CP932";
    case KitCharset::kUtf8:
      return "UTF-8";
    case KitCharset::kUtf16Le:
      return "UTF-16LE";
  }
  return "UTF-8";
}

constexpr int kCharsetCount = 3;
const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);

// One descriptor per direction, opened on first use and kept for the run; iconv descriptors
// carry state, so every use holds the lock.
std::mutex g_iconvMutex;
iconv_t g_descriptors[kCharsetCount][kCharsetCount];
bool g_descriptorsReady = false;

iconv_t Descriptor(KitCharset from, KitCharset to) {
  if (!g_descriptorsReady) {
    for (auto& row : g_descriptors) {
      for (iconv_t& cd : row) cd = kNoDescriptor;
    }
    g_descriptorsReady = true;
  }
  iconv_t& cd = g_descriptors[static_cast<int>(from)][static_cast<int>(to)];
  if (cd == kNoDescriptor) cd = iconv_open(IconvName(to), IconvName(from));
  return cd;
}

}  // namespace

bool ConvertCharset(KitCharset from, KitCharset to, std::string_view in, std::string& out) {
  out.clear();
  std::lock_guard lock(g_iconvMutex);
  iconv_t cd = Descriptor(from, to);
  if (cd == kNoDescriptor) return false;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);

  // Every character grows at most fourfold (one CP932 byte to a UTF-16 pair is the worst case).
  std::string buffer(in.size() * 4 + 16, '\0');
  char* source = const_cast<char*>(in.data());
  size_t sourceLeft = in.size();
  char* target = buffer.data();
  size_t targetLeft = buffer.size();
  while (sourceLeft > 0) {
    if (iconv(cd, &source, &sourceLeft, &target, &targetLeft) != static_cast<size_t>(-1)) continue;
    if (errno != E2BIG) return false;  // EILSEQ or EINVAL: bad or cut input, or no mapping
    size_t used = buffer.size() - targetLeft;
    buffer.resize(buffer.size() * 2);
    target = buffer.data() + used;
    targetLeft = buffer.size() - used;
  }
  // Flush a stateful encoder's closing sequence.
  if (iconv(cd, nullptr, nullptr, &target, &targetLeft) == static_cast<size_t>(-1)) return false;
  buffer.resize(buffer.size() - targetLeft);
  out = std::move(buffer);
  return true;
}

bool Cp932ToUtf8(std::string_view in, std::string& out) {
  return ConvertCharset(KitCharset::kCp932, KitCharset::kUtf8, in, out);
}

bool Utf8ToCp932(std::string_view in, std::string& out) {
  return ConvertCharset(KitCharset::kUtf8, KitCharset::kCp932, in, out);
}

bool Utf8ToUtf16(std::string_view in, std::u16string& out) {
  out.clear();
  std::string bytes;
  if (!ConvertCharset(KitCharset::kUtf8, KitCharset::kUtf16Le, in, bytes)) return false;
  out.resize(bytes.size() / 2);
  for (size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                   static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
  }
  return true;
}

bool Utf16ToUtf8(std::u16string_view in, std::string& out) {
  std::string bytes(in.size() * 2, '\0');
  for (size_t i = 0; i < in.size(); ++i) {
    bytes[2 * i] = static_cast<char>(in[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(in[i] >> 8);
  }
  return ConvertCharset(KitCharset::kUtf16Le, KitCharset::kUtf8, bytes, out);
}
