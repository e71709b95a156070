// Cases "4" and "PART3": one end point inside. Every piece runs from the inside end point P to
// a crossing on the border, the one where the segment leaves the window.

#include <cstdint>

#include "base/consola.h"
#include "clip/posicio_talls.h"
#include "clip/retall.h"
#include "clip/talls.h"
#include "graphics/finestra.h"

namespace {

// A pair rule of case "4": the labels of going to its first and to its second crossing, and
// whether each is written before the piece is drawn.
struct regla_parella {
  const char* etiqueta[2];
  bool abans[2];
};

const regla_parella& regla_de_parella(int i, int j) {
  static constexpr regla_parella kRegles[6] = {
      {{"4.6", "4.7"}, {false, false}},  // 1, 2
      {{"4.7", "4.8"}, {false, true}},   // 1, 3
      {{"4.9", "4.10"}, {true, true}},   // 1, 4
      {{"4.11", "4.12"}, {true, true}},  // 2, 3
      {{"4.13", "4.14"}, {true, true}},  // 2, 4
      {{"4.15", "4.16"}, {true, true}},  // 3, 4
  };
  static constexpr int kFila[4][4] = {{-1, 0, 1, 2}, {-1, -1, 3, 4}, {-1, -1, -1, 5}, {}};
  return kRegles[kFila[i - 1][j - 1]];
}

// A group rule: which three flags its group needs, the one or two equalities
// corte(igual[n][0]) = corte(igual[n][1]) of which one must hold (0 marks no second one), the
// two crossings it chooses between, and its labels in case "4".
struct regla_grup {
  int grup[3];
  int igual[2][2];
  int primer;
  int segon;
  const char* etiqueta[2];
};

constexpr regla_grup kGrups4[] = {
    {{1, 2, 3}, {{2, 1}, {3, 2}}, 1, 3, {"4.17", "4.18"}},
    {{1, 2, 3}, {{3, 1}, {0, 0}}, 1, 2, {"4.20", "4.21"}},
    {{1, 3, 4}, {{3, 1}, {4, 3}}, 1, 4, {"4.22", "4.23"}},
    {{1, 3, 4}, {{4, 1}, {0, 0}}, 1, 3, {"4.24", "4.25"}},
    {{1, 2, 4}, {{2, 1}, {4, 2}}, 1, 4, {"4.26", "4.27"}},
    {{1, 2, 4}, {{4, 1}, {0, 0}}, 1, 2, {"4.28", "4.29"}},
    {{2, 3, 4}, {{3, 2}, {4, 3}}, 2, 4, {"4.30", "4.31"}},
    {{2, 3, 4}, {{4, 2}, {0, 0}}, 2, 3, {"4.32", "4.33"}},
};

// Case "PART3" takes its groups in another order, with three rules in the first.
constexpr regla_grup kGrupsPart3[] = {
    {{1, 2, 3}, {{2, 1}, {0, 0}}, 1, 3, {nullptr, nullptr}},
    {{1, 2, 3}, {{3, 1}, {0, 0}}, 1, 2, {nullptr, nullptr}},
    {{1, 2, 3}, {{3, 2}, {0, 0}}, 1, 3, {nullptr, nullptr}},
    {{1, 2, 4}, {{2, 1}, {4, 2}}, 1, 4, {nullptr, nullptr}},
    {{1, 2, 4}, {{4, 1}, {0, 0}}, 1, 2, {nullptr, nullptr}},
    {{1, 3, 4}, {{3, 1}, {4, 3}}, 1, 4, {nullptr, nullptr}},
    {{1, 3, 4}, {{4, 1}, {0, 0}}, 1, 3, {nullptr, nullptr}},
    {{2, 3, 4}, {{3, 2}, {4, 3}}, 2, 4, {nullptr, nullptr}},
    {{2, 3, 4}, {{4, 2}, {0, 0}}, 2, 3, {nullptr, nullptr}},
};

// The end points in their roles: P inside, Q outside.
struct extrems {
  bool p_es_a;
  p2d p;
  p2d q;
};

// e for the crossing named first: its x (0 for the left crossing) less each end point's x,
// multiplied, a's factor first in case "4" and b's first in case "PART3".
std::int64_t producte_e(const retall& r, const extrems& x, int primer) {
  // In case "4" P is a and Q is b; in case "PART3" the other way round.
  const std::int32_t cx = primer == 3 ? 0 : r.corte[primer].valor;
  if (r.ample) return (std::int64_t{cx} - x.p.x2d) * (std::int64_t{cx} - x.q.x2d);
  const std::int32_t e = (cx - x.p.x2d) * (cx - x.q.x2d);  // the guard keeps it in 32 bits
  return e;
}

// Which of a rule's two crossings it goes to: 0 the first, 1 the second, -1 none. By the rule,
// e <= 0 takes the first. Mended: e looks at x alone, so it can take a crossing behind P (its x
// rounded onto P's, or P itself on the border), and a group rule can name two crossings behind
// P. The crossing taken must be where the segment leaves the window: failing e's, the other one
// if it is; failing both, the rule draws and prints nothing. The label is the crossing taken's.
int triar(const retall& r, const extrems& x, int primer, int segon, int sortida) {
  const int per_e = producte_e(r, x, primer) <= 0 ? 0 : 1;
  const int tall[2] = {primer, segon};
  if (es_sortida(r, tall[per_e], sortida)) return per_e;
  if (es_sortida(r, tall[1 - per_e], sortida)) return 1 - per_e;
  return -1;
}

void dibuixar_fins(const retall& r, const extrems& x, int k) {
  const p2d t = punt_tall(r, k);
  draw_line(x.p.x2d, x.p.y2d, t.x2d, t.y2d, r.color);
}

// A pair rule; case "4" writes its label before or after the piece as its row says.
void aplicar_parella(const retall& r, const extrems& x, int i, int j, int sortida) {
  const int tria = triar(r, x, i, j, sortida);
  if (tria < 0) return;
  const regla_parella& regla = regla_de_parella(i, j);
  const bool etiqueta = x.p_es_a;
  if (etiqueta && regla.abans[tria]) escriure_linia(regla.etiqueta[tria]);
  dibuixar_fins(r, x, tria == 0 ? i : j);
  if (etiqueta && !regla.abans[tria]) escriure_linia(regla.etiqueta[tria]);
}

bool s_aplica(const retall& r, const regla_grup& g) {
  for (const int k : g.grup) {
    if (!r.dins[k]) return false;
  }
  for (const auto& par : g.igual) {
    if (par[0] != 0 && r.corte[par[0]].valor == r.corte[par[1]].valor) return true;
  }
  return false;
}

// The group rules, each on its own; true when one of them drew.
template <int N>
bool aplicar_grups(const retall& r, const extrems& x, const regla_grup (&regles)[N], int sortida) {
  bool dibuixat = false;
  for (const regla_grup& g : regles) {
    if (!s_aplica(r, g)) continue;
    const int tria = triar(r, x, g.primer, g.segon, sortida);
    if (tria < 0) continue;
    if (x.p_es_a) escriure_linia(g.etiqueta[tria]);
    dibuixar_fins(r, x, tria == 0 ? g.primer : g.segon);
    dibuixat = true;
  }
  return dibuixat;
}

bool surt_per_p(const retall& r, const extrems& x, int sortida) {
  const p2d t = punt_tall(r, sortida);
  return t.x2d == x.p.x2d && t.y2d == x.p.y2d;
}

// Only segments that are neither vertical nor horizontal go on to the crossings.
bool paralel_a_un_eix(const retall& r, const extrems& x) {
  if (r.a.x2d == r.b.x2d) {
    const bool amunt = x.q.y2d <= 0;
    draw_line(x.p.x2d, x.p.y2d, x.p.x2d, amunt ? 0 : r.ymax, r.color);
    if (x.p_es_a) escriure_linia(amunt ? "4.1" : "4.2");
    return true;
  }
  if (r.a.y2d == r.b.y2d) {
    const bool esquerra = x.q.x2d <= 0;
    if (x.p_es_a && !esquerra) escriure_linia("4.5");
    draw_line(x.p.x2d, x.p.y2d, esquerra ? 0 : r.xmax, x.p.y2d, r.color);
    if (x.p_es_a && esquerra) escriure_linia("4.3");
    return true;
  }
  return false;
}

}  // namespace

