#include "adv/tables/text_pattern.h"

// GCC 12 warns of an uninitialised member inside the library's own automaton code at -O2, which
// it is not.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
#else
#include <regex>
#endif

#include "base/log.h"

struct TextPattern::Compiled {
  std::regex regex;
};

namespace {

// The regex library compiles by recursion, deeper the longer the pattern; names and file names
// are far shorter than these.
constexpr size_t kMaxPatternLength = 1024;
constexpr size_t kMaxSubjectLength = 1024;

// A backtracking search can take exponential time on a pattern such as "(a*)*b"; the
// breadth-first search takes time in proportion to pattern and subject length, at the cost of
// back-references, which such a pattern then cannot use.
#ifdef __GLIBCXX__
constexpr std::regex::flag_type kPatternSyntax = std::regex::ECMAScript |
                                                 std::regex_constants::__polynomial;
#else
constexpr std::regex::flag_type kPatternSyntax = std::regex::ECMAScript;
#endif

// The library reads a repeat count ("{n,m}") or a back-reference number ("\\n") into a long
// without an overflow check, so a pattern with a longer number there is refused before it is
// compiled.
constexpr size_t kMaxCountDigits = 9;

bool HasOverlongCount(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char before = text[i];
    if (before != '{' && before != ',' && before != '\\') continue;
    size_t digits = 0;
    while (i + 1 + digits < text.size() && text[i + 1 + digits] >= '0' &&
           text[i + 1 + digits] <= '9') {
      ++digits;
    }
    if (digits > kMaxCountDigits) return true;
  }
  return false;
}

}  // namespace

void TextPattern::Set(const std::string& text, const char* what) {
  text_ = text;
  compiled_.reset();
  if (text.empty()) return;
  if (text.size() > kMaxPatternLength) {
    LogError("%s: pattern of %zu bytes is too long; it never matches", what, text.size());
    return;
  }
  if (HasOverlongCount(text)) {
    LogError("%s: pattern \"%s\" has a count too large; it never matches", what, text.c_str());
    return;
  }
  try {
    compiled_ = std::make_shared<const Compiled>(Compiled{std::regex(text, kPatternSyntax)});
  } catch (const std::regex_error& error) {
    LogError("%s: pattern \"%s\" is not a valid regular expression (%s); it never matches",
             what, text.c_str(), error.what());
  }
}

bool TextPattern::Search(const std::string& subject) const {
  if (!compiled_ || subject.size() > kMaxSubjectLength) return false;
  try {
    return std::regex_search(subject, compiled_->regex);
  } catch (const std::regex_error& error) {
    // Too complex for this subject: counts as no match.
    LogError("pattern \"%s\" could not be searched (%s)", text_.c_str(), error.what());
    return false;
  }
}
