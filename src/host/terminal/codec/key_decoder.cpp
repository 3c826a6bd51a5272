// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/terminal/codec/key_decoder.h"

namespace velra::terminal {

void KeyDecoder::feed(std::string_view bytes) {
  grammar_.feed(bytes, [this](const Sequence& sequence) { take(sequence); });
}

void KeyDecoder::timeout() {
  // An unfinished longer sequence, UTF-8 character or reply string is dropped: it must not come
  // out as typed text.
  grammar_.settle([this](const Sequence& sequence) { take(sequence); });
}

std::optional<KeyEvent> KeyDecoder::next() {
  if (events_.empty()) return std::nullopt;
  const KeyEvent event = events_.front();
  events_.pop_front();
  return event;
}

std::optional<TerminalAnswer> KeyDecoder::next_answer() {
  if (answers_.empty()) return std::nullopt;
  const TerminalAnswer answer = answers_.front();
  answers_.pop_front();
  return answer;
}

void KeyDecoder::take(const Sequence& sequence) {
  if (const auto answer = answer_of(sequence)) {
    answers_.push_back(*answer);
  } else if (const auto key = key_of(sequence)) {
    events_.push_back(*key);
  }
}

}  // namespace velra::terminal
