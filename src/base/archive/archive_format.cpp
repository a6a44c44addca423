/*
 * Converts file data and header blocks between plain bytes and their stored form in an archive,
 * and reads entries out of a decoded header block. For a file, encoding runs optional LZ, then
 * optional Huffman, and sealing afterwards pads the result and applies the key; reading undoes the
 * key first, then Huffman, then LZ. The file entry links the two directions: its sizes say which
 * stages ran and how long each stream is. The same Huffman KB value must be given both ways,
 * because it is not part of the entry. Nothing is kept between calls.
 */
#include "base/archive/archive_format.h"

#include <algorithm>
#include <cstring>

#include "base/archive/archive_huffman.h"
#include "base/archive/archive_key.h"
#include "base/archive/archive_lz.h"
#include "base/log.h"

namespace {

using ull = unsigned long long;

// Most output one LZ stream byte can give: a 4-byte match item of 8,195 bytes.
constexpr uint64_t kLzMaxExpansion = 2049;

// Bytes coded at each end of a partly coded source: a Huffman KB of 10 gives 10,240 at the start
// and as many at the end.
uint64_t PartialHalf(uint8_t huffmanKb) {
  return uint64_t{huffmanKb} * 1024;
}

// Any valid LZ stream of n decoded bytes is at most 2n + 9 long: a doubled marker is the
// costliest way to produce a byte.
uint64_t LzStreamBound(uint64_t decodedSize) {
  return 2 * decodedSize + kArchiveLzHeadSize;
}

// Needs streamSize to be at least the LZ head size, or the subtraction below wraps; both callers'
// paths check this first. The size stated in the stream must equal the expected one and be
// reachable from the bytes present, so a damaged size cannot cause a huge allocation. With 100
// bytes after the head, for instance, at most 204,900 decoded bytes are accepted.
bool LzDecodeInto(const uint8_t* stream, uint64_t streamSize, uint64_t expectedSize,
                  std::vector<uint8_t>& out) {
  const int64_t stated = ArchiveLzDecodedSize(stream, streamSize);
  if (stated < 0 || static_cast<uint64_t>(stated) != expectedSize ||
      expectedSize > (streamSize - kArchiveLzHeadSize) * kLzMaxExpansion) {
    LogError("Archive LZ stream of %llu bytes cannot hold the expected %llu bytes",
             static_cast<ull>(streamSize), static_cast<ull>(expectedSize));
    return false;
  }
  out.resize(expectedSize);
  return ArchiveLzDecode(stream, streamSize, out.data(), expectedSize) ==
         static_cast<int64_t>(expectedSize);
}

// Decodes a Huffman stream that must give exactly `expectedSize` bytes into `out`.
bool HuffmanDecodeExact(const uint8_t* stream, uint64_t streamSize, uint64_t expectedSize,
                        uint8_t* out) {
  // A null output only asks for the decoded size, so a mismatch is found before anything is
  // written to `out`.
  const int64_t stated = ArchiveHuffmanDecode(stream, streamSize, nullptr, 0);
  if (stated < 0 || static_cast<uint64_t>(stated) != expectedSize) {
    LogError("Archive Huffman stream does not decode to the expected %llu bytes",
             static_cast<ull>(expectedSize));
    return false;
  }
  return ArchiveHuffmanDecode(stream, streamSize, out, expectedSize) ==
         static_cast<int64_t>(expectedSize);
}

// Rebuilds a Huffman source of `sourceSize` bytes from its stored form: the Huffman stream of
// `huffmanSize` bytes, followed by the uncoded middle when coding was partial.
bool HuffmanSourceFromStored(const uint8_t* stored, uint64_t storedSize, uint64_t huffmanSize,
                             uint64_t sourceSize, uint8_t huffmanKb, std::vector<uint8_t>& source) {
  // Must come before the subtraction of huffmanSize from storedSize further down, which would
  // otherwise wrap.
  if (huffmanSize > storedSize) {
    LogError("Archive Huffman stream runs past the stored bytes");
    return false;
  }
  const bool partial = IsArchiveHuffmanPartial(sourceSize, huffmanKb);
  // With a Huffman KB of 10 and a 50,000-byte source, 20,480 bytes are coded and the middle is
  // 29,520. When coding is not partial the middle is 0 and its check passes trivially.
  const uint64_t coded = partial ? 2 * PartialHalf(huffmanKb) : sourceSize;
  const uint64_t middle = sourceSize - coded;
  // Every code takes at least one bit, so the stream bounds what it can decode to.
  if (coded > huffmanSize * 8 || middle > storedSize - huffmanSize) {
    LogError("Archive stored bytes are too short for a %llu-byte source",
             static_cast<ull>(sourceSize));
    return false;
  }
  source.resize(sourceSize);
  if (!partial) return HuffmanDecodeExact(stored, huffmanSize, sourceSize, source.data());
  std::vector<uint8_t> ends(coded);
  if (!HuffmanDecodeExact(stored, huffmanSize, coded, ends.data())) return false;
  // With a Huffman KB of 0 the coded ends are empty (no buffer at all) and the whole source is
  // the middle.
  const uint64_t half = PartialHalf(huffmanKb);
  // Stored order is both ends together, then the middle; source order is first end, middle, last
  // end. Each copy continues where the previous one stopped.
  auto out = std::copy_n(ends.begin(), half, source.begin());
  out = std::copy_n(stored + huffmanSize, middle, out);
  std::copy_n(ends.begin() + half, half, out);
  return true;
}

// Appends the Huffman form of `source`: the stream of the whole source, or of its first and
// last huffmanKb KiB followed by the uncoded middle. Returns the stream's length, 0 on failure.
uint64_t AppendHuffmanForm(const uint8_t* source, uint64_t size, uint8_t huffmanKb,
                           std::vector<uint8_t>& stored) {
  const uint8_t* coded = source;
  uint64_t codedSize = size;
  std::vector<uint8_t> ends;
  const bool partial = IsArchiveHuffmanPartial(size, huffmanKb);
  const uint64_t half = PartialHalf(huffmanKb);
  if (partial) {
    ends.assign(source, source + half);
    ends.insert(ends.end(), source + size - half, source + size);
    coded = ends.data();
    codedSize = ends.size();
  }
  // The first call measures and the second writes, so `stored` grows by exactly the stream's
  // length. `source` must not point into `stored`, since growing it can move its buffer.
  const uint64_t length = ArchiveHuffmanEncode(coded, codedSize, nullptr, 0);
  const size_t start = stored.size();
  stored.resize(start + length);
  if (ArchiveHuffmanEncode(coded, codedSize, stored.data() + start, length) != length) return 0;
  // The middle follows the stream directly but is left out of the returned length; readers work it
  // out from the source size.
  if (partial) stored.insert(stored.end(), source + half, source + size - half);
  return length;
}

}  // namespace

