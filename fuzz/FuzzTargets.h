#pragma once
// The readers of outside input, each as one entry that takes arbitrary
// bytes: the libFuzzer binaries call them, and the corpus replay test runs
// every saved input through them in the ordinary build. An entry returns
// normally for any input; a crash, a sanitizer report or a hang is a fault.
#include <string_view>
#include <vector>

namespace fuzz {

struct Target {
  const char* name;  // also the corpus folder: fuzz/corpus/<name>/
  void (*run)(std::string_view bytes);
};

const std::vector<Target>& Targets();

}  // namespace fuzz
