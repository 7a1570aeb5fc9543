#pragma once
// Small helpers the reward panels share: a named part of an instance and where a cell of a grid goes.
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "platform/core/game_object.h"

namespace rb::daily {

// The component T on the child `name` of `root`, or nullptr.
template <class T>
T* PartOf(GameObject& root, std::string_view name) {
  GameObject* child = root.FindChild(name);
  return child ? child->GetComponent<T>() : nullptr;
}
void SetPartText(GameObject& root, std::string_view name, const std::string& text);
void ShowPart(GameObject& root, std::string_view name, bool shown);

// Puts `cell` (a UI object) at place `index` of a grid of `columns` cells of `size` with `spacing` between
// them, the grid centred in its parent (rows top to bottom, cells left to right; a last row that is not
// full is centred too).
void PlaceInGrid(GameObject& cell, int index, int count, int columns, glm::vec2 size, glm::vec2 spacing);

}  // namespace rb::daily
