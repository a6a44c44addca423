// EvaluateCurve's ten interpolation kinds and its time wrap, against the kinds' definitions.
#include "display/curve_eval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "display/curve_table.h"

namespace {

struct Key {
  double time, value;
};

class CurveEvalTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(CreateCurveTable()); }
  void TearDown() override { DestroyCurveTable(); }

  // A slot holding these keys, with the period at the last key's time, prepared for kind 2.
  static int32_t MakeCurve(const std::vector<Key>& keys) {
    const int32_t index = AllocCurveSlot(static_cast<int32_t>(keys.size()));
    EXPECT_GE(index, 0);
    CurveSlot& slot = g_curveTable->slots[index];
    for (size_t k = 0; k < keys.size(); ++k) {
      slot.keys[k].time = static_cast<float>(keys[k].time);
      slot.keys[k].value = static_cast<float>(keys[k].value);
    }
    slot.firstTime = slot.keys[0].time;
    slot.period = slot.keys[keys.size() - 1].time;
    PrepareCurveCoefficients(index);
    return index;
  }

  // The step and linear values expected at t (a linear value that is not a number is not
  // checked); every other kind is evaluated too, for the sanitizers to watch its key accesses.
  struct StepAndLinear {
    float t;
    float step;
    double linear;
  };
  static void ExpectStepAndLinear(const std::vector<Key>& keys,
                                  const std::vector<StepAndLinear>& cases) {
    const int32_t index = MakeCurve(keys);
    for (const StepAndLinear& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << keys.size() << " keys, key 1 at " << keys[1].time << ", t " << c.t);
      EXPECT_EQ(EvaluateCurve(index, kCurveStep, c.t), c.step);
      if (!std::isnan(c.linear)) {
        EXPECT_NEAR(EvaluateCurve(index, kCurveLinear, c.t), c.linear, 1e-5);
      }
      for (int kind = 2; kind <= 9; ++kind) EvaluateCurve(index, kind, c.t);
    }
  }
};

// The value of one kind from its definition, in double. The segment starts at the last key at or
// before t, which all kinds but the step agree with at a key's own time; Newton's polynomial is
// evaluated in Lagrange form, which needs no coefficients.
double Reference(int kind, const std::vector<Key>& keys, double t) {
  if (kind == kCurveNewton) {
    double sum = 0.0;
    for (size_t i = 0; i < keys.size(); ++i) {
      double basis = 1.0;
      for (size_t j = 0; j < keys.size(); ++j) {
        if (j != i) basis *= (t - keys[j].time) / (keys[i].time - keys[j].time);
      }
      sum += keys[i].value * basis;
    }
    return sum;
  }
  size_t k = 0;
  while (k + 1 < keys.size() && keys[k + 1].time <= t) ++k;
  const double y0 = keys[k].value, y1 = keys[k + 1].value, d = y1 - y0;
  const double t0 = keys[k].time, t1 = keys[k + 1].time;
  const double u = y0 == y1 ? 0.0 : (t - t0) / (t1 - t0);
  switch (kind) {
    case kCurveStep:
      return y0;
    case kCurveLinear:
      return y0 + d * u;
    case kCurveOvershoot:
      return y1 + (1 - u) * (2 * u - 1) * d;
    case kCurveAnticipate:
      return y1 + (u - 1) * (2 * u + 1) * d;
    case kCurveEaseOutQuad:
      return (1 - u) * (1 - u) * y0 + 2 * u * (1 - u) * y1 + u * u * y1;
    case kCurveEaseInQuad:
      return (1 - u) * (1 - u) * y0 + 2 * u * (1 - u) * y0 + u * u * y1;
    case kCurveHermite: {
      const double m1 =
          k + 2 < keys.size() ? (t1 - t0) / (keys[k + 2].time - t0) * (keys[k + 2].value - y0) : d;
      const double m0 = k > 0 ? (t1 - t0) / (t1 - keys[k - 1].time) * (y1 - keys[k - 1].value) : d;
      const double h00 = 2 * u * u * u - 3 * u * u + 1, h01 = 1 - h00;
      const double h10 = u * u * u - 2 * u * u + u, h11 = u * u * u - u * u;
      return h00 * y0 + h01 * y1 + h10 * m0 + h11 * m1;
    }
    case kCurveEaseOutSteps:
    case kCurveEaseInSteps: {
      // The first q terms of 1000, 999, ..., 1 (ease out) or of 1, 2, ..., 1000 (ease in).
      const int q = static_cast<int>(std::floor(u * 1000));
      double steps = 0;
      for (int i = 1; i <= q; ++i) steps += kind == kCurveEaseOutSteps ? 1001 - i : i;
      return y0 + d * steps / 500500;
    }
  }
  return 0.0;
}