bool IsArchiveHeaderValid(const ArchiveHeader& head) {
  return head.magic == kArchiveMagic && head.version == kArchiveVersion;
}

// The tables point into `block` without copying, so the block must outlive them. The two
// comparisons put the offsets in order within the block, which keeps each size below from
// wrapping: offsets 200 and 900 in a 1,000-byte block give 200 bytes of names, 700 of files and
// 100 of folders.
bool SplitArchiveTables(const uint8_t* block, uint64_t blockSize, const ArchiveHeader& head,
                        ArchiveTables& tables) {
  if (head.fileTableOffset > head.folderTableOffset || head.folderTableOffset > blockSize) {
    LogError("Archive table offsets %llu and %llu do not fit the %llu-byte header block",
             static_cast<ull>(head.fileTableOffset), static_cast<ull>(head.folderTableOffset),
             static_cast<ull>(blockSize));
    return false;
  }
  tables.names = block;
  tables.namesSize = head.fileTableOffset;
  tables.files = block + head.fileTableOffset;
  tables.filesSize = head.folderTableOffset - head.fileTableOffset;
  tables.folders = block + head.folderTableOffset;
  tables.foldersSize = blockSize - head.folderTableOffset;
  return true;
}

// The offset is in bytes from the start of the file table. Comparing what is left after it, not
// offset plus entry size, avoids overflow with a huge offset.
bool ReadArchiveFileEntry(const ArchiveTables& tables, uint64_t offset, ArchiveFileEntry& entry) {
  if (offset > tables.filesSize || tables.filesSize - offset < sizeof(entry)) {
    LogError("Archive file entry at %llu lies outside the file table", static_cast<ull>(offset));
    return false;
  }
  // Copied bytewise because the offset need not be aligned for the entry type.
  std::memcpy(&entry, tables.files + offset, sizeof(entry));
  return true;
}

bool ReadArchiveDirectoryEntry(const ArchiveTables& tables, uint64_t offset,
                               ArchiveDirectoryEntry& entry) {
  if (offset > tables.foldersSize || tables.foldersSize - offset < sizeof(entry)) {
    LogError("Archive folder entry at %llu lies outside the folder table",
             static_cast<ull>(offset));
    return false;
  }
  std::memcpy(&entry, tables.folders + offset, sizeof(entry));
  return true;
}

