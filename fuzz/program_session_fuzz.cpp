// SPDX-License-Identifier: GPL-2.0-or-later
// A whole session on the headless front end with an arbitrary index, data file and keys:
// start-up, menu, viewer, pages and exit show must always end through the front end (the
// exit show, Ctrl-Break, or the keys running out), never crash or leave cell memory bounds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "app/program.h"
#include "fuzz_scratch_file.h"
#include "host/headless/headless_front_end.h"

namespace {

constexpr std::uint8_t scan_codes[] = {59, 60, 63, 71, 72, 73, 75, 77,
                                       79, 80, 81, 59, 72, 80, 81, 73};

// Two length bytes, then that many bytes (or what is left).
std::string_view take_part(const std::uint8_t*& data, std::size_t& size) {
  if (size < 2) {
    size = 0;
    return {};
  }
  std::size_t length = static_cast<std::size_t>(data[0]) | static_cast<std::size_t>(data[1]) << 8;
  data += 2;
  size -= 2;
  if (length > size) length = size;
  const std::string_view part(reinterpret_cast<const char*>(data), length);
  data += length;
  size -= length;
  return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const velra::fuzzing::ScratchFolder scratch;
  const std::string_view index = take_part(data, size);
  const std::string_view articles = take_part(data, size);
  scratch.write("velra01.ndx", {}, reinterpret_cast<const std::uint8_t*>(index.data()),
                index.size());
  scratch.write("velra01.dat", {}, reinterpret_cast<const std::uint8_t*>(articles.data()),
                articles.size());

  auto impl = std::make_unique<velra::FrontEnd::Impl>();
  impl->record_frames = false;
  // The rest are keys: below 0x80 a character (3 is Ctrl-Break), above a two-part key.
  std::uint64_t at_us = 0;
  for (std::size_t i = 0; i < size && i < 400; ++i) {
    const std::uint8_t byte = data[i];
    velra::ScriptedKey key;
    if (byte == 3) {
      key = velra::ScriptedKey{velra::KeyPress{3, 0x2e}, true, at_us};
    } else if (byte < 0x80) {
      key = velra::ScriptedKey{velra::KeyPress{byte, 0}, false, at_us};
    } else {
      key = velra::ScriptedKey{velra::KeyPress{0, scan_codes[byte & 0x0f]}, false, at_us};
    }
    // Some keys come later, in the middle of a slide or a fade; some as a held key's repeats
    // do, lost while the keyboard buffer is full.
    if (byte & 0x40) at_us += 50'000;
    key.burst = !key.ctrl_break && (byte & 0x20) != 0;
    impl->script.push_back(key);
  }
  // Esc twice at the end: out of any viewer, then out of the menu through the exit show.
  impl->script.push_back(velra::ScriptedKey{velra::KeyPress{27, 0}, false, at_us});
  impl->script.push_back(velra::ScriptedKey{velra::KeyPress{27, 0}, false, at_us});

  velra::FrontEnd front_end(*impl);
  auto program = std::make_unique<velra::Program>(front_end);
  program->directory = scratch.folder();
  try {
    velra::run_program(*program);
  } catch (const velra::ProgramEnded& ended) {
    if (ended.exit_code != 0 && ended.exit_code != 255) {
      std::fprintf(stderr, "ended with %d: %s\n", ended.exit_code, ended.message.c_str());
      std::abort();
    }
  } catch (const velra::KeyScriptExhausted&) {
    // Help and notes pages and the viewer each take a key to leave; the keys can run out.
  }
  if (program->display.display_start() < 0 || program->display.display_start() > 75) std::abort();
  return 0;
}
