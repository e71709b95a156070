// The back-face test.

#include <gtest/gtest.h>

#include <limits>

#include "render/visibilitat.h"
#include "support/escena_prova.h"

namespace {

TEST(Visibilidad, VolumesAndVisibleFacesFromSeveralPoints) {
  struct cas {
    const char* nom;
    preal p;
    float u[6];
    bool visible[6];
  };
  const cas casos[] = {
      // Face 5 lies in the plane y = 0, which holds the start view point: exactly 0, hidden.
      {"start view point",
       {10, 0, 1.6F},
       {9, -10, 0.6F, -1.6F, 0, -1},
       {true, false, true, false, false, false}},
      {"inside the cube",
       {0.5F, 0.5F, 0.5F},
       {-0.5F, -0.5F, -0.5F, -0.5F, -0.5F, -0.5F},
       {false, false, false, false, false, false}},
      {"above the back corner",
       {-3, -3, 5},
       {-4, 3, 4, -5, 3, -4},
       {false, true, true, false, true, false}},
  };
  const escena s = escena_inicial();
  for (const cas& c : casos) {
    for (int i = 1; i <= 6; ++i) {
      EXPECT_FLOAT_EQ(volum_cara(s, s.c.cares[i], c.p), c.u[i - 1]) << c.nom << ", face " << i;
      EXPECT_EQ(visibilidad(s, s.c.cares[i], c.p), c.visible[i - 1]) << c.nom << ", face " << i;
    }
  }
}

TEST(Visibilidad, AFaceSeenEdgeOnIsHidden) {
  const escena s = escena_inicial();
  // In the plane of face 1 (x = 1), outside the face itself.
  EXPECT_EQ(volum_cara(s, s.c.cares[1], {1, 5, -3}), 0.0F);
  EXPECT_FALSE(visibilidad(s, s.c.cares[1], {1, 5, -3}));
  // A point that is not a number gives a volume that is none: hidden too.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(visibilidad(s, s.c.cares[1], {nan, 0, 0}));
}

}  // namespace