// The comparison is strict: with a Huffman KB of 10, a 20,480-byte source is coded whole, while
// 20,481 bytes leave a one-byte middle. Encoder and decoder both ask here, so they agree on the
// layout.
bool IsArchiveHuffmanPartial(uint64_t sourceSize, uint8_t huffmanKb) {
  return huffmanKb != kArchiveHuffmanWhole && sourceSize > 2 * PartialHalf(huffmanKb);
}

// Gives the length before padding. A 50,000-byte source with a Huffman KB of 10 and a 12,000-byte
// stream takes 12,000 + 29,520 = 41,520 bytes.
uint64_t ArchiveStoredLength(const ArchiveFileEntry& entry, uint8_t huffmanKb) {
  const uint64_t source = entry.lzSize != kArchiveAbsent ? entry.lzSize : entry.size;
  if (entry.huffmanSize == kArchiveAbsent) return source;
  if (!IsArchiveHuffmanPartial(source, huffmanKb)) return entry.huffmanSize;
  const uint64_t middle = source - 2 * PartialHalf(huffmanKb);
  // A sum that would reach the absent marker or overflow is reported as the marker, which the
  // decoder treats as failure.
  if (entry.huffmanSize > kArchiveAbsent - 1 - middle) return kArchiveAbsent;
  return entry.huffmanSize + middle;
}

// Expects bytes with the key already removed. storedSize may exceed the needed length, as it does
// with padding; the surplus is ignored.
bool ArchiveDecodeFileData(const uint8_t* stored, uint64_t storedSize,
                           const ArchiveFileEntry& entry, uint8_t huffmanKb,
                           std::vector<uint8_t>& out) {
  const bool lz = entry.lzSize != kArchiveAbsent;
  const bool huffman = entry.huffmanSize != kArchiveAbsent;
  const uint64_t sourceSize = lz ? entry.lzSize : entry.size;
  const uint64_t needed = ArchiveStoredLength(entry, huffmanKb);
  if (needed == kArchiveAbsent || needed > storedSize) {
    LogError("Archive file needs %llu stored bytes, %llu are there", static_cast<ull>(needed),
             static_cast<ull>(storedSize));
    return false;
  }
  if (!lz && !huffman) {
    out.assign(stored, stored + entry.size);
    return true;
  }
  // Protects the head-size subtraction in LzDecodeInto.
  if (lz && sourceSize < kArchiveLzHeadSize) {
    LogError("Archive LZ stream of %llu bytes is shorter than its head",
             static_cast<ull>(sourceSize));
    return false;
  }
  std::vector<uint8_t> source;
  if (huffman) {
    if (!HuffmanSourceFromStored(stored, storedSize, entry.huffmanSize, sourceSize, huffmanKb,
                                 source)) {
      return false;
    }
    if (!lz) {
      out = std::move(source);
      return true;
    }
    return LzDecodeInto(source.data(), source.size(), entry.size, out);
  }
  // Passes the LZ length from the entry, not storedSize, so padding is not taken for stream data.
  return LzDecodeInto(stored, sourceSize, entry.size, out);
}

// Changes `stored` in place, so a second call on the same buffer would not see the original bytes.
// The key must cover the same range as in sealing, padding included, and uses the decoded size.
bool ArchiveReadFileData(uint8_t* stored, uint64_t storedSize, const ArchiveFileEntry& entry,
                         uint8_t huffmanKb, const ArchiveKey* key, std::vector<uint8_t>& out) {
  if (key != nullptr) ApplyArchiveKey(stored, storedSize, entry.size, *key);
  return ArchiveDecodeFileData(stored, storedSize, entry, huffmanKb, out);
}

