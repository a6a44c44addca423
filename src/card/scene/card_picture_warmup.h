// The battle's pictures decoded ahead, while the opening banner plays: the faces' decks are read
// when the scene is made, and each opening update decodes its share of the pictures the boards
// will show (every card of both decks and both faces, with the parts each card shares), so the
// update that builds the boards finds them in the sprite cache. They are held until the scene
// ends, so cards drawn later in the battle find them too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SharedSprite;

class CardPictureWarmup {
 public:
  CardPictureWarmup();
  ~CardPictureWarmup();
  CardPictureWarmup(const CardPictureWarmup&) = delete;
  CardPictureWarmup& operator=(const CardPictureWarmup&) = delete;

  // Reads both faces' decks (a face without a record has none) and lists their pictures.
  void Prepare(int32_t playerFaceId, int32_t enemyFaceId);
  // Decodes this update's share of what is left, spread evenly over the updates before
  // `dueFrame`; at `dueFrame` (or later) all that is left.
  void Step(int32_t frame, int32_t dueFrame);

  // A face's deck as its file reads (side 0 the player's, 1 the opponent's); null when the face
  // has no record, the board then finds none either.
  const std::vector<int32_t>* Deck(int side) const;
  size_t Pending() const { return names_.size() - next_; }

 private:
  std::vector<int32_t> decks_[2];
  bool read_[2] = {false, false};
  std::vector<std::string> names_;
  size_t next_ = 0;
  std::vector<std::unique_ptr<SharedSprite>> held_;
};
