/*
 * Owns the square texture a preview is drawn into and advances its turn angle; the drawing itself
 * is done by the render system, which finds previews through the live list.
 */
#include "engine/render/ModelPreview.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/render/Registry.h"

namespace tr {

struct ModelPreviewSlot {
  static std::size_t& Of(ModelPreview& p) { return p.slot_; }
};

namespace {
using Reg = detail::Registry<ModelPreview>;
}

ModelPreview::ModelPreview(MeshPtr mesh_, MaterialPtr material_, int size)
    : mesh(std::move(mesh_)), material(std::move(material_)) {
  const int side = std::clamp(size, 16, 2048);
  texture_ = std::make_shared<Texture>(side, side);
  texture_->renderTarget = true;
  Reg::Add(this, slot_);
}

ModelPreview::~ModelPreview() { Reg::Remove(slot_, ModelPreviewSlot::Of); }

const std::vector<ModelPreview*>& ModelPreview::All() { return Reg::items(); }

void ModelPreview::Update() {
  yaw += degreesPerSecond * Time::deltaTime;
  // One subtraction is enough while a frame turns less than a full circle: 350 plus 40 gives 390,
  // stored as 30.
  if (yaw >= 360.0f) yaw -= 360.0f;
}

}  // namespace tr
