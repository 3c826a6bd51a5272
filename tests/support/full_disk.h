// SPDX-License-Identifier: GPL-2.0-or-later
// A small file system of its own (a tmpfs of a few KB, mounted where the test says), to fill
// as a full disk is filled. Mounting needs root; elsewhere `mounted()` is false and the test
// says why it skips.
#pragma once

#include <sys/mount.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace velra::testing {

class FullDisk {
 public:
  FullDisk(const std::filesystem::path& at, std::size_t size_kb) : at_(at) {
    std::filesystem::create_directories(at_);
    const std::string options = "size=" + std::to_string(size_kb) + "k";
    mounted_ = ::geteuid() == 0 && ::mount("tmpfs", at_.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~FullDisk() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  bool mounted() const { return mounted_; }

  // Takes the room that is left, in a file of its own, so that the next write finds none.
  void fill() const {
    std::FILE* filler = std::fopen((at_ / "filler").c_str(), "wb");
    if (filler == nullptr) return;
    const std::string block(4096, 'f');
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size()) {
    }
    // What is left in the stream's buffer fits in no block either.
    std::fclose(filler);
  }
  static constexpr const char* skip_reason = "mounting a small tmpfs needs root";

 private:
  std::filesystem::path at_;
  bool mounted_ = false;
};

}  // namespace velra::testing
