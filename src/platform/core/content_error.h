#pragma once
#include <stdexcept>
#include <string>

namespace rb {

// Content that cannot be used. The message names the file, the object path and the field.
class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Thrown by field readers; the loader adds where it happened.
class FieldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace rb
