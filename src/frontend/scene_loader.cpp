#include "frontend/scene_loader.h"

#include "frontend/number_text.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace ramblast {

void SceneLoader::Start() {
  if (executeInStart) LoadScene();
}

void SceneLoader::LoadScene() { StartRoutine(Loading()); }

void SceneLoader::LoadScene(const std::string& sceneName) {
  sceneName_s = sceneName;
  LoadScene();
}

rb::Routine SceneLoader::Loading() {
  co_await rb::NextFrame();
  std::shared_ptr<rb::SceneLoad> load = world().LoadSceneAsync(sceneName_s);
  load->allowSceneActivation = false;
  while (!load->isDone()) {
    // A scene that cannot be loaded ends the routine (the engine has logged why); the screen stays.
    if (load->failed()) co_return;
    const float progress = load->progress();
    if (loadingValue_T) loadingValue_T->SetText("LOADING... " + FloatText(progress * 100.0f) + "%");
    if (loadingBar_I) loadingBar_I->SetFillAmount(progress);
    if (progress >= kActivationProgress) {
      if (loadingValue_T) loadingValue_T->SetText("");
      load->allowSceneActivation = true;
    }
    co_await rb::NextFrame();
  }
}

}  // namespace ramblast

using ramblast::SceneLoader;
REGISTER_BEHAVIOUR(SceneLoader,
    Field("sceneName_s", &SceneLoader::sceneName_s),
    Field("loadingBar_I", &SceneLoader::loadingBar_I),
    Field("loadingValue_T", &SceneLoader::loadingValue_T),
    Field("executeInStart", &SceneLoader::executeInStart),
    // The form with a scene name first: a call without an argument falls through to the other one.
    Op("LoadScene", static_cast<void (SceneLoader::*)(const std::string&)>(&SceneLoader::LoadScene)),
    Op("LoadScene", static_cast<void (SceneLoader::*)()>(&SceneLoader::LoadScene)))
