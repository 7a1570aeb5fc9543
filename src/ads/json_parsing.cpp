/*
 * Downloads store links, names with descriptions, and tile pictures, and cycles three of the
 * titles on a strip. Start launches one routine for each kind of data; they run independently, and
 * each waits for the network answer first. Each raises its own done flag whichever way it
 * finishes, so the flag means finished and not succeeded. The results land in public members that
 * the other promotion strips copy from. The strip runs on timers: Change shows one title and
 * schedules the next ChangeGame method by its name.
 */
#include "ads/json_parsing.h"

#include "ads/ads_network.h"
#include "ads/downloads.h"
#include "ads/promotion_records.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace ramblast {

void JsonParsing::Awake() { Register(this, rb::Duplicates::DestroyNewcomerObject); }

void JsonParsing::Start() {
  rb::log::Line("start from json parsing");
  StartRoutine(Links());
  StartRoutine(Names());
  StartRoutine(Pictures());
}

// Returns a reference to the member itself, so a caller that needs today's link after a later
// SetLink must copy it. A number outside 1 to 5 gets an empty string, which is static so that the
// reference outlives the call.
const std::string& JsonParsing::Link(int n) const {
  static const std::string none;
  switch (n) {
    case 1: return Game1UrlWithoutInternet;
    case 2: return Game2UrlWithoutInternet;
    case 3: return Game3UrlWithoutInternet;
    case 4: return Game4UrlWithoutInternet;
    case 5: return Game5UrlWithoutInternet;
  }
  return none;
}

void JsonParsing::SetLink(int n, const std::string& link) {
  std::string* links[] = {&Game1UrlWithoutInternet, &Game2UrlWithoutInternet, &Game3UrlWithoutInternet,
                          &Game4UrlWithoutInternet, &Game5UrlWithoutInternet};
  // Titles count from 1 and the table from 0, so link 3 is written through links[2]. Any other
  // number is ignored.
  if (n >= 1 && n <= 5) *links[n - 1] = link;
}

bool JsonParsing::HasPicture(size_t index) const {
  // The order matters: the bounds check guards the indexing, and the null check guards the call to
  // hasSprite.
  return index < GameImageArray.size() && GameImageArray[index] && GameImageArray[index]->hasSprite();
}

rb::Routine JsonParsing::Links() {
  co_await rb::WaitUntil(AdsNetwork::Answered);
  if (!AdsNetwork::IsReachable()) {
    co_await rb::NextFrame();
    linksDone_ = true;
    co_return;
  }
  auto d = DownloadText(ServerUrlForLinks);
  co_await rb::WaitUntil([&d] { return d->done(); });
  std::string why;
  if (!d->ok()) {
    rb::log::Warn("{}", d->error());
  } else if (auto links = DecodeCredentials(d->body(), &why)) {
    // A member the record leaves out keeps the scene's link.
    const std::optional<std::string>* urls[] = {&links->Gameurl1, &links->Gameurl2, &links->Gameurl3, &links->Gameurl4};
    // A record holding only Gameurl2 changes link 2 alone. A member that is present but empty does
    // replace its link, since only absence is tested.
    for (int n = 1; n <= 4; ++n)
      if (*urls[n - 1]) SetLink(n, **urls[n - 1]);
  } else {
    rb::log::Warn("The links record from {} is refused: {}", d->url(), why);
  }
  linksDone_ = true;
}

rb::Routine JsonParsing::Names() {
  co_await rb::WaitUntil(AdsNetwork::Answered);
  if (!AdsNetwork::IsReachable()) {
    co_await rb::NextFrame();
    namesDone_ = true;
    co_return;
  }
  auto d = DownloadText(ServerUrlForNameAndDescription);
  co_await rb::WaitUntil([&d] { return d->done(); });
  std::string why;
  if (!d->ok()) {
    rb::log::Warn("{}", d->error());
  } else if (auto r = DecodeNamesAndDescription(d->body(), &why)) {
    const std::optional<std::string>* names[] = {&r->GameName1, &r->GameName2, &r->GameName3, &r->GameName4};
    const std::optional<std::string>* descs[] = {&r->GameDesc1, &r->GameDesc2, &r->GameDesc3, &r->GameDesc4};
    // The scene can fill these lists through their registered fields, so they may hold fewer than
    // four entries. They are only ever grown here, which keeps the indexing below in range and
    // leaves further entries alone.
    if (gameNames.size() < 4) gameNames.resize(4);
    if (gameDescriptions.size() < 4) gameDescriptions.resize(4);
    for (int i = 0; i < 4; ++i) {
      // Unlike the links, a missing name or description does not keep its old text: it becomes
      // empty.
      gameNames[i] = names[i]->value_or("");
      gameDescriptions[i] = descs[i]->value_or("");
    }
  } else {
    rb::log::Warn("The names record from {} is refused: {}", d->url(), why);
  }
  namesDone_ = true;
}

