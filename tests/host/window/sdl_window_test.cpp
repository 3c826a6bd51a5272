// SPDX-License-Identifier: GPL-2.0-or-later
// The window on SDL's offscreen driver: what it presents, read back, is exactly the
// renderer's picture.
#include "host/window/sdl_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "host/pixel/pixel_renderer.h"
#include "host/window/system_allocations.h"

namespace velra::window {
namespace {

class SdlWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    system_allocations.emplace();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // SDL's own renderer: a GL driver's worker threads trip the leak checker's stop-the-world.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    std::string error;
    window = SdlWindow::open("velra test", error);
    ASSERT_TRUE(window) << error;
  }
  void TearDown() override {
    window.reset();
    SDL_Quit();
    system_allocations.reset();
  }

  // A screen with every code and attribute somewhere, blinking on.
  static pixel::PixelImage busy_text_picture(bool blink_on) {
    auto display = std::make_unique<VgaDisplay>();
    for (std::size_t i = 0; i < 2000; ++i) {
      display->cell(i) = Cell{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i / 7)};
    }
    display->write_dac(63, 40, 50, 60);
    pixel::PixelImage image;
    // Both counters in one phase: the cursor at the top left blinks with the characters.
    pixel::render_display(*display, BlinkPhase{blink_on, blink_on}, image);
    return image;
  }

  // SDL's drivers keep allocations for the process's life; the renderer is leak-checked in
  // its own tests.
  std::optional<SystemAllocations> system_allocations;
  std::unique_ptr<SdlWindow> window;
};

TEST_F(SdlWindowTest, PresentsTheRenderersPictureExactly) {
  for (const bool blink_on : {true, false}) {
    SCOPED_TRACE(blink_on);
    const pixel::PixelImage picture = busy_text_picture(blink_on);
    window->show(picture);
    const pixel::PixelImage shown = window->read_picture_stage();
    ASSERT_EQ(shown.width_px, 720);
    ASSERT_EQ(shown.height_px, 400);
    EXPECT_TRUE(shown.rgba == picture.rgba);
  }
  // Mode 0x13's picture too.
  auto display = std::make_unique<VgaDisplay>();
  display->set_video_mode(video_mode::graphics_320x200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) display->pixel(x, y) = static_cast<std::uint8_t>(x ^ y);
  pixel::PixelImage picture;
  pixel::render_display(*display, BlinkPhase{}, picture);
  window->show(picture);
  const pixel::PixelImage shown = window->read_picture_stage();
  ASSERT_EQ(shown.width_px, 640);
  EXPECT_TRUE(shown.rgba == picture.rgba);
}

TEST_F(SdlWindowTest, DefaultWindowShowsTheWholePictureAtFourToThree) {
  const pixel::PixelImage picture = busy_text_picture(true);
  window->show(picture);
  const pixel::PixelImage shown = window->read_window();
  ASSERT_EQ(shown.width_px, 720);
  ASSERT_EQ(shown.height_px, 540);
  // Columns are not scaled at 720: the first row of the window is the picture's first row.
  int same = 0;
  for (int x = 0; x < 720; ++x) same += shown.at(x, 0) == picture.at(x, 0);
  EXPECT_EQ(same, 720);
}

TEST_F(SdlWindowTest, WiderWindowGetsBlackBarsAndASharpDoubledPicture) {
  SDL_SetWindowSize(window->handle(), 1920, 1080);
  const pixel::PixelImage picture = busy_text_picture(true);
  window->show(picture);
  const pixel::PixelImage shown = window->read_window();
  ASSERT_EQ(shown.width_px, 1920);
  // The bars are black (the window's own pixels carry no alpha).
  for (const int x : {0, 239, 1680, 1919}) {
    SCOPED_TRACE(x);
    const auto bar = shown.at(x, 500);
    EXPECT_EQ(bar[0] | bar[1] | bar[2], 0);
  }
  // 1440x1080: twice the picture's size by nearest neighbour first, then smooth to 1.35x.
  const pixel::PixelImage sharp = window->read_picture_stage();
  EXPECT_EQ(sharp.width_px, 1440);
  EXPECT_EQ(sharp.height_px, 800);
  for (int y = 0; y < 800; y += 37) {
    for (int x = 0; x < 1440; x += 13) {
      ASSERT_EQ(sharp.at(x, y), picture.at(x / 2, y / 2)) << x << "," << y;
    }
  }
}

TEST(SdlWindowRenderer, GlDrawnOnTheCpuIsToldFromAGpusByItsRasteriser) {
  struct Case {
    const char* description;  // as SdlWindow::renderer_description gives it
    bool on_the_cpu;
  };
  const Case cases[] = {
      {"opengl: llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"opengles2: llvmpipe (LLVM 15.0.6, 128 bits)", true},
      {"opengl: softpipe", true},
      {"opengl: Software Rasterizer", true},
      {"opengl: zink Vulkan 1.3(llvmpipe (LLVM 15.0.6, 256 bits) (MESA_LLVMPIPE))", true},
      {"opengl: D3D12 (Microsoft Basic Render Driver)", true},
      // A GPU's driver built with LLVM is not LLVM's pipe.
      {"opengl: AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
      {"opengl: Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"opengl: NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
      {"opengl: virgl (Mesa Intel(R) UHD Graphics 620 (KBL GT2))", false},
      {"opengl", false},  // no rasteriser named: kept
      {"software", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(draws_gl_on_the_cpu(c.description), c.on_the_cpu);
  }
}

TEST_F(SdlWindowTest, SaysWhatDrawsIt) {
  EXPECT_EQ(window->renderer_description(), "software");
}

}  // namespace
}  // namespace velra::window
