/*
 * Codes byte data with a static Huffman code and decodes it again, all in memory. Encoding plans
 * first: it counts the bytes, scales the counts to 16-bit weights, builds the tree and works out
 * both lengths, and only then writes the head and the codes. Decoding reads the weights back,
 * rebuilds the tree with the same BuildTree and derives a 9-bit lookup table from it. The tree
 * itself is not stored, so a change to the joining order would make existing streams decode to
 * different bytes.
 */
#include "base/archive/archive_huffman.h"

#include <array>
#include <bit>
#include <limits>

#include "base/log.h"

namespace {

// Joining 256 leaves takes 255 more nodes, 511 in all, and the last one made, 510, is the root. An
// index below 256 is therefore a leaf and equals its byte value.
constexpr int kLeafCount = 256;
constexpr int kNodeCount = 511;
constexpr int kRoot = 510;
constexpr int kTableBits = 9;

// One node of the code tree. Codes hold up to 255 bits, first bit in bit 0 of code[0].
struct HuffmanNode {
  uint64_t weight = 0;
  std::array<uint32_t, 8> code{};
  uint32_t codeLength = 0;
  // Which child of its parent this node is, and so the last bit of its code.
  int side = 0;
  // Stays -1 until the node is joined. BuildTree picks its candidates by this, so it needs a
  // freshly constructed tree.
  int parent = -1;
  int child[2] = {-1, -1};
};

using HuffmanTree = std::array<HuffmanNode, kNodeCount>;
using HuffmanWeights = std::array<uint16_t, kLeafCount>;

// Joins the two lightest parentless nodes 255 times; the earlier node wins every tie, which
// encoder and decoder must agree on to the bit.
void BuildTree(const HuffmanWeights& weights, HuffmanTree& tree) {
  for (int i = 0; i < kLeafCount; ++i) tree[i].weight = weights[i];
  for (int n = kLeafCount; n < kNodeCount; ++n) {
    int a = -1, b = -1;
    for (int i = 0; i < n; ++i) {
      if (tree[i].parent != -1) continue;
      // Strict comparisons keep the lower index on a tie. When a lighter node turns up, the old
      // lightest becomes second: weights 5, 3, 4 give a = 5, then a = 3 with b = 5, then b = 4.
      if (a == -1 || tree[i].weight < tree[a].weight) {
        b = a;
        a = i;
      } else if (b == -1 || tree[i].weight < tree[b].weight) {
        b = i;
      }
    }
    tree[n].weight = tree[a].weight + tree[b].weight;
    tree[n].child[0] = a;
    tree[n].child[1] = b;
    tree[a].parent = n;
    tree[a].side = 0;
    tree[b].parent = n;
    tree[b].side = 1;
  }
  // Parents always come after their children, so codes can be filled from the root down.
  for (int n = kRoot - 1; n >= 0; --n) {
    const HuffmanNode& parent = tree[tree[n].parent];
    HuffmanNode& node = tree[n];
    node.code = parent.code;
    node.codeLength = parent.codeLength + 1;
    // The new bit goes right after the parent's bits, so a node at depth 33 sets bit 0 of code[1].
    // Bits past codeLength stay 0, which the encoder relies on when it ORs in whole words.
    if (node.side) node.code[parent.codeLength / 32] |= 1u << (parent.codeLength % 32);
  }
}

// Reads and writes head fields most significant bit first, bounded by the bytes available.
struct HeadBitReader {
  const uint8_t* data;
  uint64_t size;
  uint64_t bitPos = 0;

  bool ReadHeadBits(int count, uint64_t& value) {
    value = 0;
    if (count <= 0) return true;
    // Checked before any bit is consumed. The count reaches 64 when a 6-bit width field holds 63,
    // which still fits the value.
    if (bitPos + count > size * 8) return false;
    for (int i = 0; i < count; ++i, ++bitPos) {
      value = (value << 1) | ((data[bitPos >> 3] >> (7 - (bitPos & 7))) & 1);
    }
    return true;
  }
};

struct HeadBitWriter {
  uint8_t* data;
  uint64_t bitPos = 0;

