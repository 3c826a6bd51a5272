// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/ansi_art_reader.h"

#include <algorithm>
#include <array>
#include <map>
#include <span>
#include <utility>

#include "host/terminal/codec/terminal_colour.h"

namespace velra::pack {
namespace {

constexpr char escape = 27;
constexpr int tab_stop = 8;
// Parameters past these are nonsense from a damaged file: kept from growing without bound.
constexpr std::size_t max_parameters = 16;
constexpr std::size_t max_sequence_bytes = 64;
constexpr std::uint32_t max_parameter = 65535;

constexpr std::array<std::string_view, 16> colour_names = {
    "black",     "blue",          "green",     "cyan",       "red",         "magenta",
    "brown",     "light grey",    "dark grey", "light blue", "light green", "light cyan",
    "light red", "light magenta", "yellow",    "white"};

// ANSI numbers its eight colours red first; the PC's attribute byte has blue in bit 0.
std::uint8_t pc_colour_of_ansi(std::uint32_t ansi) {
  return terminal::vga_to_ansi(static_cast<std::uint8_t>(ansi));
}

// The pen the sequences set. A colour is kept as asked (0-15 for both, as 256-colour and
// 24-bit colours are first brought to the nearest of the 16); what velra cannot show is
// worked out when a character is drawn with it.
struct Pen {
  std::uint8_t fg = 7;  // 0-7, made bright by bold or a 90-97 colour
  std::uint8_t bg = 0;  // 0-15
  bool bold = false;
  bool bright_fg = false;
  bool blink = false;
  bool reverse = false;
  bool deep_colour = false;  // a colour beyond 16 was brought down to the nearest of them
};

class ArtReader {
 public:
  explicit ArtReader(AnsiArt& art) : art_(art) {}

  void read() {
    const std::string_view text = art_.text;
    std::size_t i = 0;
    while (i < text.size()) {
      const char byte = text[i];
      if (byte == escape) {
        i = sequence(i);
        continue;
      }
      switch (byte) {
        case '\r':
          column_ = 0;
          break;
        case '\n':
          ++row_;
          column_ = 0;
          break;
        case '\t':
          column_ = std::min(art_.width - 1, (column_ / tab_stop + 1) * tab_stop);
          break;
        default:
          draw(static_cast<std::uint8_t>(byte), i);
          break;
      }
      ++i;
    }
    finish();
  }

 private:
  struct Kind {
    std::size_t note = 0;  // index into art_.notes
    std::size_t more = 0;  // further places with the same finding
  };

  // One note for each kind of finding (a rule and what it is about), at its first place,
  // counting the others: a file with a thousand blinking letters gives one line, not a
  // thousand.
  void note(std::size_t offset, std::string_view rule, const std::string& about,
            std::string message) {
    const auto [found, fresh] = kinds_.try_emplace(std::string(rule) + '\0' + about);
    if (!fresh) {
      ++found->second.more;
      return;
    }
    found->second.note = art_.notes.size();
    art_.notes.push_back({offset, rule, std::move(message)});
  }

  void finish() {
    for (const auto& [key, kind] : kinds_) {
      if (kind.more == 0) continue;
      art_.notes[kind.note].message += " (and " + std::to_string(kind.more) +
                                       (kind.more == 1 ? " more place)" : " more places)");
    }
    if (dropped_rows_ > 0) {
      note(first_dropped_row_, "too-many-rows", "",
           "velra keeps at most " + std::to_string(AnsiArt::max_rows) +
               " lines of an article: the rows from " + std::to_string(AnsiArt::max_rows + 1) +
               " on are left out");
    }
    art_.rows = std::min(rows_written_, AnsiArt::max_rows);
    art_.cells.resize(static_cast<std::size_t>(art_.rows) * AnsiArt::kept_columns);
  }

