// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/terminal/codec/cp437_glyphs.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/code_page_437.h"

namespace velra::terminal {
namespace {

// Each code's UTF-8, from the one code page table; 0 and 255 as plain spaces, since a
// no-break space is not blank in every terminal font.
struct Utf8Glyphs {
  std::array<std::array<char, 4>, 256> bytes{};
  std::array<std::uint8_t, 256> length{};
};

Utf8Glyphs make_utf8_glyphs() {
  Utf8Glyphs glyphs;
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<std::uint8_t>(code);
    const std::string utf8 = (code == 0xff) ? std::string(" ") : encode_utf8(cp437_to_unicode(c));
    std::copy(utf8.begin(), utf8.end(), glyphs.bytes[c].begin());
    glyphs.length[c] = static_cast<std::uint8_t>(utf8.size());
  }
  return glyphs;
}

const Utf8Glyphs utf8_glyphs = make_utf8_glyphs();

// The stand-in for each code where the locale cannot show UTF-8: what reads as the glyph in
// plain ASCII. Arrows and triangles point (^ v < >), lines and corners are - = | +, blocks and
// shades #, letters lose their accents, and a symbol with no look-alike takes the nearest
// letter or sign. Only '?' and '¿' become '?': elsewhere it would read as a glyph missing.
constexpr std::string_view ascii_glyphs =
    " oO*****#o#mfdd*"  // 00 ☺☻♥♦♣♠•◘○◙♂♀♪♫☼
    "><|!PS-|^v><L-^v"  // 10 ►◄↕‼¶§▬↨↑↓→←∟↔▲▼
    " !\"#$%&'()*+,-./0123456789:;<=>?"
    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~^"  // 7F ⌂
    "CueaaaaceeeiiiAA"   // 80 ÇüéâäàåçêëèïîìÄÅ
    "EaAooouuyOUcLYPf"   // 90 ÉæÆôöòûùÿÖÜ¢£¥₧ƒ
    "aiounNao?--%%!<>"   // A0 áíóúñÑªº¿⌐¬½¼¡«»
    "###|++++++|+++++"   // B0 ░▒▓│┤╡╢╖╕╣║╗╝╜╛┐
    "++++-++++++++=++"   // C0 └┴┬├─┼╞╟╚╔╩╦╠═╬╧
    "+++++++++++#####"   // D0 ╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀
    "aBGpSsutFTOd8fen"   // E0 αßΓπΣσµτΦΘΩδ∞φε∩
    "=+><||/~o..vn2# ";  // F0 ≡±≥≤⌠⌡÷≈°∙·√ⁿ²■ and FF, a no-break space
static_assert(ascii_glyphs.size() == 256);

}  // namespace

std::string_view cp437_to_utf8(std::uint8_t code) {
  return {utf8_glyphs.bytes[code].data(), utf8_glyphs.length[code]};
}

char cp437_to_ascii(std::uint8_t code) {
  return ascii_glyphs[code];
}

}  // namespace velra::terminal
