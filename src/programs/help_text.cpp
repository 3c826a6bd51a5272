// SPDX-License-Identifier: GPL-2.0-or-later
#include "programs/help_text.h"

#include <string>
#include <string_view>

namespace velra::programs {
namespace {

// The part both programs share: what PACK is and the reader's keys.
std::string usage_and_keys(std::string_view name, std::string_view what) {
  // The name goes into the usage line only; the description is put in as it stands, so the caller
  // ends it with its own newline.
  std::string text = "usage: ";
  text += name;
  text += " [--help] [--version] [PACK]\n";
  text += what;
  // The two file names are spelled out here, while the pack lookup takes them from index_file_name
  // and data_file_name, so a rename has to touch both places.
  text +=
      "PACK is a pack's folder, or the path of its index (velra01.ndx) or data file\n"
      "(velra01.dat); without it, the pack in the current folder. -- ends the options.\n"
      "\n"
      "  -h, --help   show this help and exit\n"
      "  --version    show the release number and exit\n"
      "\n"
      "Keys in the list: Up/Down (or 8/2) move, Enter reads, F1 help, F2 notes,\n"
      "Esc leaves after the exit show.\n"
      "In an article: arrows, PgUp/PgDn, Home/End move; Tab switches auto colour,\n"
      "Left/Right pick its scheme, Space a random text colour; Enter or Esc back.\n";
  return text;
}

// Starts with a newline to leave a blank line after the exit codes, then gives a command to copy:
// for velra and /p the last line is "  velra /p".
std::string sample_pack_line(std::string_view name, std::string_view sample_pack) {
  std::string text = "\nThe sample pack is in ";
  text += sample_pack;
  text += ":\n  ";
  text += name;
  text += ' ';
  text += sample_pack;
  text += '\n';
  return text;
}

std::string terminal_help(std::string_view sample_pack) {
  std::string text =
      usage_and_keys("velra", "Reads a pack of articles full-screen in the terminal.\n");
  // The doubled backslash prints as one. Status 2 is listed twice because a refused command line
  // returns exit_usage, which equals run-time error 2; the text on stderr tells them apart.
  text +=
      "The wheel scrolls like Up and Down where the terminal allows (xterm, kitty).\n"
      "Everywhere: Ctrl-C breaks off, Ctrl-\\ always leaves, Ctrl-Z suspends,\n"
      "Ctrl-L repaints the screen.\n"
      "\n"
      "Exit status: 0 after the exit show; 255 broken off (Ctrl-C, Ctrl-\\);\n"
      "1 not a terminal; 2 a usage error or no pack where PACK names one;\n"
      "129 the terminal hung up; any other N is DOS's run-time error N, named on\n"
      "stderr (2 file not found, 3 path not found, 5 access denied, 100 read error,\n"
      "203 out of memory).\n";
  text += sample_pack_line("velra", sample_pack);
  return text;
}

// Built in the same three parts as the terminal's help, but with its own middle: here status 1
// means no display, closing the window counts as 0, and the suspend, repaint and hang-up entries
// have no place.
std::string window_help(std::string_view sample_pack) {
  std::string text = usage_and_keys(
      "velra-window", "Reads a pack of articles in a window, drawn as the VGA card drew it.\n");
  text +=
      "The wheel scrolls like Up and Down.\n"
      "Everywhere: Ctrl-C or Ctrl-Break breaks off; Alt-Enter or F11 switches full screen.\n"
      "\n"
      "Exit status: 0 after the exit show, or the window closed; 255 broken off;\n"
      "1 no display; 2 a usage error or no pack where PACK names one; any other N is\n"
      "DOS's run-time error N, named on stderr (2 file not found, 3 path not found,\n"
      "5 access denied, 100 read error, 203 out of memory).\n";
  text += sample_pack_line("velra-window", sample_pack);
  return text;
}

}  // namespace

// Each reader holds a function, not finished text, so the sample pack is looked for only when its
// folder is needed. The header's extern declarations give these constants external linkage;
// without that include, const would keep them private to this file.
const Reader terminal_reader{"velra", &terminal_help};
const Reader window_reader{"velra-window", &window_help};

}  // namespace velra::programs
