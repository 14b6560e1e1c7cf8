// Every saved fuzz input (fuzz/corpus/<target>/: the seeds and each input
// that once crashed a reader) runs through its target in the ordinary,
// sanitized build: a fault found once stays mended.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "fuzz/FuzzTargets.h"

namespace {

namespace fs = std::filesystem;

TEST(CorpusReplayTest, EverySavedInputRunsThroughItsTarget) {
  const tr::Log::Sink quiet = tr::Log::SetSink([](std::string_view) {});
  const fs::path corpus = fs::path(TR_SOURCE_DIR) / "fuzz" / "corpus";
  for (const fuzz::Target& target : fuzz::Targets()) {
    const fs::path dir = corpus / target.name;
    ASSERT_TRUE(fs::is_directory(dir)) << dir << " holds no corpus";
    int inputs = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      SCOPED_TRACE(entry.path().string());
      target.run(bytes);
      ++inputs;
    }
    EXPECT_GT(inputs, 0) << target.name;
  }
  tr::Log::SetSink(quiet);
}

}  // namespace
