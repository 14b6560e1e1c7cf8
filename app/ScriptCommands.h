#pragma once
#include <functional>
#include <string>

#include <glm/vec2.hpp>

#include "app/ScriptRunner.h"

namespace app {

// What the commands need from the running game; empty hooks make the
// commands that use them fail with a clear error.
struct ScriptHooks {
  // Centre in screen pixels of the active button named `name`.
  std::function<bool(const std::string& name, glm::vec2& centre)> findButton;
  // Saves the finished frame as PNG; returns "" or an error.
  std::function<std::string(const std::string& file)> screenshot;
};

void DefineScriptCommands(ScriptRunner& runner, const ScriptHooks& hooks);

}  // namespace app
