#include "scene/ini_cub.h"

#include "base/constants.h"

namespace {

constexpr preal kVertexs[8] = {
    {1.0F, 0.0F, 1.0F}, {1.0F, 1.0F, 1.0F}, {1.0F, 1.0F, 0.0F}, {1.0F, 0.0F, 0.0F},
    {0.0F, 0.0F, 1.0F}, {0.0F, 1.0F, 1.0F}, {0.0F, 1.0F, 0.0F}, {0.0F, 0.0F, 0.0F},
};

// The lid covers the top face: free edge 1-2, hinge 5-6.
constexpr preal kTapa[4] = {
    {1.0F, 0.0F, 1.0F}, {1.0F, 1.0F, 1.0F}, {0.0F, 0.0F, 1.0F}, {0.0F, 1.0F, 1.0F}};

// Each face is listed counter-clockwise seen from outside, so that
// (P2 - P1) x (P3 - P1) points out of the cube.
constexpr cara_cub kCares[6] = {
    {4, 3, 2, 1}, {6, 7, 8, 5}, {2, 6, 5, 1}, {4, 8, 7, 3}, {5, 8, 4, 1}, {7, 6, 2, 3},
};

constexpr aresta kArestes[12] = {
    {1, 2}, {2, 3}, {3, 4}, {1, 4}, {5, 6}, {6, 7}, {7, 8}, {5, 8}, {1, 5}, {2, 6}, {3, 7}, {4, 8},
};

}  // namespace

void valors_inicials(escena& s) {
  s.control = 0;
  s.puntvisio = {10.0F, 0.0F, 1.6F};
  s.angle = kPi;
  s.opcio = ' ';
  s.e = -0.5F;
  s.angle_rot = -0.01F;
  for (int i = 1; i <= 4; ++i) s.puntspant2[i] = {0, 0};
}

void ini_cub(escena& s) {
  for (int i = 1; i <= 8; ++i) s.c.punts_cub[i] = kVertexs[i - 1];
  for (int i = 1; i <= 4; ++i) s.c.punts_tapa[i] = kTapa[i - 1];
  for (int i = 1; i <= 6; ++i) s.c.cares[i] = kCares[i - 1];
  for (int i = 1; i <= 12; ++i) s.c.aresta[i] = kArestes[i - 1];
}
