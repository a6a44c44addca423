// One rising line of the staff roll: its picture moves up by its speed every frame and the task
// goes once the picture is 32 pixels past the top edge.
#pragma once

#include <cstdint>
#include <memory>

#include "base/task.h"

class CSurface;

class CStaffRollSub : public Task {
 public:
  static constexpr int32_t kKind = 61;
  static constexpr float kPriority = 20000.0f;

  CStaffRollSub(float x, float y, float scale, float alpha, float speed,
                std::unique_ptr<CSurface> picture);
  ~CStaffRollSub() override;
  CStaffRollSub(const CStaffRollSub&) = delete;
  CStaffRollSub& operator=(const CStaffRollSub&) = delete;

  // Stands still while a system screen is open.
  void Update() override;
  void Draw() override;

  float x;
  float y;
  float scale;
  float alpha;
  float speed;
  std::unique_ptr<CSurface> picture;
};
