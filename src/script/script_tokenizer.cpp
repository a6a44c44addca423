// Reading the joined script text into tokens, one byte of look-ahead and one of look-behind.
#include <cstring>

#include "base/log.h"
#include "script/script_host.h"
#include "script/script_thread.h"

namespace {

constexpr char kStringTooLong[] = "文字列が長すぎます";
constexpr int32_t kMaxNameBytes = 4095;

bool IsLetter(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(uint8_t c) {
  return c >= '0' && c <= '9';
}
bool IsNameByte(uint8_t c) {
  return IsLetter(c) || IsDigit(c) || c == '_' || c == '.' || c == ':' || c == '@';
}
bool IsLineBreakOrEnd(uint8_t c) {
  return c == '\r' || c == '\n' || c == 0;
}

}  // namespace

CScriptThread::CScriptThread(CScriptHost& host) : host(host) {}

void CScriptThread::RefreshText() {
  text_ = host.scriptText.text.data();
  textSize_ = static_cast<int32_t>(host.scriptText.text.size());
}

uint8_t CScriptThread::ByteAt(int32_t position) const {
  if (position < 0 || position >= textSize_) return 0;
  return static_cast<uint8_t>(text_[position]);
}

// The read position never passes the byte after the closing NUL, so every loop that advances
// until some byte meets the end and stops there.
void CScriptThread::Advance() {
  previousChar = currentChar;
  currentChar = ByteAt(readPos);
  if (readPos <= textSize_) ++readPos;
  nextChar = ByteAt(readPos);
}

bool CScriptThread::AtEnd() const {
  return currentChar == 0 && readPos > static_cast<int32_t>(host.scriptText.text.size());
}

void CScriptThread::JumpTo(int32_t position) {
  RefreshText();
  const int32_t size = textSize_;
  if (position < 0) position = 0;
  if (position > size) position = size;
  previousChar = ' ';
  currentChar = ByteAt(position);
  readPos = position + 1;
  nextChar = ByteAt(readPos);
  NextToken();
}

void CScriptThread::AppendTokenByte(uint8_t byte, int32_t limit, bool& overflow) {
  if (tokenLength_ < limit) {
    tokenText[tokenLength_++] = static_cast<char>(byte);
    tokenText[tokenLength_] = 0;
  } else if (!overflow) {
    overflow = true;
    Error(kStringTooLong);
  }
}

int32_t CScriptThread::NextToken() {
  RefreshText();
  tokenText[0] = 0;
  tokenLength_ = 0;
  tokenSymbol_ = nullptr;
  // A NUL inside the text (not the closing one) is passed over like a blank.
  while ((currentChar >= 1 && currentChar <= 32 && currentChar != '\n') ||
         (currentChar == 0 && !AtEnd())) {
    Advance();
  }
  if (currentChar == '#' || (currentChar == '/' && nextChar == '/')) {
    while (currentChar != '\n' && !AtEnd()) Advance();
  }

  const uint8_t c = currentChar;
  if (c == '"') {
    ReadString();
  } else if (IsLetter(c) || c == '_' || c == '.' || c == ':') {
    ReadName();
  } else if (IsDigit(c)) {
    ReadNumber();
  } else if (c == '@') {
    token = kTokenMacroCall;
    Advance();
  } else if (c >= 128 || c == '[' || (c == '<' && previousChar == '\n')) {
    ReadMessage();
  } else if (c == 0) {
    token = kTokenEnd;  // the end: nothing moves
  } else {
    token = c;
    Advance();
  }
  return token;
}

void CScriptThread::ReadString() {
  Advance();
  bool overflow = false;
  while (currentChar != '"' && !AtEnd()) {
    AppendTokenByte(currentChar, kTokenTextSize, overflow);
    Advance();
  }
  Advance();
  token = kTokenString;
}

void CScriptThread::ReadName() {
  bool hasColon = false;
  while (IsNameByte(currentChar)) {
    uint8_t c = currentChar;
    if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
    if (c == ':') hasColon = true;
    if (tokenLength_ < kMaxNameBytes) tokenText[tokenLength_++] = static_cast<char>(c);
    Advance();
  }
  tokenText[tokenLength_] = 0;
  if (hasColon) {
    token = kTokenEnd;
    return;
  }
  tokenSymbol_ = &host.LookUpUpper(std::string(tokenText, tokenLength_), this);
  token = tokenSymbol_->sym;
}

void CScriptThread::ReadNumber() {
  double value = 0.0;
  while (IsDigit(currentChar)) {
    value = value * 10.0 + (currentChar - '0');
    Advance();
  }
  if (currentChar == '.') {
    Advance();
    double divisor = 10.0;
    while (IsDigit(currentChar)) {
      value += (currentChar - '0') / divisor;
      divisor *= 10.0;
      Advance();
    }
  }
  tokenNumber = value;
  token = kTokenNumber;
}

// Lines up to the next empty line, joined with LF. A UTF-8 sequence is copied whole, but never
// across a line end or the end of the text, whatever its lead byte claims.
void CScriptThread::ReadMessage() {
  token = kTokenMessage;
  messageStart = readPos - 1;
  bool overflow = false;
  const int32_t limit = kTokenTextSize - 1;
  while (currentChar != '\n' && nextChar != '\n' && !AtEnd()) {
    while (!IsLineBreakOrEnd(currentChar)) {
      const int length = currentChar >= 128 ? Utf8SequenceLength(currentChar) : 1;
      for (int i = 0; i < length && !IsLineBreakOrEnd(currentChar); ++i) {
        AppendTokenByte(currentChar, limit, overflow);
        Advance();
      }
    }
    AppendTokenByte('\n', limit, overflow);
    if (currentChar == '\r') Advance();
    if (currentChar == '\n') {
      Advance();
    } else if (currentChar == 0) {
      if (AtEnd()) break;
      Advance();
    }
  }
  if (tokenLength_ > 0 && tokenText[tokenLength_ - 1] == '\n') tokenText[--tokenLength_] = 0;
  // The LF of the empty line that ended the text comes next.
  if (currentChar != '\n' && !AtEnd()) Advance();
}
