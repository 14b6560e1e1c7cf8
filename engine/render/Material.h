#pragma once
// Material: a shader plus named property values and keywords, and the
// render queue it draws in. Renderers share materials; MeshRenderer's
// material() makes a private copy on first access.
//
// Lookups fall back to the shader's defaults, then to zero (white for
// textures in the shader). An int read finds a float of the same name and
// the other way round, so SetFloat("_ZWrite", 0) and SetInt("_ZWrite", 0)
// mean the same.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/render/PropertyBlock.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace tr {

class Material;
using MaterialPtr = std::shared_ptr<Material>;

class Material {
 public:
  // The shader must not be null; renderQueue starts at the shader's.
  explicit Material(ShaderPtr shader);
  // A material of a built-in or registered shader ("Lit" when unknown,
  // with a log line).
  [[nodiscard]] static MaterialPtr Create(std::string_view shaderName = "Lit");
  [[nodiscard]] static MaterialPtr Create(std::string_view shaderName, const glm::vec4& color);

  [[nodiscard]] const ShaderPtr& shader() const noexcept { return shader_; }
  void SetShader(ShaderPtr shader);

  void SetFloat(std::string_view name, float value) { props_.SetFloat(name, value); }
  void SetInt(std::string_view name, int value) { props_.SetInt(name, value); }
  void SetColor(std::string_view name, const glm::vec4& value) { props_.SetColor(name, value); }
  void SetTexture(std::string_view name, std::shared_ptr<const Texture> texture) {
    props_.SetTexture(name, std::move(texture));
  }
  [[nodiscard]] float GetFloat(std::string_view name) const noexcept;
  [[nodiscard]] int GetInt(std::string_view name) const noexcept;
  [[nodiscard]] glm::vec4 GetColor(std::string_view name) const noexcept;
  [[nodiscard]] const Texture* GetTexture(std::string_view name) const noexcept;
  // Set on the material itself or defaulted by its shader.
  [[nodiscard]] bool HasProperty(std::string_view name) const noexcept;

  // "_Color" and "_MainTex".
  [[nodiscard]] glm::vec4 color() const noexcept { return GetColor("_Color"); }
  void SetColor(const glm::vec4& c) { SetColor("_Color", c); }
  void SetMainTexture(std::shared_ptr<const Texture> t) { SetTexture("_MainTex", std::move(t)); }

  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  [[nodiscard]] bool IsKeywordEnabled(std::string_view keyword) const noexcept;
  [[nodiscard]] const std::vector<std::string>& keywords() const noexcept { return keywords_; }

  [[nodiscard]] bool transparent() const noexcept { return renderQueue >= RenderQueue::Transparent; }

  std::string name;
  int renderQueue;

 private:
  ShaderPtr shader_;
  PropertyBlock props_;
  std::vector<std::string> keywords_;
};

}  // namespace tr
