#include "script/interpreter/script_builder.h"

#include <algorithm>
#include <cstring>

#include "base/files/file_access.h"
#include "base/files/folders.h"
#include "base/log.h"
#include "kit/charset.h"

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The most a file's end adds: a line end for its last line and the joining CR LF.
constexpr size_t kFileCloseBytes = 4;

// CP932 files are converted in pieces of about this size, cut after an LF (never part of a
// double-byte character, and never the first byte of a CR LF pair): the conversion's buffer
// stays small and is reused, so the only large block the join touches is the text itself.
constexpr size_t kPieceBytes = 16 << 10;

bool IsLineEnd(char c) {
  return c == '\r' || c == '\n';
}

// Bytes that the writing loop must look at; everything above CR is copied as it is.
bool NeedsAttention(unsigned char c) {
  return c <= '\r' && (c == '\r' || c == '\n' || c == 0);
}

// The length of the next piece of `text`: up to the first LF at or after kPieceBytes, or the
// whole text.
size_t NextPieceLength(std::string_view text) {
  const void* lineFeed = nullptr;
  if (text.size() > kPieceBytes) {
    lineFeed = std::memchr(text.data() + kPieceBytes, '\n', text.size() - kPieceBytes);
  }
  if (!lineFeed) return text.size();
  return static_cast<size_t>(static_cast<const char*>(lineFeed) - text.data()) + 1;
}

// Whether `more` bytes still fit after `used` bytes of text with the quit lines after them.
bool Fits(size_t used, size_t more) {
  const size_t bound = kMaxScriptTextBytes - kScriptEndLines.size();
  return used <= bound && more <= bound - used;
}

enum class PieceOutcome { kDone, kUnconvertible, kTooLarge };

// Hands the file's UTF-8 text to `use` piece by piece, converting from CP932 when asked and
// without a leading byte-order mark. Stops with kTooLarge before converting a piece that would
// not fit after `used` bytes even unconverted (conversion never shrinks text).
template <typename Use>
PieceOutcome ForEachPiece(std::string_view raw, bool fromCp932, size_t used, std::string& scratch,
                          Use use) {
  bool first = true;
  while (!raw.empty()) {
    std::string_view piece = raw;
    if (fromCp932) piece = raw.substr(0, NextPieceLength(raw));
    raw.remove_prefix(piece.size());
    if (!Fits(used, piece.size() - std::min(piece.size(), kUtf8ByteOrderMark.size()))) {
      return PieceOutcome::kTooLarge;
    }
    if (fromCp932) {
      if (!Cp932ToUtf8(piece, scratch)) return PieceOutcome::kUnconvertible;
      piece = scratch;
    }
    if (first && piece.starts_with(kUtf8ByteOrderMark)) {
      piece.remove_prefix(kUtf8ByteOrderMark.size());
    }
    first = false;
    used += use(piece);
  }
  return PieceOutcome::kDone;
}

// Sizes a file as JoinWriter writes it: CR LF, lone LF and lone CR each become CR LF.
struct FileMeasure {
  size_t bytes = 0;     // its bytes in the joined text, the closing line ends included
  size_t lineEnds = 0;  // its LF bytes there, the joining one included
  char lastByte = 0;    // the last byte of its text; 0 while it is empty

  // Adds a piece and returns the bytes it takes.
  size_t Add(std::string_view piece) {
    const char* p = piece.data();
    const size_t n = piece.size();
    size_t lineEndBytes = 0;
    size_t pieceLineEnds = 0;
    for (size_t i = 0; i < n; ++i) {
      if (!IsLineEnd(p[i])) continue;
      if (p[i] == '\r' && i + 1 < n && p[i + 1] == '\n') {
        ++i;
        ++lineEndBytes;
      }
      ++lineEndBytes;
      ++pieceLineEnds;
    }
    if (n > 0) lastByte = piece.back();
    const size_t pieceBytes = n - lineEndBytes + 2 * pieceLineEnds;
    bytes += pieceBytes;
    lineEnds += pieceLineEnds;
    return pieceBytes;
  }

  void Close() {
    const size_t closing = lastByte != 0 && !IsLineEnd(lastByte) ? 2 : 1;
    bytes += 2 * closing;
    lineEnds += closing;
  }
};

