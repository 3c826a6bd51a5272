// SPDX-License-Identifier: GPL-2.0-or-later
// The window front end with the program on its own thread, on SDL's offscreen driver: keys
// go in as SDL events, presented frames come back through the observer.
#include "host/window/window_session.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "host/window/sdl_window.h"
#include "machine/console.h"
#include "machine/speaker_tone.h"

namespace velra::window {
namespace {

void push_key(SDL_Scancode scancode, std::uint16_t modifiers = 0) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.scancode = scancode;
  event.key.keysym.mod = modifiers;
  SDL_PushEvent(&event);
}

void push_text(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
  SDL_PushEvent(&event);
}

void push_quit() {
  SDL_Event event{};
  event.type = SDL_QUIT;
  SDL_PushEvent(&event);
}

// What the test program and the observer share; one run at a time.
struct WindowRun {
  std::vector<KeyPress> keys_read;
  int presents = 0;
  int mismatches = 0;  // presents whose read-back differed from the renderer's picture
  pixel::PixelImage last_picture;
  // The test's script: what to send after the n-th present.
  void (*on_present)(WindowRun& run) = nullptr;
  std::atomic<bool> program_done = false;
};
WindowRun* current = nullptr;

void observe(SdlWindow& window, const pixel::PixelImage& picture, void* context) {
  WindowRun& run = *static_cast<WindowRun*>(context);
  ++run.presents;
  if (!(window.read_picture_stage().rgba == picture.rgba)) ++run.mismatches;
  run.last_picture = picture;
  if (run.on_present) run.on_present(run);
}

// The window blinks the cursor by the wall clock, so a picture shows it in either phase; the
// two differ, so matching one still pins cells, colours and the cursor's place.
bool shows_in_a_cursor_phase(const pixel::PixelImage& picture, const VgaDisplay& display) {
  pixel::PixelImage on, off;
  pixel::render_display(display, BlinkPhase{true, true}, on);
  pixel::render_display(display, BlinkPhase{true, false}, off);
  EXPECT_FALSE(on.rgba == off.rgba);
  return picture.rgba == on.rgba || picture.rgba == off.rgba;
}

int run_window(WindowRun& run, void (*program)(FrontEnd&)) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // SDL's own renderer: a GL driver's worker threads trip the leak checker's stop-the-world.
  setenv("SDL_RENDER_DRIVER", "software", 1);
  current = &run;
  const SessionObserver observer{observe, &run};
  return run_with_window(program, &observer);
}

// A program that writes a line, reads two keys, shows what it got and ends as the exit
// show does.
void two_keys_then_end(FrontEnd& front_end) {
  auto display = std::make_unique<VgaDisplay>();
  Console console(*display, front_end);
  console.set_text_color(15);
  console.write_text("two keys please");
  for (int i = 0; i < 2; ++i) {
    const std::uint8_t code = console.read_key();
    current->keys_read.push_back({code, code == 0 ? console.read_key() : std::uint8_t{0}});
  }
  console.write_text(" thanks");
  current->program_done = true;
  front_end.end_program(0, *display, {});
}

TEST(WindowSession, KeysReachTheProgramAndTheLastScreenStaysUntilAKey) {
  WindowRun run;
  run.on_present = [](WindowRun& r) {
    if (r.presents == 1) {
      push_key(SDL_SCANCODE_DOWN);
      push_key(SDL_SCANCODE_A);  // its character comes as text, not from the key
      push_text("\xc3\xa9");     // e acute, code page 437's 0x82
    } else if (r.program_done && r.presents < 5) {
      // Ended, but still showing: an expose draws the last screen again.
      SDL_Event expose{};
      expose.type = SDL_WINDOWEVENT;
      expose.window.event = SDL_WINDOWEVENT_EXPOSED;
      SDL_PushEvent(&expose);
    } else if (r.program_done) {
      push_key(SDL_SCANCODE_LSHIFT);  // a modifier alone is not a key
      push_key(SDL_SCANCODE_X);
    }
  };
  EXPECT_EQ(run_window(run, two_keys_then_end), 0);
  const std::vector<KeyPress> expected = {{0, scan_code::down}, {0x82, 0}};
  EXPECT_EQ(run.keys_read, expected);
  EXPECT_GE(run.presents, 5);
  EXPECT_EQ(run.mismatches, 0);

  // The last picture is the program's last screen, " thanks" included, the cursor after it.
  auto display = std::make_unique<VgaDisplay>();
  const std::string text = "two keys please thanks";
  for (std::size_t i = 0; i < text.size(); ++i) {
    display->cell(i) = Cell{static_cast<std::uint8_t>(text[i]), 0x0f};
  }
  display->set_cursor_cell(text.size());
  EXPECT_TRUE(shows_in_a_cursor_phase(run.last_picture, *display));
}

