// The kit's mixer against SDL_mixer, and its streams against bare decoding, in one program.
//
// Every benchmark makes one second of 48 000 Hz stereo output per iteration from 32 sounds
// playing at once, looped, their volumes changed every 10 ms (480 frames), and reports the
// process's CPU time for it (manual time: CPU milliseconds per second of output).
//
// BM_KitMixer/<kind>: the kit in manual mode: 100 times the 32 volume changes, a mix of 480
// frames and its conversion to signed 16-bit (what the device is handed). Kinds: decoded (32
// WAVs, 16-bit stereo at 44 100 Hz, so the kit resamples), vorbis and opus (32 streams, decoded
// ahead on the kit's decode thread, whose CPU time is counted too).
// BM_SdlMixer: SDL_mixer mixing the same 32 sounds on SDL's disk audio driver without delay,
// writing to /dev/null, its buffers 480 frames long and the volumes changed after each. Since
// SDL_mixer plays only samples at the device's rate, each second of output first converts one
// second of every WAV from 44 100 Hz with SDL's converter, counted with the mix: the thread CPU
// time of the conversion plus the process CPU time of the 100 buffers, measured from the
// post-mix callback. BM_SdlMixer/resampled:0 leaves the conversion out, for scale.
// BM_BareOvRead, BM_BareOpRead: ov_read_float and op_read_float loops decoding one second of
// each of the same 32 Vorbis or Opus files from memory into float samples (what the kit's
// streams read), nothing else.
#include <SDL.h>
#include <SDL_mixer.h>
#include <benchmark/benchmark.h>
#include <opusfile.h>
#include <time.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "figure_reporter.h"
#include "kit/file.h"
#include "kit/sound.h"
#include "kit/sound/sound_output.h"
#include "kit/sound_encoders.h"
#include "kit/system.h"

namespace {

constexpr int kSounds = 32;
constexpr int kRate = 44100;
constexpr int kStepFrames = 480;
constexpr int kSteps = 100;
constexpr double kSeconds = 2.0;

double ProcessCpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Sound i: a chord of two sines, different for each sound, stereo.
std::vector<float> Samples(int i, int rate) {
  std::vector<float> out;
  const double a = 110.0 * (1 + i % 8), b = a * 1.25 + i;
  for (int64_t f = 0; f < int64_t(rate * kSeconds); ++f) {
    out.push_back(float(0.3 * std::sin(2 * M_PI * a * f / rate)));
    out.push_back(float(0.3 * std::sin(2 * M_PI * b * f / rate)));
  }
  return out;
}

std::string Wav(const std::vector<float>& samples) {
  auto put = [](std::string& s, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) s += char(v >> (8 * i));
  };
  std::string data;
  for (float x : samples) put(data, uint32_t(int16_t(std::lrint(x * 32767))), 2);
  std::string f = "RIFF";
  put(f, uint32_t(36 + data.size()), 4);
  f += "WAVEfmt ";
  put(f, 16, 4);
  put(f, 1, 2);
  put(f, 2, 2);
  put(f, kRate, 4);
  put(f, kRate * 4, 4);
  put(f, 4, 2);
  put(f, 16, 2);
  f += "data";
  put(f, uint32_t(data.size()), 4);
  return f + data;
}

struct Files {
  std::vector<std::string> wav, vorbis, opus;
};

const Files& TheFiles() {
  static const Files files = [] {
    Files f;
    for (int i = 0; i < kSounds; ++i) {
      f.wav.push_back(Wav(Samples(i, kRate)));
      f.vorbis.push_back(EncodeVorbis(Samples(i, kRate), 2, kRate, 0.4f));
      f.opus.push_back(EncodeOpus(Samples(i, 48000), 2, 96000));
    }
    return f;
  }();
  return files;
}

