#pragma once
// A content asset: a record of authored values loaded from content/ by name (the settings record, the
// template container). Assets are shared: everything that names the same file gets the same object.
#include <string>

#include "platform/core/object.h"

namespace rb {

class Asset : public Object {
 public:
  ~Asset() override = default;
  const std::string& contentPath() const { return contentPath_; }
  // Called once after the fields have been read.
  virtual void OnLoaded() {}

 private:
  friend class ContentLibrary;
  std::string contentPath_;
};

}  // namespace rb
