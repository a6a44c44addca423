// A sprite shared by name through the main object's sprite cache: the reference is taken when
// this is made and given back when it goes, so a popup or sparkle may outlive the widget that
// made it. Without a cache (no main object) it loads a copy of its own.
#pragma once

#include <memory>
#include <string>

class CSprite;

class SharedSprite {
 public:
  SharedSprite() = default;
  // prefixDataFolder: the name is relative to the data folder (else to the game folder).
  SharedSprite(const std::string& name, bool prefixDataFolder);
  ~SharedSprite();
  SharedSprite(const SharedSprite&) = delete;
  SharedSprite& operator=(const SharedSprite&) = delete;

  // Gives back what it holds and takes the sprite of that name.
  void Acquire(const std::string& name, bool prefixDataFolder);
  void Release();
  // Null when nothing is held or every cache slot is taken; a picture that did not load is a
  // sprite that draws nothing.
  CSprite* Get() const { return sprite_; }

 private:
  CSprite* sprite_ = nullptr;
  std::unique_ptr<CSprite> own_;
};