// The files, in memory, as the kit's file source.
class MemoryFiles : public KitFileSource {
 public:
  std::map<std::string, const std::string*> files;
  int64_t Open(const char* path) override {
    const auto f = files.find(path);
    if (f == files.end()) return 0;
    open_.push_back({f->second, 0});
    return int64_t(open_.size());
  }
  int64_t Size(int64_t h) override { return int64_t(open_[h - 1].data->size()); }
  int64_t Read(int64_t h, void* to, int64_t n) override {
    Open_& o = open_[h - 1];
    n = std::min<int64_t>(n, int64_t(o.data->size()) - o.at);
    std::memcpy(to, o.data->data() + o.at, size_t(n));
    o.at += n;
    return n;
  }
  bool Seek(int64_t h, int64_t p) override {
    open_[h - 1].at = p;
    return true;
  }
  int64_t Tell(int64_t h) override { return open_[h - 1].at; }
  void Close(int64_t) override {}

 private:
  struct Open_ {
    const std::string* data;
    int64_t at;
  };
  std::vector<Open_> open_;
};

std::string Name(int sound) {
  std::string name = "sound";
  name += std::to_string(sound);
  return name;
}

int Volume(int sound, int step) {
  return (sound * 37 + step * 11) % 256;
}

void BM_KitMixer(benchmark::State& state) {
  const Files& files = TheFiles();
  const int kind = int(state.range(0));
  const std::vector<std::string>& set = kind == 0   ? files.wav
                                        : kind == 1 ? files.vorbis
                                                    : files.opus;
  MemoryFiles source;
  for (int i = 0; i < kSounds; ++i) source.files[Name(i)] = &set[i];
  SetKitFileSource(&source);
  SoundOutputSetManual(true);
  SetCreateSoundDataType(kind == 0 ? DX_SOUNDDATATYPE_MEMNOPRESS : DX_SOUNDDATATYPE_MEMPRESS);
  std::vector<int> sounds;
  for (int i = 0; i < kSounds; ++i) {
    sounds.push_back(LoadSoundMem(Name(i).c_str()));
    if (sounds.back() == -1) state.SkipWithError("a sound did not load");
    PlaySoundMem(sounds.back(), DX_PLAYTYPE_LOOP);
  }
  std::vector<float> mixed(2 * kStepFrames);
  std::vector<int16_t> device(2 * kStepFrames);
  for (auto _ : state) {
    const double start = ProcessCpuSeconds();
    for (int step = 0; step < kSteps; ++step) {
      for (int i = 0; i < kSounds; ++i) ChangeVolumeSoundMem(Volume(i, step), sounds[i]);
      SoundOutputManualMix(mixed.data(), kStepFrames);
      for (int k = 0; k < 2 * kStepFrames; ++k) device[k] = int16_t(std::lrint(mixed[k] * 32767));
      benchmark::DoNotOptimize(device.data());
    }
    state.SetIterationTime(ProcessCpuSeconds() - start);
  }
  InitSoundMem();
  SoundOutputSetManual(false);
  SetKitFileSource(nullptr);
}
BENCHMARK(BM_KitMixer)
    ->ArgName("kind")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// SDL_mixer on the disk driver: the post-mix callback changes the volumes after each buffer and
// measures the CPU time of windows of kSteps buffers when asked.
struct SdlWindow {
  std::atomic<bool> wanted{false};
  int buffers = 0;
  int step = 0;
  double start = 0, seconds = 0;
  SDL_sem* done = nullptr;
};

void AfterMix(void* data, Uint8*, int) {
  auto* w = static_cast<SdlWindow*>(data);
  ++w->step;
  for (int i = 0; i < kSounds; ++i) Mix_Volume(i, Volume(i, w->step) * MIX_MAX_VOLUME / 255);
  if (!w->wanted.load()) return;
  if (w->buffers == 0) w->start = ProcessCpuSeconds();
  if (++w->buffers > kSteps) {
    w->seconds = ProcessCpuSeconds() - w->start;
    w->buffers = 0;
    w->wanted.store(false);
    SDL_SemPost(w->done);
  }
}

double ThreadCpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// SDL_mixer's chunks hold samples at the device's rate. The kit resamples as it mixes, so here
// every window first converts the next second of each sound from 44 100 Hz with SDL's converter
// (the one Mix_LoadWAV uses at load) into the chunks the window then plays.
struct SdlChunks {
  std::vector<std::vector<Uint8>> source;  // each sound's 16-bit stereo samples at 44 100 Hz
  std::vector<std::vector<Uint8>> buffers;
  std::vector<Mix_Chunk*> chunks;
  int second = 0;

