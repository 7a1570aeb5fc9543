/*
 * Drives the game frame by frame and owns its scenes, objects and systems. Frame advances the
 * clocks, runs fixed steps, starts, updates, routines and deferred calls, then renders, destroys
 * what was queued and switches scenes. A new object is placed in the hierarchy first and then
 * passed to RefreshActive, which wakes its behaviours; they wait in the start queue until
 * RunStarts lets them join the per-frame phases. Destroyed objects move to graveyard lists that
 * keep their memory until no behaviour can still be running on it. Callbacks may create or destroy
 * anything, so loops around them hold weak references or indexes.
 */
#include "platform/core/world.h"

#include <algorithm>
#include <chrono>

#include <nlohmann/json.hpp>

#include "platform/core/class_wide.h"
#include "platform/core/content_error.h"
#include "platform/core/log.h"
#include "platform/core/logged_call.h"
#include "platform/core/registry.h"

namespace rb {

namespace {
World* g_current = nullptr;
constexpr int kMaxFixedStepsPerFrame = 100;
}  // namespace

World* World::Current() { return g_current; }

World::World(const RunOptions& options)
    : options_(options),
      random_(options.seed),
      content_(options.contentDir),
      routines_(time_),
      deferred_(time_),
      active_(std::make_unique<Scene>(*this, "")),
      persistent_(std::make_unique<Scene>(*this, "DontDestroyOnLoad")) {
  ResetClassWideValues();
  // Worlds can nest: the newest is current, and its destructor puts the earlier one back.
  previous_ = g_current;
  g_current = this;
}

World::~World() {
  // Systems shut down before the objects go but are freed last, so they still exist while
  // OnDisable and OnDestroy run below.
  for (auto& s : systems_) s.system->Shutdown();
  for (Scene* scene : {active_.get(), persistent_.get()}) {
    // DestroyNow takes roots out of the scene's list, and an OnDestroy may destroy other roots, so
    // the loop runs over a copy of weak references.
    std::vector<Ref<GameObject>> roots;
    for (auto& r : scene->roots_) roots.emplace_back(r.get());
    for (auto& r : roots)
      if (GameObject* o = r.get()) DestroyNow(*o);
  }
  routines_.StopAll();
  graveyardObjects_.clear();
  graveyardBehaviours_.clear();
  graveyardScenes_.clear();
  active_.reset();
  persistent_.reset();
  systems_.clear();
  if (g_current == this) g_current = previous_;
}

// ---------------------------------------------------------------- the frame

void World::Frame(double realDelta) {
  if (realDelta < 0) realDelta = 0;
  // Only game time is capped; unscaled time takes the whole delta. A 2 s frame at scale 0.5 and
  // the default cap of 1/3 s adds about 0.167 s of game time and 2 s of unscaled time.
  double capped = std::min(realDelta, static_cast<double>(time_.maximumDeltaTime_));
  double scaled = capped * time_.timeScale_;
  time_.unscaledDeltaTime_ = static_cast<float>(realDelta);
  time_.deltaTime_ = static_cast<float>(scaled);
  time_.time_ += scaled;
  time_.unscaledTime_ += realDelta;
  time_.realtime_ += realDelta;
  time_.frameCount_++;

  CallSystems(&WorldSystem::BeginFrame);

  // Fixed steps on scaled time: none at time scale 0, rare at 0.0001.
  time_.fixedAccumulator_ += scaled;
  int steps = 0;
  // What is left carries over: with a step of 0.02, a frame of 0.05 runs two steps and leaves 0.01
  // for the next. The step length is read anew each round, since a FixedUpdate may change it.
  while (time_.fixedAccumulator_ + kTimeEpsilon >= time_.fixedDeltaTime_) {
    float dt = time_.fixedDeltaTime_;
    time_.fixedAccumulator_ -= dt;
    if (++steps > kMaxFixedStepsPerFrame) {  // a frame too long to catch up: drop the rest
      time_.fixedAccumulator_ = 0;
      break;
    }
    time_.fixedTime_ += dt;
    time_.inFixedStep_ = true;
    // Behaviours created since the last step get their Start before their first FixedUpdate.
    RunStarts();
    phases_.Run(FramePhase::FixedUpdate);
    for (auto& s : systems_) s.system->FixedStep(dt);
    time_.inFixedStep_ = false;
  }

  // Needed again after the steps: a frame may have had none, and the steps may have created
  // behaviours.
  RunStarts();
  phases_.Run(FramePhase::Update);
  routines_.ResumeFrame();
  deferred_.RunDue();
  phases_.Run(FramePhase::LateUpdate);
  if (!options_.headless) CallSystems(&WorldSystem::Render);
  routines_.ResumeEndOfFrame();
  ProcessDestroyQueue();
  // Tells ActivateScene that no behaviour code is on the stack, so it may free the old scene at
  // once. The flag must go down again before the next frame runs behaviours.
  sceneSwitchPoint_ = true;
  AdvanceLoads();
  if (!pendingScene_.empty()) SwitchScene();
  sceneSwitchPoint_ = false;
  // Comes after the last step that can destroy objects, so pointers to anything destroyed during
  // the frame hold until here.
  graveyardObjects_.clear();
  graveyardBehaviours_.clear();
  graveyardScenes_.clear();
  CallSystems(&WorldSystem::EndFrame);
}

void World::CallSystems(void (WorldSystem::*fn)()) {
  for (auto& s : systems_) (s.system.get()->*fn)();
}

void World::CatchingCall(Behaviour& b, const char* what, void (Behaviour::*fn)()) {
  CallLogged(b, what, [&] { (b.*fn)(); });
}

void World::RunStarts() {
  // Repeats until nothing is queued, so behaviours created inside a Start are started in the same
  // pass. Each round moves the queue out first, because those additions would upset a loop over
  // it.
  while (!startQueue_.empty()) {
    auto queue = std::move(startQueue_);
    startQueue_.clear();
    for (auto& ref : queue) {
      Behaviour* b = ref.get();
      if (!b) continue;
      // Cleared before the checks below, so a behaviour skipped because it is disabled can be
      // queued again by Activate.
      b->queuedForStart_ = false;
      if (b->started_ || !b->live_) continue;  // disabled before its first frame: Start waits
      b->started_ = true;
      CatchingCall(*b, "Start", &Behaviour::Start);
      // Start may have destroyed or disabled the behaviour. If it is only disabled, Activate joins
      // it later, as started_ is already set.
      if (ref && b->live_) JoinPhases(*b);  // per-frame calls begin after Start
    }
  }
}

void World::JoinPhases(Behaviour& b) {
  for (FramePhase p : kFramePhases)
    if (b.phases_ & PhaseBit(p)) phases_.Join(b, p);
}

void World::LeavePhases(Behaviour& b) {
  for (FramePhase p : kFramePhases) phases_.Leave(b, p);
}

// ---------------------------------------------------------------- lifecycle

void World::Activate(Behaviour& b) {
  Ref<Behaviour> ref(&b);
  if (b.destroyed_) return;
  if (!b.awoken_) {
    // Set before the call, so an Awake that leads back here does not run twice. Awake also runs
    // for a disabled behaviour; only OnEnable and Start wait for it to be enabled.
    b.awoken_ = true;
    CatchingCall(b, "Awake", &Behaviour::Awake);
    if (!ref) return;  // it destroyed itself
  }
  // Read after Awake, which may have disabled the behaviour, hidden its object or already made it
  // live through a nested call.
  if (!b.enabled_ || b.live_ || b.destroyed_ || !b.gameObject_->activeInHierarchy()) return;
  b.live_ = true;
  // One that has had its Start goes straight back to its phases; a new one queues, at most once
  // however often it is toggled before then.
  if (b.started_) JoinPhases(b);
  else if (!b.queuedForStart_) {
    b.queuedForStart_ = true;
    startQueue_.emplace_back(&b);
  }
  CatchingCall(b, "OnEnable", &Behaviour::OnEnable);
}

void World::Deactivate(Behaviour& b) {
  if (!b.live_) return;
  // Cleared before OnDisable, so a nested Deactivate returns at once and OnDisable runs once per
  // enabling.
  b.live_ = false;
  LeavePhases(b);
  CatchingCall(b, "OnDisable", &Behaviour::OnDisable);
}

// Brings the flags of a subtree up to date, then runs the lifecycle of every behaviour whose object
// changed: top-down, each object's behaviours in order (Awake then OnEnable, or OnDisable). Hidden objects
// lose their timed routines; deferred calls go on.
void World::RefreshActive(GameObject& root) {
  // A root counts as having an active parent only when it is in a scene, so a detached hierarchy
  // never wakes.
  bool parentActive = root.parent_ ? root.parent_->activeInHierarchy_ : root.scene_ != nullptr;
  std::vector<GameObject*> changed;
  root.SetActiveInHierarchyRecursive(parentActive, changed);
  // A callback on one object may destroy others in the list; weak references let the loop pass
  // over them.
  std::vector<Ref<GameObject>> objects(changed.begin(), changed.end());
  for (auto& ref : objects) {
    GameObject* o = ref.get();
    if (!o) continue;
    std::vector<Ref<Behaviour>> list;
    for (auto& b : o->behaviours_) list.emplace_back(b.get());
    for (auto& bref : list) {
      Behaviour* b = bref.get();
      if (!b) continue;
      // Asked anew for each behaviour, since an earlier callback may have shown or hidden the
      // object again.
      if (o->activeInHierarchy_) {
        Activate(*b);
      } else {
        Deactivate(*b);
        // Outside Deactivate on purpose: a behaviour that was already disabled returns early there
        // but must still lose its routines.
        if (bref) routines_.StopAllOf(*b);
      }
      if (!ref) break;
    }
  }
}


// ---------------------------------------------------------------- objects

void World::SetSceneRecursive(GameObject& o, Scene* s) {
  o.scene_ = s;
  for (auto& c : o.children_) SetSceneRecursive(*c, s);
}

void World::AttachRoot(Scene& scene, std::unique_ptr<GameObject> object) {
  object->parent_ = nullptr;
  object->transform_.ParentChanged();
  SetSceneRecursive(*object, &scene);
  scene.roots_.push_back(std::move(object));
}

// Hands ownership to the caller, or returns null when neither the parent's nor the scene's list
// holds the object. The object keeps its old scene_ until it is attached again.
std::unique_ptr<GameObject> World::DetachFromParent(GameObject& object) {
  std::unique_ptr<GameObject> out;
  auto take = [&](std::vector<std::unique_ptr<GameObject>>& v) {
    for (auto it = v.begin(); it != v.end(); ++it)
      if (it->get() == &object) {
        out = std::move(*it);
        v.erase(it);
        return;
      }
  };
  if (object.parent_) take(object.parent_->children_);
  else if (object.scene_) take(object.scene_->roots_);
  object.parent_ = nullptr;
  object.transform_.ParentChanged();
  return out;
}

// Puts a new object (not yet in any scene) under `parent`, or at the root of the active scene.
GameObject* World::Place(std::unique_ptr<GameObject> object, GameObject* parent) {
  GameObject* raw = object.get();
  if (parent) {
    raw->parent_ = parent;
    raw->transform_.ParentChanged();
    SetSceneRecursive(*raw, parent->scene_);
    parent->children_.push_back(std::move(object));
  } else {
    AttachRoot(*active_, std::move(object));
  }
  return raw;
}

GameObject* World::CreateObject(const std::string& name, GameObject* parent) {
  GameObject* raw = Place(std::make_unique<GameObject>(name), parent);
  RefreshActive(*raw);
  return raw;
}

GameObject* World::Instantiate(const Template& tmpl, GameObject* parent) {
  GameObject* raw = Place(ContentLibrary::Clone(tmpl.root()), parent);
  RefreshActive(*raw);
  return raw;
}

GameObject* World::Instantiate(const Template& tmpl, const glm::vec3& position, const glm::quat& rotation,
                               GameObject* parent) {
  GameObject* raw = Place(ContentLibrary::Clone(tmpl.root()), parent);
  // The pose is set before RefreshActive so that Awake and OnEnable already see it. It is a world
  // pose, even under a parent.
  raw->transform_.SetPosition(position);
  raw->transform_.SetRotation(rotation);
  RefreshActive(*raw);
  return raw;
}

void World::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  // Only roots can change scene, so the whole hierarchy around the object moves. It stays active
  // throughout and no lifecycle call runs.
  GameObject* root = object;
  while (root->parent_) root = root->parent_;
  if (root->scene_ == persistent_.get()) return;
  std::unique_ptr<GameObject> owned = DetachFromParent(*root);
  if (owned) AttachRoot(*persistent_, std::move(owned));
}

