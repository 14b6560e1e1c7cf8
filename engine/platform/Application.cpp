/*
 * Passes process-level requests from the game to the engine, to SDL and to the frame clock. An
 * address is first parsed, and only one that parses without an error goes on to the installed
 * opener or, when there is none, to SDL.
 */
#include "engine/platform/Application.h"

#include <SDL.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TerminalText.h"
#include "engine/core/Time.h"
#include "engine/core/WebAddress.h"

namespace tr {
namespace {

// Built on first use, so it can be set during static initialisation too.
Application::UrlOpener& Opener() {
  static Application::UrlOpener opener;
  return opener;
}

}  // namespace

void Application::Quit() {
  if (Engine::Exists())
    Engine::Get().RequestQuit();
  else
    Log::Write("Application::Quit: no engine is running");
}

bool Application::IsOpenableURL(std::string_view url) {
  WebAddress parsed;
  return ParseWebAddress(url, parsed).empty();
}

bool Application::OpenURL(std::string_view url) {
  if (!IsOpenableURL(url)) {
    Log::Line("OpenURL refused \"{}\": only http:// and https:// addresses are opened", Printable(url));
    return false;
  }
  // SDL needs a terminated string, which a string_view does not promise.
  const std::string u(url);
  if (Opener()) return Opener()(u);
  if (SDL_OpenURL(u.c_str()) != 0) {
    Log::Line("OpenURL \"{}\" failed: {}", u, SDL_GetError());
    return false;
  }
  return true;
}

void Application::SetUrlOpener(UrlOpener opener) { Opener() = std::move(opener); }

int Application::targetFrameRate() { return Time::targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { Time::targetFrameRate = fps; }

}  // namespace tr
