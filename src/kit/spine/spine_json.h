// Skeleton JSON text to a document: bounded in size and depth, numbers converted by the standard
// library (the JSON library's own conversion misreads some numbers).
#pragma once

#include <rapidjson/document.h>

#include <cstddef>
#include <string>

inline constexpr size_t kMaxSpineJsonSize = 32u << 20;
inline constexpr int kMaxSpineJsonDepth = 64;

// False with `error` set when the text is too large, too deep or no JSON object.
bool ParseSpineJson(const char* text, size_t size, rapidjson::Document& document,
                    std::string* error);
