// Joining a generated 5 MB Japanese script corpus (40 CP932 files) into the script text, and
// then the label pass over it as start-up runs it, beside memcpy of the same bytes and a bare
// iconv CP932 -> UTF-8 pass over them. MB/s of raw input.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "kit/charset.h"
#include "script/commands/keyword_table.h"
#include "script/interpreter/script_builder.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_thread.h"
#include "settings/save/game_data.h"

namespace {

constexpr size_t kFileCount = 40;
constexpr size_t kCorpusBytes = 5 << 20;

// One script line in UTF-8: a speaker and a message, a command, a label or a blank line, in the
// proportions of a story script. Labels are numbered in turn, so that no name is defined twice.
std::string ScriptLine(std::mt19937& random, int& labels) {
  static const char* const speakers[] = {"【春香】", "【先生】", "【？？？】", ""};
  static const char* const phrases[] = {
      "「おはようございます。」", "今日は雨が降っている。",        "……そうか、君だったのか。",
      "ｶﾀｶﾅの看板が見える。",     "窓の外で鳥が鳴いた。",          "「待って！」",
      "私は扉を開けた。",         "時計の針は十二時を指していた。"};
  static const char* const commands[] = {"BG.SHOW(\"bg\\\\room01\", 30)",
                                         "VOICE.PLAY(\"haruka_0123\")",
                                         "WAIT 30",
                                         "BGM.PLAY(3)",
                                         "LAYER.SET(1, \"chara\\\\haruka_a\", 640, 360)",
                                         "IF FLAG(12) = 1 { GOTO SCENE_12 }"};
  const unsigned kind = random() % 10;
  if (kind < 6) {
    std::string line = speakers[random() % std::size(speakers)];
    for (unsigned i = 1 + random() % 3; i > 0; --i) line += phrases[random() % std::size(phrases)];
    return line;
  }
  if (kind < 9) return commands[random() % std::size(commands)];
  return "LABEL SCENE_" + std::to_string(labels++);
}

std::vector<std::string> MakeCorpus() {
  std::mt19937 random(14);
  int labels = 0;
  std::vector<std::string> files;
  for (size_t f = 0; f < kFileCount; ++f) {
    std::string utf8;
    std::string cp932;
    while (cp932.size() < kCorpusBytes / kFileCount) {
      utf8 += ScriptLine(random, labels);
      utf8 += random() % 4 == 0 ? "\r\n\r\n" : "\r\n";
      if (utf8.size() > 4096 || cp932.empty()) {
        std::string part;
        if (!Utf8ToCp932(utf8, part)) std::abort();
        cp932 += part;
        utf8.clear();
      }
    }
    files.push_back(std::move(cp932));
  }
  return files;
}

const std::vector<std::string>& Corpus() {
  static const std::vector<std::string> corpus = MakeCorpus();
  return corpus;
}

size_t CorpusBytes() {
  size_t bytes = 0;
  for (const std::string& file : Corpus()) bytes += file.size();
  return bytes;
}

std::vector<ScriptSource> Sources(const std::vector<std::string>& files) {
  std::vector<ScriptSource> sources;
  for (size_t i = 0; i < files.size(); ++i) {
    sources.push_back({"scenario\\s" + std::to_string(i) + ".txt", files[i]});
  }
  return sources;
}

void BM_JoinCp932(benchmark::State& state) {
  const std::vector<ScriptSource> sources = Sources(Corpus());
  for (auto _ : state) {
    ScriptText script;
    if (JoinScriptSources(sources, "data\\", true, script).status != ScriptJoinStatus::kJoined) {
      state.SkipWithError("the corpus did not join");
      return;
    }
    benchmark::DoNotOptimize(script.text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * CorpusBytes()));
}
BENCHMARK(BM_JoinCp932)->Unit(benchmark::kMillisecond);

// The same scripts already in UTF-8: line ends, line and file tables without the conversion.
void BM_JoinUtf8(benchmark::State& state) {
  std::vector<std::string> utf8;
  for (const std::string& file : Corpus()) {
    utf8.emplace_back();
    if (!Cp932ToUtf8(file, utf8.back())) std::abort();
  }
  const std::vector<ScriptSource> sources = Sources(utf8);
  for (auto _ : state) {
    ScriptText script;
    JoinScriptSources(sources, "data\\", false, script);
    benchmark::DoNotOptimize(script.text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * CorpusBytes()));
}
BENCHMARK(BM_JoinUtf8)->Unit(benchmark::kMillisecond);

// A game state of its own with every keyword, and no main object, so that the label pass neither
// draws nor waits; what was there before comes back afterwards.
class PassGame {
 public:
  PassGame() : game_(new CGameData()), savedGame_(g_gameData), savedLinks_(g_scriptMain) {
    g_gameData = game_.get();
    g_scriptMain = ScriptMainLinks();
  }
  ~PassGame() {
    g_gameData = savedGame_;
    g_scriptMain = savedLinks_;
  }
  // The symbols of a game that has not read its scripts yet.
  void Reset() {
    ScriptSymbolTable& table = game_->scriptSaveData.script.Variable;
    table.Clear();
    RegisterScriptKeywords(
        2,
        [&table](const std::string& name, int32_t) -> ScriptSymbol& { return table.LookUp(name); },
        [](const std::string&, uint32_t) {});
  }