  explicit SdlChunks(const Files& files) {
    constexpr size_t kHeader = 44;  // the WAVs written above: RIFF, fmt and data headers
    for (const std::string& wav : files.wav) source.emplace_back(wav.begin() + kHeader, wav.end());
  }
  ~SdlChunks() {
    for (Mix_Chunk* c : chunks) Mix_FreeChunk(c);
  }

  // Converts one second of every sound and plays the results in place of the old chunks; false
  // when SDL cannot convert.
  bool Next() {
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 2, kRate, AUDIO_S16SYS, 2, 48000) <= 0) return false;
    const size_t bytes = size_t(kRate) * 4;
    std::vector<std::vector<Uint8>> converted(kSounds);
    std::vector<Mix_Chunk*> fresh(kSounds);
    for (int i = 0; i < kSounds; ++i) {
      converted[i].resize(bytes * size_t(cvt.len_mult));
      std::memcpy(converted[i].data(), source[i].data() + size_t(second) * bytes, bytes);
      cvt.buf = converted[i].data();
      cvt.len = int(bytes);
      if (SDL_ConvertAudio(&cvt) != 0) return false;
      fresh[i] = Mix_QuickLoad_RAW(converted[i].data(), Uint32(cvt.len_cvt));
      if (!fresh[i]) return false;
    }
    for (int i = 0; i < kSounds; ++i) Mix_PlayChannel(i, fresh[i], -1);
    // The old chunks are no longer played; their samples go with them.
    for (Mix_Chunk* c : chunks) Mix_FreeChunk(c);
    chunks = std::move(fresh);
    buffers = std::move(converted);
    second = (second + 1) % int(kSeconds);
    return true;
  }
};

void BM_SdlMixer(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  const Files& files = TheFiles();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
      Mix_OpenAudioDevice(48000, AUDIO_S16SYS, 2, kStepFrames, nullptr, 0) != 0) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  Mix_AllocateChannels(kSounds);
  SdlWindow window;
  window.done = SDL_CreateSemaphore(0);
  {
    SdlChunks chunks(files);
    if (!chunks.Next()) state.SkipWithError("SDL cannot convert the sounds");
    Mix_SetPostMix(AfterMix, &window);
    const bool resampled = state.range(0) != 0;
    for (auto _ : state) {
      // The conversion on this thread, then the window on SDL's (while this one waits); the
      // first buffer of the window only starts the clock, so kSteps buffers are measured.
      const double start = ThreadCpuSeconds();
      if (resampled && !chunks.Next()) {
        state.SkipWithError("SDL cannot convert the sounds");
        break;
      }
      const double converting = ThreadCpuSeconds() - start;
      window.wanted.store(true);
      SDL_SemWait(window.done);
      state.SetIterationTime(converting + window.seconds);
    }
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
  }
  Mix_CloseAudio();
  SDL_DestroySemaphore(window.done);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
// resampled 1: each window converts its second of the sounds first; 0: the chunks converted once,
// the mixing alone (what SDL_mixer costs when every sound is already at the device's rate).
BENCHMARK(BM_SdlMixer)
    ->ArgName("resampled")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

struct MemoryReader {
  const std::string* data;
  size_t at = 0;
  static size_t Read(void* to, size_t size, size_t n, void* self) {
    auto* r = static_cast<MemoryReader*>(self);
    const size_t k = std::min(n, (r->data->size() - r->at) / size);
    std::memcpy(to, r->data->data() + r->at, k * size);
    r->at += k * size;
    return k;
  }
  static int Seek(void* self, ogg_int64_t offset, int whence) {
    auto* r = static_cast<MemoryReader*>(self);
    const int64_t base = whence == SEEK_SET   ? 0
                         : whence == SEEK_CUR ? int64_t(r->at)
                                              : int64_t(r->data->size());
    r->at = size_t(base + offset);
    return 0;
  }
  static long Tell(void* self) { return long(static_cast<MemoryReader*>(self)->at); }
};

