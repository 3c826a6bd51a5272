// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/terminal/tty/terminal_session.h"

#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <string_view>

#include "host/out_of_memory.h"
#include "host/terminal/tty/terminal_front_end.h"
#include "host/terminal/tty/terminal_signals.h"

namespace velra {
namespace {

std::string_view environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string_view{} : std::string_view(value);
}

// Whether the user's locale shows UTF-8; the program's own locale is left as it was.
[[nodiscard]] bool locale_is_utf8() {
  const char* previous = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = previous == nullptr ? "C" : previous;
  bool utf8 = false;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    const std::string_view codeset = ::nl_langinfo(CODESET);
    utf8 = codeset == "UTF-8" || codeset == "utf8";
  }
  std::setlocale(LC_CTYPE, saved.c_str());
  return utf8;
}

[[nodiscard]] termios raw_mode_of(const termios& saved) {
  termios raw = saved;
  raw.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

}  // namespace

int run_with_terminal(void (*program)(FrontEnd&), std::string_view error_note) {
  if (::isatty(STDIN_FILENO) == 0 || ::isatty(STDOUT_FILENO) == 0) {
    std::fputs("velra: standard input and output must be a terminal\n", stderr);
    return 1;
  }
  // A terminal that cannot move its cursor (an editor's shell buffer, a serial line set up so)
  // would get a page of escape codes instead of a screen.
  const std::string_view term = environment("TERM");
  if (term.empty() || term == "dumb") {
    std::fputs(term.empty() ? "velra: this terminal cannot show a full screen (TERM is not set)\n"
                            : "velra: this terminal cannot show a full screen (TERM=dumb)\n",
               stderr);
    return 1;
  }
  // Every allocation that fails from here on ends with run-time error 203, the terminal put
  // back first once it has been changed.
  stop_on_out_of_memory(&terminal::restore_terminal);
  FrontEnd::Impl impl;
  impl.screen.error_note = error_note;
  termios saved{};
  if (::tcgetattr(impl.tty.input_fd, &saved) != 0) {
    std::fputs("velra: cannot read the terminal's settings\n", stderr);
    return 1;
  }
  int wake[2];
  if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    std::fputs("velra: cannot set up signal handling\n", stderr);
    return 1;
  }
  impl.tty.wake_read_fd = wake[0];
  impl.tty.wake_write_fd = wake[1];

  const bool in_screen = !environment("STY").empty();
  impl.screen.encoder.depth = terminal::environment_colour_depth();
  impl.screen.encoder.utf8 = locale_is_utf8();
  // GNU screen erases in its default colours unless its bce is set.
  impl.screen.encoder.erase_in_colour = !in_screen;
  impl.screen.features.xterm_meta = term.starts_with("xterm");
  // xterm turns the wheel into arrows only when asked (xterm 379); kitty always does and
  // ignores the mode (0.26). The other emulators that say xterm (VTE, Konsole, alacritty,
  // Windows Terminal) take it or ignore it. tmux 3.3a passes no wheel on to a pane's alternate
  // screen either way; it, GNU screen and the Linux console have TERMs of their own.
  impl.screen.features.alternate_scroll = term.starts_with("xterm");
  impl.screen.features.alternate_screen = term != "linux" && !in_screen;
  impl.screen.enter = terminal::enter_string(impl.screen.features);
  impl.screen.leave = terminal::leave_string(impl.screen.features);
  impl.screen.frame.reserve();
  // Frame bytes wait here for the tty: room for a frame, a beep and a status query.
  impl.screen.output.reserve(impl.screen.frame.out.capacity() + 16);

  // Every way out from here on puts the terminal back.
  terminal::install_signal_handlers(
      impl.tty.input_fd, impl.tty.output_fd, saved, impl.screen.leave, impl.tty.wake_write_fd,
      std::chrono::duration_cast<std::chrono::microseconds>(impl.tty.start.time_since_epoch())
          .count());
  impl.tty.raw = raw_mode_of(saved);
  ::tcsetattr(impl.tty.input_fd, TCSAFLUSH, &impl.tty.raw);
  impl.read_size();
  // A descriptor of our own for the frames, so that non-blocking writes never reach the
  // shell's descriptor, which it shares.
  const char* tty_name = ::ttyname(impl.tty.output_fd);
  const int frame_fd =
      tty_name == nullptr ? -1 : ::open(tty_name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  impl.tty.frame_fd = frame_fd >= 0 ? frame_fd : impl.tty.output_fd;
  // Palette mode where the terminal keeps a palette of its own. tmux and screen do not pass
  // OSC 4 on and repaint every cell themselves; the Linux console takes OSC strings for text.
  const bool in_tmux = !environment("TMUX").empty();
  if (!in_tmux && !in_screen && term != "linux") (void)impl.probe_palette();

  FrontEnd front_end(impl);
  try {
    program(front_end);
  } catch (const std::bad_alloc&) {
    terminal::restore_terminal();
    (void)::write(STDERR_FILENO, out_of_memory_message, sizeof out_of_memory_message - 1);
    return 203;
  } catch (const std::exception& error) {
    terminal::restore_terminal();
    std::fprintf(stderr, "velra: %s\n", error.what());
    return 1;
  }
  terminal::restore_terminal();
  return 0;
}

}  // namespace velra
