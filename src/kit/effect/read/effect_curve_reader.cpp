// Reading a NURBS curve file: weighted control points, knots and the curve's order.
#include <cstdint>
#include <string>

#include "kit/effect/read/effect_byte_reader.h"
#include "kit/effect/read/effect_reader.h"

namespace {

// The count is checked against the bytes left before the caller sizes a list by it, so a short
// file can't ask for a huge allocation. With 90 bytes left, 3 control points of 32 bytes need 96
// and fail. A failed read returns 0, so the caller's resize gives an empty list.
int32_t ReadCurveCount(EffectByteReader& in, const char* what, size_t bytesEach, int32_t most) {
  const int32_t count = in.I32();
  if (in.ok() && (count < 0 || static_cast<size_t>(count) * bytesEach > in.Left())) {
    in.Fail("%d %s with %zu bytes left", count, what, in.Left());
  }
  if (in.ok() && count > most)
    in.Fail("%d %s: more than the %d a curve may have", count, what, most);
  return in.ok() ? count : 0;
}

}  // namespace

// On failure `*out` is reset to an empty curve and `*why` is set; on success `*why` is left
// untouched.
bool ReadEffectCurveFile(const uint8_t* bytes, size_t size, EffectCurveFile* out,
                         std::string* why) {
  *out = EffectCurveFile();
  EffectByteReader in(bytes, size);
  in.where = "curve";
  in.I32();  // converter version
  out->points.resize(ReadCurveCount(in, "control points", 32, kEffectMaxCurvePoints));
  for (EffectCurveFile::Point& p : out->points) {
    p.x = in.F64();
    p.y = in.F64();
    p.z = in.F64();
    p.weight = in.F64();
  }
  out->knots.resize(ReadCurveCount(in, "knots", 8, kEffectMaxCurveKnots));
  for (double& knot : out->knots) knot = in.F64();
  out->order = in.I32();
  out->step = in.I32();
  out->type = in.I32();
  out->dimension = in.I32();
  if (in.ok() && (out->order < 0 || out->step < 0 || out->dimension < 0)) {
    in.Fail("order %d, step %d or dimension %d is negative", out->order, out->step, out->dimension);
  }
  // The curve must end exactly at the last byte, so a misread count shows up as an error here.
  if (in.ok() && in.Left() != 0) in.Fail("%zu bytes after the curve", in.Left());
  if (!in.ok()) {
    *why = in.Error();
    *out = EffectCurveFile();
  }
  return in.ok();
}
