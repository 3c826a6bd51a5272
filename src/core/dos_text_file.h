// Reads a pack file the way DOS text files are read: CR ends a line and eats one LF after it,
// a lone LF is text, byte 26 ends the data, lines are cut to 255 characters.
// Read-only and allocation-free: the buffer lives inside the object, which is reused.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>
#include <string_view>

namespace velra {

class DosTextFile {
 public:
  static constexpr std::size_t line_capacity = 255;
  static constexpr std::size_t buffer_size = 256 * 1024;

  DosTextFile() = default;
  DosTextFile(const DosTextFile&) = delete;
  DosTextFile& operator=(const DosTextFile&) = delete;
  ~DosTextFile() { close(); }

  // 0 when open, else the DOS error number (2, 3, 4, 5, 100). A directory is access denied.
  int open(const char* path);
  void close();
  bool is_open() const { return file_ != nullptr; }

  // Reads the next line, cut to 255 characters; the view stays valid until the next call.
  // Past the end of the data it gives empty lines. Returns 0 or the DOS error number.
  int read_line(std::string_view& line);

  // True when no data is left or the next byte is 26. Returns 0 or the DOS error number.
  int at_end(bool& end);

 private:
  int refill();

  std::FILE* file_ = nullptr;
  bool data_ended_ = false;  // byte 26 met or the file ran out: nothing more is read
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
  std::size_t scratch_length_ = 0;
  std::array<char, buffer_size> buffer_{};
  std::array<char, line_capacity> scratch_{};
};

}  // namespace velra