void JsonParsing::DownloadImagesHandler() { StartRoutine(Pictures()); }

rb::Routine JsonParsing::Pictures() {
  // Lowered again because DownloadImagesHandler can start this routine after an earlier run had
  // raised it.
  picturesDone_ = false;
  co_await rb::WaitUntil(AdsNetwork::Answered);
  if (!AdsNetwork::IsReachable()) {
    rb::log::Line("internet is not available for images downloading");
    co_await rb::NextFrame();
    picturesDone_ = true;
    co_return;
  }
  // The pictures are fetched one after another, each awaited before the next begins. One failure
  // skips only its own tile, and picturesDone_ rises after the last address has been tried.
  for (size_t i = 0; i < GameImagesURLs.size(); ++i) {
    auto d = DownloadPicture(GameImagesURLs[i], kPixelsPerUnit);
    co_await rb::WaitUntil([&d] { return d->done(); });
    if (!d->ok()) {
      rb::log::Line("Download failed: " + d->error());  // the tile stays without a picture
      continue;
    }
    // Address i belongs to tile i. An address with no matching tile is still downloaded, but its
    // picture is dropped.
    if (i < GameImageArray.size() && GameImageArray[i]) GameImageArray[i]->SetSprite(d->picture());
  }
  picturesDone_ = true;
}

// An index past the end matches no tile and so hides them all.
void JsonParsing::ShowOnly(size_t index) {
  for (size_t i = 0; i < GameImageArray.size(); ++i)
    if (GameImageArray[i]) GameImageArray[i]->gameObject()->SetActive(i == index);
}

void JsonParsing::showIcons() {
  if (!AdsNetwork::IsReachable()) return;
  if (rb::GameObject* icons = IconObject.get()) icons->SetActive(true);
  CancelInvoke();  // one cycle at a time
  ChangeGame1();
}

void JsonParsing::HideIcons() {
  // Without this the pending ChangeGame call would go on switching tiles and GenaricURL while the
  // strip is hidden.
  CancelInvoke();
  if (rb::GameObject* icons = IconObject.get()) icons->SetActive(false);
}

// Puts the link and the tile in step, so that ShowGame opens the title on display. Change(2,
// "ChangeGame3") copies link 2, shows tile index 1 and calls ChangeGame3 four seconds later. As
// the link is copied, a record that arrives meanwhile takes effect when the title next comes
// round.
void JsonParsing::Change(int title, const char* next) {
  rb::log::Line("ChangeGame" + std::to_string(title));
  GenaricURL = Link(title);
  ShowOnly(static_cast<size_t>(title - 1));
  Invoke(next, kCycleSeconds);
}

void JsonParsing::ChangeGame1() { Change(1, "ChangeGame2"); }
void JsonParsing::ChangeGame2() { Change(2, "ChangeGame3"); }
// Naming ChangeGame1 here closes the loop; a full turn takes 3 x 4 = 12 seconds.
void JsonParsing::ChangeGame3() { Change(3, "ChangeGame1"); }

void JsonParsing::ShowGame() {
  rb::log::Line("GenaricURL" + GenaricURL);
  // GenaricURL starts out empty, and OpenLink opens nothing for an empty link, so a press before
  // the first Change has no effect but log lines.
  OpenLink(GenaricURL);
}

REGISTER_BEHAVIOUR(JsonParsing, Field("ServerUrlForLinks", &JsonParsing::ServerUrlForLinks),
                   Field("ServerUrlForNameAndDescription", &JsonParsing::ServerUrlForNameAndDescription),
                   Field("Game1UrlWithoutInternet", &JsonParsing::Game1UrlWithoutInternet),
                   Field("Game2UrlWithoutInternet", &JsonParsing::Game2UrlWithoutInternet),
                   Field("Game3UrlWithoutInternet", &JsonParsing::Game3UrlWithoutInternet),
                   Field("Game4UrlWithoutInternet", &JsonParsing::Game4UrlWithoutInternet),
                   Field("Game5UrlWithoutInternet", &JsonParsing::Game5UrlWithoutInternet),
                   Field("GameImagesURLs", &JsonParsing::GameImagesURLs),
                   Field("GameImageArray", &JsonParsing::GameImageArray), Field("IconObject", &JsonParsing::IconObject),
                   Field("gameNames", &JsonParsing::gameNames), Field("gameDescriptions", &JsonParsing::gameDescriptions),
                   Op("DownloadImagesHandler", &JsonParsing::DownloadImagesHandler),
                   Op("showIcons", &JsonParsing::showIcons), Op("HideIcons", &JsonParsing::HideIcons),
                   Op("ShowGame", &JsonParsing::ShowGame), Op("ChangeGame1", &JsonParsing::ChangeGame1),
                   Op("ChangeGame2", &JsonParsing::ChangeGame2), Op("ChangeGame3", &JsonParsing::ChangeGame3))

}  // namespace ramblast
