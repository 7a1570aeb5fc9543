/*
 * Hides the listed objects and enables the showcase camera while the panel is enabled.
 */
#include "level/result_panel.h"

#include "platform/core/registry.h"

namespace ramblast {

void ResultPanel::OnEnable() {
  for (const ObjectRef& o : hideWhenShown) SetShown(o, false);
  if (showcaseCamera) showcaseCamera->SetEnabled(true);
}

// Only the camera is switched back; the objects in hideWhenShown are not shown again here.
void ResultPanel::OnDisable() {
  if (showcaseCamera) showcaseCamera->SetEnabled(false);
}

}  // namespace ramblast

using ramblast::ResultPanel;
REGISTER_BEHAVIOUR(ResultPanel, Field("hideWhenShown", &ResultPanel::hideWhenShown),
                   Field("showcaseCamera", &ResultPanel::showcaseCamera))