 private:
  std::unique_ptr<CGameData> game_;
  CGameData* savedGame_;
  ScriptMainLinks savedLinks_;
};

// The label pass in define mode over the host's text; false (the benchmark skipped) when it
// fails.
bool RunLabelPass(CScriptHost& host, benchmark::State& state) {
  CScriptThread pass(host);
  pass.JumpTo(0);
  if (!pass.Preprocess(2) || !host.scriptsRunning) {
    state.SkipWithError("the label pass failed");
    return false;
  }
  benchmark::DoNotOptimize(host.labels.data());
  return true;
}

// Start-up's share of the scripts: the CP932 join, then the label pass in define mode.
void BM_JoinCp932Preprocess(benchmark::State& state) {
  const std::vector<ScriptSource> sources = Sources(Corpus());
  PassGame game;
  CScriptHost host;
  for (auto _ : state) {
    state.PauseTiming();
    game.Reset();
    host.scriptText = ScriptText();
    state.ResumeTiming();
    if (JoinScriptSources(sources, "data\\", true, host.scriptText).status !=
        ScriptJoinStatus::kJoined) {
      state.SkipWithError("the corpus did not join");
      return;
    }
    if (!RunLabelPass(host, state)) return;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * CorpusBytes()));
}
BENCHMARK(BM_JoinCp932Preprocess)->Unit(benchmark::kMillisecond);

// The label pass alone over the joined text, in MB/s of the raw input all the same.
void BM_Preprocess(benchmark::State& state) {
  PassGame game;
  CScriptHost host;
  if (JoinScriptSources(Sources(Corpus()), "data\\", true, host.scriptText).status !=
      ScriptJoinStatus::kJoined) {
    state.SkipWithError("the corpus did not join");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    game.Reset();
    state.ResumeTiming();
    if (!RunLabelPass(host, state)) return;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * CorpusBytes()));
}
BENCHMARK(BM_Preprocess)->Unit(benchmark::kMillisecond);

void BM_Memcpy(benchmark::State& state) {
  std::vector<char> target(CorpusBytes());
  for (auto _ : state) {
    char* write = target.data();
    for (const std::string& file : Corpus()) {
      std::memcpy(write, file.data(), file.size());
      write += file.size();
    }
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * CorpusBytes()));
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

// The kit's conversion alone, file by file and in the pieces the join uses.
void BM_KitCp932(benchmark::State& state) {
  const size_t pieceBytes = static_cast<size_t>(state.range(0));
  std::string out;
  for (auto _ : state) {
    for (const std::string& file : Corpus()) {
      for (size_t at = 0; at < file.size();) {
        size_t end = pieceBytes == 0 ? file.size() : file.find('\n', at + pieceBytes);
        end = end == std::string::npos ? file.size() : std::min(file.size(), end + 1);
        if (!Cp932ToUtf8(std::string_view(file).substr(at, end - at), out)) std::abort();
        benchmark::DoNotOptimize(out.data());
        at = end;
      }
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * CorpusBytes()));
}
BENCHMARK(BM_KitCp932)->Arg(0)->Arg(4 << 10)->Arg(16 << 10)->Unit(benchmark::kMillisecond);

// glibc's iconv over the same files into a buffer that is large enough from the start.
void BM_IconvCp932(benchmark::State& state) {
  iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    state.SkipWithError("no CP932 in iconv");
    return;
  }
  std::vector<char> target(CorpusBytes() * 3 / 2 + 16);
  for (auto _ : state) {
    char* write = target.data();
    size_t writeLeft = target.size();
    for (const std::string& file : Corpus()) {
      char* read = const_cast<char*>(file.data());
      size_t readLeft = file.size();
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      if (iconv(cd, &read, &readLeft, &write, &writeLeft) == static_cast<size_t>(-1)) {
        state.SkipWithError("iconv failed");
        break;
      }
    }
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  iconv_close(cd);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * CorpusBytes()));
}
BENCHMARK(BM_IconvCp932)->Unit(benchmark::kMillisecond);

}  // namespace
