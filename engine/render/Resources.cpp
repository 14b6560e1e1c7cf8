/*
 * Keeps both kinds in one function-local map from path to variant, so they share one set of names;
 * each load finds the path, then checks which kind it holds.
 */
#include "engine/render/Resources.h"

#include <map>
#include <utility>
#include <variant>

namespace tr {

namespace {
using Entry = std::variant<Template, TexturePtr>;
std::map<std::string, Entry, std::less<>>& Table() {
  static std::map<std::string, Entry, std::less<>> table;
  return table;
}
}  // namespace

void Resources::AddTemplate(const std::string& path, Template t) { Table()[path] = std::move(t); }
void Resources::AddTexture(const std::string& path, TexturePtr texture) { Table()[path] = std::move(texture); }

// The pointer leads into the table: adding other paths leaves it valid, but Clear or a texture put
// on this path ends it.
const Template* Resources::LoadTemplate(const std::string& path) {
  const auto it = Table().find(path);
  return it == Table().end() ? nullptr : std::get_if<Template>(&it->second);
}

TexturePtr Resources::LoadTexture(const std::string& path) {
  const auto it = Table().find(path);
  if (it == Table().end()) return {};
  const TexturePtr* texture = std::get_if<TexturePtr>(&it->second);
  return texture != nullptr ? *texture : TexturePtr{};
}

void Resources::Clear() { Table().clear(); }

}  // namespace tr
