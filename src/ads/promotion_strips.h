#pragma once
// The two displays of the promotion tiles, both fed from the scene's JsonParsing.
//
// CustomNativeAdAutoLoader, the rotating strip: on activation it copies the links and pictures and, while
// the facade's showCustomNativeAdsFlag is on, shows itself and rotates through its five tiles, each for
// four seconds; a tile without a picture is passed over in 0.2 s (at tiles 4 and 5 the data is copied
// afresh, in case the pictures have arrived since). All steps are deferred calls in game time, so the
// strip stands still while the game is stopped.
//
// CustomNativeAdvanceAdAutoLoader shows every tile that has a picture at once, with names and
// descriptions, and copies the data again each second until tiles 1-4 of JsonParsing all have pictures.
//
// Both show themselves only with the network reachable, and hide when deactivated. Activated before the
// first reachability answer is in (the menu at start), they wait for it rather than take it for a no.
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/ui/graphic.h"

namespace ramblast {

class PromotionTiles : public rb::Behaviour {
 public:
  std::vector<rb::Ref<rb::ui::Image>> GameImageArray;
  rb::Ref<rb::GameObject> IconObject;
  std::string Game1Url, Game2Url, Game3Url, Game4Url, Game5Url;

  void ShowGameWithId(int id);  // opens the link of title id+1 for id 0-3
  const std::string& Link(int n) const;
  bool HasPicture(size_t index) const;

 protected:
  // Copies the links and the pictures (for every tile index JsonParsing has) from JsonParsing.
  void CopyLinksAndPictures();
};

class CustomNativeAdAutoLoader : public PromotionTiles {
 public:
  static constexpr float kTileSeconds = 4;
  static constexpr float kSkipSeconds = 0.2f;

  rb::Ref<rb::GameObject> crossButton;
  rb::Ref<rb::GameObject> label;
  std::string GenaricURL;

  void OnEnable() override;
  void OnDisable() override;
  void showIcons();
  void HideIcons();
  void ShowGame();
  void RotationStep1() { Step(1); }
  void RotationStep2() { Step(2); }
  void RotationStep3() { Step(3); }
  void RotationStep4() { Step(4); }
  void RotationStep5() { Step(5); }

  int tileOnDisplay() const { return onDisplay_; }  // 1-5, 0 before the first

 private:
  rb::Routine ShowWhenAnswered();
  void Step(int n);
  void ShowStrip(bool shown);
  int onDisplay_ = 0;
};

class CustomNativeAdvanceAdAutoLoader : public PromotionTiles {
 public:
  std::vector<rb::Ref<rb::ui::Text>> GameNamesArray;
  std::vector<rb::Ref<rb::ui::Text>> GameDescriptionArray;
  bool allImagesDownloaded = false;

  void OnEnable() override;
  void OnDisable() override;
  void showIcons();
  void HideIcons();
  void CheckCompleteness();

 private:
  rb::Routine ShowWhenAnswered();
  void Refresh();
};

}  // namespace ramblast
