#pragma once
// What the package needs of a row of the achievements list: the game's row behaviour implements this, and
// the package sets its identifier and animation state and fills its parts.
namespace rb {
class GameObject;
namespace ui {
class Button;
class Image;
class Slider;
class Text;
}  // namespace ui
}  // namespace rb

namespace rb::achievements {

class AchievementRow {
 public:
  virtual ~AchievementRow() = default;
  virtual void SetAchievementID(int id) = 0;
  virtual void SetAnimationState(bool state) = 0;
  // The row's parts; any may be missing.
  virtual ui::Text* HeaderLabel() = 0;
  virtual ui::Text* StateLabel() = 0;
  virtual ui::Text* RewardLabel() = 0;
  virtual ui::Image* IconImage() = 0;
  virtual ui::Slider* ProgressBar() = 0;
  virtual ui::Button* ClaimButton() = 0;
};

}  // namespace rb::achievements
