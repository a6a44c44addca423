// The scans of an HTTP response's header lines (already lower-cased) and of a chunk size line.
#pragma once

#include <cstdint>
#include <string_view>

enum class HeaderScan { kNoMatch, kValue, kBad };

// "http/1.1", white space (also none), a decimal number.
HeaderScan ScanStatusLine(std::string_view line, int32_t* status);
// "content-length:", white space (also none), a decimal number from 0 to 2^31 - 1.
HeaderScan ScanContentLength(std::string_view line, int32_t* length);
// White space, then hexadecimal digits up to the first other character. No digit: kNoMatch; a
// sign or a value past 2^31 - 1: kBad.
HeaderScan ScanChunkSize(std::string_view line, int32_t* length);
