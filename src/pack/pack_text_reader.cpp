// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/pack_text_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/run_time_error.h"

namespace velra::pack {

namespace {

// The LFs inside a line's text: the count, and the index of the last one.
struct LineFeeds {
  std::size_t count = 0;
  std::size_t last = 0;
};

LineFeeds line_feeds_in(std::string_view text) {
  LineFeeds feeds;
  const char* at = text.data();
  const char* end = text.data() + text.size();
  while (at < end) {
    const void* found = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
    if (found == nullptr) break;
    at = static_cast<const char*>(found);
    feeds.last = static_cast<std::size_t>(at - text.data());
    ++feeds.count;
    ++at;
  }
  return feeds;
}

}  // namespace

TextPosition PackLine::position_of(std::size_t i) const {
  const LineFeeds feeds = line_feeds_in(text.substr(0, std::min(i, text.size())));
  if (feeds.count == 0) return {start.line, start.column + i};
  return {start.line + feeds.count, i - feeds.last};
}

PackTextReader::~PackTextReader() {
  if (raw_ != nullptr) std::fclose(raw_);
}

int PackTextReader::open(const char* path) {
  file_.track_lone_feeds(true);
  if (const int error = file_.open(path); error != 0) return error;
  std::error_code ignored;
  file_size_ = std::filesystem::file_size(path, ignored);
  if (ignored) file_size_ = 0;
  if (raw_ != nullptr) std::fclose(raw_);
  raw_ = std::fopen(path, "rb");
  if (raw_ == nullptr) return dos_error_from_errno(errno);
  number_ = 0;
  position_ = {};
  saw_carriage_return_ = false;
  return 0;
}

int PackTextReader::measure_cut_line(std::uint64_t offset, std::size_t consumed,
                                     std::size_t& raw_length, std::size_t& feed_count,
                                     std::size_t& last_feed) {
  // In pieces: a file without CR is one line as long as the file.
  constexpr std::size_t piece = 1 << 20;
  raw_bytes_.resize(std::min(consumed, piece));
  if (std::fseek(raw_, static_cast<long>(offset), SEEK_SET) != 0) return dos_error::disk_read_error;
  raw_length = consumed;
  feed_count = 0;
  for (std::size_t done = 0; done < consumed;) {
    const std::size_t length = std::min(piece, consumed - done);
    if (std::fread(raw_bytes_.data(), 1, length, raw_) != length) {
      return dos_error::disk_read_error;
    }
    std::string_view bytes(raw_bytes_.data(), length);
    const std::size_t cr = bytes.find('\r');
    if (cr != std::string_view::npos) bytes = bytes.substr(0, cr);
    const LineFeeds feeds = line_feeds_in(bytes);
    if (feeds.count > 0) last_feed = done + feeds.last;
    feed_count += feeds.count;
    if (cr != std::string_view::npos) {
      raw_length = done + cr;
      break;
    }
    done += length;
  }
  return 0;
}

int PackTextReader::place_line(PackLine& line, std::size_t consumed) {
  const std::string_view text = line.text;
  std::size_t raw_length = text.size();
  LineFeeds feeds;
  if (text.size() < DosTextFile::line_capacity) {
    feeds = line_feeds_in(text);
  } else {
    // Cut by the reader: the line's own bytes say how long it was and where its LFs lie.
    if (const int error =
            measure_cut_line(line.offset, consumed, raw_length, feeds.count, feeds.last);
        error != 0) {
      return error;
    }
  }
  line.raw_length = raw_length;

  if (feeds.count > 0) {
    position_.line += feeds.count;
    position_.column = raw_length - feeds.last;
  } else {
    position_.column += raw_length;
  }
  const std::size_t terminator = consumed - raw_length;  // 0 at the end, CR, or CR LF
  if (terminator >= 1) {
    saw_carriage_return_ = true;
    position_.column += 1;
  }
  if (terminator == 2) {
    position_.line += 1;
    position_.column = 1;
  }
  return 0;
}

}  // namespace velra::pack
