// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/dos_text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/run_time_error.h"

namespace velra {

namespace {
constexpr char carriage_return = 13;
constexpr char line_feed = 10;
constexpr char end_of_data = 26;
}  // namespace

int DosTextFile::open(const char* path) {
  const std::uint64_t start_at = next_open_at_;
  next_open_at_ = 0;
  close();
  check_call();
  // Without waiting: a FIFO would otherwise block here until a writer came.
  int fd = -1;
  do {
    fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return dos_error_from_errno(errno);
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    const int error = errno;
    ::close(fd);
    return dos_error_from_errno(error);
  }
  // Only a plain file is a pack file: DOS refused to open a directory, and a FIFO, socket or
  // device may wait or never end.
  if (!S_ISREG(status.st_mode)) {
    ::close(fd);
    return dos_error::access_denied;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  fd_ = fd;
  data_ended_ = false;
  end_byte_met_ = false;
  buffer_start_ = 0;
  position_ = filled_ = 0;
  // A start the caller knows: where it cannot be had, reading starts at the beginning.
  if (start_at > 0 &&
      ::lseek(fd, static_cast<off_t>(start_at), SEEK_SET) == static_cast<off_t>(start_at)) {
    buffer_start_ = start_at;
  } else if (start_at > 0) {
    ::lseek(fd, 0, SEEK_SET);
  }
  return 0;
}

void DosTextFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  data_ended_ = true;
  buffer_start_ = 0;
  position_ = filled_ = 0;
}

int DosTextFile::refill() {
  buffer_start_ += filled_;
  position_ = filled_ = 0;
  if (data_ended_ || fd_ < 0) return 0;
  check_call();
  // One read may give less than asked, so the buffer is filled until it is full or the file
  // ends, as a DOS block read would.
  std::size_t got = 0;
  while (got < buffer_.size()) {
    const ssize_t n = ::read(fd_, buffer_.data() + got, buffer_.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      data_ended_ = true;
      return dos_error_from_errno(errno);
    }
    if (n == 0) {
      data_ended_ = true;  // the file ran out: no further read is made
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  if (got == 0) return 0;
  const void* stop = std::memchr(buffer_.data(), end_of_data, got);
  if (stop != nullptr) {
    filled_ = static_cast<std::size_t>(static_cast<const char*>(stop) - buffer_.data());
    data_ended_ = true;
    end_byte_met_ = true;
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
  // Across fills the line's LFs are not looked for: the reader that tracks them looks itself.
  line_feed_seen_ = true;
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
