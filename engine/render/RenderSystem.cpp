/*
 * Turns the live renderer components into one frame of device calls. Render clears the reusable
 * Frame, takes camera and light, and gathers visible items into opaque, transparent and shadow
 * lists. The Build methods then sort and flatten these into an instance array, a vertex array and
 * a list of DrawCmds that index into them. Commands are issued in list order, so opaque groups
 * must be built first, then shadows, then transparents. Previews are drawn into their own textures
 * before the frame begins, and the canvas goes on top at the end.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include <stb_image_write.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/CanvasDrawList.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelPreview.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RoundOutline.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"

namespace tr {
namespace {

// The shaders light with a gamma of 2 (see Shader.cpp).
glm::vec3 ToLinear(const glm::vec3& c) { return c * c; }

// The pointers are borrowed from live components, so an item is good just for the Render call that
// gathered it. The shader is held purely as a sort key.
struct OpaqueItem {
  int queue;
  const Shader* shader;
  const Material* material;
  const Mesh* mesh;
  const glm::mat4* model;
  float depth;  // of the bounds' centre
  float reach;  // depth of the centre plus the bounds' radius
  std::uint64_t chunks;  // of a chunked mesh, those in view
};

// A run of opaque items sharing material and mesh.
struct OpaqueGroup {
  int queue;
  float reach;  // smallest of its items
  std::uint32_t begin, end;
};

// Instanced items are drawn with DrawMesh from per-instance matrices, World items with
// DrawWorldVertices from vertices already placed in the world.
enum class ItemKind : std::uint8_t { Instanced, World };

struct TransparentItem {
  int queue;
  float depth;
  ItemKind kind;
  const Material* material;
  const Mesh* mesh;
  std::uint32_t first;  // Instanced: range in the scratch instances; World: range in the gathered glyphs
  std::uint32_t count;
};

// One device call. The range indexes Frame::instances for Instanced and Frame::world for World,
// where mesh is null. Shadows and transparents keep the default chunks and draw the whole mesh.
struct DrawCmd {
  ItemKind kind;
  const Mesh* mesh;
  const Material* material;
  std::uint32_t first;
  std::uint32_t count;
  std::uint64_t chunks = kAllChunks;
};

// The part of a unit square mesh (Plane or Quad: uv 0..1 over its face) that
// a round shape drawn on it can cover, between `inner` and `outer` uv radii
// around its centre (see RoundOutline.h). Positions, normals and uvs follow
// the square's, so every pixel drawn shades as on the square and the ones
// left out were clear.
MeshPtr CutSquare(const Mesh& square, float inner, float outer, int segments, const char* name) {
  const auto& sv = square.vertices();
  const auto& si = square.indices();
  if (si.size() < 3) return nullptr;
  // position = origin + u * du + v * dv, from the first triangle.
  const Vertex& a = sv[si[0]];
  const Vertex& b = sv[si[1]];
  const Vertex& c = sv[si[2]];
  // Solves the triangle's two edges for the change of position per unit of u and of v. With uvs
  // (0,0), (1,0), (1,1): e1 = (1,0), e2 = (1,1), det = 1, so du = p1 and dv = p2 - p1.
  const glm::vec2 e1 = b.uv - a.uv, e2 = c.uv - a.uv;
  const float det = e1.x * e2.y - e1.y * e2.x;
  // Uvs on one line give no such mapping; null makes both callers fall back to the whole square.
  if (std::abs(det) < 1e-12f) return nullptr;
  const glm::vec3 p1 = b.position - a.position, p2 = c.position - a.position;
  const glm::vec3 du = (p1 * e2.y - p2 * e1.y) / det;
  const glm::vec3 dv = (p2 * e1.x - p1 * e2.x) / det;
  // Steps back from vertex a to the point where uv is (0,0), which need not be a vertex.
  const glm::vec3 origin = a.position - du * a.uv.x - dv * a.uv.y;
  // The pieces wind counter-clockwise in uv; keep the square's winding.
  const bool flip = det < 0.0f;
  std::vector<Vertex> verts;
  std::vector<std::uint32_t> idx;
  round_outline::ForEachPiece(inner, outer, segments, [&](const glm::vec2* poly, int count) {
    const auto base = static_cast<std::uint32_t>(verts.size());
    for (int i = 0; i < count; ++i) verts.push_back({origin + du * poly[i].x + dv * poly[i].y, a.normal, poly[i]});
    // A fan around the piece's first point: four points give triangles 0,1,2 and 0,2,3, or 0,2,1
    // and 0,3,2 when flipped.
    for (int i = 1; i + 1 < count; ++i) {
      idx.push_back(base);
      idx.push_back(base + static_cast<std::uint32_t>(flip ? i + 1 : i));
      idx.push_back(base + static_cast<std::uint32_t>(flip ? i : i + 1));
    }
  });
  if (idx.empty()) return nullptr;
  return std::make_shared<Mesh>(std::move(verts), std::move(idx), name);
}

// Soft discs (blob shadows, particles) fade out at the inscribed circle of
// their square.
MeshPtr DiscOf(const MeshPtr& square, int segments, const char* name) {
  MeshPtr cut = CutSquare(*square, 0.0f, 0.5f, segments, name);
  return cut ? cut : square;
}

// A floor ring's band fades over a pixel at each edge: the cut keeps this
// much uv beyond both radii, a pixel and more for rings down to about
// twenty pixels across.
constexpr float kRingMargin = 0.04f;

// A null mesh records that the cut failed, so the same radii are not tried again.
struct RingCut {
  float inner, outer;
  MeshPtr mesh;
};

}  // namespace

// Clear empties the vectors but keeps their capacity, so a later frame of similar size reuses the
// memory. The materials, cut meshes and ringCuts survive from frame to frame.
struct RenderSystem::Frame {
  std::vector<OpaqueItem> opaque;
  std::vector<OpaqueGroup> groups;
  std::vector<TransparentItem> transparent;
  std::vector<InstanceData> scratch;  // transparent instances in gather order
  std::vector<InstanceData> shadows;  // drawn right after the opaque groups
  std::vector<InstanceData> instances;
  std::vector<WorldVertex> glyphs;  // world text in gather order
  std::vector<WorldVertex> world;   // the same in draw order
  std::vector<DrawCmd> cmds;
  MaterialPtr shadow = Material::Create("BlobShadow");
  MaterialPtr particlesAlpha = Material::Create("Particles");
  MaterialPtr particlesAdd = [] {
    MaterialPtr m = Material::Create("Particles");
    m->SetInt("_DstBlend", 1);
    return m;
  }();
  MaterialPtr text = Material::Create("Text");
  const Texture* textAtlas = nullptr;
  MeshPtr shadowMesh = DiscOf(Mesh::Plane(), 12, "ShadowDisc");
  MeshPtr particleMesh = DiscOf(Mesh::Quad(), 8, "ParticleDisc");
  const Shader* ringShader = Shader::Find("Ring").get();
  std::vector<RingCut> ringCuts;

  // The band of a Ring-shaded sprite, made once per pair of radii.
  const Mesh& RingMesh(const Material& mat, const Mesh& quad) {
    const float inner = mat.GetFloat("_InnerRadius"), outer = mat.GetFloat("_OuterRadius");
    // Radii are compared exactly, so a ring with an animated radius adds an entry per new value
    // until eight are held; further new pairs get the square.
    for (const RingCut& r : ringCuts)
      if (r.inner == inner && r.outer == outer) return r.mesh ? *r.mesh : quad;
    // Radii that keep changing are drawn on the square.
    if (ringCuts.size() >= 8) return quad;
    // Radii 0.3 and 0.45 keep the band from 0.26 to 0.49. An inner radius of 0.08 would leave a
    // hole of just 0.04, below the 0.05 limit, so that ring becomes a full disc.
    MeshPtr cut = inner - kRingMargin > 0.05f
                      ? CutSquare(quad, inner - kRingMargin, outer + kRingMargin, 24, "RingBand")
                      : CutSquare(quad, 0.0f, outer + kRingMargin, 24, "RingDisc");
    // Growing the vector moves its entries but not the meshes they own, so mesh pointers already
    // stored in this frame's items stay valid.
    ringCuts.push_back({inner, outer, cut});
    return cut ? *cut : quad;
  }

  // View of the frame being gathered.
  Frustum frustum;
  // Render sets these four before gathering starts: culling, depth sorting and camera-facing
  // matrices all read them.
  glm::vec3 camPos{0.0f};
  glm::vec3 camForward{0.0f, 0.0f, 1.0f};
  glm::mat4 camRotation{1.0f};

  // Distance along the view direction, not from the eye, and negative behind the camera. From
  // (0,0,-5) looking along +z, the point (3,0,2) has depth 7.
  [[nodiscard]] float Depth(const glm::vec3& p) const { return glm::dot(p - camPos, camForward); }

  void Clear() {
    opaque.clear();
    groups.clear();
    transparent.clear();
    scratch.clear();
    shadows.clear();
    instances.clear();
    glyphs.clear();
    world.clear();
    cmds.clear();
  }

  // The matrix of a camera-facing or object-aligned flat renderer.
  [[nodiscard]] glm::mat4 FlatMatrix(const Transform& t, bool faceCamera) const {
    if (!faceCamera) return t.localToWorldMatrix();
    // Puts the camera's rotation in place of the object's own but keeps its world position and
    // scale, so the face stays parallel to the view plane.
    return glm::translate(glm::mat4(1.0f), t.position()) * camRotation * glm::scale(glm::mat4(1.0f), t.lossyScale());
  }

  void GatherMeshes(RenderStats& stats) {
    const float floorY = RenderSettings::blobShadowFloorY;
    for (MeshRenderer* r : MeshRenderer::All()) {
      if (!r->isActiveAndEnabled()) continue;
      const Mesh* mesh = r->mesh().get();
      const Material* mat = r->sharedMaterial().get();
      if (mesh == nullptr || mat == nullptr) continue;
      ++stats.renderers;
      const glm::mat4& m = r->transform().localToWorldMatrix();
      const Bounds b = mesh->bounds().Transformed(m);
      // Comes before the cull test because a shadow can be in view while its object is not, as
      // when the object floats above the top of the screen. AddShadow does its own test.
      if (r->castBlobShadow) AddShadow(b, mat, floorY, stats);
      if (!frustum.Intersects(b)) {
        ++stats.culled;
        continue;
      }
      // Opaque items may be reordered freely to save state changes; blended ones have to keep a
      // far-to-near order, so they go to a separate list.
      if (mat->renderQueue < RenderQueue::Transparent) {
        const std::uint64_t chunks = ChunksInView(*mesh, m);
        // The box around the whole mesh can touch the view while none of its chunks do.
        if (chunks == 0) {
          ++stats.culled;
          continue;
        }
        const float depth = Depth(b.center);
        // The item keeps the address of the transform's matrix, so transforms must not change
        // before BuildOpaque reads it. The length of the extents is the box's half-diagonal:
        // extents (1,2,2) at depth 10 give a reach of 13.
        opaque.push_back(
            {mat->renderQueue, mat->shader().get(), mat, mesh, &m, depth, depth + glm::length(b.extents), chunks});
      } else {
        // The scratch size is read before the push below, so it is the index of the instance about
        // to be added.
        transparent.push_back({mat->renderQueue, Depth(b.center), ItemKind::Instanced, mat, mesh,
                               static_cast<std::uint32_t>(scratch.size()), 1});
        scratch.push_back({m, glm::vec4(1.0f)});
      }
    }
  }

  // The chunks of a chunked mesh that reach into the view (kAllChunks when
  // all do, or the mesh has none).
  [[nodiscard]] std::uint64_t ChunksInView(const Mesh& mesh, const glm::mat4& m) const {
    const std::vector<MeshChunk>& list = mesh.chunks();
    if (list.empty()) return kAllChunks;
    std::uint64_t in = 0;
    for (std::size_t i = 0; i < list.size(); ++i)
      if (frustum.Intersects(list[i].bounds.Transformed(m))) in |= std::uint64_t{1} << i;
    // Shifting a 64-bit value by 64 is undefined, hence the separate case. Three chunks give (1 <<
    // 3) - 1 = 7; with all three bits set the result is kAllChunks, the mark for the whole mesh.
    const std::uint64_t all = list.size() >= 64 ? kAllChunks : (std::uint64_t{1} << list.size()) - 1;
    return in == all ? kAllChunks : in;
  }

  void AddShadow(const Bounds& b, const Material* mat, float floorY, RenderStats& stats) {
    // The wider horizontal half-extent decides the size: extents of 0.5 in x and 0.3 in z give a
    // radius of 0.88.
    const float radius = std::max(b.extents.x, b.extents.z) * 1.6f + 0.08f;
    const float height = std::max(0.0f, b.min().y - floorY);
    // Fades linearly with the gap under the object, reaching zero at four radii plus 0.5. A radius
    // of 0.88 makes that 4.02 units, so a height of 2.01 gives 0.5. An object sunk into the floor
    // counts as height 0.
    float alpha = std::clamp(1.0f - height / (radius * 4.0f + 0.5f), 0.0f, 1.0f);
    // A half-transparent object casts half the shadow; a material without "_Color" leaves the fade
    // as it is.
    if (mat->HasProperty("_Color")) alpha *= std::clamp(mat->color().a, 0.0f, 1.0f);
    if (alpha <= 0.01f) return;
    // Lifted slightly, because a disc at exactly the floor's depth would flicker against it.
    const glm::vec3 c(b.center.x, floorY + 0.004f, b.center.z);
    if (!frustum.Intersects({c, glm::vec3(radius, 0.01f, radius)})) return;
    glm::mat4 model = glm::translate(glm::mat4(1.0f), c);
    // The disc is cut from a unit square and has radius 0.5, so scaling by the diameter gives the
    // wanted radius.
    model = glm::scale(model, glm::vec3(radius * 2.0f, 1.0f, radius * 2.0f));
    shadows.push_back({model, glm::vec4(1.0f, 1.0f, 1.0f, alpha)});
    ++stats.blobShadows;
  }

  void GatherSprites() {
    const Mesh& quad = *Mesh::Quad();
    for (SpriteRenderer* s : SpriteRenderer::All()) {
      if (!s->isActiveAndEnabled() || s->color.a <= 0.0f) continue;
      // A pivot of (0.5, 0) gives (0, -0.5), and the negated shift below raises the quad by half
      // its height so that its bottom edge sits on the object. The x sign is reversed because the
      // reader's right is the object's -x, as for text.
      const glm::vec3 pivot(0.5f - s->pivot.x, s->pivot.y - 0.5f, 0.0f);
      // Applied right to left: the pivot shift happens on the unit quad before scaling, which
      // makes the pivot a fraction of the sprite's size.
      const glm::mat4 model = FlatMatrix(s->transform(), s->faceCamera) *
                              glm::scale(glm::mat4(1.0f), glm::vec3(s->size, 1.0f)) *
                              glm::translate(glm::mat4(1.0f), -pivot);
      const Bounds b = quad.bounds().Transformed(model);
      if (!frustum.Intersects(b)) continue;
      Material& mat = s->material();
      // Set in every frame the sprite is in view, so a changed sprite field shows without any
      // setter being called.
      mat.SetTexture("_MainTex", s->sprite);
      const Mesh& mesh = mat.shader().get() == ringShader ? RingMesh(mat, quad) : quad;
      transparent.push_back({mat.renderQueue, Depth(b.center), ItemKind::Instanced, &mat, &mesh,
                             static_cast<std::uint32_t>(scratch.size()), 1});
      scratch.push_back({model, s->color});
    }
  }

  void GatherTexts() {
    for (TextMesh* t : TextMesh::All()) {
      if (!t->isActiveAndEnabled() || t->text.empty() || t->color.a <= 0.0f) continue;
      const TextLayout& layout = t->layout();
      if (layout.glyphs.empty()) continue;
      // Done once, for the first text with glyphs; Clear leaves textAtlas set, so later frames
      // skip it.
      if (textAtlas == nullptr) {
        textAtlas = &Font::Default().atlas();
        // Not owned: the default font lives for the whole run.
        text->SetTexture("_MainTex", std::shared_ptr<const Texture>(std::shared_ptr<const Texture>(), textAtlas));
      }
      const glm::mat4 m = FlatMatrix(t->transform(), t->faceCamera);
      const float scale = t->shownCharacterSize() / TextMesh::kRasterSize;
      const glm::vec2 anchor = t->anchorOffset();
      // Layout x runs to the reader's right, which is the object's -x.
      auto local = [&](float x, float y) { return glm::vec3(-(x - anchor.x) * scale, -(y - anchor.y) * scale, 0.0f); };
      // The negations in local() turn the layout's top-left into the larger corner, so min and max
      // are needed to put the corners in order.
      const Bounds lb = Bounds::FromMinMax(glm::min(local(0, 0), local(layout.width, layout.height)),
                                           glm::max(local(0, 0), local(layout.width, layout.height)));
      const Bounds b = lb.Transformed(m);
      if (!frustum.Intersects(b)) continue;
      const auto first = static_cast<std::uint32_t>(glyphs.size());
      // A layout point (x, y) lands at origin + x * across + y * down: the
      // matrix is applied once per text, not per glyph corner.
      const glm::vec3 across = glm::vec3(m[0]) * -scale, down = glm::vec3(m[1]) * -scale;
      // Chosen so that the anchor lands on the object's position: at (anchor.x, anchor.y) the
      // offsets cancel and m[3] remains.
      const glm::vec3 origin = glm::vec3(m[3]) - across * anchor.x - down * anchor.y;
      for (const GlyphQuad& g : layout.glyphs) {
        const glm::vec3 x0 = origin + across * g.x0, x1 = origin + across * g.x1;
        const glm::vec3 p00 = x0 + down * g.y0, p10 = x1 + down * g.y0;
        const glm::vec3 p11 = x1 + down * g.y1, p01 = x0 + down * g.y1;
        const WorldVertex a{p00, {g.u0, g.v0}, t->color}, bq{p10, {g.u1, g.v0}, t->color},
            c{p11, {g.u1, g.v1}, t->color}, d{p01, {g.u0, g.v1}, t->color};
        // Two triangles sharing the diagonal from a to c, without indices: ten glyphs take 60
        // vertices.
        glyphs.insert(glyphs.end(), {a, bq, c, a, c, d});
      }
      transparent.push_back({text->renderQueue, Depth(b.center), ItemKind::World, text.get(), nullptr, first,
                             static_cast<std::uint32_t>(glyphs.size()) - first});
    }
  }

  void GatherParticles(RenderStats& stats) {
    const Mesh& quad = *particleMesh;
    for (ParticleRenderer* p : ParticleRenderer::All()) {
      if (!p->isActiveAndEnabled() || p->particles.empty()) continue;
      // The box starts inside out so that the first particle sets both corners. This relies on the
      // empty list having been skipped above.
      glm::vec3 mn(std::numeric_limits<float>::max()), mx(-std::numeric_limits<float>::max());
      for (const Particle& q : p->particles) {
        mn = glm::min(mn, q.position - glm::vec3(q.size * 0.5f));
        mx = glm::max(mx, q.position + glm::vec3(q.size * 0.5f));
      }
      const Bounds b = Bounds::FromMinMax(mn, mx);
      if (!frustum.Intersects(b)) continue;
      const auto first = static_cast<std::uint32_t>(scratch.size());
      for (const Particle& q : p->particles) {
        // Invisible particles still counted towards the box but get no instance, so the range can
        // be shorter than the list or even empty.
        if (q.color.a <= 0.0f || q.size <= 0.0f) continue;
        glm::mat4 model = glm::translate(glm::mat4(1.0f), q.position) * camRotation;
        model = glm::scale(model, glm::vec3(q.size, q.size, 1.0f));
        scratch.push_back({model, q.color});
      }
      const auto count = static_cast<std::uint32_t>(scratch.size()) - first;
      if (count == 0) continue;
      stats.particles += static_cast<int>(count);
      const Material* mat = p->additive ? particlesAdd.get() : particlesAlpha.get();
      // The whole list is one item sorted by the centre of its box, so its particles are drawn in
      // list order and not sorted among themselves.
      transparent.push_back({mat->renderQueue, Depth(b.center), ItemKind::Instanced, mat, &quad, first, count});
    }
  }

  void BuildOpaque(RenderStats& stats) {
    // Items that can share a draw have to become neighbours, which the keys down to chunks ensure.
    // std::less gives unrelated pointers a consistent order, which plain < does not promise.
    std::sort(opaque.begin(), opaque.end(), [](const OpaqueItem& a, const OpaqueItem& b) {
      if (a.queue != b.queue) return a.queue < b.queue;
      if (a.shader != b.shader) return std::less<>()(a.shader, b.shader);
      if (a.material != b.material) return std::less<>()(a.material, b.material);
      if (a.mesh != b.mesh) return std::less<>()(a.mesh, b.mesh);
      if (a.chunks != b.chunks) return a.chunks < b.chunks;
      // Near to far inside a group, so hidden pixels fail the depth test
      // before they are shaded.
      return a.depth < b.depth;
    });
    groups.clear();
    for (std::size_t i = 0; i < opaque.size();) {
      std::size_t j = i;
      float reach = opaque[i].reach;
      // Queue and shader need no test here because both come from the material. Chunks do, since
      // one command carries a single mask for all its instances.
      while (j < opaque.size() && opaque[j].material == opaque[i].material && opaque[j].mesh == opaque[i].mesh &&
             opaque[j].chunks == opaque[i].chunks)
        reach = std::min(reach, opaque[j++].reach);
      groups.push_back({opaque[i].queue, reach, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j)});
      i = j;
    }
    // Groups whose things all lie close come first and large far ones (the
    // floor) last, so the depth test rejects hidden pixels before shading.
    std::sort(groups.begin(), groups.end(), [](const OpaqueGroup& a, const OpaqueGroup& b) {
      if (a.queue != b.queue) return a.queue < b.queue;
      // Reach and not depth: a floor centred at depth 2 with radius 20 has reach 22 and so comes
      // after a box at depth 9 with reach 10.
      return a.reach < b.reach;
    });
    for (const OpaqueGroup& g : groups) {
      // Copying the matrices group by group gives each group one unbroken range, which a single
      // instanced draw needs.
      const auto first = static_cast<std::uint32_t>(instances.size());
      for (std::uint32_t k = g.begin; k < g.end; ++k) instances.push_back({*opaque[k].model, glm::vec4(1.0f)});
      cmds.push_back({ItemKind::Instanced, opaque[g.begin].mesh, opaque[g.begin].material, first, g.end - g.begin,
                      opaque[g.begin].chunks});
      ++stats.opaqueBatches;
      stats.opaqueInstances += static_cast<int>(g.end - g.begin);
    }
  }

  void BuildShadows() {
    if (shadows.empty()) return;
    // The material's alpha carries the global strength and each instance's tint its own fade. The
    // two are multiplied, so strength 0.5 and fade 0.5 darken by 0.25.
    shadow->SetColor(glm::vec4(glm::vec3(shadow->color()), RenderSettings::blobShadowStrength));
    const auto first = static_cast<std::uint32_t>(instances.size());
    instances.insert(instances.end(), shadows.begin(), shadows.end());
    cmds.push_back({ItemKind::Instanced, shadowMesh.get(), shadow.get(), first,
                    static_cast<std::uint32_t>(shadows.size())});
  }

  void BuildTransparent(RenderStats& stats) {
    // Blending mixes with what is already drawn, so within a queue the farthest item has to come
    // first.
    std::sort(transparent.begin(), transparent.end(), [](const TransparentItem& a, const TransparentItem& b) {
      if (a.queue != b.queue) return a.queue < b.queue;
      return a.depth > b.depth;
    });
    for (const TransparentItem& t : transparent) {
      // Counts items before merging, so it can exceed the number of commands added here.
      ++stats.transparentDraws;
      if (t.kind == ItemKind::World) {
        // Texts are laid out in draw order, so neighbours share a draw.
        const auto first = static_cast<std::uint32_t>(world.size());
        world.insert(world.end(), glyphs.begin() + t.first, glyphs.begin() + t.first + t.count);
        // No range check is needed: world grows just in this branch, so a preceding World command
        // ends exactly where this text starts.
        if (!cmds.empty() && cmds.back().kind == ItemKind::World && cmds.back().material == t.material) {
          cmds.back().count += t.count;
          continue;
        }
        cmds.push_back({ItemKind::World, nullptr, t.material, first, t.count});
        continue;
      }
      const auto first = static_cast<std::uint32_t>(instances.size());
      instances.insert(instances.end(), scratch.begin() + t.first, scratch.begin() + t.first + t.count);
      // Neighbours in draw order with the same mesh and material share a draw.
      if (!cmds.empty()) {
        DrawCmd& last = cmds.back();
        // The last test makes sure the ranges touch. Two particle lists of 30 and 50 with the same
        // blending, next to each other in draw order, become one draw of 80.
        if (last.kind == ItemKind::Instanced && last.mesh == t.mesh && last.material == t.material &&
            last.first + last.count == first) {
          last.count += t.count;
          continue;
        }
      }
      cmds.push_back({ItemKind::Instanced, t.mesh, t.material, first, t.count});
    }
  }
};

// Making the Frame creates materials, looks up a shader and cuts meshes, so the shaders and
// built-in meshes must be usable by now.
RenderSystem::RenderSystem(RenderDevice& device) : device_(device), frame_(std::make_unique<Frame>()) {}
// Defined here because unique_ptr needs the complete Frame type to delete it.
RenderSystem::~RenderSystem() = default;

void RenderSystem::Render() {
  Frame& f = *frame_;
  stats_ = {};
  f.Clear();

  FrameParams params;
  // A window reported as 0 pixels wide or high still gives a usable frame size.
  params.width = std::max(1, Screen::width);
  params.height = std::max(1, Screen::height);
  params.clearColor = RenderSettings::fallbackClearColor;
  params.time = static_cast<float>(Time::time);
  params.ambient = RenderSettings::ambientLight;
  if (const Light* light = Light::Active()) {
    params.lightDirection = light->direction();
    // A negative intensity counts as zero, since it would otherwise take light away.
    params.lightColor = ToLinear(light->color) * std::max(0.0f, light->intensity);
  } else {
    params.lightDirection = glm::normalize(RenderSettings::defaultLightDirection);
    params.lightColor = ToLinear(RenderSettings::defaultLightColor) * RenderSettings::defaultLightIntensity;
  }

  Camera* cam = Camera::main().get();
  if (cam != nullptr) {
    const Transform& t = cam->transform();
    params.view = cam->viewMatrix();
    params.projection = cam->projectionMatrix();
    params.cameraPosition = t.position();
    params.clearColor = cam->backgroundColor;
    // Projection times view maps world space to clip space, so the frustum can test world-space
    // boxes directly.
    f.frustum = Frustum(params.projection * params.view);
    f.camPos = params.cameraPosition;
    f.camForward = t.forward();
    f.camRotation = glm::mat4_cast(t.rotation());

    f.GatherMeshes(stats_);
    f.GatherSprites();
    f.GatherTexts();
    f.GatherParticles(stats_);
    f.BuildOpaque(stats_);
    f.BuildShadows();
    f.BuildTransparent(stats_);
  }

  // A texture pass is allowed just between frames, and doing it first means the canvas shows this
  // frame's preview. It needs params complete, because each preview starts from a copy.
  RenderPreviews(params);
  device_.BeginFrame(params);
  // The device may go on reading both arrays until EndFrame, so they must not change before then.
  device_.SetInstances(f.instances);
  device_.SetWorldVertices(f.world);
  for (const DrawCmd& c : f.cmds) {
    if (c.kind == ItemKind::World)
      device_.DrawWorldVertices(*c.material, c.first, c.count);
    else
      device_.DrawMesh(*c.mesh, *c.material, c.first, c.count, c.chunks);
  }
  if (canvas_ != nullptr && !canvas_->batches.empty()) {
    device_.DrawCanvas(*canvas_);
    for (const CanvasBatch& b : canvas_->batches) stats_.canvasBatches += b.indexCount > 0 ? 1 : 0;
  }
  device_.EndFrame();
  stats_.drawCalls = device_.stats().drawCalls;
}

void RenderSystem::RenderPreviews(const FrameParams& frame) {
  for (ModelPreview* p : ModelPreview::All()) {
    if (!p->isActiveAndEnabled() || !p->mesh || !p->material) continue;
    // Light colour, ambient light and time stay as in the frame; camera and light direction are
    // replaced below.
    FrameParams params = frame;
    const float pitch = glm::radians(p->pitch);
    // Pitch lifts the eye in an arc on the +z side of the target: 30 degrees at distance 4 gives
    // an offset of about (0, 2, 3.46).
    const glm::vec3 eye = p->target + glm::vec3(0.0f, std::sin(pitch), std::cos(pitch)) * p->distance;
    params.view = glm::lookAt(eye, p->target, glm::vec3(0.0f, 1.0f, 0.0f));
    // The aspect is 1 because the texture is square. The far plane follows the distance, so moving
    // the camera back does not clip the mesh.
    params.projection = glm::perspective(glm::radians(p->fieldOfView), 1.0f, 0.05f, p->distance * 4.0f);
    params.cameraPosition = eye;
    // The preview stays lit from the front whatever the store's light does.
    params.lightDirection = glm::normalize(glm::vec3(-0.4f, -0.8f, -0.45f));
    // The mesh turns and not the camera, so the light stays fixed relative to the view.
    previewInstance_[0].model = glm::rotate(glm::mat4(1.0f), glm::radians(p->yaw), glm::vec3(0.0f, 1.0f, 0.0f));
    previewInstance_[0].tint = glm::vec4(1.0f);
    device_.BeginTexture(*p->texture(), params);
    // The single instance is refilled for each preview, which works because EndTexture finishes
    // its use before the next round.
    device_.SetInstances(previewInstance_);
    device_.DrawMesh(*p->mesh, *p->material, 0, 1, kAllChunks);
    device_.EndTexture();
    ++stats_.previews;
  }
}

bool RenderSystem::CaptureRGB(std::vector<std::uint8_t>& rgb, int& width, int& height) {
  return device_.ReadPixels(rgb, width, height);
}

// Works between the end of one frame and the start of the next. A device without pixels, such as
// the null device, ends in the log line and false.
bool RenderSystem::SavePng(const std::string& path) {
  std::vector<std::uint8_t> rgb;
  int w = 0, h = 0;
  if (!CaptureRGB(rgb, w, h)) {
    Log::Line("Screenshot \"{}\" not written: there is no rendered frame to capture", path);
    return false;
  }
  return WritePng(path, rgb, w, h);
}

bool RenderSystem::WritePng(const std::string& path, const std::vector<std::uint8_t>& rgb, int width, int height) {
  // stb_image_write is given no buffer length, so a short buffer has to be turned away here: 640 x
  // 480 needs 921600 bytes. The size_t casts keep the product from overflowing int.
  if (width <= 0 || height <= 0 ||
      rgb.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3u) {
    Log::Line("Screenshot \"{}\" not written: no image data", path);
    return false;
  }
  if (stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) == 0) {
    Log::Line("Screenshot \"{}\" could not be written", path);
    return false;
  }
  return true;
}

}  // namespace tr
