// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/data_file_rules.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "core/short_string.h"
#include "pack/file_end_rules.h"
#include "pack/pipe_code_rules.h"
#include "pack/shown_text_rules.h"
#include "viewer/article_loader.h"
#include "viewer/line_store.h"

namespace velra::pack {

namespace {

// Reads a pack's data file line by line and follows the blocks of the listed keys as velra would,
// reporting where the viewer would show something other than what was written. check_data_file
// feeds each line to DataFilePass::take, which opens and closes blocks at exact markers, counts
// the line for the blocks open around it and checks the text that is shown. finish must come after
// the last line, because a missing end marker or a total line count is known only then. A key is
// known throughout by its index in `keys`, which also picks its KeyState.
bool is_blank(char ch) {
  return ch == ' ' || ch == '\t';
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& ch : out) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return out;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

enum class MarkerKind { begin, end };

struct MarkerShape {
  MarkerKind kind;
  std::string key;  // lower case, without the blanks around it
};

// `lower_prefix` must be in lower case already: only `text` is folded, and only A to Z.
bool starts_with_folded(std::string_view text, std::string_view lower_prefix) {
  if (text.size() < lower_prefix.size()) return false;
  for (std::size_t i = 0; i < lower_prefix.size(); ++i) {
    char ch = text[i];
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    if (ch != lower_prefix[i]) return false;
  }
  return true;
}

// Both words are in lower case for starts_with_folded and leave out the colon, which marker_shape
// takes off separately.
constexpr std::string_view begin_word = "--^^--begin";
constexpr std::string_view end_word = "--^^--end";

// The marker a line would be if case, blanks and the colon did not count. Only the key is
// folded into a string of its own: every block's markers come here.
std::optional<MarkerShape> marker_shape(std::string_view text) {
  std::string_view rest = trim(text);
  MarkerKind kind;
  if (starts_with_folded(rest, begin_word)) {
    kind = MarkerKind::begin;
    rest.remove_prefix(begin_word.size());
  } else if (starts_with_folded(rest, end_word)) {
    kind = MarkerKind::end;
    rest.remove_prefix(end_word.size());
  } else {
    return std::nullopt;
  }
  rest = trim(rest);
  // Blanks may stand on either side of the one colon dropped here: " --^^--Begin : Foo " becomes
  // ": Foo", then " Foo", and ends as a begin marker with the key "foo".
  if (rest.starts_with(':')) rest.remove_prefix(1);
  return MarkerShape{kind, lower(trim(rest))};
}

// What keeps a look-alike from being the marker, in a writer's words.
std::string differences(std::string_view line, std::string_view marker) {
  std::vector<std::string> found;
  if (line.find('\n') != std::string_view::npos) {
    found.push_back("ends in LF without CR, so the next line joins it");
    // The rest is compared only up to the LF; the line joined on behind it would otherwise count
    // as a difference in spacing.
    line = line.substr(0, line.find('\n'));
  }
  if (!line.empty() && is_blank(line.front())) found.push_back("has leading blanks");
  if (!line.empty() && is_blank(line.back())) found.push_back("has trailing blanks");
  const std::string_view bare = trim(line);
  if (bare != marker) {
    if (lower(bare) == lower(marker)) {
      found.push_back("differs in upper and lower case");
    } else if (found.empty() || bare.size() != marker.size()) {
      found.push_back("differs in its spacing or colon");
    }
  }
  std::string text;
  for (std::size_t i = 0; i < found.size(); ++i) {
    // Three reasons read "a, b and c": " and " goes before the last, a comma before the others.
    if (i > 0) text += i + 1 == found.size() ? " and " : ", ";
    text += found[i];
  }
  return text;
}

// What the pass knows of one key. `begun` and `ended` in the facts stay set once the markers are
// met, while `active` is true only as long as the block is open.
struct KeyState {
  BlockFacts facts;
  std::optional<std::size_t> hijack;    // that error's index among the findings
  std::optional<TextPosition> end;      // the end marker velra stops at
  std::size_t outside_text_at_end = 0;  // text lines outside any block before it
  bool stray_end_reported = false;
  std::optional<TextPosition> first_stray_end;  // an end marker met before any begin marker
  std::optional<TextPosition> line_past_limit;  // the first line the viewer has no slot for
  bool active = false;
};

// Holds references to the keys and to the result it fills, so both must outlive it. Lines must
// come in file order, since the counts and the open blocks carry over from one to the next.
class DataFilePass {
 public:
  DataFilePass(const std::vector<std::string>& keys, DataFileCheck& check)
      : keys_(keys), check_(check), states_(keys.size()) {
    for (std::size_t k = 0; k < keys.size(); ++k) {
      // Two strings for each key: the begin marker at 2 * k and the end marker at 2 * k + 1. The
      // maps are filled in a second loop because growing the vector could move the strings and
      // leave the views dangling.
      marker_text_.emplace_back(join(begin_marker_prefix, keys[k]).view());
      marker_text_.emplace_back(join(end_marker_prefix, keys[k]).view());
    }
    // Views into marker_text_, which no longer grows.
    for (std::size_t k = 0; k < keys.size(); ++k) {
      begin_markers_.emplace(marker_text_[2 * k], k);
      end_markers_.emplace(marker_text_[2 * k + 1], k);
      // emplace keeps the entry that is there, so of two keys that differ only in case, such as
      // News and NEWS, the first listed is the one look-alikes are matched to.
      folded_keys_.emplace(lower(trim(keys[k])), k);
    }
  }

