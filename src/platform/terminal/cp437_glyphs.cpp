#include "platform/terminal/cp437_glyphs.h"

#include <array>

namespace velra::terminal {
namespace {

constexpr std::array<std::string_view, 256> utf8_glyphs = {
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",  "►",  "◄", "↕",
    "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼", " ", "!", "\"", "#",  "$", "%",
    "&", "'", "(", ")", "*", "+", ",", "-", ".", "/", "0", "1", "2", "3", "4", "5",  "6",  "7", "8",
    "9", ":", ";", "<", "=", ">", "?", "@", "A", "B", "C", "D", "E", "F", "G", "H",  "I",  "J", "K",
    "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "[",  "\\", "]", "^",
    "_", "`", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n",  "o",  "p", "q",
    "r", "s", "t", "u", "v", "w", "x", "y", "z", "{", "|", "}", "~", "⌂", "Ç", "ü",  "é",  "â", "ä",
    "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å", "É", "æ", "Æ", "ô", "ö",  "ò",  "û", "ù",
    "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ", "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º",  "¿",  "⌐", "¬",
    "½", "¼", "¡", "«", "»", "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║",  "╗",  "╝", "╜",
    "╛", "┐", "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═",  "╬",  "╧", "╨",
    "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀", "α",  "ß",  "Γ", "π",
    "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩", "≡", "±", "≥", "≤",  "⌠",  "⌡", "÷",
    "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", " ",
};

constexpr std::string_view ascii_glyphs =
    " \?\?\?\?\?\?\?\?\?\?\?\?\?\?\?\?\?\?!\?\?\?\?\?\?\?\?\?\?\?\? "
    "!\"#$%&'()*+,-./0123456789:;<=>\?"
    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~\?"
    "CueaaaaceeeiiiAAE\?\?ooouuyOU\?\?\?\?\?aiounNao\?\?\?11\?\?\?###|++++++|+++++"
    "++++-++++++++-+++++++++++++#####\?\?\?\?\?\?\?\?\?\?\?\?\?\?\?\?\?\?\?\?\?\?\?\?\?\?\?\?n2# ";
static_assert(ascii_glyphs.size() == 256);

// Takes the view's length as the sequence's length, so it must hold exactly one character of one
// to four bytes. For "é", c3 a9, that is 3 << 6 | 0x29 = 0xe9.
char32_t decode_one(std::string_view utf8) {
  const auto byte = [&](std::size_t i) {
    return static_cast<char32_t>(static_cast<unsigned char>(utf8[i]));
  };
  if (utf8.size() == 1) return byte(0);
  if (utf8.size() == 2) return (byte(0) & 0x1f) << 6 | (byte(1) & 0x3f);
  if (utf8.size() == 3) return (byte(0) & 0x0f) << 12 | (byte(1) & 0x3f) << 6 | (byte(2) & 0x3f);
  return (byte(0) & 0x07) << 18 | (byte(1) & 0x3f) << 12 | (byte(2) & 0x3f) << 6 | (byte(3) & 0x3f);
}

}  // namespace

std::string_view cp437_to_utf8(std::uint8_t code) {
  return utf8_glyphs[code];
}

char cp437_to_ascii(std::uint8_t code) {
  return ascii_glyphs[code];
}

std::optional<std::uint8_t> cp437_from_unicode(char32_t code_point) {
  if (code_point >= 0x20 && code_point < 0x7f) return static_cast<std::uint8_t>(code_point);
  // The table shows 0xff as an ordinary space, so the scan could not find a no-break space; it is
  // answered here and the scan stops before 0xff.
  if (code_point == 0xa0) return std::uint8_t{0xff};
  // Controls, 0x7f among them, have no code, and no glyph of the upper half lies below 0xa0.
  if (code_point < 0xa0) return std::nullopt;
  // Typed text is rare and short; a scan of the upper half is plenty.
  for (int code = 0x80; code < 0xff; ++code) {
    if (decode_one(utf8_glyphs[static_cast<std::size_t>(code)]) == code_point) {
      return static_cast<std::uint8_t>(code);
    }
  }
  return std::nullopt;
}

}  // namespace velra::terminal
