// The pop-up template of the match tests, declared in MatchFixture.h. Kept
// apart from that header: the world text's header and the canvas text's
// cannot be included in one translation unit.
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/TextMesh.h"
#include "game/match/PopUpPointView.h"

namespace match_test {

tr::Template PopUpTemplate(const char* name) {
  return {name, [](tr::GameObject& root) {
            auto& text = root.AddComponent<tr::TextMesh>();
            root.AddComponent<PopUpPointView>().text = text;
          }};
}

}  // namespace match_test
