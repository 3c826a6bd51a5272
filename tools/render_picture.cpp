// SPDX-License-Identifier: GPL-2.0-or-later
// Renders a built-in picture, the logo, or any picture source to PNG through the pixel
// renderer, for looking at the art.
//   velra_render_picture NAME|SOURCE.art OUT.png
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "app/exit_sequence.h"
#include "art/pictures.h"
#include "host/pixel/png_image.h"
#include "picture/art_source.h"
#include "picture/logo_drawing.h"
#include "picture/screen_encoder.h"
#include "screen/screen_decoder.h"

namespace {

struct BuiltIn {
  const char* name;
  std::span<const std::uint8_t> (*image)();
};

constexpr BuiltIn built_ins[] = {
    {"main_screen", velra::art::main_screen},     {"viewer_frame", velra::art::viewer_frame},
    {"help_page", velra::art::help_page},         {"notes_page", velra::art::notes_page},
    {"intro_picture", velra::art::intro_picture}, {"exit_art_a", velra::art::exit_art_a},
    {"exit_art_b", velra::art::exit_art_b}};

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

int usage() {
  std::cerr << "usage: velra_render_picture NAME|SOURCE.art OUT.png\n  NAME: logo";
  for (const auto& b : built_ins) std::cerr << ", " << b.name;
  std::cerr << "\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return usage();
  const std::string what = argv[1];
  auto display = std::make_unique<velra::VgaDisplay>();

  if (what == "logo") {
    // The logo as the exit show draws it: mode 0x13, its palette, column by column.
    display->set_video_mode(velra::video_mode::graphics_320x200);
    display->load_dac(velra::art::logo_palette());
    const auto stored = velra::art::logo_pixels();
    for (std::size_t i = 0; i < stored.size(); ++i) {
      const int x = static_cast<int>(i) / velra::picture::logo_height_px;
      const int y = static_cast<int>(i) % velra::picture::logo_height_px;
      display->pixel(velra::logo_x_px + x, velra::logo_y_px + y) = stored[i];
    }
  } else if (what.ends_with(".art")) {
    const auto grid = velra::picture::parse_art_source(read_all(what));
    if (!grid.ok()) {
      std::cerr << what << ": " << grid.error << "\n";
      return 1;
    }
    // Through the packer and the decoder, exactly as the program would show it.
    velra::decode_screen(*display, velra::picture::encode_screen(grid.cells), 0);
  } else {
    const BuiltIn* found = nullptr;
    for (const auto& b : built_ins)
      if (what == b.name) found = &b;
    if (!found) return usage();
    velra::decode_screen(*display, found->image(), 0);
  }
  // The menu and the viewer turn blinking off: bit 7 is a bright background.
  display->set_blink(false);
  velra::pixel::PixelImage image;
  // A picture to look at, not a screen of the program: no cursor over its first cell.
  velra::pixel::render_display(*display, velra::BlinkPhase{true, false}, image);

  const auto png = velra::pixel::encode_png(image);
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  return !png.empty() && out ? 0 : 1;
}
