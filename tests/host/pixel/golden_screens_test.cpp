// SPDX-License-Identifier: GPL-2.0-or-later
// Whole screens of the program, drawn by the pixel renderer, against PNGs looked at by a
// person. To regenerate on purpose: VELRA_UPDATE_GOLDEN=1, then view and diff the PNGs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "art/pictures.h"
#include "host/pixel/png_image.h"
#include "support/headless_program.h"

namespace velra::pixel {
namespace {

const std::string golden_dir = std::string(VELRA_FIXTURES) + "/golden/";

// Golden pictures are drawn with both blink counters in their on phase.
PixelImage picture_of(const Frame& frame) {
  PixelImage image;
  render_snapshot(frame, BlinkPhase{true, true}, image);
  return image;
}

void expect_golden(const Frame& frame, const std::string& name) {
  SCOPED_TRACE(name);
  const PixelImage drawn = picture_of(frame);
  const std::string path = golden_dir + name + ".png";
  if (std::getenv("VELRA_UPDATE_GOLDEN")) {
    const auto png = encode_png(drawn);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    GTEST_SKIP() << "wrote " << path;
  }
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                        std::istreambuf_iterator<char>()};
  const auto golden = decode_png(bytes);
  ASSERT_TRUE(golden.has_value()) << path;
  ASSERT_EQ(golden->width_px, drawn.width_px);
  ASSERT_EQ(golden->height_px, drawn.height_px);
  int wrong = 0, first_x = -1, first_y = -1;
  for (int y = 0; y < drawn.height_px; ++y) {
    for (int x = 0; x < drawn.width_px; ++x) {
      if (golden->at(x, y) == drawn.at(x, y)) continue;
      if (wrong++ == 0) first_x = x, first_y = y;
    }
  }
  EXPECT_EQ(wrong, 0) << "pixels differ, the first at " << first_x << "," << first_y;
}

struct GoldenRun : testing::HeadlessProgram {
  GoldenRun() { program.directory = std::string(VELRA_FIXTURES) + "/e2e"; }
};

TEST(GoldenScreens, MenuHelpPageAndPipeCodeViewer) {
  GoldenRun run;
  run.type_scan(scan_code::f1);  // help slides in
  run.type(key_code::space);     // any key slides it away
  for (int i = 0; i < 5; ++i) run.type_scan(scan_code::down);
  run.type(key_code::enter);  // the sixth entry: pipe codes
  run.type(key_code::escape);
  run.type(key_code::escape);
  EXPECT_EQ(run.run().exit_code, 0);
  const auto& waits = run.impl.key_wait_frames;
  ASSERT_GE(waits.size(), 10u);
  expect_golden(run.impl.frames[waits[0]], "menu");
  expect_golden(run.impl.frames[waits[1]], "help_page");
  expect_golden(run.impl.frames[waits[8]], "viewer_pipe_codes");
}

TEST(GoldenScreens, LogoAtFullGlow) {
  GoldenRun run;
  run.type(key_code::escape);
  run.run();
  // The logo is held in its own palette once its fade-in is done, the last such frame.
  auto display = std::make_unique<VgaDisplay>();
  display->load_dac(art::logo_palette());
  const auto held = std::find_if(run.impl.frames.rbegin(), run.impl.frames.rend(), [&](auto& f) {
    return f.mode == video_mode::graphics_320x200 && f.dac == display->dac();
  });
  ASSERT_NE(held, run.impl.frames.rend());
  expect_golden(*held, "logo");
}

TEST(GoldenScreens, CreditsWithTheCursorUnderTheLastLine) {
  // The mode set after the logo shows the cursor again; the credits leave it under their
  // last line, where the exit show's screen stays.
  GoldenRun run;
  run.type(key_code::escape);
  EXPECT_EQ(run.run().exit_code, 0);
  run.impl.show(run.program.display);
  const Frame& last = run.impl.frames.back();
  const auto cursor = last.shown_cursor();
  ASSERT_TRUE(cursor.has_value());
  EXPECT_EQ(cursor->row, 19);
  EXPECT_EQ(cursor->column, 0);
  expect_golden(last, "credits_cursor");
}

TEST(GoldenScreens, CreditsWithTheCursorHidden) {
  GoldenRun run;
  run.type(key_code::escape);
  EXPECT_EQ(run.run().exit_code, 0);
  // The same screen with bit 5 of the cursor's start line set: no cursor, in either phase.
  run.program.display.set_cursor_shape(0x2607);
  run.impl.show(run.program.display);
  const Frame& last = run.impl.frames.back();
  EXPECT_FALSE(last.shown_cursor().has_value());
  expect_golden(last, "credits_no_cursor");
}

}  // namespace
}  // namespace velra::pixel
