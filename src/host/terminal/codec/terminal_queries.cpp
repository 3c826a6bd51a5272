// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/terminal/codec/terminal_queries.h"

#include <algorithm>

namespace velra::terminal {
namespace {

// The jitter a busy machine adds to an answer the terminal has shown it gives in time.
constexpr std::uint64_t answer_margin_us = 100'000;
// Frames smaller than this say more about the round trip than about the link's rate.
constexpr std::uint64_t min_rate_sample_bytes = 1024;

Query query_of(TerminalAnswer answer) {
  switch (answer) {
    case TerminalAnswer::status_ok:
      return Query::status;
    case TerminalAnswer::attributes:
      return Query::attributes;
    case TerminalAnswer::palette_colour:
      break;
  }
  return Query::colour;
}

}  // namespace

std::string_view query_bytes(Query query) {
  switch (query) {
    case Query::status:
      return status_query;
    case Query::attributes:
      return attributes_query;
    case Query::colour:
      break;
  }
  return palette_query;
}

std::optional<TerminalAnswer> answer_of(const Sequence& sequence) {
  if (sequence.kind == SequenceKind::csi && sequence.intermediates.empty()) {
    // Device status report: "0" is all well; "3" (a fault) still means the query was read.
    if (sequence.byte == 'n' && (sequence.parameters == "0" || sequence.parameters == "3")) {
      return TerminalAnswer::status_ok;
    }
    // Device attributes: the private marker tells it from the secondary attributes (">").
    if (sequence.byte == 'c' && sequence.parameters.starts_with('?')) {
      return TerminalAnswer::attributes;
    }
    return std::nullopt;
  }
  // A colour query's answer: OSC 4 ; index ; rgb:... . Only its start matters: it says the
  // terminal keeps a palette that OSC 4 sets.
  if (sequence.kind == SequenceKind::string && sequence.byte == ']') {
    const std::string_view start = sequence.parameters;
    if (start.starts_with("4;") && start.size() > 2 && start[2] >= '0' && start[2] <= '9') {
      return TerminalAnswer::palette_colour;
    }
  }
  return std::nullopt;
}

std::uint32_t AskedQueries::ask(Query query, std::uint64_t now_us, std::size_t bytes) {
  if (count_ == capacity) drop_first(1);
  bytes_handed_ += bytes;
  const std::uint32_t number = next_number_++;
  asked_[(first_ + count_) % capacity] = {query, number, now_us, bytes_handed_};
  ++count_;
  if (!asked_ever_) {
    asked_ever_ = true;
    first_asked_us_ = now_us;
  }
  if (query != Query::colour) last_frame_query_ = query;
  return number;
}

std::optional<std::uint32_t> AskedQueries::answered(TerminalAnswer answer, std::uint64_t now_us) {
  const Query kind = query_of(answer);
  std::size_t match = 0;
  while (match < count_ && at(match).query != kind) ++match;
  // Nothing of its kind is open: a second copy, or the answer to a question already settled.
  if (match == count_) return std::nullopt;
  // The terminal has read past every older question: any of them still open went unanswered.
  for (std::size_t i = 0; i < match; ++i) {
    if (at(i).query == Query::status) ++status_missed_;
    if (at(i).query == Query::attributes) ++attributes_missed_;
  }
  const Asked asked = at(match);
  answered_ever_ = true;
  if (kind == Query::status) status_answered_ = true;
  if (kind == Query::attributes) attributes_answered_ = true;
  const std::uint64_t took_us = now_us > asked.asked_us ? now_us - asked.asked_us : 0;
  slowest_answer_us_ = std::max(slowest_answer_us_, took_us);
  const std::uint64_t bytes = asked.bytes_through - bytes_read_;
  if (bytes >= min_rate_sample_bytes && took_us > 0) {
    const std::uint64_t rate = bytes * 1'000'000 / took_us;
    if (bytes_per_second_ == 0 || rate < bytes_per_second_) bytes_per_second_ = rate;
  }
  bytes_read_ = asked.bytes_through;
  drop_first(match + 1);
  return asked.number;
}

void AskedQueries::withdraw(std::uint32_t number) {
  for (std::size_t i = 0; i < count_; ++i) {
    if (at(i).number != number) continue;
    // Never sent: the next frame asks what this one would have, keeping the kinds in turn.
    if (i + 1 == count_ && at(i).query != Query::colour) {
      last_frame_query_ = at(i).query == Query::status ? Query::attributes : Query::status;
    }
    for (std::size_t j = i; j + 1 < count_; ++j) {
      asked_[(first_ + j) % capacity] = asked_[(first_ + j + 1) % capacity];
    }
    --count_;
    return;
  }
}

bool AskedQueries::open(std::uint32_t number) const {
  for (std::size_t i = 0; i < count_; ++i) {
    if (at(i).number == number) return true;
  }
  return false;
}

Query AskedQueries::next_frame_query() const {
  // A kind passed over twice and never answered is one this terminal does not answer.
  const bool status_ignored = !status_answered_ && status_missed_ >= 2;
  const bool attributes_ignored = !attributes_answered_ && attributes_missed_ >= 2;
  if (attributes_ignored) return Query::status;
  if (status_ignored) return Query::attributes;
  return last_frame_query_ == Query::status ? Query::attributes : Query::status;
}

std::uint64_t AskedQueries::latest_answer_us(const Asked& asked) const {
  if (!answered_ever_) return first_asked_us_ + unknown_answer_wait_us;
  std::uint64_t wait = slowest_answer_us_ + answer_margin_us;
  if (bytes_per_second_ > 0) {
    wait += (asked.bytes_through - bytes_read_) * 1'000'000 / bytes_per_second_;
  }
  return asked.asked_us + wait;
}

bool AskedQueries::awaiting(std::uint64_t now_us) const {
  for (std::size_t i = 0; i < count_; ++i) {
    if (latest_answer_us(at(i)) > now_us) return true;
  }
  return false;
}

std::optional<std::uint64_t> AskedQueries::exit_deadline_us(std::uint64_t now_us) const {
  std::uint64_t latest = 0;
  for (std::size_t i = 0; i < count_; ++i) latest = std::max(latest, latest_answer_us(at(i)));
  if (latest <= now_us) return std::nullopt;
  return std::min(latest, now_us + longest_exit_wait_us);
}

void AskedQueries::drop_first(std::size_t n) {
  n = std::min(n, count_);
  first_ = (first_ + n) % capacity;
  count_ -= n;
}

}  // namespace velra::terminal
