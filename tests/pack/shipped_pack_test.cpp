// SPDX-License-Identifier: GPL-2.0-or-later
// The shipped pack and the program agree about who made what.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "app/exit_sequence.h"

namespace velra {
namespace {

std::string shipped_data() {
  std::ifstream in(std::string(VELRA_PACK) + "/velra01.dat", std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return std::move(bytes).str();
}

TEST(ShippedPack, EveryoneTheExitCreditsNameIsInThePack) {
  const std::string data = shipped_data();
  ASSERT_FALSE(data.empty());
  int names = 0;
  const std::regex bracketed(R"(\|15\[\|03([^|]+)\|15\])");
  for (const std::string_view line : exit_credit_lines) {
    const std::string text(line);
    for (std::sregex_iterator it(text.begin(), text.end(), bracketed), end; it != end; ++it) {
      const std::string name = (*it)[1];
      SCOPED_TRACE(name);
      ++names;
      // A handle as a word of its own, as the welcome and the greetings write them.
      EXPECT_TRUE(std::regex_search(data, std::regex("[ |0-9]" + name + " ")));
    }
  }
  EXPECT_GE(names, 4);
  EXPECT_NE(data.find("Thornbrush"), std::string::npos);
}

}  // namespace
}  // namespace velra
