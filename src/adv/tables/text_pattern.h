// A regular expression taken from a data file, compiled once when it is read. A pattern that
// does not compile (back-references among them) is logged then and never matches; searches take
// polynomial time.
#pragma once

#include <memory>
#include <string>

class TextPattern {
 public:
  TextPattern() = default;
  // `what` names the pattern's place in the error line ("voice03", "nameData 2").
  TextPattern(const std::string& text, const char* what) { Set(text, what); }

  // An empty text matches nothing and is no error.
  void Set(const std::string& text, const char* what);
  // True when the pattern is found anywhere in the subject; a subject over 1024 bytes never
  // matches.
  bool Search(const std::string& subject) const;

  const std::string& Text() const { return text_; }
  bool IsValid() const { return compiled_ != nullptr; }

 private:
  struct Compiled;  // the std::regex; copies of a pattern share it
  std::string text_;
  std::shared_ptr<const Compiled> compiled_;
};
