#pragma once
// The engine's state for one run: scenes, clocks, the random generator, routines, deferred calls, systems.
// A test creates a World and destroys it; everything the game keeps class-wide reads through live
// references or is reset when a World is created (class_wide.h), so nothing of one world leaks into the next.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/cached_cast.h"
#include "platform/core/content_library.h"
#include "platform/core/game_object.h"
#include "platform/core/phase_lists.h"
#include "platform/core/random.h"
#include "platform/core/routine_scheduler.h"
#include "platform/core/deferred_calls.h"
#include "platform/core/scene.h"
#include "platform/core/system.h"
#include "platform/core/time.h"
#include "platform/core/time_scale_requests.h"

namespace rb {

// An asynchronous scene load. While activation is held the progress stops at 0.9.
class SceneLoad {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool failed() const { return failed_; }
  bool allowSceneActivation = true;
  const std::string& sceneName() const { return name_; }

 private:
  friend class World;
  std::string name_;
  float progress_ = 0;
  int stage_ = 0;
  bool done_ = false;
  bool failed_ = false;
  std::unique_ptr<Scene> prepared_;
  std::shared_ptr<const nlohmann::json> json_;  // the scene file, read in the first stage
};

class World {
 public:
  explicit World(const RunOptions& options = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world of this run (the last one created that still exists).
  static World* Current();

  const RunOptions& options() const { return options_; }
  Time& time() { return time_; }
  // The features' requests that decide the time scale (see time_scale_requests.h).
  TimeScaleRequests& timeScales() { return timeScales_; }
  Random& random() { return random_; }
  ContentLibrary& content() { return content_; }
  RoutineScheduler& routines() { return routines_; }
  DeferredCalls& deferred() { return deferred_; }

  // ---- the frame ----
  // One frame of `realDelta` seconds, in this order:
  //  1. systems' BeginFrame (input);
  //  2. fixed steps: while the scaled-time accumulator holds a step, Start of behaviours not yet started,
  //     FixedUpdate of every active behaviour, then the systems' FixedStep (physics and contacts);
  //  3. Start of behaviours not yet started, then Update;  4. resumed routines, then due deferred calls;
  //  5. LateUpdate;  6. systems' Render (when not headless);  7. end-of-frame routines;
  //  8. deferred destruction, then asynchronous loads advance a stage (one that may activate replaces the
  //     active scene), then a pending scene switch;  9. systems' EndFrame (store commit).
  void Frame(double realDelta);
  bool quitRequested() const { return quitRequested_; }
  // Tells the systems that the app went to the background or came back (the store commits, audio pauses).
  void SetApplicationPaused(bool paused) {
    for (auto& s : systems_) s.system->ApplicationPaused(paused);
  }
  void Quit() { quitRequested_ = true; }

  // ---- scenes ----
  Scene* activeScene() const { return active_.get(); }
  std::string activeSceneName() const { return active_ ? active_->name() : std::string(); }
  // Replaces the active scene at the end of this frame. Unknown or broken scenes leave it as it is.
  void LoadScene(const std::string& name);
  // Loads the scene now (at start-up, or from tests); throws ContentError when it cannot.
  void LoadSceneNow(const std::string& name);
  // Prepares a scene over the next frames; it replaces the active one once activation is allowed.
  std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& name);
  // The objects that survive scene changes.
  Scene& persistentScene() { return *persistent_; }
  void DontDestroyOnLoad(GameObject* object);

  // ---- objects ----
  GameObject* CreateObject(const std::string& name, GameObject* parent = nullptr);
  // A new instance of a template at a pose, under `parent` or at the root of the active scene. Awake and
  // OnEnable of all its objects have run when this returns.
  GameObject* Instantiate(const Template& tmpl, const glm::vec3& position, const glm::quat& rotation,
                          GameObject* parent = nullptr);
  GameObject* Instantiate(const Template& tmpl, GameObject* parent = nullptr);
  // At the end of the frame (or after `delay` game seconds).
  void Destroy(GameObject* object, float delay = 0);
  void Destroy(Behaviour* behaviour, float delay = 0);
  // At once: OnDisable and OnDestroy run before this returns.
  void DestroyImmediate(GameObject* object);
  void DestroyImmediate(Behaviour* behaviour);

