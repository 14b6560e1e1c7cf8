// trolley-rush: the game's entry point.
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "app/Icon.h"

// Parses the arguments and takes the first path that applies: a parse error, help, version, icon
// rendering, and only then the game. Bad arguments exit with 2 and a failed icon with 1; a played
// game exits with whatever Run() returns.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const app::ParseResult parsed = app::ParseCommandLine(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "trolley-rush: %s\n\n%s", parsed.error.c_str(), app::UsageText().c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(app::UsageText().c_str(), stdout);
    return 0;
  }
  if (parsed.options.version) {
    std::printf("%s\n", app::VersionText().c_str());
    return 0;
  }
  if (!parsed.options.renderIcons.empty()) {
    // The first icon that fails ends the run, so later ones are not tried.
    for (const auto& [size, file] : parsed.options.renderIcons) {
      std::string error;
      if (!app::RenderIcon(size, file, error)) {
        std::fprintf(stderr, "trolley-rush: %s\n", error.c_str());
        return 1;
      }
    }
    return 0;
  }
  app::GameApp game(parsed.options);
  return game.Run();
}
