// SPDX-License-Identifier: GPL-2.0-or-later
// velra-pack: the writer's tool, run on the headless front end so that it draws what velra does.
#include <cstdlib>
#include <exception>
#include <iostream>
#include <new>
#include <string_view>
#include <vector>

#include "host/standard_error.h"
#include "pack/diagnostic_report.h"
#include "pack/exit_codes.h"
#include "pack/pack_commands.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  // NO_COLOR set to anything but the empty string turns colour off, as no-color.org asks.
  const char* no_color = std::getenv("NO_COLOR");
  velra::pack::set_error_stream(
      {velra::standard_error_is_terminal(), no_color != nullptr && no_color[0] != '\0'});
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  try {
    const int code = velra::pack::run_velra_pack(args, std::cout, std::cerr);
    std::cout.flush();
    if (!std::cout) {
      std::cerr << "velra-pack: cannot write the output\n";
      return velra::pack::exit_cannot_run;
    }
    return code;
  } catch (const std::bad_alloc&) {
    // Said as what it is: no reader takes memory running out for a fault of the pack.
    std::cerr << "velra-pack: out of memory\n";
    return velra::pack::exit_cannot_run;
  } catch (const std::exception& error) {
    std::cerr << "velra-pack: " << error.what() << '\n';
    return velra::pack::exit_cannot_run;
  }
}
