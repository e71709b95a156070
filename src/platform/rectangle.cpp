#include "platform/rectangle.h"

#include <algorithm>

bool es_buit(const rectangle& r) {
  return r.x0 > r.x1 || r.y0 > r.y1;
}

void unir(rectangle& r, const rectangle& s) {
  if (es_buit(s)) return;
  if (es_buit(r)) {
    r = s;
    return;
  }
  r = {std::min(r.x0, s.x0), std::min(r.y0, s.y0), std::max(r.x1, s.x1), std::max(r.y1, s.y1)};
}
