// Inside the kit: draws aimed at a screen are recorded, from a draw that covers the screen whole,
// and run only when something reads the screen. A record equal to the one whose picture the
// screen already holds is not run again, so a still frame costs no pixel work.
//
// A record names everything its picture depends on: each draw's arguments, the whole draw state,
// the mask, and the content version of every graph a draw reads. Content versions are unique
// across stores and move on with every write, so equal records give equal pictures. Every read
// of a store's pixels goes through FlushStore (or FindGraphToRead) and every write that is not a
// recorded draw through NoteStoreWrite (or FindGraphToWrite).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <type_traits>

#include "kit/draw/graph_store.h"

// A recorded draw run later: reads its arguments from the bytes recorded with it.
using DrawReplay = int (*)(const uint8_t* args);
// What a recorded draw may write, from the bytes recorded with it: a rectangle of its target
// (before the draw area clips it) outside which it changes no pixel. Draws without one may write
// anywhere in their target.
using DrawBounds = KitRect (*)(const uint8_t* args);

// For draws that write each target pixel from that pixel and their sources alone, so that a
// smaller draw area changes no pixel inside it: where the draw may change its target when the
// pixels of its source `source` (in the order the sources were given) change only inside
// `*rect` (that source's coordinates). Puts the target rectangle in `*rect`; false when that
// cannot be told. A record made only of such draws, differing from the picture shown only in
// the versions of sources whose change is known, is drawn again only where those changes land.
using DrawSourceDamage = bool (*)(const uint8_t* args, int source, KitRect* rect);

// A part of a draw's recorded arguments (fixed arguments, then arrays such as vertices or text).
struct DrawArgsPart {
  const void* data;
  size_t size;
};

// A fresh content version, never given before.
uint64_t NextContentVersion();

// Before reading a store's pixels: runs the draws recorded on it.
void FlushStore(PixelStore& store);
// Before writing a store's pixels by any means but a draw into the current target: runs what is
// pending on it and on the screens whose recorded draws read it, forgets its record and moves
// its version on.
void NoteStoreWrite(PixelStore& store);
// Before a store's pixels change or its graph goes: runs the recorded draws that read it.
void FlushReadersOf(const PixelStore& store);
// Runs every recorded draw (before something a record names indirectly goes, such as a font).
void FlushAllRecords();
// Forgets every record without running it (every graph is about to go).
void DropAllRecords();
// True while recorded draws run: graphs are not refreshed (a movie keeps the frame it had when
// the draw was recorded) and draws run at once.
bool DrawRecordReplaying();
// How many times recorded draws were run (each run of one screen's record counts once).
int DrawRecordRuns();
// How many of those runs drew a record again only where its sources had changed.
int DrawRecordPartialRuns();
// The bytes of draws a store's record keeps.
size_t DrawRecordBytes(const PixelStore& store);

// Looks up a graph to read (its pending draws run first) or to write (see NoteStoreWrite).
Graph* FindGraphToRead(int handle);
Graph* FindGraphToWrite(int handle);

// A draw into the current target that reads `sources` (graph handles; the mask in use is added)
// and depends on `key` besides (a font's identity). Returns true when the draw was recorded and
// will run later; false when the caller must run it now (its sources were read and the target
// prepared for the write). `overwrites`: the draw replaces every pixel of the target whatever
// was there (see DrawOverwritesTarget); a record starts there.
bool DeferDraw(DrawReplay replay, std::initializer_list<DrawArgsPart> args,
               std::initializer_list<int> sources, uint64_t key, bool overwrites,
               DrawBounds bounds = nullptr, DrawSourceDamage sourceDamage = nullptr);

// Whether a draw covering [left, right) x [top, bottom) of the current target with an opaque
// source (or not) sets every pixel of it to a value that does not depend on the old one: the
// target is a whole store, the draw area is all of it, and the blend keeps nothing underneath.
bool DrawOverwritesTarget(double left, double top, double right, double bottom, bool opaque);

template <class Args, int (*Draw)(const Args&)>
int ReplayDrawArgs(const uint8_t* bytes) {
  Args args;
  std::memcpy(&args, bytes, sizeof args);
  return Draw(args);
}

template <class Args, KitRect (*Bounds)(const Args&)>
KitRect DrawArgsBounds(const uint8_t* bytes) {
  Args args;
  std::memcpy(&args, bytes, sizeof args);
  return Bounds(args);
}

template <class Args, bool (*Damage)(const Args&, int, KitRect*)>
bool DrawArgsSourceDamage(const uint8_t* bytes, int source, KitRect* rect) {
  Args args;
  std::memcpy(&args, bytes, sizeof args);
  return Damage(args, source, rect);
}

// Records a draw whose arguments are one plain struct (without padding, so that equal arguments
// give equal bytes), or runs it at once; the result of a recorded draw is 0.
template <class Args, int (*Draw)(const Args&)>
int DrawNowOrLater(const Args& args, std::initializer_list<int> sources, bool overwrites = false,
                   uint64_t key = 0, DrawBounds bounds = nullptr,
                   DrawSourceDamage sourceDamage = nullptr) {
  static_assert(std::is_trivially_copyable_v<Args>);
  if (DeferDraw(&ReplayDrawArgs<Args, Draw>, {{&args, sizeof args}}, sources, key, overwrites,
                bounds, sourceDamage)) {
    return 0;
  }
  return Draw(args);
}
