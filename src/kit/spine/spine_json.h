// Skeleton JSON text to a document: bounded in size and depth, numbers converted by the standard
// library (the JSON library's own conversion misreads some numbers); and the small readers of
// members that the skeleton and constraint readers share.
#pragma once

#include <rapidjson/document.h>

#include <cstddef>
#include <string>
#include <vector>

inline constexpr size_t kMaxSpineJsonSize = 32u << 20;
inline constexpr int kMaxSpineJsonDepth = 64;

// False with `error` set when the text is too large, too deep or no JSON object.
bool ParseSpineJson(const char* text, size_t size, rapidjson::Document& document,
                    std::string* error);

namespace spine_json {

// Thrown by the readers; the text says what is wrong with the skeleton.
struct ReadError {
  std::string text;
};

// A member's number (saturated to +-1e9), or `fallback` when absent or no number.
float Number(const rapidjson::Value& object, const char* key, float fallback);
// As Number, but a member of another type is refused (`what` names the owner).
float StrictNumber(const rapidjson::Value& object, const char* key, float fallback,
                   const std::string& what);
// A member's truth value; a member of another type is refused.
bool Flag(const rapidjson::Value& object, const char* key, bool fallback, const std::string& what);
std::string Text(const rapidjson::Value& object, const char* key, const char* fallback = "");
const rapidjson::Value* Member(const rapidjson::Value& object, const char* key);
// A string value (a member's name or a string member) as text.
inline std::string Name(const rapidjson::Value& value) {
  return std::string(value.GetString(), value.GetStringLength());
}
// The index of the entry called `name` in a list of named entries, or -1.
template <typename List>
int IndexNamed(const List& list, const std::string& name) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].name == name) return static_cast<int>(i);
  }
  return -1;
}
// An array of numbers, each times `scale`; absent: empty; anything else in it is refused.
std::vector<float> Floats(const rapidjson::Value* array, float scale = 1.0f);

}  // namespace spine_json

struct SpineSkeletonData;
struct SpinePathConstraintData;

namespace spine_json {

// Reads the "ik", "transform" and "path" lists of the skeleton object into `data`, whose bones
// and slots are read already. Refuses unknown names, wrong types, bad modes, negative softness
// and constraints that move their own target.
void ReadConstraints(const rapidjson::Value& root, SpineSkeletonData& data, float scale,
                     bool version4);
// The factors of a path constraint's position and spacing: the skeleton's scale for those in
// length units, 1 for shares of the path.
float PathPositionScale(const SpinePathConstraintData& path, float scale);
float PathSpacingScale(const SpinePathConstraintData& path, float scale);

}  // namespace spine_json
