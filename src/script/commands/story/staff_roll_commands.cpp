// The STAFFROLL statements build the closing credits in the staff roll the host keeps open:
// names, titles, pictures and gaps, each starting at the roll's cursor, and the text style.
#include <cstdint>
#include <string>

#include "base/float_range.h"
#include "kit/draw.h"
#include "script/commands/command_dispatch_handlers.h"
#include "script/commands/position_list.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_thread.h"
#include "system/extras/staff_roll.h"

namespace {

constexpr int32_t kOpenCode = 8332;
constexpr int32_t kCloseCode = 8333;
constexpr int32_t kNameTextCode = 8334;
constexpr int32_t kNameTextCenterCode = 8335;
constexpr int32_t kNameImageCode = 8336;
constexpr int32_t kNameImageCenterCode = 8337;
constexpr int32_t kCategoryTextCode = 8338;
constexpr int32_t kCategoryImageCode = 8339;
constexpr int32_t kSpacerCode = 8340;
constexpr int32_t kImageCode = 8341;
constexpr int32_t kTextSizeCode = 8342;
constexpr int32_t kOfficialSizeCode = 8343;
constexpr int32_t kTextColourCode = 8344;
constexpr int32_t kEdgeColourCode = 8345;

// A factor from a percentage; 0 or a missing one is 1.
float Factor(const PositionList& list, int32_t i) {
  const double factor = list.Number(i) / 100.0;
  if (factor == 0.0 || !(factor == factor)) return 1.0f;
  return ClampToFloat(factor);
}

// One string is the name; with two or more the first is the role and the second the name.
struct RoleAndName {
  std::string role;
  std::string name;
};
RoleAndName ReadRoleAndName(const PositionList& list) {
  if (list.count < 2) return {"", list.Text(0)};
  return {list.Text(0), list.Text(1)};
}

uint32_t Colour(const PositionList& list) {
  return GetColor(list.Integer(0), list.Integer(1), list.Integer(2));
}

void Run(CStaffRoll& roll, int32_t code, const PositionList& list) {
  const int32_t height = StaffRollScreenHeight();
  switch (code) {
    case kNameTextCode:
    case kNameTextCenterCode: {
      const RoleAndName text = ReadRoleAndName(list);
      roll.AddName(code == kNameTextCenterCode, text.name, text.role);
      break;
    }
    case kNameImageCode:
    case kNameImageCenterCode: {
      const RoleAndName image = ReadRoleAndName(list);
      roll.AddImage(code == kNameImageCenterCode, image.name, image.role);
      break;
    }
    case kCategoryTextCode:
      roll.AddTextLine(roll.nameText, CStaffRoll::kCentred, height, roll.cursor, list.Text(0));
      roll.Advance(CStaffRoll::kLineAdvance);
      break;
    case kCategoryImageCode:
      roll.AddCenteredImage(list.Text(0));
      break;
    case kSpacerCode:
      roll.Advance(list.Integer(0));
      break;
    case kImageCode: {
      const int64_t y = int64_t{height} + list.Integer(2);
      roll.AddPicture(list.Text(0), list.Integer(1),
                      static_cast<int32_t>(y > INT32_MAX ? INT32_MAX : y), Factor(list, 4),
                      Factor(list, 5), Factor(list, 6));
      roll.Advance(list.Integer(3));
      break;
    }
    case kTextSizeCode:
    case kOfficialSizeCode: {
      // A size outside 1..255 is kept but never reaches the renderers.
      (code == kTextSizeCode ? roll.nameSize : roll.officialSize) = list.Integer(0);
      roll.ApplyTextStyle();
      break;
    }
    case kTextColourCode:
      roll.textColour = Colour(list);
      roll.ApplyTextStyle();
      break;
    case kEdgeColourCode:
      roll.edgeColour = Colour(list);
      roll.ApplyTextStyle();
      break;
  }
}

}  // namespace

bool ExecuteStaffRollCommand(CScriptThread& thread) {
  const int32_t code = thread.token;
  if (code < kOpenCode || code > kEdgeColourCode) return false;
  PositionList list;
  if (!ReadPositionList(thread, list)) return false;
  CScriptHost& host = thread.host;
  if (code == kCloseCode) {
    host.CloseStaffRoll();
    return false;
  }
  CStaffRoll* roll = host.OpenStaffRoll();
  if (roll && code != kOpenCode) Run(*roll, code, list);
  return false;
}
