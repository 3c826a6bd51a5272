// The build and unpack commands alone, for the build, until the velra-pack program lands.
#include <iostream>
#include <string>
#include <vector>

#include "pack/source_commands.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return 2;
  const std::string command = args.front();
  args.erase(args.begin());
  if (command == "build") return velra::pack::run_build(args, std::cout, std::cerr);
  if (command == "unpack") return velra::pack::run_unpack(args, std::cout, std::cerr);
  return 2;
}
