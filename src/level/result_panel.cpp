#include "level/result_panel.h"

#include "platform/core/registry.h"

namespace ramblast {

void ResultPanel::OnEnable() {
  for (const ObjectRef& o : hideWhenShown) SetShown(o, false);
}

}  // namespace ramblast

using ramblast::ResultPanel;
REGISTER_BEHAVIOUR(ResultPanel, Field("hideWhenShown", &ResultPanel::hideWhenShown))
