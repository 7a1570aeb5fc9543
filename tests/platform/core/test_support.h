#pragma once
// Helpers for engine tests: a behaviour that writes every call it gets into the journal, as
// "<object name>.<call>".
#include <string>
#include <vector>

#include "platform/core/behaviour.h"

namespace rb::test {

class Journal {
 public:
  static Journal& Get() {
    static Journal j;
    return j;
  }
  void Add(const std::string& e) { entries_.push_back(e); }
  // Everything since the last Take, space-separated.
  std::string Take() {
    std::string s;
    for (const auto& e : entries_) s += (s.empty() ? "" : " ") + e;
    entries_.clear();
    return s;
  }

 private:
  std::vector<std::string> entries_;
};

inline std::string TakeJournal() { return Journal::Get().Take(); }

class Recorder : public Behaviour {
 public:
  void Log(const char* what) { Journal::Get().Add(gameObject()->name + "." + what); }
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override { Log("Start"); }
  void FixedUpdate() override { Log("FixedUpdate"); }
  void Update() override { Log("Update"); }
  void LateUpdate() override { Log("LateUpdate"); }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }
};

}  // namespace rb::test