void World::Destroy(GameObject* object, float delay) {
  // Due on the scaled clock: a delay of 0 falls at the end of this frame, while any real delay
  // stands still at time scale 0.
  if (object) destroyQueue_.push_back({Ref<Object>(object), true, time_.time_ + delay});
}

void World::Destroy(Behaviour* behaviour, float delay) {
  if (behaviour) destroyQueue_.push_back({Ref<Object>(behaviour), false, time_.time_ + delay});
}

void World::DestroyImmediate(GameObject* object) {
  if (object) DestroyNow(*object);
}

void World::DestroyImmediate(Behaviour* behaviour) {
  if (behaviour) DestroyBehaviourNow(*behaviour);
}

void World::ProcessDestroyQueue() {
  if (destroyQueue_.empty()) return;
  // Requests made by OnDisable or OnDestroy during this pass land in the fresh queue and wait for
  // the end of the next frame. Those not yet due are put back there too.
  auto queue = std::move(destroyQueue_);
  destroyQueue_.clear();
  for (auto& d : queue) {
    Object* target = d.target.get();
    if (!target) continue;
    if (d.due > time_.time_ + kTimeEpsilon) {
      destroyQueue_.push_back(std::move(d));
      continue;
    }
    if (d.isObject) DestroyNow(*static_cast<GameObject*>(target));
    else DestroyBehaviourNow(*static_cast<Behaviour*>(target));
  }
}

