// A real backend's share of showing only what changed: the rectangle a hand-over passes on. No
// window is opened; built against each real backend this build has.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/lliurament.h"
#include "platform/raster.h"

namespace {

// A state of the test's own: only the program's one state starts with its pictures black.
std::unique_ptr<estat_finestra> estat_nou() {
  auto e = std::make_unique<estat_finestra>();
  std::memset(&e->dibuix, 0, sizeof(imatge));
  std::memset(&e->lliurada, 0, sizeof(imatge));
  return e;
}

void dibuixar(estat_finestra& e, int x1, int y1, int x2, int y2, int color) {
  rasteritzar(e.dibuix, x1, y1, x2, y2, static_cast<std::uint8_t>(color));
  marcar_segment(e.dibuixat, x1, y1, x2, y2);
}

TEST(Lliurament, OnlyWhereThePictureChangedIsPassedOnAndTheWindowWokenOnce) {
  auto e = estat_nou();
  auto mostrada = std::make_unique<imatge>();
  std::memset(mostrada.get(), 0, sizeof(imatge));

  EXPECT_FALSE(lliurar_imatge(*e));  // nothing drawn
  dibuixar(*e, 10, 20, 30, 20, 15);
  dibuixar(*e, -100, 590, 900, 590, 14);  // partly outside: only the part inside counts
  EXPECT_TRUE(lliurar_imatge(*e));
  // Drawn again before the window took the first: the rectangles join, no second wake-up.
  dibuixar(*e, 40, 5, 40, 6, 15);
  EXPECT_FALSE(lliurar_imatge(*e));
  EXPECT_EQ(prendre_imatge(*e, *mostrada), (rectangle{0, 5, 800, 590}));
  EXPECT_EQ(std::memcmp(mostrada.get(), &e->dibuix, sizeof(imatge)), 0);
  EXPECT_TRUE(es_buit(prendre_imatge(*e, *mostrada)));  // taken already

  // A segment erased and drawn again changes nothing: nothing to show, no wake-up.
  dibuixar(*e, 10, 20, 30, 20, 0);
  dibuixar(*e, 10, 20, 30, 20, 15);
  EXPECT_FALSE(lliurar_imatge(*e));
  EXPECT_TRUE(es_buit(prendre_imatge(*e, *mostrada)));
  // Of a larger drawing only the pixels that differ from the picture shown.
  dibuixar(*e, 0, 20, 100, 20, 15);
  EXPECT_TRUE(lliurar_imatge(*e));
  EXPECT_EQ(prendre_imatge(*e, *mostrada), (rectangle{0, 20, 100, 20}));
}

TEST(Lliurament, TheWindowTakesTheChangeIntoRowsOfItsOwnLength) {
  // The Win32 window keeps its picture in rows padded to 4 bytes.
  constexpr int kPas = kAmplePixels + 3;
  auto e = estat_nou();
  auto files = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(kPas) * kAltPixels);
  dibuixar(*e, 799, 3, 800, 3, 9);
  dibuixar(*e, 799, 4, 800, 4, 9);
  EXPECT_TRUE(lliurar_imatge(*e));
  EXPECT_EQ(prendre_imatge(*e, files.get(), kPas), (rectangle{799, 3, 800, 4}));
  for (int y = 0; y < kAltPixels; ++y) {
    for (int x = 0; x < kPas; ++x) {
      const int esperat = (x >= 799 && x <= 800 && y >= 3 && y <= 4) ? 9 : 0;
      ASSERT_EQ(files[static_cast<std::size_t>(y) * kPas + x], esperat) << x << "," << y;
    }
  }
}

TEST(Lliurament, AWindowThatPaintsFromTheHandedOverPictureTakesOnlyWhereItChanged) {
  auto e = estat_nou();
  dibuixar(*e, 10, 20, 30, 20, 15);
  EXPECT_TRUE(lliurar_imatge(*e));
  EXPECT_EQ(prendre_canvi(*e), (rectangle{10, 20, 30, 20}));
  EXPECT_TRUE(es_buit(prendre_canvi(*e)));  // taken already
  // The next change wakes the window again, as after prendre_imatge.
  dibuixar(*e, 10, 21, 10, 22, 14);
  EXPECT_TRUE(lliurar_imatge(*e));
  const imatge* vista = nullptr;
  mirar_imatge(*e, [&](const imatge& lliurada) { vista = &lliurada; });
  ASSERT_NE(vista, nullptr);
  EXPECT_EQ(std::memcmp(vista, &e->dibuix, sizeof(imatge)), 0);
  EXPECT_EQ(prendre_canvi(*e), (rectangle{10, 21, 10, 22}));
}

}  // namespace
