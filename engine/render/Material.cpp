/*
 * Resolves a material's values in two layers, its own property block and then its shader's
 * defaults, ending in zero or null. Reads dereference the shader unchecked, so the constructor
 * needs one and SetShader ignores null.
 */
#include "engine/render/Material.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace tr {

// renderQueue is declared before shader_, so it is initialised first and reads the shader before
// the move empties the parameter; swapping the members would dereference null.
Material::Material(ShaderPtr shader) : renderQueue(shader->renderQueue), shader_(std::move(shader)) {}

MaterialPtr Material::Create(std::string_view shaderName) {
  ShaderPtr shader = Shader::Find(shaderName);
  if (!shader) {
    Log::Line("Material: shader \"{}\" is unknown; using \"Lit\"", shaderName);
    shader = Shader::Find("Lit");
  }
  return std::make_shared<Material>(std::move(shader));
}

MaterialPtr Material::Create(std::string_view shaderName, const glm::vec4& c) {
  MaterialPtr m = Create(shaderName);
  m->SetColor(c);
  return m;
}

void Material::SetShader(ShaderPtr shader) {
  if (!shader) return;
  shader_ = std::move(shader);
  // A queue set by hand is replaced here, while properties and keywords carry over to the new
  // shader.
  renderQueue = shader_->renderQueue;
}

float Material::GetFloat(std::string_view n) const noexcept {
  // Both types are tried in one layer before the next, so the material's own int beats a float
  // default of the shader.
  for (const PropertyBlock* b : {&props_, &shader_->defaults}) {
    if (const float* f = b->FindFloat(n)) return *f;
    if (const int* i = b->FindInt(n)) return static_cast<float>(*i);
  }
  return 0.0f;
}

int Material::GetInt(std::string_view n) const noexcept {
  for (const PropertyBlock* b : {&props_, &shader_->defaults}) {
    if (const int* i = b->FindInt(n)) return *i;
    // Rounds to nearest, halves away from zero: 1.5 reads as 2.
    if (const float* f = b->FindFloat(n)) return static_cast<int>(std::lround(*f));
  }
  return 0;
}

glm::vec4 Material::GetColor(std::string_view n) const noexcept {
  if (const glm::vec4* c = props_.FindColor(n)) return *c;
  if (const glm::vec4* c = shader_->defaults.FindColor(n)) return *c;
  return glm::vec4(0.0f);
}

const Texture* Material::GetTexture(std::string_view n) const noexcept {
  if (const auto* t = props_.FindTexture(n)) return t->get();
  if (const auto* t = shader_->defaults.FindTexture(n)) return t->get();
  return nullptr;
}

bool Material::HasProperty(std::string_view n) const noexcept { return props_.Has(n) || shader_->defaults.Has(n); }

void Material::EnableKeyword(std::string_view keyword) {
  if (!IsKeywordEnabled(keyword)) keywords_.emplace_back(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
  std::erase_if(keywords_, [&](const std::string& k) { return k == keyword; });
}

bool Material::IsKeywordEnabled(std::string_view keyword) const noexcept {
  return std::any_of(keywords_.begin(), keywords_.end(), [&](const std::string& k) { return k == keyword; });
}

}  // namespace tr
