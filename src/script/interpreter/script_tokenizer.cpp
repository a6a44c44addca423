// Reading the joined script text into tokens, one byte of look-ahead and one of look-behind.
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/log.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_symbol_generation.h"
#include "script/interpreter/script_thread.h"

namespace {

constexpr char kStringTooLong[] = "文字列が長すぎます";
constexpr int32_t kMaxNameBytes = 4095;

enum ByteClass : uint8_t {
  kBlank = 1,      // 1 to 32 but LF
  kNameStart = 2,  // a letter, "_", "." or ":"
  kNamePart = 4,   // those, a digit or "@"
  kDigit = 8,
};

constexpr std::array<uint8_t, 256> kByteClasses = [] {
  std::array<uint8_t, 256> classes{};
  for (int c = 1; c <= 32; ++c) {
    if (c != '\n') classes[c] |= kBlank;
  }
  for (int c = 0; c < 256; ++c) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    const bool digit = c >= '0' && c <= '9';
    if (letter || c == '_' || c == '.' || c == ':') classes[c] |= kNameStart | kNamePart;
    if (digit || c == '@') classes[c] |= kNamePart;
    if (digit) classes[c] |= kDigit;
  }
  return classes;
}();

bool Is(uint8_t c, ByteClass byteClass) {
  return (kByteClasses[c] & byteClass) != 0;
}
bool IsDigit(uint8_t c) {
  return Is(c, kDigit);
}
bool IsLineBreakOrEnd(uint8_t c) {
  return c == '\r' || c == '\n' || c == 0;
}

// The tokenizer's look-around in locals while a token is read, stored back into the thread
// before anything can look at it: byte fields written one by one and read back as a word would
// stall every token.
struct Cursor {
  const uint8_t* text;
  int32_t size;
  int32_t readPos;
  uint8_t current, next, previous;

  uint8_t At(int32_t position) const {
    return static_cast<uint32_t>(position) < static_cast<uint32_t>(size) ? text[position] : 0;
  }
  void Advance() {
    previous = current;
    current = At(readPos);
    if (readPos <= size) ++readPos;
    next = At(readPos);
  }
  bool AtEnd() const { return current == 0 && readPos > size; }
};

}  // namespace

CScriptThread::CScriptThread(CScriptHost& host)
    : host(host), scriptText_(host.scriptText), tokenMemo_(host.tokenMemo) {}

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

