#include "script/script_builder.h"

#include <algorithm>
#include <cstring>

#include "base/files/file_access.h"
#include "base/files/folders.h"
#include "base/log.h"
#include "kit/charset.h"

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// A CP932 half-width katakana byte becomes three UTF-8 bytes; a lone CR or LF becomes two.
constexpr size_t kWorstGrowth = 3;
// The most a file's end adds: a line end for its last line and the joining CR LF.
constexpr size_t kFileCloseBytes = 4;

// Files are converted in pieces of about this size, cut after a line end, so the conversion's
// work buffer stays small and warm; CR and LF are never part of a CP932 double-byte character,
// so no piece splits one.
constexpr size_t kPieceBytes = 16 << 10;

bool IsLineEnd(char c) {
  return c == '\r' || c == '\n';
}

// Bytes that the writing loop must look at; everything above CR is copied as it is.
bool NeedsAttention(unsigned char c) {
  return c <= '\r' && (c == '\r' || c == '\n' || c == 0);
}

bool EndsWithoutLineEnd(std::string_view text) {
  return !text.empty() && !IsLineEnd(text.back());
}

// The length of the next piece of `text`: up to the first line end at or after kPieceBytes, or
// the whole text.
size_t NextPieceLength(std::string_view text) {
  const void* lineFeed = nullptr;
  if (text.size() > kPieceBytes) {
    lineFeed = std::memchr(text.data() + kPieceBytes, '\n', text.size() - kPieceBytes);
  }
  if (!lineFeed) return text.size();
  return static_cast<size_t>(static_cast<const char*>(lineFeed) - text.data()) + 1;
}

// Whether `more` bytes still fit into `used` bytes of text with the quit lines after them.
bool Fits(size_t used, size_t more) {
  return used <= kMaxScriptTextBytes - kScriptEndLines.size() &&
         more <= kMaxScriptTextBytes - kScriptEndLines.size() - used;
}

// One file between conversion and writing.
struct PreparedFile {
  std::string converted;   // holds the text when it was converted
  std::string_view text;   // the file's UTF-8 text without a byte-order mark
  size_t joinedBytes = 0;  // what it takes in the joined text, the joining CR LF included
  size_t lineEnds = 0;     // its LF bytes there, the joining one included
};

// Converts CP932 text piece by piece into `out`. False when a piece cannot be converted or the
// text would not fit beside `used` bytes.
enum class ConvertOutcome { kConverted, kUnconvertible, kTooLarge };
ConvertOutcome ConvertCp932(std::string_view raw, size_t used, std::string& out) {
  out.clear();
  out.reserve(raw.size() + raw.size() / 2);  // Japanese text grows by about half
  std::string piece;
  while (!raw.empty()) {
    const size_t length = NextPieceLength(raw);
    if (!Fits(used + out.size(), length * kWorstGrowth)) return ConvertOutcome::kTooLarge;
    if (!Cp932ToUtf8(raw.substr(0, length), piece)) return ConvertOutcome::kUnconvertible;
    out += piece;
    raw.remove_prefix(length);
  }
  return ConvertOutcome::kConverted;
}

// Sizes the file as JoinWriter::WriteFile writes it: CR LF, lone LF and lone CR each become
// CR LF.
void Measure(PreparedFile& file) {
  const char* p = file.text.data();
  const size_t n = file.text.size();
  size_t lineEnds = 0;
  size_t lineEndBytes = 0;
  for (size_t i = 0; i < n; ++i) {
    if (!IsLineEnd(p[i])) continue;
    if (p[i] == '\r' && i + 1 < n && p[i + 1] == '\n') {
      ++i;
      ++lineEndBytes;
    }
    ++lineEndBytes;
    ++lineEnds;
  }
  if (EndsWithoutLineEnd(file.text)) ++lineEnds;
  ++lineEnds;  // the joining CR LF
  file.lineEnds = lineEnds;
  file.joinedBytes = n - lineEndBytes + 2 * lineEnds;
}

// Writes into a text sized beforehand, recording a line-table entry at every LF.
class JoinWriter {
 public:
  JoinWriter(std::string& text, std::vector<ScriptLine>& lines)
      : base_(text.data()), write_(text.data()), lines_(lines) {}

  void Copy(const char* bytes, size_t count) {
    std::memcpy(write_, bytes, count);
    write_ += count;
  }

  void EndLine() {
    *write_++ = '\r';
    const int32_t lineFeed = static_cast<int32_t>(write_ - base_);
    *write_++ = '\n';
    lines_.push_back({lineStart_, lineFeed});
    lineStart_ = lineFeed + 1;
  }

