// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/pipe_code_rules.h"

#include <cstddef>
#include <string>

#include "machine/console.h"
#include "viewer/pipe_renderer.h"

namespace velra::pack {

namespace {

constexpr std::size_t code_length = 3;

// Bytes the console acts on instead of giving them a column.
bool takes_a_column(char ch) {
  return ch != 7 && ch != 8 && ch != 10 && ch != 13;
}

// A line with no bar and no byte the console acts on shows one column a character: the test
// vectorizes, where the code reader goes character by character.
bool has_bar_or_low_control(std::string_view text) {
  unsigned char found = 0;
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    found |= static_cast<unsigned char>(byte == '|' || byte <= 13);
  }
  return found != 0;
}

// `at` is the character that lands past the right edge.
void report_wide_line(const PackLine& line, std::size_t columns, std::size_t at,
                      FileDiagnostics& out) {
  Diagnostic& added = out.add(line.position_of(at), Severity::error, "wide-line",
                              "line shows " + std::to_string(columns) +
                                  " columns: velra continues it on the next row, where the next "
                                  "line writes over it (on the last text row it stays on the "
                                  "frame)");
  added.width = columns - Console::window_columns;
  added.hint = "break the line in two, or shorten it to 79 shown columns";
}

}  // namespace

void check_pipe_codes(const PackLine& line, std::string_view slot, FileDiagnostics& out) {
  if (!has_bar_or_low_control(slot)) {
    if (slot.size() > Console::window_columns) {
      report_wide_line(line, slot.size(), Console::window_columns, out);
    }
    return;
  }
  std::size_t code_end = std::string_view::npos;  // the character right after the last code
  std::string_view last_code;
  std::size_t columns = 0;
  std::size_t first_past_edge = std::string_view::npos;
  read_pipe_line(
      slot,
      [&](std::size_t at, char first, char second, bool complete) {
        const std::string_view code = slot.substr(at, code_length);
        if (!complete) {
          Diagnostic& added =
              out.add(line.position_of(at), Severity::warning, "cut-code",
                      "code " + quoted(code) +
                          " cut by the end of the line: velra hides it and changes no colour");
          added.width = code.size();
          added.hint = "finish the code (|00-|15, |B0-|B7) or take it out";
        } else if (pipe_code_effect(first, second, complete).effect == PipeCodeEffect::none) {
          Diagnostic& added =
              out.add(line.position_of(at), Severity::warning, "swallowed-code",
                      quoted(code) +
                          " is no colour code: velra hides its three characters and changes no "
                          "colour (|00-|15 set the text colour, |B0-|B7 the background)");
          added.width = code_length;
          added.hint =
              "to show a bar and digits as text, put a colour code straight in front "
              "of them (\"|11|16\" shows \"|16\")";
        }
        code_end = at + code_length;
        last_code = code;
      },
      [&](std::size_t at) {
        if (at == code_end && slot[at] == '|' && at + 1 < slot.size() &&
            ((slot[at + 1] >= '0' && slot[at + 1] <= '9') || slot[at + 1] == 'B')) {
          Diagnostic& added = out.add(line.position_of(at), Severity::warning, "double-code",
                                      "second of two codes in a row: velra writes " +
                                          quoted(slot.substr(at, code_length)) +
                                          " as text in the colours " + quoted(last_code) + " set");
          added.width = code_length;
          added.hint =
              "put a blank between the codes (" +
              quoted(std::string(last_code) + " " + std::string(slot.substr(at, code_length))) +
              ") for both to act; if the code is meant to show as text, say so: "
              "\"allow: double-code\" in the article's header, or "
              "\"\u27eaallow: double-code\u27eb\" at the end of the line";
        }
        if (!takes_a_column(slot[at])) return;
        if (++columns == Console::window_columns + 1) first_past_edge = at;
      });
  if (columns > Console::window_columns) report_wide_line(line, columns, first_past_edge, out);
}

}  // namespace velra::pack
