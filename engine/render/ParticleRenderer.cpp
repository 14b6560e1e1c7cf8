/*
 * Keeps the list of live particle renderers; removal fills the gap with the last entry, whose
 * slot_ is then corrected through ParticleRendererSlot.
 */
#include "engine/render/ParticleRenderer.h"

#include "engine/render/Registry.h"

namespace tr {

struct ParticleRendererSlot {
  static std::size_t& Of(ParticleRenderer& r) { return r.slot_; }
};

namespace {
using Reg = detail::Registry<ParticleRenderer>;
}

ParticleRenderer::ParticleRenderer() { Reg::Add(this, slot_); }
ParticleRenderer::~ParticleRenderer() { Reg::Remove(slot_, ParticleRendererSlot::Of); }
const std::vector<ParticleRenderer*>& ParticleRenderer::All() { return Reg::items(); }

}  // namespace tr
