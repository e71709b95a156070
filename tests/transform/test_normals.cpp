// Pushing the faces of cares2 one unit along their normals.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "support/escena_prova.h"
#include "transform/normals.h"

namespace {

cara_cub2 cara_de_vertexs(const escena& s, int a, int b, int c, int d) {
  const taulapuntscub& v = s.c.punts_cub;
  return {v[a], v[b], v[c], v[d]};
}

void esperar_punt(preal real, preal esperat, const char* quin) {
  EXPECT_EQ(real.x, esperat.x) << quin;
  EXPECT_EQ(real.y, esperat.y) << quin;
  EXPECT_EQ(real.z, esperat.z) << quin;
}

preal desplacat(preal p, preal n, float k) {
  return {p.x + k * n.x, p.y + k * n.y, p.z + k * n.z};
}

// Every point of the face moved by exactly k times n (exact for the cube's whole numbers).
void esperar_cara(const cara_cub2& real, const cara_cub2& abans, preal n, float k) {
  esperar_punt(real.p1, desplacat(abans.p1, n, k), "p1");
  esperar_punt(real.p2, desplacat(abans.p2, n, k), "p2");
  esperar_punt(real.p3, desplacat(abans.p3, n, k), "p3");
  esperar_punt(real.p4, desplacat(abans.p4, n, k), "p4");
}

// The normal follows the order of the stored points, not the face's place on the cube.
TEST(NormalExterior, DirectionFollowsTheStoredOrder) {
  struct cas {
    const char* nom;
    int v[4];
    preal normal;
  };
  const cas casos[] = {
      {"top face as in cares", {2, 6, 5, 1}, {0, 0, 1}},
      {"face x = 1 reversed", {1, 2, 3, 4}, {-1, 0, 0}},
      {"face x = 1 as in cares", {4, 3, 2, 1}, {1, 0, 0}},
      {"face x = 0 reversed", {8, 7, 6, 5}, {1, 0, 0}},
      {"face x = 0 as in cares", {6, 7, 8, 5}, {-1, 0, 0}},
      {"bottom face", {4, 8, 7, 3}, {0, 0, -1}},
      {"face y = 0", {5, 8, 4, 1}, {0, -1, 0}},
      {"face y = 1", {7, 6, 2, 3}, {0, 1, 0}},
  };
  for (const cas& c : casos) {
    SCOPED_TRACE(c.nom);
    escena s = escena_inicial();
    const cara_cub2 cara = cara_de_vertexs(s, c.v[0], c.v[1], c.v[2], c.v[3]);
    // The face goes into every slot, so a slot that is skipped or mixed up shows.
    for (int i = 1; i <= 6; ++i) s.c.cares2[i] = cara;
    normalitzar_normal_exterior(s);
    for (int i = 1; i <= 6; ++i) {
      SCOPED_TRACE(i);
      esperar_cara(s.c.cares2[i], cara, c.normal, 1.0F);
    }
  }
}

TEST(NormalExterior, EachFaceMovesAlongItsOwnNormal) {
  escena s = escena_inicial();
  // Six different faces, one in each slot: the cube's faces as its face table lists them,
  // counter-clockwise from outside, so that each goes out of the cube, along +x, -x, +z, -z,
  // -y and +y.
  const int v[6][4] = {{4, 3, 2, 1}, {6, 7, 8, 5}, {2, 6, 5, 1},
                       {4, 8, 7, 3}, {5, 8, 4, 1}, {7, 6, 2, 3}};
  const preal normal[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}, {0, -1, 0}, {0, 1, 0}};
  cara_cub2 abans[6];
  for (int i = 1; i <= 6; ++i) {
    abans[i - 1] = cara_de_vertexs(s, v[i - 1][0], v[i - 1][1], v[i - 1][2], v[i - 1][3]);
    s.c.cares2[i] = abans[i - 1];
  }
  normalitzar_normal_exterior(s);
  for (int i = 1; i <= 6; ++i) {
    SCOPED_TRACE(i);
    esperar_cara(s.c.cares2[i], abans[i - 1], normal[i - 1], 1.0F);
  }
  // The top face: from z = 1 to z = 2.
  EXPECT_EQ(s.c.cares2[3].p1.z, 2.0F);
  EXPECT_EQ(s.c.cares2[3].p4.z, 2.0F);
}

