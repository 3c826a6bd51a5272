// SPDX-License-Identifier: GPL-2.0-or-later
#include "picture/logo_drawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velra::picture {

namespace {

struct Point {
  double x, y;
};

double distance_to_segment(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// An arc of a circle from angle `from` to `to` in degrees, counter-clockwise on screen
// (y grows downward, so 90 is the top of the circle).
double distance_to_arc(Point p, Point centre, double radius, double from, double to) {
  const double vx = p.x - centre.x, vy = centre.y - p.y;
  double angle = std::atan2(vy, vx) * 180.0 / std::numbers::pi;
  while (angle < from) angle += 360;
  if (angle <= to) return std::abs(std::hypot(vx, vy) - radius);
  auto end_point = [&](double degrees) {
    const double r = degrees * std::numbers::pi / 180.0;
    return Point{centre.x + radius * std::cos(r), centre.y - radius * std::sin(r)};
  };
  const Point a = end_point(from), b = end_point(to);
  return std::min(std::hypot(p.x - a.x, p.y - a.y), std::hypot(p.x - b.x, p.y - b.y));
}

// Stroke centre lines: x-height 12, baseline 24.5, ascender 5.5; bowls about y 18.25.
constexpr double x_top = 12, baseline = 24.5, ascender = 5.5, bowl_y = 18.25, bowl_r = 6.25;

double distance_to_name(Point p) {
  double d = 1e9;
  auto segment = [&](Point a, Point b) { d = std::min(d, distance_to_segment(p, a, b)); };
  auto arc = [&](Point c, double r, double from, double to) {
    d = std::min(d, distance_to_arc(p, c, r, from, to));
  };
  // v
  segment({13, x_top}, {21, baseline});
  segment({21, baseline}, {29, x_top});
  // e: the bar across the middle, then the bowl from its right end round to the lower right
  segment({37.75, bowl_y}, {50.25, bowl_y});
  arc({44, bowl_y}, bowl_r, 0, 318);
  // l, with a small foot turning right
  segment({59, ascender}, {59, baseline - 2});
  arc({62, baseline - 2}, 3, 180, 290);
  // r: the stem and its shoulder
  segment({70, x_top}, {70, baseline});
  arc({76, x_top + 5.5}, 6, 45, 180);
  // a: a round bowl closed by a stem on its right
  arc({90, bowl_y}, bowl_r, 0, 360);
  segment({96.25, x_top}, {96.25, baseline});
  return d;
}

}  // namespace

std::vector<std::uint8_t> draw_logo() {
  constexpr double half_width = 2.6;  // half the thickness of a stroke
  std::vector<std::uint8_t> rows(logo_width_px * logo_height_px);
  for (int y = 0; y < logo_height_px; ++y) {
    for (int x = 0; x < logo_width_px; ++x) {
      const double d = distance_to_name({x + 0.5, y + 0.5});
      double value;
      if (d < half_width) {
        // Inside a stroke: cyan at the edge rising to white along the middle.
        value = 150 + 104 * std::pow(1 - d / half_width, 0.8);
      } else {
        // The glow: blue, dying away over a few pixels and gone to black well before the edge.
        value = 152 * std::exp(-(d - half_width) / 1.9) - 2;
      }
      rows[static_cast<std::size_t>(y * logo_width_px + x)] =
          static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 254L));
    }
  }
  return rows;
}

std::vector<std::uint8_t> logo_by_columns(const std::vector<std::uint8_t>& rows) {
  std::vector<std::uint8_t> columns;
  columns.reserve(rows.size());
  for (int x = 0; x < logo_width_px; ++x)
    for (int y = 0; y < logo_height_px; ++y)
      columns.push_back(rows[static_cast<std::size_t>(y * logo_width_px + x)]);
  return columns;
}

std::array<std::uint8_t, 768> logo_palette_values() {
  std::array<std::uint8_t, 768> values{};
  // An even rise of 63 steps between two indices, rounded to the nearest level.
  auto ramp = [](int index, int zero_at, int full_at) {
    if (index <= zero_at) return 0;
    if (index >= full_at) return 63;
    const int span = full_at - zero_at;
    return (63 * (index - zero_at) * 2 + span) / (2 * span);
  };
  for (int i = 0; i < 256; ++i) {
    const bool white = i >= 254;
    const auto at = static_cast<std::size_t>(i * 3);
    values[at] = static_cast<std::uint8_t>(white ? 63 : ramp(i, 181, 254));
    values[at + 1] = static_cast<std::uint8_t>(white ? 63 : ramp(i, 86, 253));
    values[at + 2] = static_cast<std::uint8_t>(white ? 63 : i / 4);
  }
  return values;
}

}  // namespace velra::picture
