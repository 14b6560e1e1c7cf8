// World-space texts of the store: the trolley pop-ups and the labels on
// signs and counters.
#include <string>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Screen.h"
#include "engine/render/TextMesh.h"
#include "game/match/PopUpPointView.h"
#include "game/scene/StoreParts.h"

namespace {

// Keeps a dark copy of a text one step behind it, for contrast on any
// background (world text has no outline of its own).
class TextShadow : public tr::Component {
 public:
  tr::Ref<tr::TextMesh> source;
  tr::Ref<tr::TextMesh> shadow;

 protected:
  // A run that draws nothing has no use for the copy.
  void Start() override {
    if (!tr::Screen::drawn) SetEnabled(false);
  }
  void LateUpdate() override {
    if (!source || !shadow) return;
    if (shadow->text != source->text) shadow->text = source->text;
  }
};

// Pooled pop-ups are switched on again and again; each showing plays its
// clip from the start (an animator otherwise goes on where it stopped).
class ReplayOnEnable : public tr::Component {
 public:
  tr::Ref<tr::Animator> animator;
  std::string state;

 protected:
  void OnEnable() override {
    if (animator) animator->Play(state, 0.0f);
  }
};

constexpr glm::vec3 kShadowOffset{0.0f, -0.035f, 0.05f};

// A text with its shadow child; the shadow's copy is kept by TextShadow.
tr::TextMesh& ShadowedText(tr::GameObject& obj, float size, glm::vec4 color, bool faceCamera) {
  auto& text = obj.AddComponent<tr::TextMesh>();
  text.characterSize = size;
  text.color = color;
  text.faceCamera = faceCamera;
  tr::GameObject& back = obj.scene().CreateGameObject("Shadow", &obj.transform());
  back.transform().SetLocalPosition(kShadowOffset * (size / 0.5f));
  auto& shadow = back.AddComponent<tr::TextMesh>();
  shadow.characterSize = size;
  shadow.color = glm::vec4(0.1f, 0.08f, 0.12f, 0.55f * color.a);
  shadow.faceCamera = faceCamera;
  auto& keep = obj.AddComponent<TextShadow>();
  keep.source = text;
  keep.shadow = shadow;
  return text;
}

// A pop-up that pops in, rises `rise` metres over `seconds` and fades out
// over its last third, then hands itself back to its pool.
tr::Template PopUp(const char* name, float size, glm::vec4 color, float rise, float seconds) {
  return {name, [=](tr::GameObject& root) {
            tr::TextMesh& text = ShadowedText(root, size, color, true);
            auto& view = root.AddComponent<PopUpPointView>();
            view.text = text;
            const float fadeFrom = seconds * 0.62f;
            auto clip = tr::AnimationClip::Builder("Rise")
                            .Curve("", tr::CurveProperty::PositionY, {{0, 0}, {seconds, rise}}, tr::Interpolation::Smooth)
                            .Curve("", tr::CurveProperty::ScaleX, {{0, 0.4f}, {0.12f, 1.25f}, {0.24f, 1}},
                                   tr::Interpolation::Smooth)
                            .Curve("", tr::CurveProperty::ScaleY, {{0, 0.4f}, {0.12f, 1.25f}, {0.24f, 1}},
                                   tr::Interpolation::Smooth)
                            .Curve("", tr::CurveProperty::Alpha, {{0, 1}, {fadeFrom, 1}, {seconds, 0}})
                            .Curve("Shadow", tr::CurveProperty::Alpha, {{0, 0.55f}, {fadeFrom, 0.55f}, {seconds, 0}})
                            .Event(seconds, "Deactivate")
                            .Build();
            auto controller = tr::AnimatorController::Builder().State("Rise", clip).Build();
            auto& animator = root.AddComponent<tr::Animator>(controller);
            auto& replay = root.AddComponent<ReplayOnEnable>();
            replay.animator = animator;
            replay.state = "Rise";
            view.animator = animator;
            view.showState = "Rise";
            view.refreshAt = 0.24f / seconds;  // the pop-in is over
          }};
}

}  // namespace

tr::Template MakePricePopUpTemplate() {
  return PopUp("PricePopUp", 0.62f, glm::vec4(0.45f, 1.0f, 0.35f, 1.0f), 1.4f, 0.9f);
}

tr::Template MakeCheckoutPopUpTemplate() {
  return PopUp("CheckoutPopUp", 0.46f, glm::vec4(1.0f, 0.86f, 0.2f, 1.0f), 2.0f, 1.2f);
}

tr::GameObject& AddWorldLabel(tr::GameObject& parent, const std::string& text, glm::vec3 localPosition, float size,
                              glm::vec4 color, float maxWidth) {
  tr::GameObject& obj = parent.scene().CreateGameObject("Label", &parent.transform());
  obj.transform().SetLocalPosition(localPosition);
  tr::TextMesh& label = ShadowedText(obj, size, color, false);
  label.text = text;
  label.maxWidth = maxWidth;
  label.minCharacterSize = size * 0.5f;
  // The copy is written now too, so a label is complete from its first frame.
  if (auto* shadow = obj.transform().Find("Shadow")) {
    auto* copy = shadow->gameObject().GetComponent<tr::TextMesh>();
    copy->text = text;
    copy->maxWidth = maxWidth;
    copy->minCharacterSize = label.minCharacterSize;
  }
  return obj;
}