// Times are chosen so that every u is a binary fraction and the steps of kinds 8 and 9 are exact.
TEST_F(CurveEvalTest, EveryKindMatchesItsDefinitionAtAndBetweenKeys) {
  const std::vector<Key> keys = {{0, 2}, {10, 8}, {30, -4}, {40, 6}};
  const int32_t index = MakeCurve(keys);
  const double times[] = {0, 2.5, 5, 7.5, 10, 12.5, 17.5, 25, 30, 32.5, 37.5, 38.75};
  for (int kind = 0; kind <= 9; ++kind) {
    for (double t : times) {
      // At 30 the search stops on the segment from 10 (StepAtAKeyTimeTakesTheKeyTheSearchStopsAt).
      if (kind == kCurveStep && t == 30) continue;
      SCOPED_TRACE(testing::Message() << "kind " << kind << " t " << t);
      EXPECT_NEAR(EvaluateCurve(index, kind, static_cast<float>(t)), Reference(kind, keys, t),
                  3e-4);  // float rounding of a cubic over times up to 40
    }
  }
}

TEST_F(CurveEvalTest, EveryKindButTheStepPassesThroughTheKeys) {
  const std::vector<Key> keys = {{0, 2}, {10, 8}, {30, -4}, {40, 6}};
  const int32_t index = MakeCurve(keys);
  for (int kind = 1; kind <= 9; ++kind) {
    for (size_t k = 0; k + 1 < keys.size(); ++k) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " key " << k);
      EXPECT_NEAR(EvaluateCurve(index, kind, static_cast<float>(keys[k].time)), keys[k].value,
                  1e-5);
    }
  }
}

// Characteristic points of each shape on one segment from 10 to 30, as fractions of the rise.
TEST_F(CurveEvalTest, ShapesHitTheirCharacteristicPoints) {
  const int32_t index = MakeCurve({{0, 10}, {100, 30}});
  struct Case {
    int kind;
    float u;
    double fraction;
  };
  const Case cases[] = {
      {kCurveStep, 0.75f, 0.0},
      {kCurveLinear, 0.25f, 0.25},
      {kCurveNewton, 0.75f, 0.75},  // two keys: a straight line
      {kCurveOvershoot, 0.5f, 1.0},
      {kCurveOvershoot, 0.75f, 1.125},
      {kCurveAnticipate, 0.25f, -0.125},
      {kCurveAnticipate, 0.5f, 0.0},
      {kCurveEaseOutQuad, 0.5f, 0.75},
      {kCurveEaseInQuad, 0.5f, 0.25},
      {kCurveHermite, 0.25f, 0.25},  // both tangents equal the rise: a straight line
      {kCurveEaseOutSteps, 0.5f, 0.74975},
      {kCurveEaseInSteps, 0.5f, 0.25025},
      {kCurveEaseOutSteps, 0.25f, 250.0 * 1751 / 2 / 500500},
      {kCurveEaseInSteps, 0.25f, 250.0 * 251 / 2 / 500500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " u " << c.u);
    EXPECT_NEAR(EvaluateCurve(index, c.kind, c.u * 100.0f), 10 + 20 * c.fraction, 1e-4);
  }
}

