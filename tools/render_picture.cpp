// Renders a built-in picture, the logo, or any picture source to PNG through a code page 437
// font, for looking at the art.
//   velra_render_picture NAME|SOURCE.art OUT.png
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "art/pictures.h"
#include "picture/art_source.h"
#include "picture/cell_renderer.h"
#include "picture/logo_drawing.h"
#include "picture/png_writer.h"
#include "picture/psf_font.h"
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
  std::optional<velra::picture::RgbImage> image;

  if (what == "logo") {
    // The logo as the exit shows it: column by column back into rows, 8 times larger.
    const auto stored = velra::art::logo_pixels();
    std::vector<std::uint8_t> rows(stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
      const std::size_t x = i / velra::picture::logo_height_px;
      const std::size_t y = i % velra::picture::logo_height_px;
      rows[y * velra::picture::logo_width_px + x] = stored[i];
    }
    image = velra::picture::render_indexed(rows, velra::picture::logo_width_px,
                                           velra::picture::logo_height_px,
                                           velra::art::logo_palette(), 8);
  } else {
    const std::string font_bytes = read_all(VELRA_FONT_PATH);
    const auto font = velra::picture::load_psf_font(
        std::span(reinterpret_cast<const std::uint8_t*>(font_bytes.data()), font_bytes.size()));
    if (!font) {
      std::cerr << VELRA_FONT_PATH << ": not a PSF font\n";
      return 1;
    }
    auto display = std::make_unique<velra::VgaDisplay>();
    std::vector<velra::Cell> cells;
    if (what.ends_with(".art")) {
      const auto grid = velra::picture::parse_art_source(read_all(what));
      if (!grid.ok()) {
        std::cerr << what << ": " << grid.error << "\n";
        return 1;
      }
      // Through the packer and the decoder, exactly as the program would show it.
      velra::decode_screen(*display, velra::picture::encode_screen(grid.cells), 0);
      cells.assign(display->cells().begin(),
                   display->cells().begin() + grid.rows * velra::VgaDisplay::columns);
    } else {
      const BuiltIn* found = nullptr;
      for (const auto& b : built_ins)
        if (what == b.name) found = &b;
      if (!found) return usage();
      velra::decode_screen(*display, found->image(), 0);
      cells.assign(display->cells().begin(), display->cells().begin() + 2000);
    }
    image = velra::picture::render_cells(cells, *font);
  }

  const auto png = velra::picture::encode_png(*image);
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  return out ? 0 : 1;
}
