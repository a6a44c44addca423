// How the single-word layer statements read their arguments: each value starts at the token
// after the one standing before it, whatever that token is, so separators are stepped over
// unchecked; but nothing is read past the end of the line, so a statement short of values leaves
// the next line's statement to run.
#pragma once

#include <cstdint>
#include <string>

class CScriptThread;

class LegacyLayerArguments {
 public:
  explicit LegacyLayerArguments(CScriptThread& thread) : thread_(thread) {}

  // The next value; false, nothing read, at the end of the line.
  bool Number(double& value);
  bool Integer(int32_t& value);
  bool Float(float& value);
  // The string of the next token; false when it is none (that token then stays current, or the
  // line had ended).
  bool String(std::string& text);
  // The text of the next token, string or not; false at the end of the line.
  bool Text(std::string& text);
  // A "," stands after the last value read.
  bool More() const;
  // Reads and drops the values that follow after commas.
  void SkipRest();
  bool AtLineEnd() const;

 private:
  CScriptThread& thread_;
};