  void WriteHeadBits(int count, uint64_t value) {
    for (int i = count - 1; i >= 0; --i, ++bitPos) {
      // Clearing each byte at its first bit means the destination may hold old data, and the
      // padding after the head comes out as 0.
      if ((bitPos & 7) == 0) data[bitPos >> 3] = 0;
      data[bitPos >> 3] |= static_cast<uint8_t>(((value >> i) & 1) << (7 - (bitPos & 7)));
    }
  }
};

int BitWidth(uint64_t v) {
  return static_cast<int>(std::bit_width(v));
}

// Width of a weight's magnitude field: the shortest even width of 2 to 16 bits that holds it.
int MagnitudeGroup(uint32_t magnitude) {
  // Magnitude 60 needs 6 bits, so its group is 2 and its field 2 × 2 + 2 = 6 bits. Zero gives
  // group 0 with 2 bits, 65,535 gives group 7 with 16.
  const int bits = magnitude == 0 ? 1 : BitWidth(magnitude);
  return (bits + 1) / 2 - 1;
}

struct WeightEntry {
  int group;
  uint32_t sign;
  uint32_t magnitude;
};

WeightEntry MakeWeightEntry(const HuffmanWeights& w, int b) {
  // Weights 100 then 40 give the second entry sign 1 and magnitude 60.
  const int diff = b == 0 ? w[0] : int{w[b]} - int{w[b - 1]};
  const uint32_t magnitude = static_cast<uint32_t>(diff < 0 ? -diff : diff);
  return WeightEntry{MagnitudeGroup(magnitude), diff < 0 ? 1u : 0u, magnitude};
}

struct EncodePlan {
  HuffmanWeights weights{};
  HuffmanTree tree;
  int m1 = 0;
  int m2 = 0;
  uint64_t codedLength = 0;
  uint64_t headBytes = 0;
};

// Settles every length before anything is written, because the head comes first and states the
// coded length. It also serves calls that only ask for the stream's size.
void PlanEncoding(const uint8_t* source, uint64_t size, EncodePlan& plan) {
  std::array<uint64_t, kLeafCount> counts{};
  for (uint64_t i = 0; i < size; ++i) ++counts[source[i]];
  for (int b = 0; b < kLeafCount; ++b) {
    // Rounding down can give weight 0 to a byte that does occur, such as 1 in 100,000. It still
    // gets a code, because BuildTree joins all 256 leaves.
    plan.weights[b] = size == 0 ? 0 : static_cast<uint16_t>(counts[b] * 65535 / size);
  }
  BuildTree(plan.weights, plan.tree);
  uint64_t codeBits = 0;
  for (int b = 0; b < kLeafCount; ++b) codeBits += counts[b] * plan.tree[b].codeLength;
  plan.codedLength = (codeBits + 7) / 8;
  // A size of 1,000 gives m1 = 9 and a 10-bit field that it fills; a coded length of 1,000 gives
  // m2 = 10 and an 11-bit field with one leading zero.
  plan.m1 = size == 0 ? 0 : BitWidth(size) - 1;
  plan.m2 = BitWidth(plan.codedLength);
  // Must count exactly the fields ArchiveHuffmanEncode writes, or the codes would start at the
  // wrong byte. An empty source gives 14 bits plus 256 entries of 6, 1,550 bits, so its stream is
  // 194 bytes.
  uint64_t headBits = 6 + (plan.m1 + 1) + 6 + (plan.m2 + 1);
  for (int b = 0; b < kLeafCount; ++b)
    headBits += 3 + 1 + 2 * MakeWeightEntry(plan.weights, b).group + 2;
  plan.headBytes = (headBits + 7) / 8;
}

bool ReadWeights(HeadBitReader& head, HuffmanWeights& weights) {
  uint16_t previous = 0;
  for (int b = 0; b < kLeafCount; ++b) {
    uint64_t group, sign, magnitude;
    if (!head.ReadHeadBits(3, group) || !head.ReadHeadBits(1, sign) ||
        !head.ReadHeadBits(2 * static_cast<int>(group) + 2, magnitude)) {
      return false;
    }
    const auto m = static_cast<uint16_t>(magnitude);
    if (b == 0) {
      weights[0] = m;
    } else {
      // The cast wraps modulo 65,536, so every sign and magnitude yields a usable weight.
      weights[b] = static_cast<uint16_t>(sign ? previous - m : previous + m);
    }
    previous = weights[b];
  }
  return true;
}

// For each value of the next 9 coded bits: the deepest node (the lowest index) whose code is a
// prefix of them, and that code's length. Every value has one, since the root has two children.
struct TableEntry {
  uint16_t node;
  uint16_t length;
};

void BuildLookupTable(const HuffmanTree& tree, std::array<TableEntry, 1 << kTableBits>& table) {
  // Children have lower indices than their parents, so counting down lets a deeper node overwrite
  // its ancestors' entries.
  for (int n = kRoot - 1; n >= 0; --n) {
    const uint32_t length = tree[n].codeLength;
    if (length > kTableBits) continue;
    const uint32_t code = tree[n].code[0] & ((1u << length) - 1);
    // The first coded bit is the lowest, so the code sits in the low bits and every setting of the
    // bits above it gets the same entry. A 2-bit code fills 128 of the 512 entries.
    for (uint32_t high = 0; high < (1u << (kTableBits - length)); ++high) {
      table[code | (high << length)] =
          TableEntry{static_cast<uint16_t>(n), static_cast<uint16_t>(length)};
    }
  }
}

// Decodes `size` bytes from the coded data; false when a code runs past its end. The table
// takes up to 9 bits at once; longer codes go on bit by bit from the node it gives.
bool DecodeCodes(const HuffmanTree& tree, const std::array<TableEntry, 1 << kTableBits>& table,
                 const uint8_t* data, uint64_t dataBytes, uint8_t* dest, uint64_t size) {
  const uint64_t totalBits = dataBytes * 8;
  uint64_t pos = 0;
  for (uint64_t i = 0; i < size; ++i) {
    const uint64_t byte = pos >> 3;
    // The next 9 bits, zero beyond the data; a code that needs those zeros fails below.
    uint32_t window = byte < dataBytes ? data[byte] : 0;
    // Two bytes are enough: after a shift of at most 7, 9 of their 16 bits remain.
    if (byte + 1 < dataBytes) window |= uint32_t{data[byte + 1]} << 8;
    const TableEntry entry = table[(window >> (pos & 7)) & ((1u << kTableBits) - 1)];
    // The position never passes totalBits, so this subtraction cannot wrap.
    if (entry.length > totalBits - pos) return false;
    pos += entry.length;
    int node = entry.node;
    // An inner node here has a 9-bit code, since a shorter one would have been overwritten by its
    // children.
    while (node >= kLeafCount) {
      if (pos >= totalBits) return false;
      node = tree[node].child[(data[pos >> 3] >> (pos & 7)) & 1];
      ++pos;
    }
    dest[i] = static_cast<uint8_t>(node);
  }
  return true;
}

}  // namespace

