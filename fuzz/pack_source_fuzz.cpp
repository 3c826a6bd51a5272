// SPDX-License-Identifier: GPL-2.0-or-later
// The pack source conversions on arbitrary bytes: unpacking must never fail on a pack, and a
// pack it takes must build back to the same bytes; UTF-8 to code page 437 must never fail on
// text, and every code page 437 text must come back from its UTF-8 form.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "pack/cp437_text.h"
#include "pack/pack_files.h"
#include "pack/pack_unpacker.h"

namespace {

void fail(const char* what) {
  std::fprintf(stderr, "mismatch: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  // The first byte splits the rest into the index and the data file.
  const std::size_t index_size = bytes.size() * data[0] / 256;
  const std::string_view index = bytes.substr(0, index_size);
  const std::string_view pack_data = bytes.substr(index_size);

  const auto unpacked = velra::pack::unpack_pack_files(index, pack_data);
  if (const auto* source = std::get_if<velra::pack::PackSource>(&unpacked)) {
    const velra::pack::PackFiles built = velra::pack::build_pack_files(*source);
    if (built.index != index || built.data != pack_data) fail("unpacked pack builds otherwise");
    for (const auto& article : source->articles) {
      if (article.name.empty() || article.name.find('/') != std::string::npos ||
          article.name.front() == '.') {
        fail("article file name reaches outside the folder");
      }
    }
  }

  std::string cp437;
  if (!velra::pack::utf8_to_cp437(bytes, cp437)) {
    if (cp437.size() > bytes.size()) fail("more codes than UTF-8 bytes");
  }
  std::string back;
  if (velra::pack::utf8_to_cp437(velra::pack::cp437_to_utf8(bytes), back) || back != bytes) {
    fail("code page 437 text does not come back from UTF-8");
  }
  return 0;
}
