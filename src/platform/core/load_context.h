#pragma once
// What field readers may ask of the loader while a file is read.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace rb {

class Asset;
class ContentLibrary;
class GameObject;
class Object;
class Template;

class LoadContext {
 public:
  virtual ~LoadContext() = default;
  // An object of the file being read, by path ("/Root/Child"); nullptr if there is none.
  virtual GameObject* ResolvePath(std::string_view path) = 0;
  virtual ContentLibrary& library() = 0;
  virtual const std::string& file() const = 0;
};

// Maps the objects and behaviours of a template to those of its new instance.
struct RemapTable {
  std::unordered_map<const Object*, Object*> map;
  template <class T>
  T* Map(T* p) const {
    if (!p) return p;
    auto it = map.find(p);
    return it == map.end() ? p : static_cast<T*>(it->second);
  }
};

}  // namespace rb
