/*
 * Lists each SpriteRenderer in a registry on construction and takes it out through its stored slot
 * on destruction; All() returns that registry's list.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/render/Registry.h"

namespace tr {

struct SpriteRendererSlot {
  static std::size_t& Of(SpriteRenderer& r) { return r.slot_; }
};

namespace {
using Reg = detail::Registry<SpriteRenderer>;
}

SpriteRenderer::SpriteRenderer() : material_(Material::Create("Sprite")) { Reg::Add(this, slot_); }
SpriteRenderer::~SpriteRenderer() { Reg::Remove(slot_, SpriteRendererSlot::Of); }
const std::vector<SpriteRenderer*>& SpriteRenderer::All() { return Reg::items(); }

}  // namespace tr