  void take(const PackLine& line) {
    // Counted before the markers are looked at: an end marker that closes a block is not outside
    // text, but a second one met after it is. report_stray_end relies on this.
    if (active_.empty() && !line.text.empty()) ++outside_text_lines_;
    // Most lines are no marker and lie in no listed block: nothing more to look at.
    if (!may_be_marker(line.text) && active_.empty()) return;
    take_in_block_or_marker(line);
  }

  // A cheap test on the first character alone. Blanks are let through because a marker with blanks
  // in front is a look-alike to report.
  static bool may_be_marker(std::string_view text) {
    return !text.empty() && (text.front() == '-' || is_blank(text.front()));
  }

  // Markers are recognised first, then the line is counted for the open blocks, and only then does
  // `active_` change. A marker is thus no line of the block it opens or closes, but it is a line
  // of any other block open around it.
  void take_in_block_or_marker(const PackLine& line) {
    FileDiagnostics& out = check_.diagnostics;
    std::optional<std::size_t> began;
    std::optional<std::size_t> ended;
    if (line.text.starts_with(begin_marker_prefix)) {
      // The whole line must equal the marker, case and blanks included; whatever only begins like
      // one goes to check_lookalike.
      if (const auto found = begin_markers_.find(line.text); found != begin_markers_.end()) {
        began = take_begin(line, found->second);
      } else {
        check_lookalike(line);
      }
    } else if (line.text.starts_with(end_marker_prefix)) {
      if (const auto found = end_markers_.find(line.text); found != end_markers_.end()) {
        ended = take_end(line, found->second);
      } else {
        check_lookalike(line);
      }
    } else if (may_be_marker(line.text)) {
      check_lookalike(line);
    }

    bool shown = false;
    for (std::size_t k : active_) {
      if (began == k || ended == k) continue;
      KeyState& state = states_[k];
      // The count runs on past the limit so that finish can give the article's full length, while
      // `line_starts` stops at the lines velra keeps.
      ++state.facts.line_count;
      if (state.facts.line_count <= max_article_lines) {
        shown = true;
        state.facts.line_starts.push_back(line.start);
      } else if (!state.line_past_limit) {
        state.line_past_limit = line.start;
      }
    }
    if (ended) {
      states_[*ended].active = false;
      // Erased only here because the loop above walks `active_`. The order of the others is kept,
      // so the front stays the block open longest.
      active_.erase(std::find(active_.begin(), active_.end(), *ended));
    }
    if (began) active_.push_back(*began);
    // Text that no block shows, outside them all or past the line limit, gets none of the checks
    // below.
    if (!shown) return;

    // The byte and code checks see just the part of the line that velra keeps, so nothing is
    // reported in the tail it drops.
    const std::string_view slot =
        line.text.substr(0, std::min(line.text.size(), SlotLine::capacity));
    if (line.raw_length > SlotLine::capacity) {
      std::string message = "line is " + std::to_string(line.raw_length) +
                            " characters: velra shows the first " +
                            std::to_string(SlotLine::capacity) + " and drops the rest";
      if (line.raw_length > DosTextFile::line_capacity) {
        message += " (it reads no more than " + std::to_string(DosTextFile::line_capacity) + ")";
      }
      out.add(line.position_of(SlotLine::capacity), Severity::error, "long-line",
              std::move(message));
    }
    check_shown_bytes(line, slot, out);
    check_pipe_codes(line, slot, out);
  }

