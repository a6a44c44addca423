// Reading a ~50 MB tree of mixed files through FileRead_*: loose, and from archives stored
// plain, LZ-coded, Huffman-coded and as the packer chooses; and the two archive decoders beside
// memcpy.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "base/archive/archive_folder.h"
#include "base/archive/archive_format.h"
#include "base/archive/archive_huffman.h"
#include "base/archive/archive_key.h"
#include "base/archive/archive_lz.h"
#include "base/archive/archive_names.h"
#include "base/archive/pack/archive_packer.h"
#include "kit/file.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// The flat archives and PackFolder are made with this key and the fixture hands the same one to
// the reading layer, so the writing and reading sides must change together.
constexpr const char* kKey = "BENCHKEY1234";

// Strings random words together until there are at least `size` bytes, then cuts to the exact
// length. The same seed gives the same bytes on each run, so the coded sizes stay comparable
// between runs.
Bytes TextLike(size_t size, uint32_t seed) {
  static const char* const words[] = {"the ", "game ",  "script ", "says ",     "hello ", "@w ",
                                      "\\n",  "選択肢", "かな ",   "wait 30\n", "bgm 3\n"};
  std::mt19937 random(seed);
  std::string text;
  while (text.size() < size) text += words[random() % std::size(words)];
  // The cut may fall inside a multi-byte character, so the result is to be treated as bytes and
  // not as valid UTF-8.
  text.resize(size);
  return Bytes(text.begin(), text.end());
}

Bytes RandomLike(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  // Keeps the low 8 bits of each draw, which leaves the coders next to nothing to shorten.
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

// Raw RGBA with smooth gradients and a little noise, like an uncompressed picture.
Bytes ImageLike(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) {
    // The picture is 512 pixels wide. Byte 2054 is pixel 513, so x = 1, y = 1 and channel 2: (1 +
    // 1 * 3) / 3 = 1, plus noise of 0 to 3. Larger sums wrap at 256 in the cast, and each fourth
    // byte is a constant alpha of 255.
    const size_t pixel = i / 4, x = pixel % 512, y = pixel / 512;
    bytes[i] = static_cast<uint8_t>((i % 4 == 3) ? 255 : (x + y * (i % 4 + 1)) / 3 + random() % 4);
  }
  return bytes;
}

struct TreeFile {
  std::string name;
  Bytes data;
};

// The tree: 48 text-like files of 350 KB, 32 random ones of 512 KB and 16 image-like ones of
// 1 MB, about 49 MB in all.
std::string FileName(char kind, int i, const char* extension) {
  std::string name(1, kind);
  name += std::to_string(i);
  name += extension;
  return name;
}

std::vector<TreeFile> MakeTree() {
  std::vector<TreeFile> files;
  // The three kinds add about 16.8 million bytes each, so none of them dominates the throughput.
  // The index is also the seed, which makes files of one kind differ.
  for (int i = 0; i < 48; ++i) files.push_back({FileName('t', i, ".txt"), TextLike(350000, i)});
  for (int i = 0; i < 32; ++i) files.push_back({FileName('r', i, ".ogg"), RandomLike(524288, i)});
  for (int i = 0; i < 16; ++i) files.push_back({FileName('i', i, ".raw"), ImageLike(1 << 20, i)});
  return files;
}

