#pragma once
// The loading screen: loads a scene in the background with its activation held, shows the progress in a
// fill bar and a text label, and lets the new scene replace the current one once the load has come to
// 0.9 (where a held load stops).
//
//   loader->sceneName_s = "GamePlay";
//   loader->LoadScene();      // or LoadScene("GamePlay")
//
// The routine: wait one frame, begin the load, then every frame until it is done write
// "LOADING... <progress × 100>%" and the bar's fill; from 0.9 on, clear the text and allow activation.
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/ui/graphic.h"

namespace ramblast {

class SceneLoader : public rb::Behaviour {
 public:
  static constexpr float kActivationProgress = 0.9f;

  std::string sceneName_s;              // the scene to load; callers may set it before starting
  rb::Ref<rb::ui::Image> loadingBar_I;  // the progress bar (fill amount 0..1)
  rb::Ref<rb::ui::Text> loadingValue_T; // the progress text
  bool executeInStart = false;          // start loading by itself before the first frame

  void Start() override;
  // Starts the loading routine for sceneName_s.
  void LoadScene();
  // Sets sceneName_s, then starts the loading routine.
  void LoadScene(const std::string& sceneName);

 private:
  rb::Routine Loading();
};

}  // namespace ramblast
