// One libFuzzer binary per target; TR_FUZZ_TARGET names which.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/core/Log.h"
#include "fuzz/FuzzTargets.h"

namespace {
void (*g_run)(std::string_view) = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tr::Log::SetSink([](std::string_view) {});  // parse errors are the point, not news
  for (const fuzz::Target& t : fuzz::Targets())
    if (std::strcmp(t.name, TR_FUZZ_TARGET) == 0) g_run = t.run;
  if (g_run == nullptr) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  g_run(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
