// The line rasteriser every backend draws with.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "platform/raster.h"

namespace {

using punt = std::pair<int, int>;  // (x, y)

constexpr std::int32_t kMin = -2147483647 - 1;
constexpr std::int32_t kMax = 2147483647;

struct segment {
  std::int32_t x1, y1, x2, y2;
};

std::unique_ptr<imatge> negra() {
  auto im = std::make_unique<imatge>();
  std::memset(im.get(), 0, sizeof(imatge));
  return im;
}

std::set<punt> pixels_de(const imatge& im) {
  std::set<punt> r;
  for (int y = 0; y < kAltPixels; ++y)
    for (int x = 0; x < kAmplePixels; ++x)
      if (im.pixel[y][x] != 0) r.insert({x, y});
  return r;
}

std::set<punt> dibuixat(segment s) {
  auto im = negra();
  rasteritzar(*im, s.x1, s.y1, s.x2, s.y2, 15);
  return pixels_de(*im);
}

bool tota_negra(const imatge& im) {
  return std::all_of(&im.pixel[0][0], &im.pixel[0][0] + sizeof im.pixel,
                     [](std::uint8_t p) { return p == 0; });
}

segment aleatori(std::mt19937& rng, int desde, int fins) {
  std::uniform_int_distribution<std::int32_t> d(desde, fins);
  return {d(rng), d(rng), d(rng), d(rng)};
}

TEST(Raster, SmallSegmentsCoverExactlyThesePixels) {
  // The minor coordinate is the exact one rounded to the nearest, halves towards +infinity.
  struct cas {
    segment s;
    std::set<punt> pixels;
  };
  const cas casos[] = {
      {{5, 5, 5, 5}, {{5, 5}}},
      {{0, 0, 3, 0}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
      {{2, 7, 2, 4}, {{2, 4}, {2, 5}, {2, 6}, {2, 7}}},
      {{0, 0, 3, 3}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {{0, 3, 3, 0}, {{0, 3}, {1, 2}, {2, 1}, {3, 0}}},
      {{0, 0, 4, 1}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
      {{0, 0, 1, 4}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}}},
      {{0, 2, 4, 0}, {{0, 2}, {1, 2}, {2, 1}, {3, 1}, {4, 0}}},
      // Both ends of the picture are inside it.
      {{800, 600, 800, 600}, {{800, 600}}},
      {{798, 0, 800, 0}, {{798, 0}, {799, 0}, {800, 0}}},
  };
  for (const cas& c : casos) {
    const segment s = c.s;
    EXPECT_EQ(dibuixat(s), c.pixels) << s.x1 << "," << s.y1 << " - " << s.x2 << "," << s.y2;
    EXPECT_EQ(dibuixat({s.x2, s.y2, s.x1, s.y1}), c.pixels) << "reversed";
  }
}

TEST(Raster, EitherDirectionCoversTheSamePixels) {
  std::mt19937 rng(20240601);
  auto a = negra();
  auto b = negra();
  for (int i = 0; i < 2000; ++i) {
    // Mostly inside the picture, some reaching well outside it.
    const segment s = i % 4 == 0 ? aleatori(rng, -5000, 5000) : aleatori(rng, -50, 850);
    std::memset(a.get(), 0, sizeof(imatge));
    std::memset(b.get(), 0, sizeof(imatge));
    rasteritzar(*a, s.x1, s.y1, s.x2, s.y2, 15);
    rasteritzar(*b, s.x2, s.y2, s.x1, s.y1, 15);
    ASSERT_EQ(std::memcmp(a.get(), b.get(), sizeof(imatge)), 0)
        << s.x1 << "," << s.y1 << " - " << s.x2 << "," << s.y2;
  }
}

TEST(Raster, ASegmentInsideIsOneUnbrokenPixelPerMajorStepWithBothEnds) {
  std::mt19937 rng(7);
  for (int i = 0; i < 500; ++i) {
    const segment s = aleatori(rng, 0, 600);
    const std::set<punt> p = dibuixat(s);
    ASSERT_TRUE(p.count({s.x1, s.y1}) == 1 && p.count({s.x2, s.y2}) == 1);
    // Along the major axis: one pixel per step, each at most one off its predecessor.
    const bool x_major = std::abs(s.x2 - s.x1) >= std::abs(s.y2 - s.y1);
    std::vector<punt> al_llarg;
    al_llarg.reserve(p.size());
    for (const punt& q : p) al_llarg.push_back(x_major ? q : punt{q.second, q.first});
    std::sort(al_llarg.begin(), al_llarg.end());
    for (std::size_t k = 1; k < al_llarg.size(); ++k) {
      ASSERT_EQ(al_llarg[k].first, al_llarg[k - 1].first + 1)
          << s.x1 << "," << s.y1 << " - " << s.x2 << "," << s.y2;
      ASSERT_LE(std::abs(al_llarg[k].second - al_llarg[k - 1].second), 1);
    }
  }
}

TEST(Raster, PixelsOutsideThePictureAreSkippedAndTheRestIsTheSameLine) {
  // A long segment through the picture leaves in it exactly the pixels it leaves there when
  // its ends are pulled in along the same line to the picture's border.
  struct cas {
    segment fora, dins;
  };
  const cas casos[] = {
      {{-100, 300, 900, 300}, {0, 300, 800, 300}},
      {{400, -50, 400, 700}, {400, 0, 400, 600}},
      {{-10, -10, 810, 810}, {0, 0, 600, 600}},
      {{-400, 0, 1200, 800}, {0, 200, 800, 600}},
  };
  for (const cas& c : casos) EXPECT_EQ(dibuixat(c.fora), dibuixat(c.dins));
  EXPECT_TRUE(dibuixat({-10, -10, -1, 700}).empty());
  EXPECT_TRUE(dibuixat({801, 0, 5000, 600}).empty());
  EXPECT_TRUE(dibuixat({0, 601, 800, 601}).empty());
}

// The rule itself, pixel by pixel: the minor coordinate at each major one inside the picture is
// the exact value rounded to the nearest, halves upwards, with the ends in canonical order.
std::set<punt> per_la_regla(segment s) {
  __extension__ typedef __int128 ample;
  ample ax = s.x1, ay = s.y1, bx = s.x2, by = s.y2;
  const bool x_major = (bx > ax ? bx - ax : ax - bx) >= (by > ay ? by - ay : ay - by);
  if (!x_major) {
    std::swap(ax, ay);
    std::swap(bx, by);
  }
  if (bx < ax || (bx == ax && by < ay)) {
    std::swap(ax, bx);
    std::swap(ay, by);
  }
  const ample limit = x_major ? kAmplePixels - 1 : kAltPixels - 1;
  std::set<punt> r;
  for (ample t = std::max<ample>(ax, 0); t <= std::min<ample>(bx, limit); ++t) {
    ample m = ay;
    if (bx != ax) {
      const ample n = 2 * (t - ax) * (by - ay) + (bx - ax), d = 2 * (bx - ax);
      m = ay + (n / d - ((n % d != 0 && n < 0) ? 1 : 0));
    }
    const ample x = x_major ? t : m, y = x_major ? m : t;
    if (x >= 0 && x < kAmplePixels && y >= 0 && y < kAltPixels)
      r.insert({static_cast<int>(x), static_cast<int>(y)});
  }
  return r;
}

TEST(Raster, EveryPixelFollowsTheRoundingRuleAtAnyScale) {
  // Near the picture, across it, and with ends far outside, where the first pixel drawn lies
  // a long way from the first end.
  std::mt19937 rng(2024);
  const std::pair<int, int> escales[] = {
      {-20, 820}, {-3000, 3000}, {-2000000, 2000000}, {kMin, kMax}};
  for (const auto& [desde, fins] : escales) {
    for (int i = 0; i < 400; ++i) {
      const segment s = aleatori(rng, desde, fins);
      ASSERT_EQ(dibuixat(s), per_la_regla(s))
          << "(" << s.x1 << ", " << s.y1 << ")-(" << s.x2 << ", " << s.y2 << ")";
    }
  }
}

TEST(Raster, HugeCoordinatesDrawOnlyInPicturePixels) {
  std::set<punt> diagonal, fila, columna;
  for (int i = 0; i <= 600; ++i) diagonal.insert({i, i});
  for (int x = 0; x <= 800; ++x) fila.insert({x, 300});
  for (int y = 0; y <= 600; ++y) columna.insert({400, y});
  struct cas {
    segment s;
    std::set<punt> pixels;
  };
  const cas casos[] = {
      {{kMin, kMin, kMax, kMax}, diagonal}, {{kMax, kMax, kMin, kMin}, diagonal},
      {{kMin, 300, kMax, 300}, fila},       {{400, kMax, 400, kMin}, columna},
      {{kMin, kMin, kMin, kMax}, {}},       {{kMin, kMax, kMax, kMax}, {}},
      {{kMax, kMin, kMin, kMax}, {}},  // the other diagonal passes the picture's corner outside
  };
  // Only the picture's columns or rows are visited: a loop over every step of such a segment
  // would run into the test's time-out.
  for (const cas& c : casos) EXPECT_EQ(dibuixat(c.s), c.pixels);
}

TEST(Raster, DrawingTheSameSegmentsAgainInBlackLeavesNothing) {
  std::mt19937 rng(99);
  std::vector<segment> ss;
  ss.reserve(300);
  for (int i = 0; i < 300; ++i) ss.push_back(aleatori(rng, -100, 900));
  auto im = negra();
  for (const segment& s : ss) rasteritzar(*im, s.x1, s.y1, s.x2, s.y2, 15);
  ASSERT_FALSE(tota_negra(*im));
  // Erased in another order and each the other way round.
  std::shuffle(ss.begin(), ss.end(), rng);
  for (const segment& s : ss) rasteritzar(*im, s.x2, s.y2, s.x1, s.y1, 0);
  EXPECT_TRUE(tota_negra(*im));
}

TEST(Raster, TheColourIsStoredAsGivenAndOverwrites) {
  auto im = negra();
  rasteritzar(*im, 0, 0, 10, 0, 14);
  rasteritzar(*im, 5, 0, 5, 5, 9);
  EXPECT_EQ(im->pixel[0][4], 14);
  EXPECT_EQ(im->pixel[0][5], 9);
  EXPECT_EQ(im->pixel[5][5], 9);
}

}  // namespace