  // To be called once, after the last line. One entry is added to `blocks` for each key, in the
  // order of the keys and also for a block never found, so that the indexes match.
  void finish() {
    FileDiagnostics& out = check_.diagnostics;
    for (std::size_t k = 0; k < keys_.size(); ++k) {
      KeyState& state = states_[k];
      const std::string key = quoted(keys_[k]);
      if (!state.facts.begun && state.first_stray_end) {
        out.add(*state.first_stray_end, Severity::error, "missing-begin",
                "end marker of " + key +
                    " with no begin marker before it: velra never finds the article and shows "
                    "it empty");
      }
      // The begin marker that broke into another article is the fault here, so the missing end
      // becomes a note under that error and not an error of its own.
      if (state.facts.begun && !state.facts.ended && state.hijack) {
        out.list[*state.hijack].notes.push_back(
            {out.file, 0, 0,
             "no end marker of " + key + " follows: velra shows the rest of the data file, " +
                 std::to_string(state.facts.line_count) + " lines, as the article"});
      } else if (state.facts.begun && !state.facts.ended) {
        out.add(state.facts.begin, Severity::error, "missing-end",
                "no end marker " + quoted(join(end_marker_prefix, keys_[k]).view()) +
                    " after this begin marker: velra shows the rest of the data file, " +
                    std::to_string(state.facts.line_count) + " lines, as the article");
      }
      if (state.line_past_limit) {
        out.add(*state.line_past_limit, Severity::error, "too-many-lines",
                "article " + key + " has " + std::to_string(state.facts.line_count) +
                    " lines: velra shows the first " + std::to_string(max_article_lines) +
                    " and drops the rest from here");
      }
      // Only an ended block is called empty; one that never ended has its finding above.
      if (state.facts.ended && state.facts.line_count == 0) {
        out.add(state.facts.begin, Severity::warning, "empty-article",
                "article " + key + " has no lines: velra shows an empty viewer");
      }
      check_.blocks.push_back(state.facts);
    }
  }

 private:
  // Returns `k` only when the line opens the block. Otherwise the caller treats the line as text,
  // and it counts for the blocks that are open.
  std::optional<std::size_t> take_begin(const PackLine& line, std::size_t k) {
    KeyState& state = states_[k];
    FileDiagnostics& out = check_.diagnostics;
    if (state.active) {
      // The block was opened by a marker inside another article, so this second one is where the
      // writer meant it to start. It is added to that error as a note, with no nested-marker
      // warning.
      if (state.hijack) {
        out.list[*state.hijack].notes.push_back(
            {out.file, line.start.line, line.start.column,
             "the begin marker meant for it: velra shows this line as a line of the article"});
        return std::nullopt;
      }
      out.add(line.start, Severity::warning, "nested-marker",
              "begin marker of " + quoted(keys_[k]) +
                  " inside its own block: velra shows it as a line of the article")
          .notes.push_back({out.file, state.facts.begin.line, state.facts.begin.column,
                            "velra starts the article at this begin marker, the first"});
      return std::nullopt;
    }
    // Begun but no longer active means that the block has ended, so this is a second block and
    // stays closed.
    if (state.facts.begun) {
      state.stray_end_reported = true;  // the second block's own end marker follows
      out.add(line.start, Severity::warning, "duplicate-block",
              "second block of " + quoted(keys_[k]) + ": velra shows the first, from line " +
                  std::to_string(state.facts.begin.line) + ", and never this one");
      return std::nullopt;
    }
    state.facts.begun = true;
    state.facts.begin = line.start;
    state.facts.begin_line = line.number;
    state.facts.begin_offset = line.offset;
    state.active = true;
    if (!active_.empty()) {
      // `k` is not in `active_` yet, so the front is another article, the one open longest. It
      // stays open and goes on counting lines along with the new block.
      const std::size_t host = active_.front();
      Diagnostic& added =
          out.add(line.start, Severity::error, "hijacked-block",
                  "begin marker of " + quoted(keys_[k]) + " inside article " + quoted(keys_[host]) +
                      ": velra starts article " + quoted(keys_[k]) +
                      " here and shows the rest of " + quoted(keys_[host]) + " as its first lines");
      added.width = line.text.size();
      added.hint =
          "a marker is the whole line: to show it as text, put a colour code in front "
          "of it (\"|11" +
          std::string(begin_marker_prefix) + "...\")";
      state.hijack = out.list.size() - 1;  // by index: the list grows
    }
    return k;
  }

  // Returns `k` only when it closes an open block. An end marker met before any begin marker is
  // remembered, and finish reports it if no begin marker ever comes.
  std::optional<std::size_t> take_end(const PackLine& line, std::size_t k) {
    KeyState& state = states_[k];
    if (state.active) {
      state.facts.ended = true;
      state.end = line.start;
      state.outside_text_at_end = outside_text_lines_;
      return k;
    }
    if (!state.facts.begun && !state.first_stray_end) state.first_stray_end = line.start;
    // A second end marker after the block, outside any other: the writer's block was meant to
    // run to here, and velra stopped at the first.
    if (state.facts.ended && active_.empty() && !state.stray_end_reported) {
      state.stray_end_reported = true;
      report_stray_end(line, k);
    }
    return std::nullopt;
  }