uint64_t ArchiveHuffmanEncode(const uint8_t* source, uint64_t size, uint8_t* dest,
                              uint64_t capacity) {
  EncodePlan plan;
  PlanEncoding(source, size, plan);
  const uint64_t total = plan.headBytes + plan.codedLength;
  if (dest == nullptr) return total;
  if (capacity < total) {
    LogError("Huffman stream of %llu bytes does not fit its %llu-byte destination",
             static_cast<unsigned long long>(total), static_cast<unsigned long long>(capacity));
    return 0;
  }

  HeadBitWriter head{dest};
  head.WriteHeadBits(6, plan.m1);
  head.WriteHeadBits(plan.m1 + 1, size);
  head.WriteHeadBits(6, plan.m2);
  head.WriteHeadBits(plan.m2 + 1, plan.codedLength);
  for (int b = 0; b < kLeafCount; ++b) {
    const WeightEntry e = MakeWeightEntry(plan.weights, b);
    head.WriteHeadBits(3, e.group);
    head.WriteHeadBits(1, e.sign);
    head.WriteHeadBits(2 * e.group + 2, e.magnitude);
  }

  uint8_t* out = dest + plan.headBytes;
  uint64_t acc = 0;
  int accBits = 0;
  for (uint64_t i = 0; i < size; ++i) {
    const HuffmanNode& leaf = plan.tree[source[i]];
    // Codes longer than 32 bits go out in several chunks. Fewer than 8 bits are pending when a
    // chunk is added, so the accumulator never holds more than 39.
    for (uint32_t done = 0; done < leaf.codeLength; done += 32) {
      const uint32_t n = leaf.codeLength - done < 32 ? leaf.codeLength - done : 32;
      acc |= uint64_t{leaf.code[done / 32]} << accBits;
      accBits += static_cast<int>(n);
      while (accBits >= 8) {
        *out++ = static_cast<uint8_t>(acc);
        acc >>= 8;
        accBits -= 8;
      }
    }
  }
  if (accBits > 0) *out++ = static_cast<uint8_t>(acc);
  return total;
}

int64_t ArchiveHuffmanDecode(const uint8_t* stream, uint64_t available, uint8_t* dest,
                             uint64_t capacity) {
  if (stream == nullptr) available = 0;
  HeadBitReader head{stream, available};
  uint64_t m1, size, m2, codedLength;
  HuffmanWeights weights{};
  // The weights are read even when only the size is wanted, so a cut-off head fails that query
  // too.
  if (!head.ReadHeadBits(6, m1) || !head.ReadHeadBits(static_cast<int>(m1) + 1, size) ||
      !head.ReadHeadBits(6, m2) || !head.ReadHeadBits(static_cast<int>(m2) + 1, codedLength) ||
      !ReadWeights(head, weights)) {
    LogError("Huffman stream head runs past its %llu bytes",
             static_cast<unsigned long long>(available));
    return -1;
  }
  // Keeps every accepted size representable in the signed result, apart from -1.
  if (size > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
    LogError("Huffman stream states an impossible size");
    return -1;
  }
  if (dest == nullptr || size == 0) return static_cast<int64_t>(size);
  if (size > capacity) {
    LogError("Huffman stream decodes to %llu bytes, more than the %llu allowed",
             static_cast<unsigned long long>(size), static_cast<unsigned long long>(capacity));
    return -1;
  }

  HuffmanTree tree;
  BuildTree(weights, tree);
  std::array<TableEntry, 1 << kTableBits> table;
  BuildLookupTable(tree, table);

  // The codes start at the next whole byte. The head was read within the available bytes, so the
  // remaining length cannot wrap below zero.
  const uint64_t dataStart = (head.bitPos + 7) / 8;
  if (!DecodeCodes(tree, table, stream + dataStart, available - dataStart, dest, size)) {
    LogError("Huffman coded data ends before its %llu bytes are decoded",
             static_cast<unsigned long long>(size));
    return -1;
  }
  return static_cast<int64_t>(size);
}
