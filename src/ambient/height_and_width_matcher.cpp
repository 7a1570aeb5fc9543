#include "ambient/height_and_width_matcher.h"

#include <optional>

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_system.h"

namespace ramblast {

namespace {

// The height of an object's rectangle as the last layout placed it, or, before any layout, as its own
// rectangle says when that does not depend on its parent.
std::optional<float> HeightOf(rb::World& world, const rb::GameObject& object) {
  if (auto* ui = rb::ui::UiSystem::Of(world))
    if (const rb::ui::Placement* p = ui->PlacementOf(object)) return p->rect.size().y;
  if (auto* rt = object.GetComponent<rb::ui::RectTransform>(); rt && rt->anchorMin.y == rt->anchorMax.y)
    return rt->sizeDelta.y;
  return std::nullopt;
}

}  // namespace

void HeightAndWidthMatcher::Update() {
  if (isSetted) return;
  if (!_image) _image = GetComponent<rb::ui::Image>();
  if (!_image) return;
  rb::GameObject* image = _image->gameObject();
  rb::Transform* parent = image->transform().parent();
  if (!parent) return;
  std::optional<float> parentHeight = HeightOf(world(), *parent->gameObject());
  std::optional<float> ownHeight = HeightOf(world(), *image);
  if (!parentHeight) return;  // not laid out yet: try again next frame
  _image->preserveAspect = true;
  auto* rt = image->GetComponent<rb::ui::RectTransform>();
  if (!rt) {
    // An image without a rectangle of its own fills its parent: it becomes one of the parent's height.
    rt = image->AddComponent<rb::ui::RectTransform>();
    ownHeight = parentHeight;
  }
  rt->sizeDelta = {*parentHeight, ownHeight.value_or(rt->sizeDelta.y)};
  isSetted = true;
}

}  // namespace ramblast

using ramblast::HeightAndWidthMatcher;
REGISTER_BEHAVIOUR(HeightAndWidthMatcher, Field("_image", &HeightAndWidthMatcher::_image),
                   Field("isSetted", &HeightAndWidthMatcher::isSetted))