  // Needs a block that has ended, as `end` is read unchecked. If 4 outside lines were counted at
  // its end marker and 8 are now, 8 - 4 - 1 leaves 3 lines of text that velra never shows.
  void report_stray_end(const PackLine& line, std::size_t k) {
    KeyState& state = states_[k];
    FileDiagnostics& out = check_.diagnostics;
    // The end marker itself is a line of text outside the blocks, counted already.
    const std::size_t lost = outside_text_lines_ - state.outside_text_at_end - 1;
    if (lost == 0) {
      Diagnostic& added =
          out.add(line.start, Severity::warning, "stray-end",
                  "second end marker of " + quoted(keys_[k]) + ": the article ended at line " +
                      std::to_string(state.end->line) + "; velra never reads this one");
      added.width = line.text.size();
      added.hint = "take the line out";
      return;
    }
    // The error is placed at the first end marker, the line that has to change; the later one is
    // added as a note.
    Diagnostic& added = out.add(
        *state.end, Severity::error, "ended-early",
        "velra ends article " + quoted(keys_[k]) + " here: the " + std::to_string(lost) +
            (lost == 1 ? " line" : " lines") + " of text after it, up to another end marker of " +
            quoted(keys_[k]) + " at line " + std::to_string(line.start.line) +
            (lost == 1 ? ", is never shown" : ", are never shown"));
    added.width = join(end_marker_prefix, keys_[k]).view().size();
    added.notes.push_back(
        {out.file, line.start.line, line.start.column, "the end marker meant to end the article"});
    added.hint =
        "a marker is the whole line: to show it as text, put a colour code in front "
        "of it (\"|11" +
        std::string(end_marker_prefix) + "...\")";
  }

  void check_lookalike(const PackLine& line) {
    const std::size_t first = line.text.find_first_not_of(" \t");
    // Turns away most lines before marker_shape builds a string for the key.
    if (first == std::string_view::npos || line.text[first] != '-') return;
    const std::string_view before_lf = line.text.substr(0, line.text.find('\n'));
    const std::optional<MarkerShape> shape = marker_shape(before_lf);
    if (!shape) return;
    const auto found = folded_keys_.find(shape->key);
    // A marker for a key that is not listed is no finding here.
    if (found == folded_keys_.end()) return;
    const std::size_t k = found->second;
    const bool begin = shape->kind == MarkerKind::begin;
    const String255 marker = join(begin ? begin_marker_prefix : end_marker_prefix, keys_[k]);
    // `differences` gets the whole line, not the part before the LF, so that it can name the LF as
    // a reason.
    check_.diagnostics.add(
        line.start, Severity::warning, "marker-lookalike",
        std::string("looks like the ") + (begin ? "begin" : "end") + " marker of " +
            quoted(keys_[k]) + " but " + differences(line.text, marker.view()) +
            ": velra reads it as text, not as a marker; the marker is " + quoted(marker.view()));
  }

  const std::vector<std::string>& keys_;
  DataFileCheck& check_;
  std::vector<KeyState> states_;
  // Indexes of the open blocks, the one open longest first. More than one is open when a begin
  // marker stands inside another article.
  std::vector<std::size_t> active_;
  std::vector<std::string> marker_text_;
  std::unordered_map<std::string_view, std::size_t> begin_markers_;
  std::unordered_map<std::string_view, std::size_t> end_markers_;
  std::unordered_map<std::string, std::size_t> folded_keys_;
  std::size_t outside_text_lines_ = 0;  // non-empty lines outside every listed block so far
};

}  // namespace

DataFileCheck check_data_file(const std::string& path, const std::string& shown_name,
                              const std::vector<std::string>& keys) {
  DataFileCheck check;
  check.diagnostics.file = shown_name;
  PackTextReader reader;
  // On a read error, here or in the loop, the result comes back without the findings of finish and
  // with `blocks` empty, so `error` has to be checked before `blocks` is indexed by key.
  if ((check.error = reader.open(path.c_str())) != 0) return check;
  DataFilePass pass(keys, check);
  PackLine line;
  for (;;) {
    bool ended = false;
    if ((check.error = reader.next(line, ended)) != 0) return check;
    if (ended) break;
    pass.take(line);
  }
  pass.finish();

  check_file_end(reader, check.diagnostics);
  return check;
}

}  // namespace velra::pack
