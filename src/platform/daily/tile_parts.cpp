/*
 * Fills in and positions the tiles of a reward panel: text goes into named children, named
 * children are shown or hidden, and a cell's anchored position is worked out in a centred grid. A
 * part the tile lacks is skipped.
 */
#include "platform/daily/tile_parts.h"

#include <algorithm>

#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace rb::daily {

void SetPartText(GameObject& root, std::string_view name, const std::string& text) {
  if (auto* t = PartOf<ui::Text>(root, name)) t->SetText(text);
}

void ShowPart(GameObject& root, std::string_view name, bool shown) {
  if (GameObject* child = root.FindChild(name); child && child->activeSelf() != shown) child->SetActive(shown);
}

void PlaceInGrid(GameObject& cell, int index, int count, int columns, glm::vec2 size, glm::vec2 spacing) {
  columns = std::max(columns, 1);
  count = std::max(count, 1);
  const int rows = (count + columns - 1) / columns;
  const int row = index / columns;
  const int inRow = std::min(columns, count - row * columns);
  const glm::vec2 step = size + spacing;
  // With 10 cells in 7 columns, index 8 is row 1, column 1; that row holds 3, so x is 0 and y is
  // half a step below the centre.
  const float x = (static_cast<float>(index % columns) - (static_cast<float>(inRow) - 1) * 0.5f) * step.x;
  const float y = ((static_cast<float>(rows) - 1) * 0.5f - static_cast<float>(row)) * step.y;
  auto* rect = cell.GetComponent<ui::RectTransform>();
  if (!rect) rect = cell.AddComponent<ui::RectTransform>();
  rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rect->pivot = {0.5f, 0.5f};
  rect->anchoredPosition = {x, y};
  rect->sizeDelta = size;
}

}  // namespace rb::daily