bool CScriptThread::StandsAtLineStart() const {
  // A line break: the statements of its line are behind the thread.
  if (token == kTokenNewline) return true;
  // The token was read from the byte at tokenFrom_ - 1 on, past nothing but blanks: it is the
  // first of its line when blanks alone stand before that byte on the line. Read backwards, so
  // that a long line costs no more than the blanks before the token.
  const int32_t from = tokenFrom_ - 1;
  const std::string& text = scriptText_.text;
  const std::vector<ScriptLine>& lines = scriptText_.lines;
  const int32_t line = LineOfPosition(from);
  if (line < 1 || static_cast<size_t>(line) >= lines.size()) return true;
  const int32_t lineStart = lines[static_cast<size_t>(line)].start;
  if (lineStart > from || static_cast<size_t>(from) > text.size()) return true;
  for (int32_t position = from - 1; position >= lineStart; --position) {
    if (!Is(static_cast<uint8_t>(text[static_cast<size_t>(position)]), kBlank)) return false;
  }
  return true;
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

// Out of line, so that a token from the memo (most of a loop's) costs no more than its lookup.
[[gnu::noinline]] int32_t CScriptThread::ReadToken(int32_t startReadPos,
                                                   uint32_t lookAround) {
  ScriptTokenMemo& memo = host.tokenMemo;
  using Kind = ScriptTokenMemo::Kind;
  tokenText[0] = 0;
  tokenLength_ = 0;
  tokenSymbol_ = nullptr;
  Cursor at{reinterpret_cast<const uint8_t*>(text_), textSize_, readPos, currentChar, nextChar,
            previousChar};
  const auto store = [this, &at] {
    readPos = at.readPos;
    currentChar = at.current;
    nextChar = at.next;
    previousChar = at.previous;
  };
  // A NUL inside the text (not the closing one) is passed over like a blank.
  while (Is(at.current, kBlank) || (at.current == 0 && !at.AtEnd())) at.Advance();
  // The byte after "/" is read from the text (it is what `next` holds): compared together with
  // `current`, the compiler would read both back as one word.
  if (at.current == '#' || (at.current == '/' && at.At(at.readPos) == '/')) {
    while (at.current != '\n' && !at.AtEnd()) at.Advance();
  }

  const uint8_t c = at.current;
  if (Is(c, kNameStart)) {
    // The text ends in a NUL (std::string keeps one past its size), which ends any name, so the
    // name is scanned in place and the look-around set once at its end.
    const int32_t start = at.readPos - 1;
    const uint8_t* const name = at.text + start;
    int32_t length = 0;
    while (Is(name[length], kNamePart)) ++length;
    const int32_t stored = length < kMaxNameBytes ? length : kMaxNameBytes;
    bool hasColon = false;
    for (int32_t i = 0; i < stored; ++i) {
      uint8_t byte = name[i];
      if (byte >= 'a' && byte <= 'z') byte = static_cast<uint8_t>(byte - 'a' + 'A');
      hasColon |= byte == ':';
      tokenText[i] = static_cast<char>(byte);
    }
    // Bytes past the stored ones still count.
    for (int32_t i = stored; i < length && !hasColon; ++i) hasColon = name[i] == ':';
    tokenText[stored] = 0;
    tokenLength_ = stored;
    tokenPos_ = start;
    const int32_t end = start + length;
    at.previous = name[length - 1];
    at.current = at.At(end);
    at.readPos = end + 1;
    at.next = at.At(at.readPos);
    store();
    if (hasColon) {
      token = kTokenEnd;
    } else {
      LookUpName();
    }
    if (memo.enabled) {
      RememberToken(hasColon ? Kind::kColonName : Kind::kName, startReadPos, lookAround);
    }
  } else if (IsDigit(c)) {
    double value = 0.0;
    while (IsDigit(at.current)) {
      value = value * 10.0 + (at.current - '0');
      at.Advance();
    }
    if (at.current == '.') {
      at.Advance();
      double divisor = 10.0;
      while (IsDigit(at.current)) {
        value += (at.current - '0') / divisor;
        divisor *= 10.0;
        at.Advance();
      }
    }
    store();
    tokenNumber = value;
    token = kTokenNumber;
    if (memo.enabled) RememberToken(Kind::kNumber, startReadPos, lookAround);
  } else if (c == '"') {
    store();
    ReadString();
  } else if (c == '@') {
    at.Advance();
    store();
    token = kTokenMacroCall;
    if (memo.enabled) RememberToken(Kind::kPlain, startReadPos, lookAround);
  } else if (c >= 128 || c == '[' || (c == '<' && at.previous == '\n')) {
    store();
    ReadMessage();
  } else if (c == 0) {
    store();
    token = kTokenEnd;  // the end: nothing moves
  } else {
    at.Advance();
    store();
    token = c;
    if (memo.enabled) RememberToken(Kind::kPlain, startReadPos, lookAround);
  }
  return token;
}

int32_t CScriptThread::ReplayToken(ScriptTokenMemo::Token& known) {
  using Kind = ScriptTokenMemo::Kind;
  readPos = known.endReadPos;
  currentChar = static_cast<uint8_t>(known.endLookAround);
  nextChar = static_cast<uint8_t>(known.endLookAround >> 8);
  previousChar = static_cast<uint8_t>(known.endLookAround >> 16);
  tokenSymbol_ = nullptr;
  switch (known.kind) {
    case Kind::kPlain:
    case Kind::kNumber:
      tokenText[0] = 0;
      tokenLength_ = 0;
      if (known.kind == Kind::kNumber) tokenNumber = known.number;
      token = known.code;
      break;
    case Kind::kName:
    case Kind::kColonName:
      std::memcpy(tokenText, known.name, sizeof known.name);
      tokenLength_ = known.nameLength;
      tokenPos_ = known.namePos;
      if (known.kind == Kind::kColonName) {
        token = kTokenEnd;
      } else if (known.generation == CurrentSymbolGeneration(host)) {
        tokenSymbol_ = known.symbol;
        token = tokenSymbol_->sym;
      } else {
        LookUpName();
        if (host.IsTableSymbol(tokenSymbol_)) {
          known.symbol = tokenSymbol_;
          known.generation = host.SymbolGeneration();
        }
      }
      break;
  }
  return token;
}

void CScriptThread::RememberToken(ScriptTokenMemo::Kind kind, int32_t startReadPos,
                                  uint32_t lookAround) {
  using Kind = ScriptTokenMemo::Kind;
  const bool named = kind == Kind::kName || kind == Kind::kColonName;
  // The name and its NUL fit in the entry whenever its bytes fit in the span.
  if (named && tokenLength_ >= ScriptTokenMemo::kSpanBytes) return;
  ScriptTokenMemo::Token* known = host.tokenMemo.Begin(startReadPos, lookAround);
  if (!known) return;
  known->kind = kind;
  known->code = token;
  known->endReadPos = readPos;
  known->endLookAround = PackLookAround(currentChar, nextChar, previousChar);
  known->number = tokenNumber;
  if (named) {
    std::memcpy(known->name, tokenText, static_cast<size_t>(tokenLength_));
    known->nameLength = tokenLength_;
    known->namePos = tokenPos_;
  }
  if (kind == Kind::kName && host.IsTableSymbol(tokenSymbol_)) {
    known->symbol = tokenSymbol_;
    known->generation = host.SymbolGeneration();
  }
  host.tokenMemo.Seal(*known, text_, textSize_, startReadPos, readPos);
}

void CScriptThread::LookUpName() {
  tokenSymbol_ = &host.LookUpNameAt(tokenPos_, TokenName(), this);
  token = tokenSymbol_->sym;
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