void World::FinishBehaviour(Behaviour& b) {
  // Called after OnDisable: end its routines and calls, then OnDestroy if it ever woke.
  routines_.StopAllOf(b);
  deferred_.Cancel(b);
  // Set before OnDestroy, so destroying the behaviour again from inside it does nothing. EndLife
  // comes last, so references to it still work during that call.
  b.destroyed_ = true;
  if (b.awoken_) CatchingCall(b, "OnDestroy", &Behaviour::OnDestroy);
  b.EndLife();
}

// Destruction runs OnDisable of every live behaviour below the object, then OnDestroy of each, then every
// reference to them reads as absent. The memory is freed at the end of the frame, so code that destroyed
// its own object may still return safely.
void World::DestroyNow(GameObject& object) {
  if (object.destroyed_) return;
  std::vector<GameObject*> subtree;
  std::function<void(GameObject&)> collect = [&](GameObject& o) {
    // The whole subtree is marked before any callback runs, so an OnDisable that destroys a child
    // or the object itself returns at once instead of starting over.
    o.destroyed_ = true;
    subtree.push_back(&o);
    for (auto& c : o.children_) collect(*c);
  };
  collect(object);
  for (GameObject* o : subtree) o->activeInHierarchy_ = false;
  // By index, since a callback may add behaviours and move the list's storage.
  for (GameObject* o : subtree)
    for (size_t i = 0; i < o->behaviours_.size(); ++i) Deactivate(*o->behaviours_[i]);
  for (GameObject* o : subtree)
    for (size_t i = 0; i < o->behaviours_.size(); ++i)
      if (!o->behaviours_[i]->destroyed_) FinishBehaviour(*o->behaviours_[i]);
  for (GameObject* o : subtree) o->EndLife();
  // Only the top object is detached; it owns its children, so the rest of the subtree goes to the
  // graveyard with it.
  if (auto owned = DetachFromParent(object)) graveyardObjects_.push_back(std::move(owned));
}

