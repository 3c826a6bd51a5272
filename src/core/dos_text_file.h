// SPDX-License-Identifier: GPL-2.0-or-later
// Reads a pack file the way DOS text files are read: CR ends a line and eats one LF after it,
// a lone LF is text, byte 26 ends the data, lines are cut to 255 characters.
// Read-only and allocation-free: the buffer lives inside the object, which is reused.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VELRA_WIDE_CR_SEARCH 1
#endif

namespace velra {

// The searches below a byte at a time, from byte `i` on, with whether an LF came before it.
inline const char* find_carriage_return_from(const char* text, std::size_t i, std::size_t size,
                                             bool feed_seen, bool& feed_before) {
  for (; i < size; ++i) {
    if (text[i] == '\r') {
      feed_before = feed_seen;
      return text + i;
    }
    feed_seen = feed_seen || text[i] == '\n';
  }
  feed_before = feed_seen;
  return nullptr;
}

#if defined(VELRA_WIDE_CR_SEARCH)
// The search of find_carriage_return 32 bytes at a time, on processors that have AVX2 (nearly all
// that run this): the line-end scan of a large pack is most of what its check costs.
__attribute__((target("avx2"))) inline const char* find_carriage_return_avx2(const char* text,
                                                                             std::size_t size,
                                                                             bool& feed_before) {
  std::size_t i = 0;
  unsigned feeds = 0;
  const __m256i carriage_returns = _mm256_set1_epi8('\r');
  const __m256i line_feeds = _mm256_set1_epi8('\n');
  for (; i + 32 <= size; i += 32) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i));
    const auto returns =
        static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, carriage_returns)));
    const auto lfs =
        static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, line_feeds)));
    if (returns != 0) {
      const unsigned before = (returns & (0u - returns)) - 1;  // the bits below the first CR
      feed_before = (feeds | (lfs & before)) != 0;
      return text + i + static_cast<std::size_t>(__builtin_ctz(returns));
    }
    feeds |= lfs;
  }
  return find_carriage_return_from(text, i, size, feeds != 0, feed_before);
}

// And 64 bytes at a time where AVX-512 compares bytes: most lines end within one step.
__attribute__((target("avx512bw"))) inline const char* find_carriage_return_avx512(
    const char* text, std::size_t size, bool& feed_before) {
  std::size_t i = 0;
  std::uint64_t feeds = 0;
  const __m512i carriage_returns = _mm512_set1_epi8('\r');
  const __m512i line_feeds = _mm512_set1_epi8('\n');
  for (; i + 64 <= size; i += 64) {
    const __m512i bytes = _mm512_loadu_si512(text + i);
    const std::uint64_t returns = _mm512_cmpeq_epi8_mask(bytes, carriage_returns);
    const std::uint64_t lfs = _mm512_cmpeq_epi8_mask(bytes, line_feeds);
    if (returns != 0) {
      const std::uint64_t before = (returns & (0 - returns)) - 1;  // the bits below the first CR
      feed_before = (feeds | (lfs & before)) != 0;
      return text + i + static_cast<std::size_t>(__builtin_ctzll(returns));
    }
    feeds |= lfs;
  }
  bool feed_after = false;
  const char* found = find_carriage_return_avx2(text + i, size - i, feed_after);
  feed_before = feeds != 0 || feed_after;
  return found;
}

// Bytes a step of the widest search this processor runs: asked at the first search, so a
// program that never tracks line feeds never asks.
inline int processor_search_width() {
  static const int width = [] {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512bw")) return 64;
    return __builtin_cpu_supports("avx2") ? 32 : 16;
  }();
  return width;
}
#endif

// The first CR of [text, text + size), or null; `feed_before` tells whether an LF comes before
// it (or anywhere, when there is none). One pass finds both, 16 bytes at a time.
inline const char* find_carriage_return_16(const char* text, std::size_t size, bool& feed_before) {
  std::size_t i = 0;
  unsigned feeds = 0;
#if defined(__SSE2__)
  const __m128i carriage_returns = _mm_set1_epi8('\r');
  const __m128i line_feeds = _mm_set1_epi8('\n');
  for (; i + 16 <= size; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    const auto returns =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, carriage_returns)));
    const auto lfs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, line_feeds)));
    if (returns != 0) {
      const unsigned before = (returns & (0u - returns)) - 1;  // the bits below the first CR
      feed_before = (feeds | (lfs & before)) != 0;
      return text + i + static_cast<std::size_t>(__builtin_ctz(returns));
    }
    feeds |= lfs;
  }
#endif
  return find_carriage_return_from(text, i, size, feeds != 0, feed_before);
}

