// SPDX-License-Identifier: GPL-2.0-or-later
#include "picture/art_source.h"

#include <array>
#include <map>
#include <sstream>

#include "core/code_page_437.h"

namespace velra::picture {

namespace {

// The width of a grid row: it limits the length of a layer line and is the stride into grid.cells.
constexpr int columns = VgaDisplay::columns;

// A name's position is its colour number, which becomes half of an attribute byte, so the order
// must not change: "light-grey" is 7.
constexpr std::array<std::string_view, 16> colour_names = {
    "black",     "blue",          "green",     "cyan",       "red",         "magenta",
    "brown",     "light-grey",    "dark-grey", "light-blue", "light-green", "light-cyan",
    "light-red", "light-magenta", "yellow",    "white"};

std::string at_line(int line, const std::string& what) {
  return "line " + std::to_string(line) + ": " + what;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// "a  white on black  # note": a key of one character, the foreground, the background.
// A background of 8-15 sets attribute bit 7, a bright background once blinking is off.
std::string read_legend_line(std::string_view line, std::map<char32_t, std::uint8_t>& legend) {
  const auto chars = decode_utf8(line);
  if (!chars || chars->empty()) return "a legend line needs a key and two colours";
  const char32_t key = (*chars)[0];
  // The key is encoded again to learn how many bytes to skip, since a key outside ASCII takes more
  // than one.
  std::string_view rest = line.substr(encode_utf8(key).size());
  rest = rest.substr(0, rest.find('#'));  // a note may follow the colours
  std::istringstream words{std::string(rest)};
  std::string fg_name, on, bg_name, extra;
  words >> fg_name >> on >> bg_name;
  // A missing word leaves its string empty and is caught here; a fourth word that can still be
  // read means the line holds too much.
  if (on != "on" || bg_name.empty() || (words >> extra)) {
    return "a legend line reads: KEY FOREGROUND on BACKGROUND";
  }
  const int fg = colour_from_name(fg_name);
  const int bg = colour_from_name(bg_name);
  if (fg < 0) return "unknown colour '" + fg_name + "'";
  if (bg < 0) return "unknown colour '" + bg_name + "'";
  if (legend.count(key) != 0) return "key '" + encode_utf8(key) + "' is defined twice";
  // The background goes in the high four bits, the foreground in the low four: white on blue is (1
  // << 4) | 15 = 0x1f.
  legend[key] = static_cast<std::uint8_t>((bg << 4) | fg);
  return {};
}

}  // namespace

int colour_from_name(std::string_view name) {
  for (std::size_t i = 0; i < colour_names.size(); ++i) {
    if (colour_names[i] == name) return static_cast<int>(i);
  }
  // At most two digits reach stoi, so it can neither throw nor overflow: "07" gives 7, while "16"
  // falls through to -1.
  if (!name.empty() && name.size() <= 2 &&
      name.find_first_not_of("0123456789") == std::string_view::npos) {
    const int value = std::stoi(std::string(name));
    if (value <= 15) return value;
  }
  return -1;
}

// Sorts the lines into a legend and two layers, and builds cells only once the whole text is read,
// so the legend is complete when colour keys are looked up. The first error ends the work; rows
// and cells may be partly filled by then, so test ok() before using them.
ArtGrid parse_art_source(std::string_view text) {
  enum class Section { none, legend, glyphs, colours };
  Section section = Section::none;
  std::map<char32_t, std::uint8_t> legend;
  std::vector<std::pair<int, std::u32string>> glyph_rows, colour_rows;
  ArtGrid grid;

  int line_number = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++line_number;
    const bool last = end == text.size();
    // Must move on before the continues below. After the last line, start is text.size() + 1,
    // which ends the loop.
    start = end + 1;
    // A newline at the end of the text leaves one empty last line, which is not a row; an empty
    // line earlier in a layer is one.
    if (last && line.empty()) break;

    // Headings are matched whole and untrimmed in every section, so a layer row cannot consist of
    // just one of them.
    if (line == "legend:") {
      section = Section::legend;
      continue;
    }
    if (line == "glyphs:") {
      section = Section::glyphs;
      continue;
    }
    if (line == "colours:") {
      section = Section::colours;
      continue;
    }
    if (section == Section::none || section == Section::legend) {
      const std::string_view content = trim(line);
      if (content.empty() || content.front() == '#') continue;
      if (section == Section::none) {
        grid.error = at_line(line_number, "expected 'legend:' before anything else");
        return grid;
      }
      const std::string error = read_legend_line(content, legend);
      if (!error.empty()) {
        grid.error = at_line(line_number, error);
        return grid;
      }
      continue;
    }
    // Layers keep every character, spaces and '#' included; short lines end in blanks.
    const auto chars = decode_utf8(line);
    if (!chars) {
      grid.error = at_line(line_number, "not valid UTF-8");
      return grid;
    }
    // The limit counts decoded characters, not bytes: 80 box-drawing characters fit, though they
    // take 240 bytes of UTF-8.
    if (chars->size() > static_cast<std::size_t>(columns)) {
      grid.error = at_line(line_number, "longer than 80 columns");
      return grid;
    }
    (section == Section::glyphs ? glyph_rows : colour_rows).emplace_back(line_number, *chars);
  }

  // Looks only at the last heading met. A legend that is absent fails the '.' test below, and
  // absent glyph rows under a filled colour layer fail the row count.
  if (section != Section::colours) {
    grid.error = "the source needs 'legend:', 'glyphs:' and 'colours:' sections";
    return grid;
  }
  if (legend.count(U'.') == 0) {
    grid.error = "the legend must define '.', the colour of blank colour cells";
    return grid;
  }
  if (glyph_rows.size() != colour_rows.size()) {
    grid.error = "the glyph layer has " + std::to_string(glyph_rows.size()) +
                 " rows, the colour layer " + std::to_string(colour_rows.size());
    return grid;
  }

  grid.rows = static_cast<int>(glyph_rows.size());
  // Each cell starts as a space in the '.' colour, so columns past the end of a short row are
  // already right.
  grid.cells.assign(glyph_rows.size() * columns, Cell{0x20, legend[U'.']});
  for (std::size_t r = 0; r < glyph_rows.size(); ++r) {
    // Rows of the two layers pair up by position. Each keeps its own line number, so an error
    // points into the layer it came from.
    const auto& [glyph_line, glyphs] = glyph_rows[r];
    const auto& [colour_line, colours] = colour_rows[r];
    for (std::size_t c = 0; c < glyphs.size(); ++c) {
      const auto code = unicode_to_cp437(glyphs[c]);
      if (!code) {
        grid.error = at_line(glyph_line, "column " + std::to_string(c + 1) + ": '" +
                                             encode_utf8(glyphs[c]) + "' is not in code page 437");
        return grid;
      }
      grid.cells[r * columns + c].ch = *code;
    }
    for (std::size_t c = 0; c < colours.size(); ++c) {
      // A space can stand for '.' without hiding a legend entry, because legend lines are trimmed
      // and so no key is a space.
      const char32_t key = colours[c] == U' ' ? U'.' : colours[c];
      const auto found = legend.find(key);
      if (found == legend.end()) {
        grid.error = at_line(colour_line, "column " + std::to_string(c + 1) + ": key '" +
                                              encode_utf8(key) + "' is not in the legend");
        return grid;
      }
      grid.cells[r * columns + c].attr = found->second;
    }
  }
  return grid;
}

}  // namespace velra::picture