void World::DestroyBehaviourNow(Behaviour& b) {
  if (b.destroyed_) return;
  Deactivate(b);
  // OnDisable may have destroyed this same behaviour, in which case the nested call has done the
  // rest.
  if (b.destroyed_) return;
  FinishBehaviour(b);
  GameObject* o = b.gameObject_;
  if (!o) return;
  auto& list = o->behaviours_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == &b) {
      // Kept rather than freed, because the behaviour being destroyed may be the one whose method
      // is running.
      graveyardBehaviours_.push_back(std::move(*it));
      list.erase(it);
      break;
    }
}

// ---------------------------------------------------------------- lookups

void World::ForEachObject(const std::function<void(GameObject&)>& f, bool includeInactive) const {
  std::function<void(GameObject&)> walk = [&](GameObject& o) {
    // An object that is skipped hides everything below it from the walk. The active scene is
    // walked before the persistent one, parents before children.
    if (o.destroyed_ || (!includeInactive && !o.activeInHierarchy_)) return;
    f(o);
    for (size_t i = 0; i < o.children_.size(); ++i) walk(*o.children_[i]);
  };
  for (const Scene* s : {active_.get(), persistent_.get()})
    for (size_t i = 0; i < s->roots_.size(); ++i) walk(*s->roots_[i]);
}