// The same, as wide a step at a time as the processor takes.
inline const char* find_carriage_return(const char* text, std::size_t size, bool& feed_before) {
#if defined(VELRA_WIDE_CR_SEARCH)
  const int width = processor_search_width();
  if (width == 64) return find_carriage_return_avx512(text, size, feed_before);
  if (width == 32) return find_carriage_return_avx2(text, size, feed_before);
#endif
  return find_carriage_return_16(text, size, feed_before);
}

class DosTextFile {
 public:
  static constexpr std::size_t line_capacity = 255;
  static constexpr std::size_t buffer_size = 256 * 1024;

  DosTextFile() = default;
  DosTextFile(const DosTextFile&) = delete;
  DosTextFile& operator=(const DosTextFile&) = delete;
  ~DosTextFile() { close(); }

  // Called at every file call (the open and each buffer fill), as DOS checked for Ctrl-Break
  // at each one, so that a scan of any size still hears the keyboard. It may end the program.
  using CallCheck = void (*)(void* context);
  void set_call_check(CallCheck check, void* context) {
    check_ = check;
    check_context_ = context;
  }

  // 0 when open, else the DOS error number (2, 3, 4, 5, 100). Anything but a plain file is
  // access denied: a directory, and a FIFO, socket or device too, as a FIFO waits for a writer
  // that may never come and a device such as /dev/zero never ends. The kind is checked on the
  // file opened, which is opened without waiting, so nothing put in place of a pack file can
  // block. Nothing is read yet: the first line or end test fills the buffer.
  [[nodiscard]] int open(const char* path);
  void close();
  bool is_open() const { return fd_ >= 0; }
  // For velra-pack's check, which knows where an article's begin marker lies: the next open
  // starts reading there, as if the lines before it had been read. Once; velra never sets it.
  void start_next_open_at(std::uint64_t offset) { next_open_at_ = offset; }

  // Reads the next line, cut to 255 characters; the view stays valid until the next call.
  // Past the end of the data it gives empty lines. Returns 0 or the DOS error number.
  [[nodiscard]] int read_line(std::string_view& line) {
    // Inline for the article scan, which reads every line of the pack: a line whose end and
    // the byte after it are both in the buffer needs no more than a memchr.
    if (position_ < filled_) {
      const char* start = buffer_.data() + position_;
      const void* found = track_feeds_
                              ? find_carriage_return(start, filled_ - position_, line_feed_seen_)
                              : std::memchr(start, '\r', filled_ - position_);
      if (found != nullptr) {
        const auto length = static_cast<std::size_t>(static_cast<const char*>(found) - start);
        if (position_ + length + 1 < filled_) {
          line = std::string_view(start, length < line_capacity ? length : line_capacity);
          position_ += length + 1;
          if (buffer_[position_] == '\n') ++position_;
          return 0;
        }
      }
    }
    return read_line_across_fills(line);
  }

  // Bytes of the file consumed so far: where the next line starts, or after the last one where
  // the data ended (the byte 26, or the file's size).
  std::uint64_t offset() const { return buffer_start_ + position_; }

  // Whether the data ended at a byte 26 rather than at the end of the file.
  bool met_end_of_data_byte() const { return end_byte_met_; }

  // For a reader that must know which lines hold a line feed (velra-pack's check): while on,
  // the search for each line's CR notes an LF met on the way, the ones a line keeps as text,
  // in the same pass over the bytes. Off for velra itself, which reads with memchr alone.
  void track_lone_feeds(bool on) { track_feeds_ = on; }
  // After a read_line while tracking: false only when the line surely holds no LF.
  bool line_had_lone_feed() const { return line_feed_seen_; }

  // True when no data is left or the next byte is 26. Returns 0 or the DOS error number.
  [[nodiscard]] int at_end(bool& end) {
    if (position_ < filled_) {
      end = false;
      return 0;
    }
    return at_end_after_fill(end);
  }

 private:
  [[nodiscard]] int refill();
  [[nodiscard]] int read_line_across_fills(std::string_view& line);
  [[nodiscard]] int at_end_after_fill(bool& end);

  void check_call() {
    if (check_ != nullptr) check_(check_context_);
  }

  int fd_ = -1;
  CallCheck check_ = nullptr;
  void* check_context_ = nullptr;
  bool data_ended_ = false;         // byte 26 met or the file ran out: nothing more is read
  bool end_byte_met_ = false;       // the data ended at a byte 26
  std::uint64_t buffer_start_ = 0;  // the file offset of buffer_[0]
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
  std::size_t scratch_length_ = 0;
  bool track_feeds_ = false;
  std::uint64_t next_open_at_ = 0;
  bool line_feed_seen_ = true;

  // Left unset: only bytes a read has filled are looked at, and untouched pages cost nothing.
  std::array<char, buffer_size> buffer_;
  std::array<char, line_capacity> scratch_;
};

}  // namespace velra
