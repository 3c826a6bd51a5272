// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/window/sdl_window.h"

#include <string_view>

#include "host/window/picture_layout.h"

namespace velra::window {

namespace {

SDL_Window* create_hidden_window(const char* title, std::string& error) {
  SDL_Window* window = SDL_CreateWindow(
      title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, default_width_px, default_height_px,
      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (!window) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(window, 160, 120);
  return window;
}

// The renderer's name, and for a GL one the rasteriser's (GL_RENDERER): "opengl: llvmpipe".
std::string describe(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return "unknown";
  std::string description = info.name;
  if (description.rfind("opengl", 0) != 0) return description;
  // SDL's GL renderers leave their context current on the thread that made them.
  using GetString = const unsigned char*(SDLCALL*)(unsigned name);
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned gl_renderer = 0x1F01;
  const unsigned char* rasteriser = get_string ? get_string(gl_renderer) : nullptr;
  if (rasteriser) description += ": " + std::string(reinterpret_cast<const char*>(rasteriser));
  return description;
}

}  // namespace

bool draws_gl_on_the_cpu(std::string_view description) {
  for (const std::string_view rasteriser :
       {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "Basic Render Driver"}) {
    if (description.find(rasteriser) != std::string_view::npos) return true;
  }
  return false;
}

std::unique_ptr<SdlWindow> SdlWindow::open(const char* title, std::string& error) {
  SDL_Window* window = create_hidden_window(title, error);
  if (!window) return nullptr;
  // Presenting at vertical sync paces the window, never the program: the program's clock
  // runs on its own thread.
  SDL_Renderer* renderer =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  std::string description = renderer ? describe(renderer) : "";
  // Where GL itself is drawn on the CPU (no GPU, or none the desktop lends), its pipeline
  // costs several times what SDL's own renderer does for the same two scalings, so a fade
  // at 70 frames a second would keep a core half busy. SDL's renderer then draws into the
  // window's own pixels (X11's shared images), not through a GL texture again. A renderer
  // named in SDL_RENDER_DRIVER is kept as asked.
  if (renderer && draws_gl_on_the_cpu(description) && !SDL_GetHint(SDL_HINT_RENDER_DRIVER)) {
    // A GL renderer may have replaced the window with one of a GL visual: start afresh.
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    window = create_hidden_window(title, error);
    if (!window) return nullptr;
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    // A display without such pixels of its own (Wayland's, to SDL) keeps GL after all.
    if (!renderer) {
      renderer =
          SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    }
  }
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    error = SDL_GetError();
    SDL_DestroyWindow(window);
    return nullptr;
  }
  // Shown only now: making a GL renderer may replace the window with one of another visual.
  SDL_ShowWindow(window);
  auto shown = std::unique_ptr<SdlWindow>(new SdlWindow(window, renderer));
  shown->renderer_description_ = describe(renderer);
  return shown;
}

SdlWindow::~SdlWindow() {
  if (sharp_) SDL_DestroyTexture(sharp_);
  if (picture_) SDL_DestroyTexture(picture_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
}

void SdlWindow::show(const pixel::PixelImage& picture) {
  if (!picture_ || picture.width_px != picture_width_px_ ||
      picture.height_px != picture_height_px_) {
    if (picture_) SDL_DestroyTexture(picture_);
    picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                 picture.width_px, picture.height_px);
    if (!picture_) return;
    SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
    picture_width_px_ = picture.width_px;
    picture_height_px_ = picture.height_px;
  }
  SDL_UpdateTexture(picture_, nullptr, picture.rgba.data(), picture.width_px * 4);
  draw();
  SDL_RenderPresent(renderer_);
}

void SdlWindow::redraw() {
  if (!picture_) return;
  draw();
  SDL_RenderPresent(renderer_);
}

void SdlWindow::draw() {
  int output_width = 0, output_height = 0;
  SDL_GetRendererOutputSize(renderer_, &output_width, &output_height);
  const PictureRect rect = picture_rect(output_width, output_height);
  const SDL_Rect shown{rect.x, rect.y, rect.width_px, rect.height_px};

  // Nearest neighbour up to the whole multiple, then one smooth scale for what is left.
  const int sharp_width = picture_width_px_ * whole_multiple(picture_width_px_, rect.width_px);
  const int sharp_height = picture_height_px_ * whole_multiple(picture_height_px_, rect.height_px);
  if (SDL_RenderTargetSupported(renderer_) &&
      (!sharp_ || sharp_width != sharp_width_px_ || sharp_height != sharp_height_px_)) {
    if (sharp_) SDL_DestroyTexture(sharp_);
    sharp_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                               sharp_width, sharp_height);
    if (sharp_) SDL_SetTextureScaleMode(sharp_, SDL_ScaleModeLinear);
    sharp_width_px_ = sharp_width;
    sharp_height_px_ = sharp_height;
  }
  SDL_Texture* source = picture_;
  if (sharp_ && SDL_SetRenderTarget(renderer_, sharp_) == 0) {
    SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    source = sharp_;
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, source, nullptr, &shown);
}

void SdlWindow::toggle_full_screen() {
  full_screen_ = !full_screen_;
  SDL_SetWindowFullscreen(window_, full_screen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

pixel::PixelImage SdlWindow::read(SDL_Texture* target, int width_px, int height_px) {
  pixel::PixelImage image;
  image.width_px = width_px;
  image.height_px = height_px;
  image.rgba.resize(static_cast<std::size_t>(width_px * height_px * 4));
  SDL_SetRenderTarget(renderer_, target);
  SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), width_px * 4);
  SDL_SetRenderTarget(renderer_, nullptr);
  return image;
}

pixel::PixelImage SdlWindow::read_picture_stage() {
  if (!sharp_) return {};
  return read(sharp_, sharp_width_px_, sharp_height_px_);
}

pixel::PixelImage SdlWindow::read_window() {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  draw();
  return read(nullptr, width, height);
}

}  // namespace velra::window