  void draw(std::uint8_t ch, std::size_t offset) {
    if (column_ >= art_.width) {
      column_ = 0;
      ++row_;
    }
    if (pen_changed_) check_pen();
    if (row_ >= AnsiArt::max_rows) {
      if (dropped_rows_++ == 0) first_dropped_row_ = offset;
    } else if (column_ >= AnsiArt::kept_columns) {
      note(offset, "wide-art", "",
           "the art is " + std::to_string(art_.width) +
               " columns wide: velra's screen has 80, so what lies right of column 80 is left "
               "out");
    } else {
      rows_written_ = std::max(rows_written_, row_ + 1);
      const std::size_t needed = static_cast<std::size_t>(rows_written_) * AnsiArt::kept_columns;
      if (art_.cells.size() < needed) art_.cells.resize(std::max(needed, art_.cells.size() * 2));
      ArtCell& cell = art_.cells[static_cast<std::size_t>(row_) * AnsiArt::kept_columns +
                                 static_cast<std::size_t>(column_)];
      cell = {ch, shown_fg_, shown_bg_, static_cast<std::uint32_t>(offset + 1)};
    }
    // The driver moves on at once: a character in the last column puts the cursor on the next
    // row, so a full row needs no line end (one after it gives an empty row).
    if (++column_ >= art_.width) {
      column_ = 0;
      ++row_;
    }
  }

  // The colours a character is drawn in, with what velra cannot show brought down and noted
  // at the sequence that asked for it.
  void check_pen() {
    pen_changed_ = false;
    int fg = pen_.fg | ((pen_.bold || pen_.bright_fg) ? 8 : 0);
    int bg = pen_.bg;
    if (pen_.blink && art_.sauce.ice_colours) bg |= 8;
    if (pen_.reverse) std::swap(fg, bg);
    if (pen_.deep_colour) {
      note(pen_at_, "colour-depth", "",
           "a colour beyond the 16 of the PC: velra's pipe codes have 16 text colours, so it is "
           "shown as the nearest of them");
    }
    if (pen_.blink && !art_.sauce.ice_colours) {
      note(pen_at_, "blink", "",
           "blinking text: velra shows it steady (the viewer turns blinking off, and pipe codes "
           "have no blink)");
    }
    if (bg > 7) {
      note(pen_at_, "bright-background", std::to_string(bg),
           "a bright background (" + std::string(colour_name(bg)) +
               "): velra's pipe codes give backgrounds 0-7, so it is shown as " +
               std::string(colour_name(bg & 7)));
      bg &= 7;
    }
    shown_fg_ = static_cast<std::uint8_t>(fg);
    shown_bg_ = static_cast<std::uint8_t>(bg);
  }

  void move_to(int row, int column) {
    row_ = std::clamp(row, 0, static_cast<int>(max_parameter));
    column_ = std::clamp(column, 0, art_.width - 1);
  }

  // From the ESC at `start`: returns where the text goes on.
  std::size_t sequence(std::size_t start) {
    const std::string_view text = art_.text;
    std::size_t i = start + 1;
    if (i >= text.size()) {
      note(start, "unknown-sequence", "cut", "an escape at the end of the text: left out");
      return i;
    }
    if (text[i] == '7' || text[i] == '8') {
      // The VT100 forms of save and restore.
      text[i] == '7' ? save() : restore();
      return i + 1;
    }
    if (text[i] != '[') {
      note(start, "unknown-sequence", "esc",
           "an escape without \"[\" after it: it and the next character are left out");
      return i + 1;
    }
    ++i;
    char marker = 0;  // '?', '=', '>' open a private sequence
    if (i < text.size() && (text[i] == '?' || text[i] == '=' || text[i] == '>' || text[i] == '<')) {
      marker = text[i++];
    }
    std::array<std::uint32_t, max_parameters> values{};
    std::array<bool, max_parameters> given{};
    std::size_t count = 0;
    for (; i < text.size() && i - start < max_sequence_bytes; ++i) {
      const char c = text[i];
      if (c >= '0' && c <= '9') {
        if (count == 0) count = 1;
        if (count <= max_parameters) {
          std::uint32_t& value = values[count - 1];
          value = std::min(max_parameter, value * 10 + static_cast<std::uint32_t>(c - '0'));
          given[count - 1] = true;
        }
      } else if (c == ';') {
        if (count == 0) count = 1;
        ++count;
      } else if (c >= 0x20 && c <= 0x2f) {
        continue;  // intermediate bytes: no sequence here uses them
      } else if (c >= 0x40 && c <= 0x7e) {
        const std::size_t n = std::min(count, max_parameters);
        act(start, marker, c, std::span<const std::uint32_t>(values.data(), n),
            std::span<const bool>(given.data(), n));
        return i + 1;
      } else {
        break;
      }
    }
    note(start, "unknown-sequence", "broken",
         "an escape sequence that does not end as one: left out up to here");
    return std::min(i, text.size());
  }

