#pragma once
// What the window library's calls share on every backend with a picture state (the real
// backends' funcions.cpp and the web page's web.cpp): KeyHit's rhythm and the last failure's
// reason. The calls that only draw into the picture or answer with fixed numbers (DrawLine, the
// version, the sizes, plat_motiu) are written once beside them, in crides.cpp; each backend
// defines finestra_compartida and the calls that wait.

#include <cstdint>

#include "platform/obertura.h"
#include "platform/ritme.h"

// When KeyHit waits; only the system's thread calls the library.
ritme_consultes& ritme_sistema();

// The reason of the last failure, read by the system's thread after the failing call.
char (&motiu_plataforma())[kMidaMotiu];

// A failure of the library itself: no platform reason goes with it.
std::int32_t fallada_propia(std::int32_t codi);