bool ArchiveEncodeFileData(const uint8_t* data, uint64_t size, ArchiveLzUse lz, bool huffman,
                           uint8_t huffmanKb, ArchiveFileEntry& entry,
                           std::vector<uint8_t>& stored) {
  entry.size = size;
  entry.lzSize = kArchiveAbsent;
  entry.huffmanSize = kArchiveAbsent;
  stored.clear();
  // An empty file has both stages absent and no stored bytes, which decodes back to an empty
  // result.
  if (size == 0) return true;

  std::vector<uint8_t> lzStream;
  // LZ stream lengths are 32-bit, so larger files keep their bytes as they are.
  if (lz != ArchiveLzUse::kNever && size <= 0xFFFFFFFFu) {
    lzStream.resize(ArchiveLzEncodeBound(size));
    const uint32_t length =
        ArchiveLzEncode(data, static_cast<uint32_t>(size), lzStream.data(), false);
    lzStream.resize(length);
    // Unless LZ is forced, the stream must be at most 90% of the input: for 1,000 bytes, 900 is
    // kept and 901 is dropped. A length of 0 drops it even when forced, and the file goes on
    // without LZ.
    const bool keep =
        length != 0 && (lz == ArchiveLzUse::kAlways || static_cast<double>(length) / size <= 0.9);
    if (keep) {
      entry.lzSize = length;
    } else {
      lzStream.clear();
    }
  }
  const bool lzCoded = entry.lzSize != kArchiveAbsent;
  const uint8_t* source = lzCoded ? lzStream.data() : data;
  const uint64_t sourceSize = lzCoded ? lzStream.size() : size;
  if (!huffman) {
    if (lzCoded) {
      stored = std::move(lzStream);
    } else {
      stored.assign(data, data + size);
    }
    return true;
  }
  // On failure the entry may already hold an LZ size, so neither it nor `stored` should be used
  // after false.
  const uint64_t length = AppendHuffmanForm(source, sourceSize, huffmanKb, stored);
  if (length == 0) return false;
  entry.huffmanSize = length;
  return true;
}

// Rounds up to a multiple of four with zeros, 41,521 becoming 41,524, before the key is applied,
// so the padding is scrambled too. `size` is the decoded size, the same value the reader passes.
void ArchiveSealFileData(std::vector<uint8_t>& stored, uint64_t size, const ArchiveKey* key) {
  stored.resize((stored.size() + 3) / 4 * 4, 0);
  if (key != nullptr) ApplyArchiveKey(stored.data(), stored.size(), size, *key);
}

bool ArchiveDecodeHeaderBlock(const uint8_t* stored, uint64_t storedSize, const ArchiveHeader& head,
                              const ArchiveKey& key, std::vector<uint8_t>& block) {
  const bool scrambled = (head.flags & kArchiveFlagNoScramble) == 0;
  const uint64_t blockSize = head.headerBlockSize;
  if (head.flags & kArchiveFlagHeaderUncoded) {
    if (blockSize > storedSize) {
      LogError("Archive header block of %llu bytes runs past the end of the file",
               static_cast<ull>(blockSize));
      return false;
    }
    block.assign(stored, stored + blockSize);
    if (scrambled) ApplyArchiveKey(block.data(), blockSize, 0, key);
    return true;
  }
  // The key works in place and the input is const, so a copy is taken.
  std::vector<uint8_t> huffman(stored, stored + storedSize);
  if (scrambled) ApplyArchiveKey(huffman.data(), huffman.size(), 0, key);
  const int64_t lzSize = ArchiveHuffmanDecode(huffman.data(), huffman.size(), nullptr, 0);
  if (lzSize < 0) return false;
  // Checks the measured size before allocating: a 1,000-byte block allows an LZ stream of at most
  // 2,009 bytes, and it must also hold a full head and fit one bit per byte of the stored data.
  if (static_cast<uint64_t>(lzSize) > LzStreamBound(blockSize) ||
      static_cast<uint64_t>(lzSize) > storedSize * 8 ||
      static_cast<uint64_t>(lzSize) < kArchiveLzHeadSize) {
    LogError("Archive header block's coded size %lld does not fit its %llu decoded bytes",
             static_cast<long long>(lzSize), static_cast<ull>(blockSize));
    return false;
  }
  std::vector<uint8_t> lzStream(static_cast<size_t>(lzSize));
  if (ArchiveHuffmanDecode(huffman.data(), huffman.size(), lzStream.data(), lzStream.size()) !=
      lzSize) {
    return false;
  }
  return LzDecodeInto(lzStream.data(), lzStream.size(), blockSize, block);
}

// Both stages always run here and Huffman covers the whole LZ stream, matching the decoder's coded
// path. With a null key the archive head needs the no-scramble flag, or decoding would apply a key
// that was not used.
bool ArchiveEncodeHeaderBlock(const uint8_t* block, uint64_t size, const ArchiveKey* key,
                              std::vector<uint8_t>& stored) {
  if (size > 0xFFFFFFFFu) {
    LogError("Archive header block of %llu bytes is too large", static_cast<ull>(size));
    return false;
  }
  std::vector<uint8_t> lzStream(ArchiveLzEncodeBound(size));
  const uint32_t length =
      ArchiveLzEncode(block, static_cast<uint32_t>(size), lzStream.data(), false);
  if (length == 0) return false;
  stored.clear();
  if (AppendHuffmanForm(lzStream.data(), length, kArchiveHuffmanWhole, stored) == 0) return false;
  if (key != nullptr) ApplyArchiveKey(stored.data(), stored.size(), 0, *key);
  return true;
}
