// SPDX-License-Identifier: GPL-2.0-or-later
// velra on a web page: the same program as velra, on the browser front end.
#include <optional>

#include "app/program.h"
#include "host/browser/browser_session.h"

int main() {
  velra::browser::run_in_browser([](velra::FrontEnd& front_end) {
    // Static storage: the adapter's memory is far larger than the page's program stack.
    static std::optional<velra::Program> program;
    program.emplace(front_end);
    velra::run_program(*program);
  });
}
