// Arbitrary bytes as the answer to the HTTP client's GET: status line, headers and body (with
// a Content-Length or a chunk size line), then the body as the version text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "net/http_client.h"
#include "net/net_limits.h"
#include "net/update_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream answer(std::string(reinterpret_cast<const char*>(data), size));
  CHTTP http;
  if (http.ReadHeader(answer)) {
    const bool whole = http.ReadBody(answer);
    // The body never passes its bound, and a whole body is exactly the announced length.
    if (http.body.size() > GetNetLimits().bodyBytes) std::abort();
    if (whole && http.body.size() != static_cast<uint32_t>(http.contentLength)) std::abort();
    ParseVersionText(http.body.data(), http.body.size());
  }
  return 0;
}
