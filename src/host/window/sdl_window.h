// SPDX-License-Identifier: GPL-2.0-or-later
// The window itself: an SDL window, renderer and the picture's textures. Shows a picture at
// 4:3, letterboxed, sharp at whole multiples and smooth in between; reads back what it shows
// for tests. Main thread only, as SDL's video functions are.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <string_view>

#include "host/pixel/pixel_renderer.h"

namespace velra::window {

// True when a renderer's description names a rasteriser that draws GL on the CPU: Mesa's
// llvmpipe, softpipe and swrast, and Windows' WARP under WSL. The window then draws with
// SDL's own renderer, which costs a fraction of such GL for the same picture.
bool draws_gl_on_the_cpu(std::string_view description);

class SdlWindow {
 public:
  // SDL's video must be initialised. Empty, with `error` set, when no window can be made.
  [[nodiscard]] static std::unique_ptr<SdlWindow> open(const char* title, std::string& error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Draws the picture and presents it; at the display's vertical sync where the renderer
  // has it, so this may block until then.
  void show(const pixel::PixelImage& picture);
  // The last picture again, after a resize or an expose.
  void redraw();
  void toggle_full_screen();

  // What was last shown, read back from the renderer: the picture at its whole multiple
  // before the smooth scale, and the whole window with its bars.
  pixel::PixelImage read_picture_stage();
  pixel::PixelImage read_window();

  // What draws the window: SDL's renderer name, with GL's rasteriser ("opengl: llvmpipe ...").
  const std::string& renderer_description() const { return renderer_description_; }

  SDL_Window* handle() const { return window_; }
  std::uint32_t id() const { return SDL_GetWindowID(window_); }

 private:
  SdlWindow(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {}
  void draw();
  pixel::PixelImage read(SDL_Texture* target, int width_px, int height_px);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* picture_ = nullptr;  // the picture as rendered, streaming
  SDL_Texture* sharp_ = nullptr;    // the picture at its whole multiple, a render target
  int picture_width_px_ = 0, picture_height_px_ = 0;
  int sharp_width_px_ = 0, sharp_height_px_ = 0;
  bool full_screen_ = false;
  std::string renderer_description_;
};

}  // namespace velra::window
