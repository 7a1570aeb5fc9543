/*
 * Shows the promotion tiles in two ways: a strip that rotates through titles 1 to 5, and a layout
 * that shows the available tiles together with names and descriptions. Both take their data from
 * JsonParsing by copying it into their own members, so a download that finishes later appears only
 * after another copy. The rotation copies again when it passes over tile 4 or 5, the layout once a
 * second until four pictures are in. Both hold back until the network answer is known, and both
 * run on named timers that OnDisable cancels.
 */
#include "ads/promotion_strips.h"

#include "ads/ads_network.h"
#include "ads/downloads.h"
#include "ads/json_parsing.h"
#include "ads/varnix_admob.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"

namespace ramblast {

// ---------------------------------------------------------------- shared

const std::string& PromotionTiles::Link(int n) const {
  static const std::string none;
  const std::string* links[] = {&Game1Url, &Game2Url, &Game3Url, &Game4Url, &Game5Url};
  // Link(3) reads links[2]. A number outside 1 to 5 gets the static empty string, whose reference
  // stays valid after the return.
  return n >= 1 && n <= 5 ? *links[n - 1] : none;
}

bool PromotionTiles::HasPicture(size_t index) const {
  return index < GameImageArray.size() && GameImageArray[index] && GameImageArray[index]->hasSprite();
}

void PromotionTiles::ShowGameWithId(int id) {
  // Ids count from 0 and titles from 1, so id 2 opens link 3. Title 5 cannot be opened this way,
  // and other ids do nothing.
  if (id >= 0 && id <= 3) OpenLink(Link(id + 1));
}

// With no JsonParsing instance the links and pictures this object already has stay as they are.
// Otherwise all five links are overwritten, even by empty ones.
void PromotionTiles::CopyLinksAndPictures() {
  JsonParsing* data = JsonParsing::Instance();
  if (!data) return;
  Game1Url = data->Link(1);
  Game2Url = data->Link(2);
  Game3Url = data->Link(3);
  Game4Url = data->Link(4);
  Game5Url = data->Link(5);
  // Tiles are paired by index up to the end of the shorter list, and either side may have unset
  // entries.
  for (size_t i = 0; i < data->GameImageArray.size() && i < GameImageArray.size(); ++i)
    if (GameImageArray[i] && data->GameImageArray[i]) GameImageArray[i]->SetSprite(data->GameImageArray[i]->sprite);
}

// ---------------------------------------------------------------- the rotating strip

void CustomNativeAdAutoLoader::OnEnable() {
  CopyLinksAndPictures();
  Varnix_AdMob* facade = Varnix_AdMob::Instance();
  if (!facade || !facade->showCustomNativeAdsFlag) return;
  // When the answer is already in, the strip appears at once; otherwise a routine waits, because
  // showIcons gives up without retrying when the server is not reachable.
  if (AdsNetwork::Answered()) showIcons();
  else StartRoutine(ShowWhenAnswered());
}

rb::Routine CustomNativeAdAutoLoader::ShowWhenAnswered() {
  co_await rb::WaitUntil(AdsNetwork::Answered);
  showIcons();
}

void CustomNativeAdAutoLoader::OnDisable() {
  // Stops the pending RotationStep, which would otherwise go on turning tiles on and off behind
  // the hidden strip.
  CancelInvoke();
  ShowStrip(false);
}

void CustomNativeAdAutoLoader::ShowStrip(bool shown) {
  for (const auto& o : {IconObject, crossButton, label})
    if (rb::GameObject* g = o.get()) g->SetActive(shown);
}

void CustomNativeAdAutoLoader::showIcons() {
  if (!AdsNetwork::IsReachable()) return;
  ShowStrip(true);
  CancelInvoke();  // one rotation at a time
  // Each showing starts over from title 1, wherever the last rotation stopped.
  Step(1);
}

void CustomNativeAdAutoLoader::HideIcons() {
  CancelInvoke();
  ShowStrip(false);
}

// Shows title n if it has a picture and schedules the following step by name. The expression n % 5
// + 1 wraps the count: 4 gives 4 + 1 = 5, and 5 gives 0 + 1 = 1. The names it builds are those
// registered as operations below.
void CustomNativeAdAutoLoader::Step(int n) {
  const std::string next = "RotationStep" + std::to_string(n % 5 + 1);
  const size_t tile = static_cast<size_t>(n - 1);
  if (HasPicture(tile)) {
    // The link changes together with the visible tile, so ShowGame opens the title the user sees.
    GenaricURL = Link(n);
    onDisplay_ = n;
    for (size_t i = 0; i < GameImageArray.size(); ++i)
      if (GameImageArray[i]) GameImageArray[i]->gameObject()->SetActive(i == tile);
    Invoke(next, kTileSeconds);
    return;
  }
  // No picture here: pass over it, and look for pictures that may have arrived since.
  if (n == 4) CopyLinksAndPictures();
  // A skipped title leaves the previous tile, GenaricURL and onDisplay_ untouched, so the picture
  // and its link still match. With no pictures at all the steps keep running, and the copies made
  // at steps 4 and 5 let the rotation pick up tiles once they arrive.
  Invoke(next, kSkipSeconds);
  if (n == 5) CopyLinksAndPictures();
}

void CustomNativeAdAutoLoader::ShowGame() {
  rb::log::Line("GenaricURL" + GenaricURL);
  OpenLink(GenaricURL);
}

// ---------------------------------------------------------------- all tiles at once

void CustomNativeAdvanceAdAutoLoader::Refresh() {
  // Links and pictures come first, then the texts, each list cut to the shorter of source and
  // target. Names that have not arrived are empty strings, so they clear the text until a later
  // Refresh.
  CopyLinksAndPictures();
  JsonParsing* data = JsonParsing::Instance();
  if (!data) return;
  for (size_t i = 0; i < data->gameNames.size() && i < GameNamesArray.size(); ++i)
    if (rb::ui::Text* t = GameNamesArray[i].get()) t->SetText(data->gameNames[i]);
  for (size_t i = 0; i < data->gameDescriptions.size() && i < GameDescriptionArray.size(); ++i)
    if (rb::ui::Text* t = GameDescriptionArray[i].get()) t->SetText(data->gameDescriptions[i]);
}

void CustomNativeAdvanceAdAutoLoader::OnEnable() {
  Refresh();
  if (AdsNetwork::Answered()) showIcons();
  else StartRoutine(ShowWhenAnswered());
  // The first check comes one second after activation; CheckCompleteness then reschedules itself.
  Invoke("CheckCompleteness", 1);
}

rb::Routine CustomNativeAdvanceAdAutoLoader::ShowWhenAnswered() {
  co_await rb::WaitUntil(AdsNetwork::Answered);
  showIcons();
}

void CustomNativeAdvanceAdAutoLoader::OnDisable() {
  CancelInvoke();
  if (rb::GameObject* g = IconObject.get()) g->SetActive(false);
}

void CustomNativeAdvanceAdAutoLoader::showIcons() {
  if (!AdsNetwork::IsReachable()) return;
  if (rb::GameObject* g = IconObject.get()) g->SetActive(true);
  // HasPicture has already checked the index and the reference, so the tile can be used directly.
  // Tiles without a picture are left in the state they had, not hidden.
  for (size_t i = 0; i < GameImageArray.size(); ++i)
    if (HasPicture(i)) GameImageArray[i]->gameObject()->SetActive(true);
}

void CustomNativeAdvanceAdAutoLoader::HideIcons() {
  if (rb::GameObject* g = IconObject.get()) g->SetActive(false);
}

// Polls JsonParsing until its first four tiles have pictures; a fifth is not counted. Refresh and
// showIcons run on the completing pass too, since the last picture would otherwise never be copied
// here.
void CustomNativeAdvanceAdAutoLoader::CheckCompleteness() {
  JsonParsing* data = JsonParsing::Instance();
  const bool complete = data && data->HasPicture(0) && data->HasPicture(1) && data->HasPicture(2) && data->HasPicture(3);
  if (complete) allImagesDownloaded = true;
  Refresh();
  showIcons();
  // If one of the four downloads failed, this goes on every second until the picture turns up or
  // the timer is cancelled.
  if (!complete) Invoke("CheckCompleteness", 1);
}

REGISTER_BEHAVIOUR(PromotionTiles, Field("GameImageArray", &PromotionTiles::GameImageArray),
                   Field("IconObject", &PromotionTiles::IconObject), Field("Game1Url", &PromotionTiles::Game1Url),
                   Field("Game2Url", &PromotionTiles::Game2Url), Field("Game3Url", &PromotionTiles::Game3Url),
                   Field("Game4Url", &PromotionTiles::Game4Url), Field("Game5Url", &PromotionTiles::Game5Url),
                   Op("ShowGameWithId", &PromotionTiles::ShowGameWithId))
REGISTER_BEHAVIOUR(CustomNativeAdAutoLoader, Extends<PromotionTiles>(),
                   Field("crossButton", &CustomNativeAdAutoLoader::crossButton),
                   Field("label", &CustomNativeAdAutoLoader::label), Op("showIcons", &CustomNativeAdAutoLoader::showIcons),
                   Op("HideIcons", &CustomNativeAdAutoLoader::HideIcons), Op("ShowGame", &CustomNativeAdAutoLoader::ShowGame),
                   Op("RotationStep1", &CustomNativeAdAutoLoader::RotationStep1),
                   Op("RotationStep2", &CustomNativeAdAutoLoader::RotationStep2),
                   Op("RotationStep3", &CustomNativeAdAutoLoader::RotationStep3),
                   Op("RotationStep4", &CustomNativeAdAutoLoader::RotationStep4),
                   Op("RotationStep5", &CustomNativeAdAutoLoader::RotationStep5))
REGISTER_BEHAVIOUR(CustomNativeAdvanceAdAutoLoader, Extends<PromotionTiles>(),
                   Field("GameNamesArray", &CustomNativeAdvanceAdAutoLoader::GameNamesArray),
                   Field("GameDescriptionArray", &CustomNativeAdvanceAdAutoLoader::GameDescriptionArray),
                   Op("showIcons", &CustomNativeAdvanceAdAutoLoader::showIcons),
                   Op("HideIcons", &CustomNativeAdvanceAdAutoLoader::HideIcons),
                   Op("CheckCompleteness", &CustomNativeAdvanceAdAutoLoader::CheckCompleteness))

}  // namespace ramblast
