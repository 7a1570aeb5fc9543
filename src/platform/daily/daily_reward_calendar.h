#pragma once
// The daily-reward calendar's panel: a tile per day of the round with its authored prize, today's tile
// claimable, the claimed ones marked, and a line that says what is ready or how long until the next day.
// The rules are in calendar_rules.h, the record in daily_record.h.
//
// Each tile is an instance of `tileTemplate` laid out under `tilesParent` in rows of `columns`. The package
// fills the tile's children by name when it has them: "Day" (text: "DAY 3"), "Prize" and "Caption" (texts:
// the prize's text and caption), "Icon" (image: the prize's picture and colour), "Claimed" (shown on claimed
// days), "Today" (shown on the day that can be claimed now). A button on the tile claims while it is today's.
//
// Claiming records the claim, calls the game back with the day (daily_callbacks.h), plays `claimSound`
// and then updates the panel, all in one frame, so the record and what the game credits reach the store
// together.
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/field_codec.h"
#include "platform/core/object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/sprite.h"

namespace rb::daily {

struct DailyPrize {
  std::string text;      // "5 000", "NEW CAR"
  std::string caption;   // "COINS"
  ui::SpriteRef icon;    // optional
  glm::vec4 color{1, 1, 1, 1};
};

class DailyRewardCalendar : public Behaviour {
 public:
  std::vector<DailyPrize> prizes;  // one per day of the round; the round's length
  Ref<GameObject> tilesParent;
  TemplateRef tileTemplate;
  int columns = 7;
  glm::vec2 tileSize{140, 180};
  glm::vec2 spacing{12, 12};
  Ref<ui::Button> claimButton;    // optional: claims today's day
  Ref<ui::Text> statusText;       // optional
  std::string dayLabel = "DAY ";
  std::string readyText = "YOUR REWARD IS READY";
  std::string waitText = "NEXT REWARD IN ";
  std::string claimSound = "Claim";
  // Shown with nothing to claim (at start, say), the panel closes itself before it is drawn.
  bool closeWhenNothingToClaim = true;

  void OnEnable() override;
  void Start() override;
  void Update() override;

  // ---- operations ----
  void Claim();
  // Shows the panel for the player to look at: it stays open with nothing to claim.
  void Open();
  void Close();

  int length() const { return prizes.empty() ? 1 : static_cast<int>(prizes.size()); }
  const std::vector<Ref<GameObject>>& tiles() const { return tiles_; }

 private:
  void BuildTiles();
  void Refresh();

  std::vector<Ref<GameObject>> tiles_;
  int shownClaimable_ = -1;
  int shownClaimed_ = -1;
  bool closeCheck_ = false;
};

}  // namespace rb::daily

RB_STRUCT(rb::daily::DailyPrize, rb::Field("text", &rb::daily::DailyPrize::text),
          rb::Field("caption", &rb::daily::DailyPrize::caption), rb::Field("icon", &rb::daily::DailyPrize::icon),
          rb::Field("color", &rb::daily::DailyPrize::color))
