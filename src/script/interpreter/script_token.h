// The numbering of script tokens: characters stand for themselves, names carry the token code of
// their symbol, and a waiting statement keeps a wait-state code in its thread's token.
#pragma once

#include <cstdint>

enum ScriptTokenCode : int32_t {
  kTokenEnd = 0,  // the end of the text, or a name holding ":"
  kTokenNewline = 10,
  kTokenAnd = 109,
  kTokenOr = 110,
  kTokenNot = 111,
  kTokenMod = 112,
  kTokenVariable = 257,
  kTokenNumber = 258,
  kTokenString = 259,
  kTokenPrint = 260,
  kTokenInput = 261,
  kTokenIf = 262,
  kTokenThen = 263,
  kTokenLabel = 264,
  kTokenGoto = 265,
  kTokenGosub = 266,
  kTokenReturn = 267,
  kTokenEndStatement = 268,
  kTokenFor = 269,
  kTokenTo = 270,
  kTokenNext = 271,
  kTokenStep = 272,
  kTokenInt = 273,
  kTokenRand = 274,
  kTokenValueCommandFirst = 512,
  kTokenValueCommandLast = 665,
  kTokenThreadCreate = 4101,
  kTokenThreadDelete = 4102,
  kTokenMessage = 4135,
  kTokenMessageWait = 4136,
  kTokenMacro = 8193,
  kTokenEndMacro = 8194,
  kTokenMacroCall = 8195,  // "@"
  kTokenText = 8196,
};