TEST(WindowSession, TypedSymbolsAreNeverControlKeys) {
  WindowRun run;
  run.on_present = [](WindowRun& r) {
    if (r.presents == 1) {
      push_text("\xe2\x99\xaa");  // a note: drawn at 13, but typing it is not Enter
      push_text("\xc2\xa0");      // a no-break space: the code page's 255
      push_text("x");
    } else if (r.program_done) {
      push_key(SDL_SCANCODE_X);
    }
  };
  EXPECT_EQ(run_window(run, two_keys_then_end), 0);
  const std::vector<KeyPress> expected = {{0xff, 0}, {'x', 0}};
  EXPECT_EQ(run.keys_read, expected);
}

void read_keys_forever(FrontEnd& front_end) {
  auto display = std::make_unique<VgaDisplay>();
  Console console(*display, front_end);
  console.write_text("waiting");
  for (;;) current->keys_read.push_back({console.read_key(), 0});
}

TEST(WindowSession, ClosingTheWindowEndsTheProgramWithZero) {
  WindowRun run;
  run.on_present = [](WindowRun&) { push_quit(); };
  EXPECT_EQ(run_window(run, read_keys_forever), 0);
  EXPECT_TRUE(run.keys_read.empty());
}

TEST(WindowSession, CtrlCBreaksOffAtOnceWith255) {
  WindowRun run;
  run.on_present = [](WindowRun& r) {
    if (r.presents == 1) push_key(SDL_SCANCODE_C, KMOD_LCTRL);
  };
  EXPECT_EQ(run_window(run, read_keys_forever), 255);
}

void error_after_a_key(FrontEnd& front_end) {
  auto display = std::make_unique<VgaDisplay>();
  Console console(*display, front_end);
  console.write_text("opening");
  console.write_line();
  console.read_key();
  current->program_done = true;
  console.run_time_error(2, "the test");
}

TEST(WindowSession, RunTimeErrorIsShownInTheWindowAndEndsWithItsNumberAfterAKey) {
  WindowRun run;
  run.on_present = [](WindowRun& r) {
    if (r.presents == 1) push_key(SDL_SCANCODE_RETURN);
    if (r.program_done) push_key(SDL_SCANCODE_SPACE);
  };
  testing::internal::CaptureStderr();
  EXPECT_EQ(run_window(run, error_after_a_key), 2);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Runtime error 2 at the test.\n");
  // The message is on the second row, where the console's cursor was.
  auto display = std::make_unique<VgaDisplay>();
  const std::string first = "opening", second = "Runtime error 2 at the test.";
  for (std::size_t i = 0; i < first.size(); ++i) display->cell(i).ch = first[i];
  for (std::size_t i = 0; i < second.size(); ++i) display->cell(80 + i).ch = second[i];
  display->set_cursor_cell(160);  // the firmware's teletype leaves it on the row after
  EXPECT_TRUE(shows_in_a_cursor_phase(run.last_picture, *display));
}

// As the program starts: the cursor hidden, then the index is not there.
constexpr std::uint16_t hidden_cursor = 0x2607;
void error_at_once(FrontEnd& front_end) {
  auto display = std::make_unique<VgaDisplay>();
  Console console(*display, front_end);
  display->set_cursor_shape(hidden_cursor);
  console.run_time_error(2, "opening the index file");
}

