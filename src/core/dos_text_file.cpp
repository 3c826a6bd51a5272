#include "core/dos_text_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/run_time_error.h"

namespace velra {

namespace {
constexpr char carriage_return = 13;
constexpr char line_feed = 10;
constexpr char end_of_data = 26;
}  // namespace

bool is_endless_or_blocking(const char* path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  // A name that cannot be looked up is left to the open, which reports why.
  if (error) return false;
  return !std::filesystem::is_regular_file(status) && !std::filesystem::is_directory(status);
}

int DosTextFile::open(const char* path) {
  close();
  errno = 0;
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return dos_error_from_errno(errno);
  // Our own buffer does the buffering; stdio's would only copy twice.
  std::setvbuf(file, nullptr, _IONBF, 0);
  file_ = file;
  data_ended_ = false;
  buffer_start_ = 0;
  position_ = filled_ = 0;
  // Reading at once tells a directory (EISDIR) from a file, which DOS refused on open.
  const int error = refill();
  if (error != 0) {
    close();
    return error;
  }
  return 0;
}

void DosTextFile::close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  data_ended_ = true;
  buffer_start_ = 0;
  position_ = filled_ = 0;
}

int DosTextFile::refill() {
  buffer_start_ += filled_;
  position_ = filled_ = 0;
  if (data_ended_ || file_ == nullptr) return 0;
  errno = 0;
  const std::size_t got = std::fread(buffer_.data(), 1, buffer_.size(), file_);
  if (got == 0) {
    data_ended_ = true;
    if (std::ferror(file_)) {
      return dos_error_from_errno(errno);
    }
    return 0;
  }
  const void* stop = std::memchr(buffer_.data(), end_of_data, got);
  if (stop != nullptr) {
    filled_ = static_cast<std::size_t>(static_cast<const char*>(stop) - buffer_.data());
    data_ended_ = true;
  } else {
    filled_ = got;
  }
  return 0;
}

int DosTextFile::at_end_after_fill(bool& end) {
  if (position_ == filled_) {
    const int error = refill();
    if (error != 0) return error;
  }
  end = position_ == filled_;
  return 0;
}

int DosTextFile::read_line_across_fills(std::string_view& line) {
  scratch_length_ = 0;
  bool copied = false;  // part of the line came from an earlier buffer fill
  for (;;) {
    if (position_ == filled_) {
      const int error = refill();
      if (error != 0) return error;
      if (position_ == filled_) break;  // end of data ends the last line
    }
    const char* start = buffer_.data() + position_;
    const std::size_t available = filled_ - position_;
    const void* found = std::memchr(start, carriage_return, available);
    const std::size_t length =
        found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - start)
                         : available;
    if (found != nullptr && !copied) {
      // The usual case: the whole line is in the buffer, so hand out a view of it.
      line = std::string_view(start, std::min(length, line_capacity));
      position_ += length + 1;
      if (position_ == filled_) {
        // The LF that may follow lies in the next fill; keep the line safe from the refill.
        std::copy_n(line.data(), line.size(), scratch_.data());
        scratch_length_ = line.size();
        const int error = refill();
        if (error != 0) return error;
        line = std::string_view(scratch_.data(), scratch_length_);
      }
      if (position_ < filled_ && buffer_[position_] == line_feed) ++position_;
      return 0;
    }
    const std::size_t room = line_capacity - scratch_length_;
    const std::size_t kept = std::min(length, room);
    std::copy_n(start, kept, scratch_.data() + scratch_length_);
    scratch_length_ += kept;
    copied = true;
    position_ += length;
    if (found != nullptr) {
      ++position_;
      if (position_ == filled_) {
        const int error = refill();
        if (error != 0) return error;
      }
      if (position_ < filled_ && buffer_[position_] == line_feed) ++position_;
      break;
    }
  }
  line = std::string_view(scratch_.data(), scratch_length_);
  return 0;
}

}  // namespace velra
