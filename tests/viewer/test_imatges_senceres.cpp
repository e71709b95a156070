// The window shows only whole pictures: at every call of the window library, what the window
// may show is the picture as it stood when the system last stopped drawing to wait (a key poll,
// a pause, a console read), never one in the middle of a command; and a picture handed over is
// shown from that wait on.

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

#include "platform/raster.h"
#include "platform/tecles.h"
#include "test_sessio.h"

namespace {

struct observacio {
  std::unique_ptr<imatge> acabada = std::make_unique<imatge>();  // at the last wait
  long crides = 0;
  long dibuixos_a_mitges = 0;  // DrawLine calls that found the drawing away from the last wait's
  long esperes = 0;
  std::string primera_fallada;
};

observacio* g_obs = nullptr;

bool iguals(const imatge& a, const imatge& b) {
  return std::memcmp(&a, &b, sizeof(imatge)) == 0;
}

bool es_espera(const char* funcio) {
  return std::strcmp(funcio, "KeyHit") == 0 || std::strcmp(funcio, "plat_pausa") == 0 ||
         std::strcmp(funcio, "plat_mostrar") == 0;
}

void observar(const char* funcio) {
  observacio& o = *g_obs;
  ++o.crides;
  if (o.primera_fallada.empty() && !iguals(fake_imatge_mostrada(), *o.acabada)) {
    o.primera_fallada = std::string("at call ") + std::to_string(o.crides) + " (" + funcio +
                        ") the window shows a picture no wait handed over";
  }
  if (std::strcmp(funcio, "DrawLine") == 0 && !iguals(fake_imatge(), *o.acabada)) {
    ++o.dibuixos_a_mitges;
  }
  if (es_espera(funcio)) {
    ++o.esperes;
    std::memcpy(o.acabada.get(), &fake_imatge(), sizeof(imatge));
  }
}

TEST(ImatgesSenceres, TheWindowShowsOnlyPicturesTheSystemFinished) {
  // Walking, the lid, the blinks of e, and a rotation typed at the console and stopped by a key
  // during one of its pauses, then a walk again.
  sessio ss("0.5 0.5 0\n0 0 1\n0.2\n");
  for (const int k : std::initializer_list<int>{vk_left, vk_up, 'o', ',', 'e', vk_right, 'g'})
    fake_premer(k);
  fake_premer_a(vk_down, 4000);
  for (const int k : std::initializer_list<int>{vk_up, '.', 'o', 'S'}) fake_premer_a(k, 4000);
  observacio o;
  g_obs = &o;
  fake_observar(observar);
  const bool acabada = ss.executar();
  fake_observar(nullptr);
  g_obs = nullptr;
  ASSERT_TRUE(acabada);
  EXPECT_EQ(o.primera_fallada, "");
  // Not vacuous: the commands did draw through pictures nobody was to see, between waits of
  // every kind.
  EXPECT_GT(o.dibuixos_a_mitges, 100);
  EXPECT_GT(o.esperes, 20);
  EXPECT_NE(ss.text().find(" la matriu"), std::string::npos);
  // The last picture handed over is the one drawn.
  EXPECT_TRUE(iguals(fake_imatge_mostrada(), fake_imatge()));
}

}  // namespace
