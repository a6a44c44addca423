/*
 * Holds one sprite by name, as a cache reference or as a private copy when there is no cache.
 * Release tells the two apart by own_. Acquire releases first, so one object never holds two
 * sprites.
 */
#include "widgets/popups/shared_sprite.h"

#include "display/sprite.h"
#include "display/sprite_host.h"

SharedSprite::SharedSprite(const std::string& name, bool prefixDataFolder) {
  Acquire(name, prefixDataFolder);
}

SharedSprite::~SharedSprite() {
  Release();
}

void SharedSprite::Acquire(const std::string& name, bool prefixDataFolder) {
  Release();
  if (name.empty()) return;
  if (CSpriteHandler* cache = g_spriteHost.cache) {
    sprite_ = cache->Get(cache->Acquire(false, false, prefixDataFolder, name));
    return;
  }
  own_ = std::make_unique<CSprite>();
  own_->Load(false, false, true, false, prefixDataFolder, name);
  sprite_ = own_.get();
}

void SharedSprite::Release() {
  if (own_) {
    own_.reset();
  } else if (sprite_ && g_spriteHost.cache) {
    g_spriteHost.cache->Release(sprite_);
  }
  sprite_ = nullptr;
}
