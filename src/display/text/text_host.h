// What the text object asks of the story above it: the sounds its action tags start and stop, the
// story's gaiji pictures and whether a conversation line opens with a space. The adventure host's
// side is installed when the main object is made and removed when it goes (src/adv/story_hosts.h);
// without a host the sound tags do nothing, no gaiji shows and no space is added.
#pragma once

#include <cstdint>
#include <string>

class CSurface;

// The channels the sound tags reach: channel 0 of the two sound-effect families and the two
// background sounds.
enum class TextSoundChannel { kSe, kHse, kBackgroundSe, kBackgroundHse };

class CTextHost {
 public:
  CTextHost() = default;
  virtual ~CTextHost() = default;
  CTextHost(const CTextHost&) = delete;
  CTextHost& operator=(const CTextHost&) = delete;

  // The file played once on a sound-effect channel, or looping on a background one (recorded for
  // a restored game).
  virtual void PlaySound(TextSoundChannel channel, const std::string& file) = 0;
  // A sound-effect channel stops at once; a background one is recorded as stopped and fades out
  // over 120 frames.
  virtual void StopSound(TextSoundChannel channel) = 0;
  // The music: looping between the points, or played once.
  virtual void PlayBgm(const std::string& file, bool loop, int32_t loopStart, int32_t loopEnd) = 0;
  // The music recorded as stopped, forgotten by its channel and stopped at once.
  virtual void StopBgm() = 0;
  // Picture n of the story's gaiji table; null when there is none.
  virtual const CSurface* Gaiji(int32_t n) const = 0;
  virtual bool AddSpaceAtConversation() const = 0;
};

// Null while there is no story.
extern CTextHost* g_textHost;
