// The recording fake window library: the contract's plain functions (platform.h) over a picture
// in memory, for tests.

#include "platform/fake/fake.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace {

struct tecla_programada {
  std::int32_t codi;
  std::int64_t ms;
};

struct estat_fals {
  bool oberta = false;
  std::int32_t versio = 5;
  std::int32_t ample = kAmplePixels, alt = kAltPixels, font_ample = 8, font_alt = 16;
  std::deque<tecla_programada> tecles;
  std::vector<crida_linia> crides;
  std::map<std::string, std::int32_t> falles;
  std::int64_t ara = 0;
  std::int64_t consultes = 0;
  void (*en_dibuixar)(const crida_linia&) = nullptr;
  std::unique_ptr<imatge> im = std::make_unique<imatge>();
  std::unique_ptr<imatge> mostrada = std::make_unique<imatge>();
  void (*observador)(const char*) = nullptr;
};

estat_fals& estat() {
  static estat_fals e;
  return e;
}

// The scripted failure for this function, consumed; 0 when none is set.
std::int32_t falla(const char* funcio) {
  auto& f = estat().falles;
  auto it = f.find(funcio);
  if (it == f.end()) return 0;
  const std::int32_t codi = it->second;
  f.erase(it);
  return codi;
}

void observar(const char* funcio) {
  if (estat().observador != nullptr) estat().observador(funcio);
}

// The drawn picture becomes the shown one, as the real window does at the same calls.
void lliurar() {
  if (estat().oberta) std::memcpy(estat().mostrada.get(), estat().im.get(), sizeof(imatge));
}

bool tecla_arribada() {
  const auto& e = estat();
  return !e.tecles.empty() && e.tecles.front().ms <= e.ara;
}

}  // namespace

void fake_reiniciar() {
  auto& e = estat();
  e.oberta = false;
  e.versio = 5;
  e.ample = kAmplePixels;
  e.alt = kAltPixels;
  e.font_ample = 8;
  e.font_alt = 16;
  e.tecles.clear();
  e.crides.clear();
  e.falles.clear();
  e.ara = 0;
  e.consultes = 0;
  e.en_dibuixar = nullptr;
  std::memset(e.im.get(), 0, sizeof(imatge));
  std::memset(e.mostrada.get(), 0, sizeof(imatge));
}

void fake_premer(std::int32_t codi) {
  fake_premer_a(codi, 0);
}

void fake_premer_a(std::int32_t codi, std::int64_t ms) {
  estat().tecles.push_back({codi, ms});
}

const std::vector<crida_linia>& fake_crides() {
  return estat().crides;
}

void fake_en_dibuixar(void (*f)(const crida_linia&)) {
  estat().en_dibuixar = f;
}

void fake_oblidar_crides() {
  estat().crides.clear();
}

const imatge& fake_imatge() {
  return *estat().im;
}

const imatge& fake_imatge_mostrada() {
  return *estat().mostrada;
}

void fake_observar(void (*observador)(const char* funcio)) {
  estat().observador = observador;
}

void fake_fallar(const char* funcio, std::int32_t codi) {
  estat().falles[funcio] = codi;
}

void fake_versio(std::int32_t versio) {
  estat().versio = versio;
}

void fake_mides(std::int32_t ample, std::int32_t alt, std::int32_t font_ample,
                std::int32_t font_alt) {
  auto& e = estat();
  e.ample = ample;
  e.alt = alt;
  e.font_ample = font_ample;
  e.font_alt = font_alt;
}

std::int64_t fake_consultes() {
  return estat().consultes;
}

std::int64_t fake_ara_ms() {
  return estat().ara;
}

void fake_avancar(std::int64_t ms) {
  estat().ara += ms;
}

void plat_pausa(std::int32_t ms) {
  observar("plat_pausa");
  lliurar();
  fake_avancar(ms);
}

void plat_mostrar() {
  observar("plat_mostrar");
  lliurar();
}

int plat_executar(int (*entrada)()) {
  return entrada();
}

std::int32_t CreateGraphWindow(std::int32_t /*mode*/) {
  observar("CreateGraphWindow");
  if (const std::int32_t f = falla("CreateGraphWindow")) return f;
  if (estat().oberta) return kWindowAlreadyOpen;
  estat().oberta = true;
  return 0;
}

std::int32_t GetDLLVersion() {
  observar("GetDLLVersion");
  if (const std::int32_t f = falla("GetDLLVersion")) return f;
  return estat().versio;
}

std::int32_t KeyHit() {
  observar("KeyHit");
  auto& e = estat();
  ++e.consultes;
  if (const std::int32_t f = falla("KeyHit")) return f;
  if (!e.oberta) return kWindowNotOpen;
  lliurar();
  if (e.tecles.empty()) throw fake_sense_tecles{};
  // Nothing has arrived yet: let time pass as a real wait would, so scheduled keys come.
  if (!tecla_arribada()) {
    e.ara = std::max(e.ara + 1, std::min(e.ara + 10, e.tecles.front().ms));
    return 0;
  }
  return 1;
}

std::int32_t GetKey() {
  auto& e = estat();
  observar("GetKey");
  if (const std::int32_t f = falla("GetKey")) return f;
  if (!e.oberta) return kWindowNotOpen;
  if (!tecla_arribada()) return kWaitFailedError;  // no key to take
  const std::int32_t codi = e.tecles.front().codi;
  e.tecles.pop_front();
  return codi;
}

std::int32_t DrawLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                      std::int32_t color) {
  observar("DrawLine");
  auto& e = estat();
  if (const std::int32_t f = falla("DrawLine")) return f;
  if (!e.oberta) return kWindowNotOpen;
  if (color < 0 || color > 15) return kInvalidColorValue;
  e.crides.push_back({x1, y1, x2, y2, color});
  rasteritzar(*e.im, x1, y1, x2, y2, static_cast<std::uint8_t>(color));
  if (e.en_dibuixar != nullptr) e.en_dibuixar(e.crides.back());
  return 0;
}

std::int32_t GetWindowWidth() {
  observar("GetWindowWidth");
  if (const std::int32_t f = falla("GetWindowWidth")) return f;
  return estat().ample;
}
std::int32_t GetWindowHeight() {
  observar("GetWindowHeight");
  if (const std::int32_t f = falla("GetWindowHeight")) return f;
  return estat().alt;
}
std::int32_t GetFontWidth() {
  observar("GetFontWidth");
  if (const std::int32_t f = falla("GetFontWidth")) return f;
  return estat().font_ample;
}
std::int32_t GetFontHeight() {
  observar("GetFontHeight");
  if (const std::int32_t f = falla("GetFontHeight")) return f;
  return estat().font_alt;
}

const char* plat_motiu() {
  return "";
}
