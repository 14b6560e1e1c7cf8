#include "engine/platform/Application.h"

#include <SDL.h>

#include <cctype>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace tr {
namespace {

Application::UrlOpener& Opener() {
  static Application::UrlOpener opener;
  return opener;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// The address as a log line may show it: control characters become '?'.
std::string Printable(std::string_view s) {
  std::string out(s.substr(0, 200));
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  if (s.size() > 200) out += "...";
  return out;
}

}  // namespace

void Application::Quit() {
  if (Engine::Exists())
    Engine::Get().RequestQuit();
  else
    Log::Write("Application::Quit: no engine is running");
}

bool Application::IsOpenableURL(std::string_view url) {
  constexpr std::size_t kMaxLength = 2048;
  std::size_t rest = 0;
  if (StartsWithNoCase(url, "https://"))
    rest = 8;
  else if (StartsWithNoCase(url, "http://"))
    rest = 7;
  else
    return false;
  if (url.size() <= rest || url.size() > kMaxLength) return false;
  for (char c : url) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
  }
  // A host must follow the scheme.
  return url[rest] != '/' && url[rest] != '?' && url[rest] != '#';
}

bool Application::OpenURL(std::string_view url) {
  if (!IsOpenableURL(url)) {
    Log::Line("OpenURL refused \"{}\": only http:// and https:// addresses are opened", Printable(url));
    return false;
  }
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
