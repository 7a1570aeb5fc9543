#pragma once
// The promotions' data for the scene: the store links of the publisher's titles 1-5, the names and
// descriptions of titles 1-4 and the tile pictures, downloaded once per scene load (the pictures again on
// DownloadImagesHandler). The scene's links serve until the links record arrives, which replaces links 1-4.
// It also has a strip of its own that cycles titles 1, 2 and 3, four seconds each.
//
// One registered instance per loaded scene: a later one's object is destroyed.
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/singleton.h"
#include "platform/ui/graphic.h"

namespace ramblast {

class JsonParsing : public rb::Behaviour, public rb::Singleton<JsonParsing> {
 public:
  static constexpr float kPixelsPerUnit = 32;
  static constexpr float kCycleSeconds = 4;

  std::string ServerUrlForLinks;
  std::string ServerUrlForNameAndDescription;
  std::string Game1UrlWithoutInternet, Game2UrlWithoutInternet, Game3UrlWithoutInternet, Game4UrlWithoutInternet,
      Game5UrlWithoutInternet;
  std::vector<std::string> GameImagesURLs;
  std::vector<rb::Ref<rb::ui::Image>> GameImageArray;
  rb::Ref<rb::GameObject> IconObject;
  std::vector<std::string> gameNames = std::vector<std::string>(4);
  std::vector<std::string> gameDescriptions = std::vector<std::string>(4);
  std::string GenaricURL;

  static JsonParsing* Instance() { return Singleton::Instance(); }
  void Awake() override;
  void Start() override;

  // Link n (1-5) as it stands now.
  const std::string& Link(int n) const;
  void SetLink(int n, const std::string& link);
  // Whether tile `index` (from 0) has its picture.
  bool HasPicture(size_t index) const;

  void DownloadImagesHandler();
  void showIcons();
  void HideIcons();
  void ShowGame();
  void ChangeGame1();
  void ChangeGame2();
  void ChangeGame3();

  bool linksDone() const { return linksDone_; }
  bool namesDone() const { return namesDone_; }
  bool picturesDone() const { return picturesDone_; }

 private:
  rb::Routine Links();
  rb::Routine Names();
  rb::Routine Pictures();
  void ShowOnly(size_t index);
  void Change(int title, const char* next);
  bool linksDone_ = false, namesDone_ = false, picturesDone_ = false;
};

}  // namespace ramblast