// Appends to a text reserved beforehand, recording a line-table entry at every LF.
class JoinWriter {
 public:
  JoinWriter(std::string& text, std::vector<ScriptLine>& lines) : text_(text), lines_(lines) {}

  void EndLine() {
    const int32_t lineFeed = static_cast<int32_t>(text_.size()) + 1;
    text_.append("\r\n", 2);
    lines_.push_back({lineStart_, lineFeed});
    lineStart_ = lineFeed + 1;
  }

  // Writes a piece of a file with every line end as CR LF and NUL as a blank; returns the bytes
  // written.
  size_t WritePiece(std::string_view piece) {
    const size_t before = text_.size();
    const char* p = piece.data();
    const size_t n = piece.size();
    size_t runStart = 0;
    size_t i = 0;
    while (i < n) {
      const unsigned char c = static_cast<unsigned char>(p[i]);
      if (!NeedsAttention(c)) {
        ++i;
        continue;
      }
      text_.append(p + runStart, i - runStart);
      if (c == 0) {
        // The tokenizer takes NUL for the end of all scripts.
        text_ += ' ';
      } else {
        if (c == '\r' && i + 1 < n && p[i + 1] == '\n') ++i;
        EndLine();
      }
      runStart = ++i;
    }
    text_.append(p + runStart, n - runStart);
    return text_.size() - before;
  }

  // A line end for a last line without one, then the joining CR LF.
  void CloseFile(char lastByte) {
    if (lastByte != 0 && !IsLineEnd(lastByte)) EndLine();
    EndLine();
  }

 private:
  std::string& text_;
  std::vector<ScriptLine>& lines_;
  int32_t lineStart_ = 0;
};

ScriptJoinResult Failure(PieceOutcome outcome, size_t source) {
  return {outcome == PieceOutcome::kUnconvertible ? ScriptJoinStatus::kUnconvertible
                                                  : ScriptJoinStatus::kTooLarge,
          source};
}

}  // namespace

ScriptJoinResult JoinScriptSources(std::span<const ScriptSource> sources, std::string_view folder,
                                   bool fromCp932, ScriptText& out) {
  out = ScriptText{};
  // First the sizes, so the text is allocated once at what the converted files need; CP932
  // files are converted twice rather than held converted, which costs less than the memory.
  std::vector<FileMeasure> measures(sources.size());
  std::string scratch;
  size_t totalBytes = 0;
  size_t totalLines = 2;  // the quit lines
  for (size_t i = 0; i < sources.size(); ++i) {
    FileMeasure& measure = measures[i];
    const PieceOutcome outcome =
        ForEachPiece(sources[i].bytes, fromCp932, totalBytes, scratch,
                     [&](std::string_view piece) { return measure.Add(piece); });
    if (outcome != PieceOutcome::kDone) return Failure(outcome, i);
    measure.Close();
    if (!Fits(totalBytes, measure.bytes)) return Failure(PieceOutcome::kTooLarge, i);
    totalBytes += measure.bytes;
    totalLines += measure.lineEnds;
  }

  out.text.reserve(totalBytes + kScriptEndLines.size());
  out.lines.reserve(totalLines + 1);
  out.lines.push_back({0, 0});
  out.files.reserve(sources.size());
  JoinWriter writer(out.text, out.lines);
  for (size_t i = 0; i < sources.size(); ++i) {
    const int32_t first = static_cast<int32_t>(out.lines.size()) - 1;
    const PieceOutcome outcome =
        ForEachPiece(sources[i].bytes, fromCp932, out.text.size(), scratch,
                     [&](std::string_view piece) { return writer.WritePiece(piece); });
    if (outcome != PieceOutcome::kDone) {
      out = ScriptText{};
      return Failure(outcome, i);  // cannot happen: the first pass converted the same bytes
    }
    writer.CloseFile(measures[i].lastByte);
    const int32_t last = static_cast<int32_t>(out.lines.size()) - 1;
    out.files.push_back({std::string(folder) + sources[i].listedName, first, last});
  }
  out.text.append("quit");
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
    if (files[i].Read(WithDataFolder(name))) {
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
      // The box alone would leave no trace of the cause in the log.
      LogError("%s: the script's bytes are not %s text", failed, fromCp932 ? "Shift_JIS" : "UTF-8");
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