// The bisection may stop at the end of the segment before a key rather than at the key: the step
// then still shows the earlier key's value at that key's own time, while the linear kind, at the
// end of that segment, reaches the key's value either way.
TEST_F(CurveEvalTest, StepAtAKeyTimeTakesTheKeyTheSearchStopsAt) {
  ExpectStepAndLinear({{0, 1}, {10, 2}, {20, 3}, {30, 4}}, {{0, 1, 1},
                                                            {9.5f, 1, 1.95},
                                                            {10, 2, 2},
                                                            {19.5f, 2, 2.95},
                                                            {20, 2, 3},
                                                            {20.5f, 3, 3.05},
                                                            {29.9f, 3, 3.99}});
  ExpectStepAndLinear({{0, 1}, {10, 2}, {20, 3}, {30, 4}, {40, 5}, {50, 6}}, {{10, 2, 2},
                                                                              {19.5f, 2, 2.95},
                                                                              {20, 3, 3},
                                                                              {30, 3, 4},
                                                                              {30.5f, 4, 4.05},
                                                                              {40, 5, 5},
                                                                              {49.9f, 5, 5.99}});
}

TEST_F(CurveEvalTest, TimeWrapsAtThePeriod) {
  const int32_t index = MakeCurve({{0, 2}, {10, 8}, {30, -4}, {40, 6}});
  const std::pair<float, float> cases[] = {
      {40, 0}, {45, 5}, {137.5f, 17.5f}, {4000, 0}, {4030, 30}};
  for (int kind = 0; kind <= 9; ++kind) {
    for (const auto& [t, same] : cases) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " t " << t);
      EXPECT_EQ(EvaluateCurve(index, kind, t), EvaluateCurve(index, kind, same));
    }
  }
}

TEST_F(CurveEvalTest, TimesThatAreNotFiniteOrHaveNoPeriodEvaluateAtZero) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const int32_t index = MakeCurve({{0, 2}, {10, 8}, {30, -4}, {40, 6}});
  for (int kind = 0; kind <= 9; ++kind) {
    SCOPED_TRACE(kind);
    for (float t : {nan, inf, -inf}) EXPECT_EQ(EvaluateCurve(index, kind, t), 2.0f);
  }

  // A curve whose keys all sit at 0 has no period: every t reads the jump at time 0, which the
  // search enters at its first key. The step shows that key, and so does the polynomial, which
  // cannot jump; every other kind shows the jump's end.
  const int32_t flat = MakeCurve({{0, 3}, {0, 7}});
  const int32_t single = MakeCurve({{0, 4}});
  for (int kind = 0; kind <= 9; ++kind) {
    SCOPED_TRACE(kind);
    for (float t : {0.0f, 1.0f, 25.0f, nan}) {
      const bool first = kind == kCurveStep || kind == kCurveNewton;
      EXPECT_EQ(EvaluateCurve(flat, kind, t), first ? 3.0f : 7.0f);
      EXPECT_EQ(EvaluateCurve(single, kind, t), 4.0f);
    }
  }
}

TEST_F(CurveEvalTest, BeforeTheFirstKeyEveryKindHoldsItsValue) {
  const int32_t index = MakeCurve({{10, 1}, {20, 5}});
  for (int kind = 0; kind <= 9; ++kind) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(EvaluateCurve(index, kind, 0.0f), 1.0f);
    EXPECT_EQ(EvaluateCurve(index, kind, 9.5f), 1.0f);
  }
  EXPECT_FLOAT_EQ(EvaluateCurve(index, kCurveLinear, 15.0f), 3.0f);
}

TEST_F(CurveEvalTest, FlatSegmentStaysFlatForEverySegmentKind) {
  // The neighbours would give kind 7 tangents of 2.5 and -5 on the flat middle segment.
  const int32_t index = MakeCurve({{0, 0}, {10, 5}, {20, 5}, {30, -5}});
  for (int kind = 0; kind <= 9; ++kind) {
    if (kind == kCurveNewton) continue;
    for (float t : {10.0f, 12.0f, 15.0f, 19.0f}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " t " << t);
      EXPECT_EQ(EvaluateCurve(index, kind, t), 5.0f);
    }
  }
}

