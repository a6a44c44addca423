#include "script/script_builder.h"

#include <algorithm>
#include <cstring>

#include "base/files/file_access.h"
#include "base/files/folders.h"
#include "base/log.h"
#include "kit/charset.h"

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// One file between conversion and writing.
struct PreparedFile {
  std::string converted;   // holds the text when it was converted
  std::string_view text;   // the file's UTF-8 text without a byte-order mark
  size_t joinedBytes = 0;  // what it takes in the joined text, the joining CR LF included
  size_t lineEnds = 0;     // its LF bytes there, the joining one included
};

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

// Sizes the file as WriteFile will write it: CR LF, lone LF and lone CR each become CR LF.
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

// Writes into a buffer sized beforehand, recording a line-table entry at every LF.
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

  size_t Written() const { return static_cast<size_t>(write_ - base_); }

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
  size_t totalBytes = kScriptEndLines.size();
  size_t totalLines = 2;  // the quit lines
  for (size_t i = 0; i < sources.size(); ++i) {
    std::string_view raw = sources[i].bytes;
    // Conversion never shrinks text, so the raw size less a byte-order mark is a lower bound.
    const size_t atLeast = raw.size() - std::min(raw.size(), kUtf8ByteOrderMark.size());
    if (atLeast > kMaxScriptTextBytes - totalBytes) return {ScriptJoinStatus::kTooLarge, i};
    PreparedFile& file = files[i];
    if (fromCp932) {
      if (!Cp932ToUtf8(raw, file.converted)) return {ScriptJoinStatus::kUnconvertible, i};
      file.converted.shrink_to_fit();  // the kit leaves room for the worst growth
      file.text = file.converted;
    } else {
      file.text = raw;
    }
    file.text = WithoutByteOrderMark(file.text);
    Measure(file);
    if (file.joinedBytes > kMaxScriptTextBytes - totalBytes) {
      return {ScriptJoinStatus::kTooLarge, i};
    }
    totalBytes += file.joinedBytes;
    totalLines += file.lineEnds;
  }

  out.text.resize(totalBytes);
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