GameObject* World::FindWithTag(std::string_view tag) const {
  GameObject* found = nullptr;
  // The walk cannot be cut short, so the test on found keeps the first match.
  ForEachObject([&](GameObject& o) { if (!found && o.tag == tag) found = &o; }, false);
  return found;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  ForEachObject([&](GameObject& o) { if (o.tag == tag) out.push_back(&o); }, false);
  return out;
}

GameObject* World::Find(std::string_view path) const {
  if (GameObject* o = active_->Find(path)) return o;
  return persistent_->Find(path);
}

// ---------------------------------------------------------------- scenes

void World::LoadScene(const std::string& name) { pendingScene_ = name; }

void World::LoadSceneNow(const std::string& name) {
  const auto started = std::chrono::steady_clock::now();
  // Everything is built before the old scene is touched: a ContentError thrown here leaves the
  // running scene as it was and goes to the caller.
  auto roots = content_.BuildScene(name);
  auto scene = std::make_unique<Scene>(*this, name);
  for (auto& r : roots) {
    r->parent_ = nullptr;
    scene->roots_.push_back(std::move(r));
  }
  ActivateScene(std::move(scene));
  log::Info("scene '{}' loaded in {:.0f} ms", name,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
}

void World::SwitchScene() {
  // Emptied before loading, so a LoadScene call made while the new scene wakes is kept for the
  // next frame rather than wiped.
  std::string name = std::move(pendingScene_);
  pendingScene_.clear();
  try {
    LoadSceneNow(name);
  } catch (const ContentError& e) {
    log::Error("scene '{}' not loaded: {}", name, e.what());
  }
}

// The old scene's objects are destroyed (OnDisable, OnDestroy), then the new scene's wake.
void World::ActivateScene(std::unique_ptr<Scene> scene) {
  std::vector<Ref<GameObject>> old;
  for (auto& r : active_->roots_) old.emplace_back(r.get());
  for (auto& r : old)
    if (GameObject* o = r.get()) DestroyNow(*o);
  std::vector<std::unique_ptr<GameObject>> roots = std::move(scene->roots_);
  scene->roots_.clear();
  // active_ is null from here until the new scene takes its place below, so nothing in between may
  // use it.
  graveyardScenes_.push_back(std::move(active_));
  if (sceneSwitchPoint_) {
    // At the end of a frame no behaviour is running, so the old scene's objects, destroyed above, are
    // freed before the new scene wakes instead of after: the two levels are never held at once.
    graveyardObjects_.clear();
    graveyardBehaviours_.clear();
    graveyardScenes_.clear();
  }
  active_ = std::move(scene);
  // All roots are attached before the first one wakes, so an Awake can find any object of the new
  // scene whatever their order.
  std::vector<GameObject*> added;
  for (auto& r : roots) {
    added.push_back(r.get());
    AttachRoot(*active_, std::move(r));
  }
  timeScales_.Clear();  // the old scene's pauses and slow motions went with it
  for (GameObject* o : added) RefreshActive(*o);
  // Systems hear of the scene only once its active objects have had Awake and OnEnable; their
  // Start comes in a later RunStarts.
  for (auto& s : systems_) s.system->SceneChanged(*active_);
}

std::shared_ptr<SceneLoad> World::LoadSceneAsync(const std::string& name) {
  auto load = std::make_shared<SceneLoad>();
  load->name_ = name;
  loads_.push_back(load);
  return load;
}

// A load advances one stage per frame: read the file, build its objects (0.9, where a held load waits),
// then replace the active scene once activation is allowed.
void World::AdvanceLoads() {
  // By index with the size read each round, since a scene waking below may ask for another load.
  // That one gets its first stage in this same pass.
  for (size_t i = 0; i < loads_.size(); ++i) {
    // A copy of the pointer, which keeps the load valid if the list grows meanwhile.
    auto load = loads_[i];
    if (load->done_ || load->failed_) continue;
    try {
      if (load->stage_ == 0) {
        load->json_ = std::make_shared<const nlohmann::json>(content_.ReadJson("scenes/" + load->name_ + ".json"));
        load->progress_ = 0.45f;
        load->stage_ = 1;
      } else if (load->stage_ == 1) {
        auto roots = content_.BuildScene(load->name_, *load->json_);
        load->json_.reset();  // built: the file's text is not read again
        load->prepared_ = std::make_unique<Scene>(*this, load->name_);
        for (auto& r : roots) load->prepared_->roots_.push_back(std::move(r));
        load->progress_ = 0.9f;
        load->stage_ = 2;
      } else if (load->allowSceneActivation) {
        load->progress_ = 1.0f;
        // Marked before the switch, so behaviours waking in the new scene already see the load as
        // done.
        load->done_ = true;
        ActivateScene(std::move(load->prepared_));
      }
    } catch (const ContentError& e) {
      log::Error("scene '{}' not loaded: {}", load->name_, e.what());
      load->failed_ = true;
    }
  }
  // Removed only after the loop, so its indexes stay right. Callers that kept the pointer can
  // still read the outcome.
  std::erase_if(loads_, [](const auto& l) { return l->done_ || l->failed_; });
}

// ---------------------------------------------------------------- systems

WorldSystem* World::AddSystem(std::unique_ptr<WorldSystem> system, int order) {
  WorldSystem* raw = system.get();
  // Goes in after systems of equal order, so those keep the sequence they were added in: a second
  // 10 added to 0, 10, 20 lands just before 20.
  auto it = std::upper_bound(systems_.begin(), systems_.end(), order,
                             [](int o, const SystemEntry& e) { return o < e.order; });
  systems_.insert(it, SystemEntry{order, std::move(system)});
  return raw;
}

void World::InstallRegisteredSystems() {
  for (const auto& f : SystemFactories())
    if (auto s = f.make(*this, options_)) AddSystem(std::move(s), f.order);
}

}  // namespace rb