TEST(NormalExterior, DisplacementAccumulatesOneUnitPerCall) {
  escena s = escena_inicial();
  const cara_cub2 dalt = cara_de_vertexs(s, 2, 6, 5, 1);
  const cara_cub2 davant = cara_de_vertexs(s, 1, 2, 3, 4);
  for (int i = 1; i <= 6; ++i) s.c.cares2[i] = (i % 2 == 1) ? dalt : davant;
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE(k);
    normalitzar_normal_exterior(s);
    for (int i = 1; i <= 6; ++i) {
      if (i % 2 == 1) {
        esperar_cara(s.c.cares2[i], dalt, {0, 0, 1}, static_cast<float>(k));
      } else {
        esperar_cara(s.c.cares2[i], davant, {-1, 0, 0}, static_cast<float>(k));
      }
    }
  }
}

TEST(NormalExterior, UnitLengthWhateverTheSizeAndTilt) {
  // A square (or rectangle) p1 = o, p2 = o + a.u, p3 = o + a.u + b.w, p4 = o + b.w, with u, w
  // orthonormal and u x w = n, so that p1, p2, p3 run counter-clockwise seen from n.
  struct cas {
    const char* nom;
    preal o;
    float a, b;
    preal u, w, n;
  };
  const preal ex = {1, 0, 0}, ey = {0, 1, 0}, ez = {0, 0, 1};
  // An orthonormal frame tilted off every axis: u = (2, -2, 1)/3, w = (2, 1, -2)/3,
  // n = (1, 2, 2)/3.
  const preal tu = {2.0F / 3, -2.0F / 3, 1.0F / 3};
  const preal tw = {2.0F / 3, 1.0F / 3, -2.0F / 3};
  const preal tn = {1.0F / 3, 2.0F / 3, 2.0F / 3};
  const cas casos[] = {
      {"unit square", {0, 0, 0}, 1, 1, ex, ey, ez},
      {"large face far from the origin", {100, -50, 7}, 1000, 1000, ey, ez, ex},
      {"tiny face", {0.25F, 0.5F, 0.75F}, 0.001F, 0.001F, ez, ex, ey},
      {"long thin rectangle", {0, 0, 0}, 3, 0.5F, ex, ey, ez},
      {"tilted square", {1, 2, 3}, 2.5F, 2.5F, tu, tw, tn},
      {"tilted, turned the other way", {1, 2, 3}, 2.5F, 2.5F, tw, tu, {-tn.x, -tn.y, -tn.z}},
  };
  for (const cas& c : casos) {
    SCOPED_TRACE(c.nom);
    escena s = escena_inicial();
    const preal p1 = c.o;
    const preal p2 = desplacat(c.o, c.u, c.a);
    const preal p3 = desplacat(p2, c.w, c.b);
    const preal p4 = desplacat(c.o, c.w, c.b);
    const cara_cub2 cara = {p1, p2, p3, p4};
    for (int i = 1; i <= 6; ++i) s.c.cares2[i] = cara;
    normalitzar_normal_exterior(s);
    const cara_cub2& r = s.c.cares2[1];
    const preal pts_abans[4] = {p1, p2, p3, p4};
    const preal pts_despres[4] = {r.p1, r.p2, r.p3, r.p4};
    for (int j = 0; j < 4; ++j) {
      // Single-precision sums near 1000 keep about 1e-4 of the unit step.
      const float tol = 2e-4F;
      EXPECT_NEAR(pts_despres[j].x - pts_abans[j].x, c.n.x, tol) << "point " << j + 1;
      EXPECT_NEAR(pts_despres[j].y - pts_abans[j].y, c.n.y, tol) << "point " << j + 1;
      EXPECT_NEAR(pts_despres[j].z - pts_abans[j].z, c.n.z, tol) << "point " << j + 1;
    }
  }
}

TEST(NormalExterior, FourthPointTakesNoPartInTheNormal) {
  escena s = escena_inicial();
  // The top face with p4 pulled off its plane: the normal is still that of p1, p2, p3.
  cara_cub2 cara = cara_de_vertexs(s, 2, 6, 5, 1);
  cara.p4 = {7, -3, 5};
  for (int i = 1; i <= 6; ++i) s.c.cares2[i] = cara;
  normalitzar_normal_exterior(s);
  esperar_cara(s.c.cares2[1], cara, {0, 0, 1}, 1.0F);
}

TEST(NormalExterior, OnlyCares2Changes) {
  escena s = escena_inicial();
  for (int i = 1; i <= 6; ++i) s.c.cares2[i] = cara_de_vertexs(s, 2, 6, 5, 1);
  escena abans = s;
  normalitzar_normal_exterior(s);
  // Everything outside cares2 is left byte for byte.
  abans.c.cares2 = s.c.cares2;
  EXPECT_EQ(std::memcmp(&s, &abans, sizeof s), 0);
}

}  // namespace
