// Handles to card tasks that may be deleted behind their holder's back (a battle or a roulette
// deletes every card when it ends, yet a script keeps its card slots): a handle to an object that
// is gone reads as null, and freed memory is never read.
#pragma once

#include <cstdint>

// Enters a live object and returns its serial (never 0); Forget takes it out again.
uint64_t RegisterLiveObject(void* object);
void ForgetLiveObject(uint64_t serial);
// The object of the serial while it lives, else null.
void* FindLiveObject(uint64_t serial);

template <typename T>
class LiveHandle {
 public:
  LiveHandle() = default;
  explicit LiveHandle(T* object) : serial_(object ? object->liveSerial : 0) {}
  T* Get() const { return serial_ ? static_cast<T*>(FindLiveObject(serial_)) : nullptr; }
  void Reset() { serial_ = 0; }

 private:
  uint64_t serial_ = 0;
};
