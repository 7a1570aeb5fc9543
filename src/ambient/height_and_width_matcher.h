#pragma once
// Makes a picture square to its parent's height: once an image is found (`_image`, else the object's own),
// it keeps its aspect ratio and takes the size (height of its parent, its own height). Until an image
// turns up it looks again every frame and changes nothing.
#include "platform/core/behaviour.h"
#include "platform/ui/graphic.h"

namespace ramblast {

class HeightAndWidthMatcher : public rb::Behaviour {
 public:
  rb::Ref<rb::ui::Image> _image;
  bool isSetted = false;
  void Update() override;
};

}  // namespace ramblast