  // The file's text with every line end as CR LF and NUL as a blank, a line end for a last line
  // without one, then the joining CR LF.
  void WriteFile(std::string_view text) {
    const char* p = text.data();
    const size_t n = text.size();
    size_t runStart = 0;
    size_t i = 0;
    while (i < n) {
      const unsigned char c = static_cast<unsigned char>(p[i]);
      if (!NeedsAttention(c)) {
        ++i;
        continue;
      }
      Copy(p + runStart, i - runStart);
      if (c == 0) {
        // The tokenizer takes NUL for the end of all scripts.
        *write_++ = ' ';
      } else {
        if (c == '\r' && i + 1 < n && p[i + 1] == '\n') ++i;
        EndLine();
      }
      runStart = ++i;
    }
    Copy(p + runStart, n - runStart);
    if (EndsWithoutLineEnd(text)) EndLine();
    EndLine();
  }

 private:
  char* base_;
  char* write_;
  std::vector<ScriptLine>& lines_;
  int32_t lineStart_ = 0;
};

std::string_view WithoutByteOrderMark(std::string_view text) {
  if (text.starts_with(kUtf8ByteOrderMark)) text.remove_prefix(kUtf8ByteOrderMark.size());
  return text;
}

}  // namespace

ScriptJoinResult JoinScriptSources(std::span<const ScriptSource> sources, std::string_view folder,
                                   bool fromCp932, ScriptText& out) {
  out = ScriptText{};
  std::vector<PreparedFile> files(sources.size());
  size_t totalBytes = 0;
  size_t totalLines = 2;  // the quit lines
  for (size_t i = 0; i < sources.size(); ++i) {
    std::string_view raw = sources[i].bytes;
    PreparedFile& file = files[i];
    if (fromCp932) {
      switch (ConvertCp932(raw, totalBytes, file.converted)) {
        case ConvertOutcome::kConverted:
          break;
        case ConvertOutcome::kUnconvertible:
          return {ScriptJoinStatus::kUnconvertible, i};
        case ConvertOutcome::kTooLarge:
          return {ScriptJoinStatus::kTooLarge, i};
      }
      file.text = file.converted;
    } else {
      file.text = raw;
    }
    file.text = WithoutByteOrderMark(file.text);
    if (!Fits(totalBytes, file.text.size() * 2 + kFileCloseBytes)) {
      // Only line ends can still double; measure before giving up on a text that just fits.
      Measure(file);
      if (!Fits(totalBytes, file.joinedBytes)) return {ScriptJoinStatus::kTooLarge, i};
    } else {
      Measure(file);
    }
    totalBytes += file.joinedBytes;
    totalLines += file.lineEnds;
  }

  out.text.resize(totalBytes + kScriptEndLines.size());
  out.lines.reserve(totalLines + 1);
  out.lines.push_back({0, 0});
  out.files.reserve(sources.size());
  JoinWriter writer(out.text, out.lines);
  int32_t first = 0;
  for (size_t i = 0; i < sources.size(); ++i) {
    const int32_t last = first + static_cast<int32_t>(files[i].lineEnds);
    out.files.push_back({std::string(folder) + sources[i].listedName, first, last});
    first = last;
    writer.WriteFile(files[i].text);
    files[i] = PreparedFile{};  // drop the converted copy as soon as it is written
  }
  writer.Copy("quit", 4);
  writer.EndLine();
  writer.EndLine();
  return {};
}

bool LoadScriptText(const std::vector<std::string>& listedNames, bool fromCp932, ScriptText& out) {
  out = ScriptText{};
  std::vector<CFile> files(listedNames.size());
  std::vector<ScriptSource> sources;
  sources.reserve(listedNames.size());
  for (size_t i = 0; i < listedNames.size(); ++i) {
    const std::string& name = listedNames[i];
    if (files[i].Read(g_dataFolder + name)) {
      LogError("Script Read Error [%s]", name.c_str());
      return false;
    }
    std::string_view bytes(files[i].data, static_cast<size_t>(files[i].size));
    if (bytes.find('\0') != std::string_view::npos) {
      LogWarning("%s: NUL bytes in the script are read as blanks", name.c_str());
    }
    sources.push_back({name, bytes});
  }
  const ScriptJoinResult result = JoinScriptSources(sources, g_dataFolder, fromCp932, out);
  const char* failed = result.source < listedNames.size() ? listedNames[result.source].c_str() : "";
  switch (result.status) {
    case ScriptJoinStatus::kJoined:
      return true;
    case ScriptJoinStatus::kUnconvertible:
      ShowErrorBox("スクリプトファイル「%s」の読み込みに失敗しました", failed);
      return false;
    case ScriptJoinStatus::kTooLarge:
      LogError("%s: the scripts would pass %zu bytes of text", failed, kMaxScriptTextBytes);
      return false;
  }
  return false;
}

int32_t ScriptSize(const ScriptText& script) {
  if (script.text.size() < kScriptEndLines.size()) return 0;
  return static_cast<int32_t>(script.text.size() - kScriptEndLines.size());
}