void cas_un_dins(retall& r, bool p_es_a) {
  const extrems x = {p_es_a, p_es_a ? r.a : r.b, p_es_a ? r.b : r.a};
  escriure_linia(p_es_a ? "4" : "PART3");
  if (paralel_a_un_eix(r, x)) return;
  preparar_talls(r, true);
  comptar_talls(r, false);
  escriure_text(p_es_a ? "part2:" : "part3:");
  escriure_enter(r.ndintrepixels);
  escriure_fi_linia();
  const int sortida = tall_sortida(r, p_es_a);
  int i = 0, j = 0;
  if (r.ndintrepixels == 2) {
    if (parella_comptada(r, i, j)) aplicar_parella(r, x, i, j, sortida);
  } else if (r.ndintrepixels >= 3) {
    const bool dibuixat =
        p_es_a ? aplicar_grups(r, x, kGrups4, sortida) : aplicar_grups(r, x, kGrupsPart3, sortida);
    // Mended: the group rules look for equal crossings, which only a corner at (0, 0) gives;
    // through the other corners, or with a crossing rounded onto a corner, no rule may apply.
    // The pair rule of the two crossings that bound the visible piece then draws it, with that
    // row's label; unless the segment leaves the window at P itself, where, by the rule,
    // nothing is drawn.
    if (!dibuixat && parella_del_tros(r, i, j) && !surt_per_p(r, x, sortida)) {
      aplicar_parella(r, x, i, j, sortida);
    }
  }
}
