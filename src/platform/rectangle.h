#pragma once
// A rectangle of the picture: where DrawLine drew since the last hand-over, what changed since
// the window last took the picture (lliurament.h), what a backend shows again.

// Both corners inside; empty when x0 > x1 or y0 > y1.
struct rectangle {
  int x0 = 1, y0 = 1, x1 = 0, y1 = 0;
  bool operator==(const rectangle&) const = default;
};

bool es_buit(const rectangle& r);

// r grows to cover s too.
void unir(rectangle& r, const rectangle& s);