  static std::uint32_t first_or(std::span<const std::uint32_t> values, std::span<const bool> given,
                                std::uint32_t fallback) {
    return !values.empty() && given[0] && values[0] != 0 ? values[0] : fallback;
  }

  void save() {
    saved_row_ = row_;
    saved_column_ = column_;
  }

  void restore() {
    row_ = saved_row_;
    column_ = saved_column_;
  }

  void act(std::size_t start, char marker, char final_byte, std::span<const std::uint32_t> values,
           std::span<const bool> given) {
    const int n = static_cast<int>(first_or(values, given, 1));
    if (marker != 0) {
      // Private modes (line wrap, iCE colours in some editors, the cursor): they change nothing
      // of how the art is drawn here.
      if (final_byte != 'h' && final_byte != 'l') unknown(start, final_byte);
      return;
    }
    switch (final_byte) {
      case 'm':
        select_graphic_rendition(start, values, given);
        break;
      case 'A':
        move_to(row_ - n, column_);
        break;
      case 'B':
        move_to(row_ + n, column_);
        break;
      case 'C':
        move_to(row_, column_ + n);
        break;
      case 'D':
        move_to(row_, column_ - n);
        break;
      case 'H':
      case 'f': {
        const int row = static_cast<int>(first_or(values, given, 1));
        const int column =
            static_cast<int>(values.size() > 1 && given[1] && values[1] != 0 ? values[1] : 1);
        move_to(row - 1, column - 1);
        break;
      }
      case 'G':
        move_to(row_, n - 1);
        break;
      case 'd':
        move_to(n - 1, column_);
        break;
      case 's':
        save();
        break;
      case 'u':
        restore();
        break;
      case 'J':
        // Clearing the screen at the start of a piece is common: the canvas is empty then.
        if (first_or(values, given, 0) == 2) {
          if (rows_written_ > 0) {
            note(start, "unknown-sequence", "clear",
                 "the screen is cleared after the art began: what came before is kept");
          }
          move_to(0, 0);
        } else {
          unknown(start, final_byte);
        }
        break;
      case 'K':
        // Erase to the end of the line: only the background shows, as blanks.
        if (first_or(values, given, 0) == 0) {
          const int row = row_;
          const int column = column_;
          for (int c = column_; c < art_.width && c < AnsiArt::kept_columns; ++c) {
            draw(' ', start);
            if (row_ != row) break;
          }
          move_to(row, column);
        } else {
          unknown(start, final_byte);
        }
        break;
      default:
        unknown(start, final_byte);
        break;
    }
  }

  void unknown(std::size_t start, char final_byte) {
    note(start, "unknown-sequence", std::string(1, final_byte),
         std::string("the escape sequence ending in \"") + final_byte +
             "\" means nothing to an ANSI drawing here: left out");
  }

