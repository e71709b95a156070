// The initial cube and the start values of the state record.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "base/constants.h"
#include "scene/ini_cub.h"
#include "support/escena_prova.h"

namespace {

preal menys(preal a, preal b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
preal creu(preal a, preal b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

bool es_costat(const cara_cub& f, const aresta& a) {
  const std::int32_t v[4] = {f.p1, f.p2, f.p3, f.p4};
  for (int k = 0; k < 4; ++k) {
    const std::int32_t x = v[k], y = v[(k + 1) % 4];
    if ((x == a.pinici && y == a.pfi) || (x == a.pfi && y == a.pinici)) return true;
  }
  return false;
}

TEST(IniCub, VerticesAndLidCornersAreTheUnitCube) {
  const escena s = escena_inicial();
  const float esperat[8][3] = {{1, 0, 1}, {1, 1, 1}, {1, 1, 0}, {1, 0, 0},
                               {0, 0, 1}, {0, 1, 1}, {0, 1, 0}, {0, 0, 0}};
  for (int i = 1; i <= 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s.c.punts_cub[i].x, esperat[i - 1][0]);
    EXPECT_EQ(s.c.punts_cub[i].y, esperat[i - 1][1]);
    EXPECT_EQ(s.c.punts_cub[i].z, esperat[i - 1][2]);
  }
  // The lid's corners 1, 2, 3, 4 are vertices 1, 2, 5, 6.
  const int mateix[4] = {1, 2, 5, 6};
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::memcmp(&s.c.punts_tapa[i], &s.c.punts_cub[mateix[i - 1]], sizeof(preal)), 0);
  }
}

TEST(IniCub, FaceNormalsAreOutwardUnitVectors) {
  const escena s = escena_inicial();
  const preal fora[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}, {0, -1, 0}, {0, 1, 0}};
  for (int i = 1; i <= 6; ++i) {
    SCOPED_TRACE(i);
    const cara_cub& f = s.c.cares[i];
    const preal& p1 = s.c.punts_cub[f.p1];
    const preal n = creu(menys(s.c.punts_cub[f.p2], p1), menys(s.c.punts_cub[f.p3], p1));
    EXPECT_EQ(n.x, fora[i - 1].x);
    EXPECT_EQ(n.y, fora[i - 1].y);
    EXPECT_EQ(n.z, fora[i - 1].z);
    // The fourth vertex closes a planar face.
    const preal d = menys(s.c.punts_cub[f.p4], p1);
    EXPECT_EQ(n.x * d.x + n.y * d.y + n.z * d.z, 0.0F);
  }
}

TEST(IniCub, EveryEdgeIsASideOfExactlyTwoFaces) {
  const escena s = escena_inicial();
  struct cas {
    int aresta, cara_a, cara_b;
  };
  // The named examples: edge 1 of faces 1 and 3, edge 5 of 2 and 3, edge 12 of 4 and 5.
  const cas casos[] = {{1, 1, 3}, {5, 2, 3}, {12, 4, 5}};
  for (const cas& c : casos) {
    EXPECT_TRUE(es_costat(s.c.cares[c.cara_a], s.c.aresta[c.aresta])) << c.aresta;
    EXPECT_TRUE(es_costat(s.c.cares[c.cara_b], s.c.aresta[c.aresta])) << c.aresta;
  }
  for (int j = 1; j <= 12; ++j) {
    int n = 0;
    for (int i = 1; i <= 6; ++i) n += es_costat(s.c.cares[i], s.c.aresta[j]) ? 1 : 0;
    EXPECT_EQ(n, 2) << "edge " << j;
  }
}

TEST(IniCub, LeavesCares2AsItFoundIt) {
  escena s{};
  valors_inicials(s);
  for (int i = 1; i <= 6; ++i) s.c.cares2[i] = {{7, 7, 7}, {8, 8, 8}, {9, 9, 9}, {float(i), 0, 0}};
  const escena abans = s;
  ini_cub(s);
  EXPECT_EQ(std::memcmp(&s.c.cares2, &abans.c.cares2, sizeof s.c.cares2), 0);
}

TEST(IniCub, OverwritesWhateverTheCubeHeld) {
  escena s{};
  std::memset(&s.c, 0x7f, sizeof s.c);
  ini_cub(s);
  const escena net = escena_inicial();
  EXPECT_EQ(std::memcmp(&s.c.punts_cub, &net.c.punts_cub, sizeof s.c.punts_cub), 0);
  EXPECT_EQ(std::memcmp(&s.c.punts_tapa, &net.c.punts_tapa, sizeof s.c.punts_tapa), 0);
  EXPECT_EQ(std::memcmp(&s.c.cares, &net.c.cares, sizeof s.c.cares), 0);
  EXPECT_EQ(std::memcmp(&s.c.aresta, &net.c.aresta, sizeof s.c.aresta), 0);
}

TEST(ValorsInicials, StartValues) {
  escena s{};
  std::memset(&s, 0x55, sizeof s);
  valors_inicials(s);
  EXPECT_EQ(s.control, 0);
  EXPECT_EQ(s.puntvisio.x, 10.0F);
  EXPECT_EQ(s.puntvisio.y, 0.0F);
  EXPECT_EQ(s.puntvisio.z, 1.6F);
  // pi is the float nearest to pi, 0x40490FDB, and the heading starts at it bit for bit.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(kPi), 0x40490FDBU);
  EXPECT_EQ(kPi, static_cast<float>(M_PI));
  EXPECT_EQ(std::bit_cast<std::uint32_t>(s.angle), 0x40490FDBU);
  EXPECT_EQ(s.opcio, 32);
  EXPECT_EQ(s.e, -0.5F);
  EXPECT_EQ(s.angle_rot, -0.01F);
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(s.puntspant2[i].x2d, 0);
    EXPECT_EQ(s.puntspant2[i].y2d, 0);
  }
}

}  // namespace