TEST_F(CurveEvalTest, KeysSharingATimeJumpWithoutInfinities) {
  // A point of duration 0 after the first: the value jumps from 10 to 20 at time 10.
  const std::vector<Key> keys = {{0, 0}, {10, 10}, {10, 20}, {20, 30}};
  const int32_t index = MakeCurve(keys);
  for (int kind = 0; kind <= 9; ++kind) {
    for (float t : {0.0f, 5.0f, 9.5f, 10.0f, 10.5f, 15.0f, 19.9f}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " t " << t);
      EXPECT_TRUE(std::isfinite(EvaluateCurve(index, kind, t)));
    }
  }
  EXPECT_FLOAT_EQ(EvaluateCurve(index, kCurveLinear, 9.5f), 9.5f);
  EXPECT_FLOAT_EQ(EvaluateCurve(index, kCurveLinear, 10.0f), 20.0f);
  EXPECT_FLOAT_EQ(EvaluateCurve(index, kCurveLinear, 15.0f), 25.0f);
  // At the jump the search stops on the key before it, and a step shows that key's value.
  EXPECT_FLOAT_EQ(EvaluateCurve(index, kCurveStep, 10.0f), 10.0f);
  // The polynomial cannot jump; it still goes through every key before the repeated time.
  EXPECT_FLOAT_EQ(EvaluateCurve(index, kCurveNewton, 0.0f), 0.0f);
  EXPECT_FLOAT_EQ(EvaluateCurve(index, kCurveNewton, 10.0f), 10.0f);
}

TEST_F(CurveEvalTest, NewtonCoefficientsAreTheDividedDifferences) {
  const int32_t index = MakeCurve({{0, 1}, {1, 3}, {3, 2}});
  const float* c = g_curveTable->slots[index].coefficients;
  // f[x0] = 1; f[x0, x1] = (3 - 1) / 1; f[x0, x1, x2] = ((2 - 3) / 2 - 2) / 3.
  EXPECT_FLOAT_EQ(c[0], 1.0f);
  EXPECT_FLOAT_EQ(c[1], 2.0f);
  EXPECT_FLOAT_EQ(c[2], -2.5f / 3.0f);
}

TEST_F(CurveEvalTest, NoCurveOrUnknownKindGivesZero) {
  const int32_t index = MakeCurve({{0, 2}, {10, 8}, {20, 4}});
  ASSERT_EQ(index, 0);
  for (int32_t kind : {10, 255, -1, std::numeric_limits<int32_t>::min()}) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(EvaluateCurve(index, kind, 5.0f), 0.0f);
  }
  for (int32_t bad : {-1, 1, 5, 1024, -100}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(EvaluateCurve(bad, kCurveLinear, 5.0f), 0.0f);
    PrepareCurveCoefficients(bad);
  }
}

TEST_F(CurveEvalTest, KeysOutOfTimeOrderStayInBoundsAndReadTheSegmentTheSearchFinds) {
  // Negative durations put keys out of order; every kind must stay inside the keys, and the
  // segment is the one the bisection stops at.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The search never looks at the key at 5: 30 lies after every t it meets first.
  ExpectStepAndLinear(
      {{0, 1}, {30, 2}, {5, 3}, {40, 4}},
      {{0, 1, 1}, {12, 1, 1 + 12.0 / 30}, {25, 1, 1 + 25.0 / 30}, {39, 3, 3 + 34.0 / 35}});
  // Every t from 0 lands on the segment from -10 to 20.
  ExpectStepAndLinear({{0, 1}, {-10, 2}, {20, 3}},
                      {{0, 2, 2 + 10.0 / 30}, {12, 2, 2 + 22.0 / 30}, {25, 2, 2 + 15.0 / 30}});
  // A time that is not a number compares false both ways; the segment after it has no length
  // to measure, so only the step has a value there.
  ExpectStepAndLinear({{0, 1}, {nan, 2}, {10, 3}, {20, 4}},
                      {{4, 2, nan}, {12, 3, 3.2}, {39, 3, 3.9}});
}

}  // namespace