  void select_graphic_rendition(std::size_t start, std::span<const std::uint32_t> values,
                                std::span<const bool> given) {
    pen_changed_ = true;
    pen_at_ = start;
    if (values.empty()) {
      pen_ = Pen{};
      return;
    }
    for (std::size_t k = 0; k < values.size(); ++k) {
      const std::uint32_t v = given[k] ? values[k] : 0;
      if (v == 0) {
        pen_ = Pen{};
      } else if (v == 1) {
        pen_.bold = true;
      } else if (v == 2 || v == 22) {
        pen_.bold = false;
      } else if (v == 5 || v == 6) {
        pen_.blink = true;
      } else if (v == 25) {
        pen_.blink = false;
      } else if (v == 7) {
        pen_.reverse = true;
      } else if (v == 27) {
        pen_.reverse = false;
      } else if (v >= 30 && v <= 37) {
        pen_.fg = pc_colour_of_ansi(v - 30);
        pen_.bright_fg = false;
      } else if (v == 39) {
        pen_.fg = 7;
        pen_.bright_fg = false;
      } else if (v >= 40 && v <= 47) {
        pen_.bg = pc_colour_of_ansi(v - 40);
      } else if (v == 49) {
        pen_.bg = 0;
      } else if (v >= 90 && v <= 97) {
        pen_.fg = pc_colour_of_ansi(v - 90);
        pen_.bright_fg = true;
      } else if (v >= 100 && v <= 107) {
        pen_.bg = static_cast<std::uint8_t>(pc_colour_of_ansi(v - 100) | 8);
      } else if ((v == 38 || v == 48) && k + 1 < values.size()) {
        // 38;5;N and 38;2;R;G;B, and the same with 48 for the background.
        terminal::Rgb rgb;
        const std::uint32_t form = values[k + 1];
        if (form == 5 && k + 2 < values.size()) {
          rgb = terminal::rgb_of_256(
              static_cast<std::uint8_t>(std::min<std::uint32_t>(values[k + 2], 255)));
          k += 2;
        } else if (form == 2 && k + 4 < values.size()) {
          const auto level = [&](std::size_t c) {
            return static_cast<std::uint8_t>(std::min<std::uint32_t>(values[k + 2 + c], 255));
          };
          rgb = {level(0), level(1), level(2)};
          k += 4;
        } else {
          unknown(start, 'm');
          return;
        }
        const int colour = terminal::nearest_vga_colour(rgb);
        if (v == 38) {
          pen_.fg = static_cast<std::uint8_t>(colour & 7);
          pen_.bright_fg = colour > 7;
        } else {
          pen_.bg = static_cast<std::uint8_t>(colour);
        }
        pen_.deep_colour = true;
      } else {
        note(start, "unknown-sequence", "sgr" + std::to_string(v),
             "the colour code " + std::to_string(v) +
                 " (underline, italics and the like) has no form in velra: left out");
      }
    }
  }

  AnsiArt& art_;
  int row_ = 0;
  int column_ = 0;
  int saved_row_ = 0;
  int saved_column_ = 0;
  int rows_written_ = 0;
  std::size_t dropped_rows_ = 0;
  std::size_t first_dropped_row_ = 0;
  Pen pen_;
  bool pen_changed_ = true;
  std::size_t pen_at_ = 0;
  std::uint8_t shown_fg_ = 7;
  std::uint8_t shown_bg_ = 0;
  std::map<std::string, Kind> kinds_;
};

}  // namespace

std::string_view colour_name(int colour) {
  return colour_names[static_cast<std::size_t>(colour & 15)];
}

AnsiArt read_ansi_art(std::string_view file) {
  AnsiArt art;
  const SauceSplit split = split_sauce(file);
  art.text = split.text;
  art.has_sauce = split.has_record;
  art.sauce = split.record;
  if (art.has_sauce && art.sauce.width > 0) art.width = art.sauce.width;
  ArtReader(art).read();
  return art;
}

}  // namespace velra::pack
