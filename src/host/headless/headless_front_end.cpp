// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/headless/headless_front_end.h"

#include <algorithm>

#include "machine/key_codes.h"

namespace velra {

namespace {
bool held_back(const ScriptedKey& key, const KeyBuffer& typed) {
  return typed.full() && !key.burst && !key.ctrl_break;
}
}  // namespace

void FrontEnd::Impl::arrive_due_keys() {
  // Keys arrive in the order typed; once one is held back only a Ctrl-Break gets past it.
  bool held = false;
  for (auto it = script.begin(); it != script.end() && it->at_us <= clock_us;) {
    if (it->ctrl_break) {
      typed.press_break();
      (void)typed.push(it->key);  // the break counts whether or not its key finds room
      script.erase(it);
      return;
    }
    if (held || held_back(*it, typed)) {
      held = true;
      ++it;
      continue;
    }
    (void)typed.push(it->key);  // a burst key that finds the buffer full is lost here
    it = script.erase(it);
  }
}

std::optional<std::uint64_t> FrontEnd::Impl::next_arrival_us() const {
  if (script.empty()) return std::nullopt;
  if (!held_back(script.front(), typed)) return script.front().at_us;
  for (const ScriptedKey& key : script) {
    if (key.ctrl_break) return key.at_us;
  }
  return std::nullopt;
}

void FrontEnd::Impl::show(const VgaDisplay& display) {
  ++waits;
  if (!record_frames) return;
  Frame frame;
  frame.take(display, clock_us);
  frames.push_back(std::move(frame));
}

std::uint64_t FrontEnd::now_us() {
  return impl_->clock_us;
}

void FrontEnd::wait_until_us(std::uint64_t deadline_us, const VgaDisplay& display) {
  impl_->arrive_due_keys();
  impl_->show(display);
  // Keys due before the deadline arrive while waiting; a break ends the wait there.
  for (;;) {
    const std::optional<std::uint64_t> next = impl_->next_arrival_us();
    if (!next || *next > deadline_us) break;
    impl_->clock_us = std::max(impl_->clock_us, *next);
    impl_->arrive_due_keys();
    if (impl_->typed.break_pressed()) return;
  }
  impl_->clock_us = std::max(impl_->clock_us, deadline_us);
  impl_->arrive_due_keys();
}

KeyPress FrontEnd::read_key(const VgaDisplay& display) {
  impl_->arrive_due_keys();
  impl_->show(display);
  if (impl_->record_frames) impl_->key_wait_frames.push_back(impl_->frames.size() - 1);
  if (impl_->typed.empty()) {
    const std::optional<std::uint64_t> next = impl_->next_arrival_us();
    if (!next) throw KeyScriptExhausted{};
    // Nothing typed yet: the clock runs on to the next scripted key.
    impl_->clock_us = std::max(impl_->clock_us, *next);
    impl_->arrive_due_keys();
  }
  return impl_->typed.pop();
}

void FrontEnd::poll_keys(const VgaDisplay&) {
  impl_->clock_us += impl_->poll_cost_us;
  impl_->arrive_due_keys();
}

bool FrontEnd::break_requested() {
  return impl_->typed.break_pressed();
}

void FrontEnd::discard_keys() {
  impl_->typed.discard();
}

void FrontEnd::beep() {
  ++impl_->beeps;
}

TimeOfDay FrontEnd::time_of_day() {
  return impl_->time_of_day;
}

void FrontEnd::end_program(int exit_code, const VgaDisplay&, std::string_view message) {
  // Nothing is shown here: a frame is what a person saw while the program waited.
  throw ProgramEnded{exit_code, std::string(message)};
}

void ScriptedKeyboard::type(std::uint8_t code, std::uint8_t scan, std::uint64_t at_us) {
  impl.script.push_back(ScriptedKey{KeyPress{code, scan}, false, at_us});
}

void ScriptedKeyboard::type_text(std::string_view text) {
  for (char ch : text) type(static_cast<std::uint8_t>(ch));
}

void ScriptedKeyboard::type_burst(KeyPress key, int count, std::uint64_t at_us) {
  for (int i = 0; i < count; ++i) impl.script.push_back(ScriptedKey{key, false, at_us, true});
}

void ScriptedKeyboard::press_ctrl_break(std::uint64_t at_us) {
  impl.script.push_back(ScriptedKey{key_press::ctrl_break, true, at_us});
}

}  // namespace velra