void BM_BareOvRead(benchmark::State& state) {
  const Files& files = TheFiles();
  std::vector<MemoryReader> readers(kSounds);
  std::vector<OggVorbis_File> vf(kSounds);
  for (int i = 0; i < kSounds; ++i) {
    readers[i].data = &files.vorbis[i];
    ov_open_callbacks(&readers[i], &vf[i], nullptr, 0,
                      {MemoryReader::Read, MemoryReader::Seek, nullptr, MemoryReader::Tell});
  }
  for (auto _ : state) {
    const double start = ProcessCpuSeconds();
    float sum = 0.0f;
    for (int i = 0; i < kSounds; ++i) {
      for (long frames = 0; frames < kRate;) {
        float** pcm = nullptr;
        int link;
        const long got = ov_read_float(&vf[i], &pcm, int(std::min<long>(4096, kRate - frames)),
                                       &link);
        if (got <= 0) {
          ov_pcm_seek(&vf[i], 0);
          continue;
        }
        sum += pcm[0][got - 1] + pcm[1][got - 1];
        frames += got;
      }
    }
    benchmark::DoNotOptimize(sum);
    state.SetIterationTime(ProcessCpuSeconds() - start);
  }
  for (auto& f : vf) ov_clear(&f);
}
BENCHMARK(BM_BareOvRead)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BareOpRead(benchmark::State& state) {
  const Files& files = TheFiles();
  std::vector<OggOpusFile*> of;
  for (int i = 0; i < kSounds; ++i) {
    of.push_back(op_open_memory(reinterpret_cast<const unsigned char*>(files.opus[i].data()),
                                files.opus[i].size(), nullptr));
  }
  std::vector<float> pcm(2 * 5760);
  for (auto _ : state) {
    const double start = ProcessCpuSeconds();
    for (int i = 0; i < kSounds; ++i) {
      for (int frames = 0; frames < 48000;) {
        const int got = op_read_float(
            of[i], pcm.data(), int(std::min<size_t>(pcm.size(), 2 * (48000 - frames))), nullptr);
        if (got <= 0) {
          op_pcm_seek(of[i], 0);
          continue;
        }
        frames += got;
      }
    }
    benchmark::DoNotOptimize(pcm.data());
    state.SetIterationTime(ProcessCpuSeconds() - start);
  }
  for (OggOpusFile* f : of) op_free(f);
}
BENCHMARK(BM_BareOpRead)->UseManualTime()->Unit(benchmark::kMillisecond);

// The figures are CPU time per second of output, set as each benchmark's manual time.
void PrintFigure(const FigureReporter& reporter, const char* name) {
  if (const auto f = reporter.Figure(name)) {
    std::printf("%-20s %7.2f ms CPU per second of output\n", name, *f / 1e6);
  }
}

// How many times faster ours is than the peer.
void PrintRatio(const FigureReporter& reporter, const char* what, const char* ours,
                const char* peer, const char* goal) {
  const auto o = reporter.Figure(ours), p = reporter.Figure(peer);
  if (!o || !p || *o <= 0) return;
  std::printf("%s: speed of %s against %s = %.2fx (%s)\n", what, ours, peer, *p / *o, goal);
}

void PrintFigures(const FigureReporter& reporter) {
  for (const char* name :
       {"BM_KitMixer/kind:0", "BM_SdlMixer/resampled:1", "BM_SdlMixer/resampled:0",
        "BM_KitMixer/kind:1", "BM_BareOvRead", "BM_KitMixer/kind:2", "BM_BareOpRead"}) {
    PrintFigure(reporter, name);
  }
  PrintRatio(reporter, "decoded", "BM_KitMixer/kind:0", "BM_SdlMixer/resampled:1",
             "goal >= 1.0, and under 20 ms");
  PrintRatio(reporter, "decoded, SDL_mixer's resampling left out", "BM_KitMixer/kind:0",
             "BM_SdlMixer/resampled:0", "for scale");
  PrintRatio(reporter, "vorbis", "BM_KitMixer/kind:1", "BM_BareOvRead", "goal >= 0.9");
  PrintRatio(reporter, "opus", "BM_KitMixer/kind:2", "BM_BareOpRead", "goal >= 0.9");
}

}  // namespace

int main(int argc, char** argv) {
  return RunAndPrintFigures(argc, argv, PrintFigures);
}
