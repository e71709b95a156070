#pragma once
// How a picture travels from the system's thread to the window: DrawLine notes where it drew,
// the system hands the picture over whole where it stops to wait, and the window takes what
// changed since it last took it. Only what changed is copied, and only where it changed is
// shown again.
//
// The two threads of a real backend, over estat_finestra (fils.cpp starts them; preparar, obrir,
// bucle and despertar are the chosen backend's table, fil_finestra.h):
//
//   main thread: the window               system's thread: the entry
//   preparar; starts the other          --> entrada()
//   esperar_demanda waits on obertura   <-- CreateGraphWindow asks, waits on obertura (within
//   obrir; contestar wakes it           -->   the display's time limit): gets the answer
//   bucle sleeps in the window                  DrawLine: into dibuix, dibuixat grows
//     system's event wait               <-- KeyHit, plat_pausa, plat_mostrar: lliurar_imatge
//                                             under m_imatge; despertar_finestra when the
//                                             window had taken all before
//     prendre_imatge copies what changed        KeyHit may wait on the key queue
//     into the window's own picture and
//     says where; the backend shows that
//     rectangle from its own copy. A key:
//     cua_posar                         --> wakes KeyHit or GetKey
//     a close ends the program at once
//                                       <-- the entry returns: lliurar_imatge, acabar_entrada,
//     sees the end: shows the last              despertar_finestra
//     picture and returns
//   joins the system's thread and returns its status

#include <cstdint>
#include <mutex>

#include "platform/estat.h"

// r grows to cover the pixels of the segment that lie in the picture.
void marcar_segment(rectangle& r, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                    std::int32_t y2);

// The system's thread: hands the picture drawn so far over. True when the window has to be
// woken (it has taken everything handed over before and something changed now).
bool lliurar_imatge(estat_finestra& e);

// The window thread: copies what was handed over since it last took into the picture at
// files, row y at files + y * pas, and returns where that is (empty when nothing changed). The
// one way a backend takes the picture: it never reads lliurada or pendent itself, so what it
// shows is always the picture handed over last, whole.
rectangle prendre_imatge(estat_finestra& e, std::uint8_t* files, int pas);
inline rectangle prendre_imatge(estat_finestra& e, imatge& mostrada) {
  return prendre_imatge(e, &mostrada.pixel[0][0], kAmplePixels);
}

// The same hand-over for a window that keeps no picture of its own and paints from the one
// handed over (Win32): prendre_canvi takes where it changed since the window last took, as
// prendre_imatge does, copying nothing; mirar_imatge runs mirar(picture) with the hand-over
// held, so that one paint shows one picture: the system's thread hands the next one over once
// mirar returns.
rectangle prendre_canvi(estat_finestra& e);
template <typename F>
void mirar_imatge(estat_finestra& e, F&& mirar) {
  const std::lock_guard<std::mutex> l(e.m_imatge);
  const imatge& lliurada = e.lliurada;
  mirar(lliurada);
}