void WriteBytes(const fs::path& path, const Bytes& bytes) {
  // An ofstream does not create missing folders, so they are made first.
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Writes a flat archive of `files`, every file stored in the same form.
void WriteFlatArchive(const fs::path& path, const std::vector<TreeFile>& files, ArchiveLzUse lz,
                      bool huffman) {
  const uint32_t codePage = 65001;
  const std::string keyString = ArchiveKeyStringInUse(kKey);
  // Offset 0 of the names holds four zero bytes, so the first file's name record starts at 4. The
  // table likewise begins with one blank entry, which the root folder's entry fills next.
  Bytes names(4, 0), table(sizeof(ArchiveFileEntry), 0), data;
  ArchiveFileEntry root{0, kArchiveFolderAttribute, 0, 0, 0, 0, 0, kArchiveAbsent, 0};
  std::memcpy(table.data(), &root, sizeof root);
  for (const TreeFile& file : files) {
    ArchiveFileEntry entry{};
    Bytes stored;
    // Has to run before the sealing below, which uses the entry.size set here.
    ArchiveEncodeFileData(file.data.data(), file.data.size(), lz, huffman, kArchiveHuffmanKbDefault,
                          entry, stored);
    const Bytes record = MakeArchiveNameRecord(codePage, file.name);
    // Offsets are taken before the append, so they point at the start of what is added.
    entry.nameOffset = names.size();
    names.insert(names.end(), record.begin(), record.end());
    entry.attributes = 0x20;
    // Counted from the start of the data area, not of the archive: the first file has 0, and
    // head.dataAreaOffset supplies the base.
    entry.dataOffset = data.size();
    const std::string folded = FoldArchiveName(file.name, codePage);
    // Each file is sealed with a key made from the archive's key string and its own folded name,
    // while the header block further down uses the key string alone.
    const ArchiveKey key = MakeArchiveKey(MakeFileKeyString(codePage, keyString, {folded}));
    ArchiveSealFileData(stored, entry.size, &key);
    data.insert(data.end(), stored.begin(), stored.end());
    const size_t at = table.size();
    table.resize(at + sizeof entry);
    // The entry is copied by value, so this comes after its offsets, attributes and sizes are all
    // set.
    std::memcpy(table.data() + at, &entry, sizeof entry);
  }
  // The only folder is the root. Its last value is the size of one entry, because the files'
  // entries begin right after the root's own in the table.
  ArchiveDirectoryEntry folder{0, kArchiveAbsent, files.size(), sizeof(ArchiveFileEntry)};
  Bytes block = names;
  block.insert(block.end(), table.begin(), table.end());
  const size_t folderAt = block.size();
  block.resize(folderAt + sizeof folder);
  std::memcpy(block.data() + folderAt, &folder, sizeof folder);

  ArchiveHeader head{};
  head.magic = kArchiveMagic;
  head.version = kArchiveVersion;
  // The size of the block before encoding; the stored form written at the end may differ in
  // length.
  head.headerBlockSize = static_cast<uint32_t>(block.size());
  head.dataAreaOffset = kArchiveHeaderSize;
  // The header block follows the data in the archive. The two table offsets below count from the
  // start of the unencoded block instead: with 40 bytes of names, the file table is at 40.
  head.headerBlockOffset = kArchiveHeaderSize + data.size();
  head.fileTableOffset = names.size();
  head.folderTableOffset = names.size() + table.size();
  head.codePage = codePage;
  head.huffmanKb = kArchiveHuffmanKbDefault;
  const ArchiveKey archiveKey = MakeArchiveKey(keyString);
  Bytes stored;
  ArchiveEncodeHeaderBlock(block.data(), block.size(), &archiveKey, stored);
  std::ofstream out(path, std::ios::binary);
  // The offsets above assume that the header takes kArchiveHeaderSize bytes, so sizeof head must
  // equal it.
  out.write(reinterpret_cast<const char*>(&head), sizeof head);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  out.write(reinterpret_cast<const char*>(stored.data()),
            static_cast<std::streamsize>(stored.size()));
}

struct Fixture {
  fs::path dir;
  std::vector<TreeFile> files;
  uint64_t totalBytes = 0;

  Fixture() {
    // The process id keeps runs at the same time apart, and the removal below clears what an
    // earlier process with the same id may have left.
    dir = fs::temp_directory_path() / ("kuv_bench_archive_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    files = MakeTree();
    // The loose files come first: writing them creates `dir`, which WriteFlatArchive does not do
    // itself, and PackFolder reads them back from disk.
    for (const TreeFile& f : files) {
      WriteBytes(dir / "loose" / f.name, f.data);
      totalBytes += f.data.size();
    }
    WriteFlatArchive(dir / "plain.bin", files, ArchiveLzUse::kNever, false);
    WriteFlatArchive(dir / "lz.bin", files, ArchiveLzUse::kAlways, false);
    WriteFlatArchive(dir / "huffman.bin", files, ArchiveLzUse::kNever, true);
    PackFolder((dir / "packed.bin").string(), (dir / "loose").string(), kKey, false);
    // With this extension, a path such as lz/t0.txt under `dir` is served from lz.bin, as no
    // folder of that name exists there.
    SetDXArchiveExtension("bin");
    SetArchiveKeyString(kKey);
  }
  ~Fixture() {
    // The layer is shut down before the archives it reads are deleted.
    EndArchiveFolders();
    fs::remove_all(dir);
  }
};

Fixture& TheFixture() {
  // Built on the first call, so a run filtered down to the codec benchmarks never writes the tree.
  // It is destroyed at program exit.
  static Fixture fixture;
  return fixture;
}

// Reads every file of the tree under `folder` the way whole-file loads do: size, open, one
// read, close.
void ReadTree(benchmark::State& state, const char* folder, bool throughLayer) {
  Fixture& fixture = TheFixture();
  if (throughLayer) {
    InstallArchiveFolders();
  } else {
    SetKitFileSource(nullptr);
  }
  std::vector<std::string> paths;
  // The paths are built ahead to keep string work out of the timed loop.
  for (const TreeFile& f : fixture.files) paths.push_back((fixture.dir / folder / f.name).string());
  // Must hold the largest file of the tree, now 1 MB, since each read asks for the whole file.
  Bytes buffer(2 << 20);
  for (auto _ : state) {
    for (const std::string& path : paths) {
      const int64_t size = FileRead_size(path.c_str());
      const int handle = FileRead_open(path.c_str());
      // The order matters: a negative size or a zero handle ends the test before the read is
      // tried.
      if (size < 0 || handle == 0 || FileRead_read(buffer.data(), size, handle) != size) {
        state.SkipWithError(("cannot read " + path).c_str());
        return;
      }
      FileRead_close(handle);
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  // Counts decoded bytes, not stored ones, so the rates of coded archives compare directly with
  // the loose files.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fixture.totalBytes));
  SetKitFileSource(nullptr);
}

void BM_ReadLoosePlainSource(benchmark::State& state) {
  ReadTree(state, "loose", false);
}
// Reads the same loose files as the benchmark above, so the difference between the two is what the
// layer costs.
void BM_ReadLooseThroughLayer(benchmark::State& state) {
  ReadTree(state, "loose", true);
}
void BM_ReadArchivePlain(benchmark::State& state) {
  ReadTree(state, "plain", true);
}
void BM_ReadArchiveLz(benchmark::State& state) {
  ReadTree(state, "lz", true);
}
void BM_ReadArchiveHuffman(benchmark::State& state) {
  ReadTree(state, "huffman", true);
}
void BM_ReadArchivePacked(benchmark::State& state) {
  ReadTree(state, "packed", true);
}

const Bytes& CodecSource() {
  // 4 MB of text followed by 4 MB of image, made once and shared, so that memcpy and both decoders
  // are measured over the same output size.
  static const Bytes source = [] {
    Bytes text = TextLike(4 << 20, 99);
    const Bytes image = ImageLike(4 << 20, 98);
    text.insert(text.end(), image.begin(), image.end());
    return text;
  }();
  return source;
}

void BM_Memcpy(benchmark::State& state) {
  const Bytes& source = CodecSource();
  Bytes out(source.size());
  for (auto _ : state) {
    std::memcpy(out.data(), source.data(), source.size());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
}

void BM_ArchiveLzDecode(benchmark::State& state) {
  const Bytes& source = CodecSource();
  // Sized for the encoder's worst case, then trimmed to the length it returns, because the decoder
  // and the ratio both use stream.size().
  Bytes stream(ArchiveLzEncodeBound(source.size()));
  stream.resize(
      ArchiveLzEncode(source.data(), static_cast<uint32_t>(source.size()), stream.data(), false));
  Bytes out(source.size());
  for (auto _ : state) {
    ArchiveLzDecode(stream.data(), stream.size(), out.data(), out.size());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
  // Coded size over source size: 0.25 would mean a quarter of the original, so lower is better.
  state.counters["ratio"] = static_cast<double>(stream.size()) / source.size();
}

void BM_ArchiveHuffmanDecode(benchmark::State& state) {
  const Bytes& source = CodecSource();
  // The call without an output buffer only returns the size needed; the second call writes the
  // stream.
  Bytes stream(ArchiveHuffmanEncode(source.data(), source.size(), nullptr, 0));
  ArchiveHuffmanEncode(source.data(), source.size(), stream.data(), stream.size());
  Bytes out(source.size());
  for (auto _ : state) {
    ArchiveHuffmanDecode(stream.data(), stream.size(), out.data(), out.size());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
  state.counters["ratio"] = static_cast<double>(stream.size()) / source.size();
}

}  // namespace

// The tree reads are measured in wall time, since time spent waiting for the disk would not show
// in CPU time. The memory-only benchmarks below keep the default CPU time.
BENCHMARK(BM_ReadLoosePlainSource)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadLooseThroughLayer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadArchivePlain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadArchiveLz)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadArchiveHuffman)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadArchivePacked)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveLzDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveHuffmanDecode)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