  // ---- lookups over the loaded scenes (the active one, then the persistent objects) ----
  template <class T> T* FindObjectOfType(bool includeInactive = false) const;
  template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  GameObject* Find(std::string_view path) const;  // "/Root/Child" in the active scene
  void ForEachObject(const std::function<void(GameObject&)>& f, bool includeInactive = true) const;

  // ---- systems ----
  void InstallRegisteredSystems();
  WorldSystem* AddSystem(std::unique_ptr<WorldSystem> system, int order = 0);
  template <class T> T* GetSystem() const {
    for (const auto& s : systems_)
      if (auto* t = CachedCast<T>(s.system.get())) return t;
    return nullptr;
  }

 private:
  friend class GameObject;
  friend class Behaviour;

  // Lifecycle plumbing used by GameObject and Behaviour.
  void Activate(Behaviour& b);    // Awake if needed, OnEnable, queue for Start, join the frame lists
  void Deactivate(Behaviour& b);  // OnDisable, leave the frame lists
  void RefreshActive(GameObject& root);
  void JoinPhases(Behaviour& b);
  void LeavePhases(Behaviour& b);
  void RunStarts();
  void DestroyNow(GameObject& object);
  void DestroyBehaviourNow(Behaviour& b);
  void FinishBehaviour(Behaviour& b);
  void ProcessDestroyQueue();
  void SwitchScene();
  void AdvanceLoads();
  void ActivateScene(std::unique_ptr<Scene> scene);
  void AttachRoot(Scene& scene, std::unique_ptr<GameObject> object);
  GameObject* Place(std::unique_ptr<GameObject> object, GameObject* parent);
  std::unique_ptr<GameObject> DetachFromParent(GameObject& object);
  void SetSceneRecursive(GameObject& o, Scene* s);
  void CatchingCall(Behaviour& b, const char* what, void (Behaviour::*fn)());
  void CallSystems(void (WorldSystem::*fn)());

  RunOptions options_;
  Time time_;
  TimeScaleRequests timeScales_{time_};
  Random random_;
  ContentLibrary content_;
  RoutineScheduler routines_;
  DeferredCalls deferred_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  PhaseLists phases_;
  std::vector<Ref<Behaviour>> startQueue_;
  struct PendingDestroy { Ref<Object> target; bool isObject; double due; };
  std::vector<PendingDestroy> destroyQueue_;
  std::string pendingScene_;
  std::vector<std::shared_ptr<SceneLoad>> loads_;
  // Destroyed objects wait here until the end of the frame, when no behaviour code is on the stack.
  std::vector<std::unique_ptr<GameObject>> graveyardObjects_;
  std::vector<std::unique_ptr<Behaviour>> graveyardBehaviours_;
  std::vector<std::unique_ptr<Scene>> graveyardScenes_;
  struct SystemEntry { int order; std::unique_ptr<WorldSystem> system; };
  std::vector<SystemEntry> systems_;
  bool quitRequested_ = false;
  bool sceneSwitchPoint_ = false;  // in the frame's scene switch, where no behaviour is running
  World* previous_ = nullptr;
};

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
  T* found = nullptr;
  auto search = [&](const Scene* s) {
    if (!s) return;
    for (const auto& root : s->roots()) {
      if (root->destroyed()) continue;
      if ((found = root->GetComponentInChildren<T>(includeInactive))) return;
    }
  };
  search(active_.get());
  if (!found) search(persistent_.get());
  return found;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  for (const Scene* s : {active_.get(), persistent_.get()}) {
    if (!s) continue;
    for (const auto& root : s->roots())
      for (T* t : root->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
  }
  return out;
}

}  // namespace rb
