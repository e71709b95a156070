#pragma once
// Control of the recording fake window library, for tests. It keeps a picture of its own drawn
// with the real rasteriser, records every DrawLine call in order and hands out scripted keys.

#include <cstdint>
#include <vector>

#include "platform/raster.h"

struct crida_linia {
  std::int32_t x1, y1, x2, y2, color;
  bool operator==(const crida_linia&) const = default;
};

// Back to a closed window, a black picture, no calls, no keys and no scripted failures.
void fake_reiniciar();

// Queues a key press (oldest first).
void fake_premer(std::int32_t codi);

// Queues a key press that arrives only once the fake clock has reached ms milliseconds (see
// graphics/pausa.h): it lets a test press a key "during" a pause.
void fake_premer_a(std::int32_t codi, std::int64_t ms);

// Every DrawLine call since the last reset, in order.
const std::vector<crida_linia>& fake_crides();

// Calls f after each DrawLine the fake takes, until reset (nullptr: none). A test writes a mark
// into the captured console with it, to see where in the trace each piece is drawn.
void fake_en_dibuixar(void (*f)(const crida_linia&));

// Forgets the recorded calls, keeping the picture.
void fake_oblidar_crides();

// The picture as drawn so far.
const imatge& fake_imatge();

// The picture the window shows: the drawn one as it stood when last handed over (at KeyHit,
// plat_pausa and plat_mostrar, as the real window is).
const imatge& fake_imatge_mostrada();

// Calls observador with the function's name ("KeyHit", "DrawLine", "plat_pausa", ...) at the
// start of every call of the window library, before the call does anything; nullptr for none.
// Kept across fake_reiniciar.
void fake_observar(void (*observador)(const char* funcio));

// Makes the next call of the named library function return codi ("CreateGraphWindow",
// "KeyHit", "GetKey", "DrawLine", "GetDLLVersion", "GetWindowWidth", ...).
void fake_fallar(const char* funcio, std::int32_t codi);

// Sets what GetDLLVersion, GetWindowWidth/Height and GetFontWidth/Height report.
void fake_versio(std::int32_t versio);
void fake_mides(std::int32_t ample, std::int32_t alt, std::int32_t font_ample,
                std::int32_t font_alt);

// How many times KeyHit has been asked since the last reset (a loop that polls with no key
// waiting would otherwise never end: the fake reports it).
std::int64_t fake_consultes();

// Thrown by KeyHit when no key is queued and none is scheduled: the scripted session is over.
struct fake_sense_tecles {};

// The fake clock, in milliseconds; the pause (plat_pausa) advances it instead of sleeping.
std::int64_t fake_ara_ms();
void fake_avancar(std::int64_t ms);