TEST(WindowSession, ErrorBeforeAnythingIsDrawnIsShownInAWindowUntilAKeyOrAClose) {
  // No pack in the folder: started from a desktop, the window is the only place to read it.
  struct Case {
    const char* name;
    void (*after_first_present)();
  };
  const Case cases[] = {
      {"a key",
       [] {
         push_key(SDL_SCANCODE_LSHIFT);  // a modifier alone is not a key
         push_key(SDL_SCANCODE_SPACE);
       }},
      {"closing the window", push_quit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    static void (*after_first_present)();
    after_first_present = c.after_first_present;
    WindowRun run;
    run.on_present = [](WindowRun& r) {
      if (r.presents == 1) after_first_present();
    };
    testing::internal::CaptureStderr();
    EXPECT_EQ(run_window(run, error_at_once), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Runtime error 2 at opening the index file.\n");
    EXPECT_EQ(run.presents, 1);
    EXPECT_EQ(run.mismatches, 0);
    // As DOS wrote it on the screen the program found: at the cursor, in the cell's colours.
    auto display = std::make_unique<VgaDisplay>();
    display->set_cursor_shape(hidden_cursor);
    const std::string message = "Runtime error 2 at opening the index file.";
    for (std::size_t i = 0; i < message.size(); ++i) display->cell(i).ch = message[i];
    pixel::PixelImage expected_picture;
    pixel::render_display(*display, BlinkPhase{}, expected_picture);  // hidden: in any phase
    EXPECT_TRUE(run.last_picture.rgba == expected_picture.rgba);
  }
}

TEST(WindowSession, OnSdlsDummyVideoAnErrorBeforeAnythingIsDrawnEndsAtOnce) {
  // Nothing is shown there and no key can come: waiting would never end.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  WindowRun run;
  current = &run;
  const SessionObserver observer{observe, &run};
  testing::internal::CaptureStderr();
  EXPECT_EQ(run_with_window(error_at_once, &observer), 2);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Runtime error 2 at opening the index file.\n");
  EXPECT_EQ(run.presents, 0);
}

// Rings three bells at once, lets the tone play out, and ends as the exit show does.
void three_bells(FrontEnd& front_end) {
  auto display = std::make_unique<VgaDisplay>();
  Console console(*display, front_end);
  console.write_text("ring\a\a\a");
  console.delay_ms(700);
  current->program_done = true;
  front_end.end_program(0, *display, {});
}

void end_after_the_program(WindowRun& r) {
  if (r.program_done) push_key(SDL_SCANCODE_X);
}

// What SDL's disk audio driver wrote: the device's signed 16-bit mono samples at 48 kHz.
std::vector<std::int16_t> read_samples(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

TEST(WindowSession, ABellSoundsTheSpeakersToneOnceForARunOfBells) {
  const std::string path = testing::TempDir() + "velra_window_beep.raw";
  std::remove(path.c_str());
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
  WindowRun run;
  run.on_present = end_after_the_program;
  EXPECT_EQ(run_window(run, three_bells), 0);
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");

  const auto samples = read_samples(path);
  std::size_t first = samples.size(), last = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (samples[i] == 0) continue;
    first = std::min(first, i);
    last = i;
  }
  ASSERT_LT(first, samples.size()) << "no sound in " << samples.size() << " samples";
  // One quarter-second tone, not three back to back.
  const double seconds = static_cast<double>(last + 1 - first) / 48'000;
  EXPECT_NEAR(seconds, 0.25, 0.01);
  int changes = 0;
  for (std::size_t i = first + 1; i <= last; ++i) {
    if ((samples[i] > 0) != (samples[i - 1] > 0)) ++changes;
  }
  EXPECT_NEAR(changes / 2.0 / seconds, speaker::beep_frequency_hz, 10.0);
  std::remove(path.c_str());
}

TEST(WindowSession, WithoutSoundABellIsSilentAndSaysNothing) {
  // A driver SDL does not have stands for a machine without any.
  for (const char* driver : {"no-such-sound", "dummy"}) {
    SCOPED_TRACE(driver);
    setenv("SDL_AUDIODRIVER", driver, 1);
    WindowRun run;
    run.on_present = end_after_the_program;
    testing::internal::CaptureStderr();
    EXPECT_EQ(run_window(run, three_bells), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(run.program_done);
    unsetenv("SDL_AUDIODRIVER");
  }
}

}  // namespace
}  // namespace velra::window
