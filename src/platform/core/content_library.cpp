/*
 * Turns content files into objects: the JSON is read, objects and behaviours are built from it,
 * and their fields are filled in last. Scenes are built anew on each call, while templates and
 * assets are cached by content path, and a template placed in a file is cloned. ContentBuilder
 * does the building for one file and goes back to the library for the templates and assets that
 * file names, which may start another builder for another file. Failures rise as FieldError up to
 * code that knows the object and field, and go on from there as ContentError.
 */
#include "platform/core/content_library.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/content_error.h"
#include "platform/core/content_location.h"
#include "platform/core/field_codec.h"
#include "platform/core/json_reader.h"
#include "platform/core/registry.h"

namespace rb {

namespace fs = std::filesystem;

// ContentError and FieldError are siblings, so a ContentError from the template's file would slip
// past the catch in ApplyFields and never name the referring field. Rethrown as FieldError, it
// gets that object path and field added, with the inner message kept at the end.
TemplateRef ReferTemplateFor(LoadContext& ctx, const std::string& path) {
  try {
    return ctx.library().Refer(path);
  } catch (const ContentError& e) {
    throw FieldError(std::string("template '") + path + "' cannot be used: " + e.what());
  }
}

std::shared_ptr<Asset> LoadAssetFor(LoadContext& ctx, const std::string& path) {
  try {
    return ctx.library().LoadAsset(path);
  } catch (const ContentError& e) {
    throw FieldError(std::string("asset '") + path + "' cannot be used: " + e.what());
  }
}

// Builds objects from the JSON of one file in two passes: first every object and behaviour (so that
// references can point anywhere in the file), then every field.
class ContentBuilder : public LoadContext {
 public:
  ContentBuilder(ContentLibrary& lib, std::string file) : lib_(lib), file_(std::move(file)) {}

  // "Car/Wheel" and "/Car/Wheel" find the same object, since a missing leading slash is added. The
  // answer is complete only once every object of the file is built, which is why fields are read
  // in the second pass. An unknown path gives null and leaves the error to the caller.
  GameObject* ResolvePath(std::string_view path) override {
    std::string p(path);
    if (p.empty() || p.front() != '/') p = "/" + p;
    auto it = paths_.find(p);
    return it == paths_.end() ? nullptr : it->second;
  }
  ContentLibrary& library() override { return lib_; }
  const std::string& file() const override { return file_; }

  // Joins file, place and problem, as in "FILE: /Car: unknown key 'x'"; an empty `where` drops the
  // middle part.
  [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
    throw ContentError(file_ + ": " + (where.empty() ? "" : where + ": ") + what);
  }

  // `depth` is 1 for the objects at the top of the file.
  std::unique_ptr<GameObject> BuildObject(const json& j, const std::string& parentPath, int depth = 1) {
    if (!j.is_object()) Fail(parentPath.empty() ? "/" : parentPath, "an object must be a JSON object, got " + JsonKind(j));
    // The top of a file is depth 1, so with a limit of 100 an object at depth 100 is built and one
    // at 101 is refused before recursion goes further.
    if (depth > ContentLibrary::kMaxObjectDepth) Fail(parentPath, TooDeep());
    std::unique_ptr<GameObject> go;
    std::string name;
    if (j.contains("template")) {
      if (!j["template"].is_string()) Fail(parentPath + "/?", "\"template\" must be a content path");
      std::string tpath = j["template"].get<std::string>();
      std::shared_ptr<const Template> t;
      try {
        t = lib_.LoadTemplate(tpath);
        // Recorded only after the load succeeded; ValidateAll keeps the templates in this set
        // between files and drops the others.
        lib_.placed_.insert(tpath);
      } catch (const ContentError& e) {
        Fail(parentPath + "/" + (j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "?"),
             std::string("template '") + tpath + "' cannot be used: " + e.what());
      }
      // The template's root takes the level of this object, hence the minus one: a template 3
      // levels high fits at depth 98 (97 + 3 = 100) but not at depth 99.
      if (depth - 1 + Height(t->root()) > ContentLibrary::kMaxObjectDepth)
        Fail(parentPath, "template '" + tpath + "' placed here: " + TooDeep());
      go = ContentLibrary::Clone(t->root());
      name = go->name;
    } else {
      go = std::make_unique<GameObject>();
    }
    // Without a "name" an instance keeps the name of its template's root. A name given here
    // replaces it, and an empty one fails the check below.
    if (j.contains("name")) {
      if (!j["name"].is_string()) Fail(parentPath + "/?", "\"name\" must be a string, got " + JsonKind(j["name"]));
      name = j["name"].get<std::string>();
    }
    if (name.empty()) Fail(parentPath + "/?", "an object needs a \"name\"");
    go->name = name;
    const std::string path = parentPath + "/" + name;
    // Registers the cloned subtree too, so references can point at objects that came from the
    // template. This happens before "children" is read, so where an added child has the same name
    // as one from the template, the template's keeps the path.
    RegisterPaths(*go, path);

    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      const json& v = it.value();
      // Has to run before each v.get, which on a wrong type would throw the JSON library's own
      // exception instead of a ContentError with the object path.
      auto need = [&](bool ok, const char* what) {
        if (!ok) Fail(path, "\"" + key + "\" must be " + what + ", got " + JsonKind(v));
      };
      if (key == "name" || key == "template") continue;
      if (key == "tag") { need(v.is_string(), "a string"); go->tag = v.get<std::string>(); }
      else if (key == "layer") {
        try {
          go->layer = ReadWholeNumber<decltype(go->layer)>(v);
        } catch (const FieldError& e) {
          Fail(path, "\"layer\": " + std::string(e.what()));
        }
      }
      else if (key == "active") { need(v.is_boolean(), "true or false"); go->activeSelf_ = v.get<bool>(); }
      else if (key == "position" || key == "rotation" || key == "scale") {
        glm::vec3 x;
        try {
          ReadFloats<3>(&x.x, v);
        } catch (const FieldError& e) {
          Fail(path, "\"" + key + "\": " + e.what());
        }
        if (key == "position") go->transform().SetLocalPosition(x);
        else if (key == "rotation") go->transform().SetLocalEulerAngles(x);
        else go->transform().SetLocalScale(x);
      } else if (key == "behaviours") {
        need(v.is_array(), "an array");
        // On a template's instance, an entry of a type the template's object already has sets that
        // behaviour's fields (the scene fills in what points outside the template); others are added.
        std::vector<Behaviour*> overridden;
        // Passing null for a plain object means every entry adds a behaviour, even two of one
        // type. For a template's instance the list remembers which behaviours are already matched:
        // if the template has two of a type, the first entry sets the first and the second entry
        // the second.
        for (const json& b : v) AddBehaviour(*go, b, path, j.contains("template") ? &overridden : nullptr);
      } else if (key == "children") {
        need(v.is_array(), "an array");
        for (const json& c : v) {
          auto child = BuildObject(c, path, depth + 1);
          child->parent_ = go.get();
          go->children_.push_back(std::move(child));
        }
      } else {
        Fail(path, "unknown key '" + key + "'");
      }
    }
    return go;
  }

  // Must run after every BuildObject call for the file, and while the JSON they were given still
  // exists, because the pending entries point into it. "type" and "enabled" are skipped since
  // AddBehaviour has dealt with them. A reader that loads a template or asset through the library
  // gets there with a builder of its own, so pending_ does not change under this loop.
  void ApplyFields() {
    for (auto& p : pending_) {
      for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
        if (it.key() == "type" || it.key() == "enabled") continue;
        const FieldInfo* f = p.type->FindField(it.key());
        if (!f) Fail(p.path, p.type->name + ": unknown field '" + it.key() + "'");
        try {
          f->read(*p.behaviour, it.value(), *this);
        } catch (const FieldError& e) {
          Fail(p.path, p.type->name + "." + it.key() + ": " + e.what());
        }
      }
    }
    pending_.clear();
  }

  // Fields of an asset file: every key but "type".
  void ReadAssetFields(Object& asset, const TypeInfo& type, const json& j) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() == "type") continue;
      const FieldInfo* f = type.FindField(it.key());
      if (!f) Fail("", type.name + ": unknown field '" + it.key() + "'");
      try {
        f->read(asset, it.value(), *this);
      } catch (const FieldError& e) {
        Fail("", type.name + "." + it.key() + ": " + e.what());
      }
    }
  }

  // A deep copy whose references inside the copied hierarchy point at the copies.
  static std::unique_ptr<GameObject> Clone(const GameObject& prototype) {
    // The table has to hold the whole hierarchy before the first reference is remapped: a
    // behaviour on the root may refer to an object deep below it, whose copy does not exist until
    // CloneRec has returned.
    RemapTable table;
    std::vector<Behaviour*> cloned;
    auto root = CloneRec(prototype, table, cloned);
    for (Behaviour* b : cloned)
      b->type_->ForEachField([&](const FieldInfo& f) {
        if (f.remap) f.remap(*b, table);
      });
    return root;
  }

 private:
  static std::unique_ptr<GameObject> CloneRec(const GameObject& src, RemapTable& table,
                                              std::vector<Behaviour*>& cloned) {
    // The table and the `cloned` list hold plain pointers to the copies. They stay good when a
    // unique_ptr is moved into its parent's list, as that moves the ownership and not the object.
    auto o = std::make_unique<GameObject>(src.name);
    o->tag = src.tag;
    o->layer = src.layer;
    o->activeSelf_ = src.activeSelf_;
    o->transform_.SetLocalPosition(src.transform_.localPosition());
    o->transform_.SetLocalRotation(src.transform_.localRotation());
    o->transform_.SetLocalScale(src.transform_.localScale());
    table.map[&src] = o.get();
    o->behaviours_.reserve(src.behaviours_.size());
    for (const auto& b : src.behaviours_) {
      const TypeInfo* type = b->typeInfo();
      if (!type || !type->clone)
        throw ContentError(src.Path() + ": " + std::string(b->typeName()) + " cannot be copied into an instance");
      // type->clone makes the copy, and the lines after it set the engine's own members whatever
      // the clone left in them. gameObject_ must name the new object rather than the source's
      // owner, and Clone reads type_ afterwards to find the fields to remap.
      std::unique_ptr<Behaviour> copy = type->clone(*b);
      copy->phases_ = type->phases;
      copy->stays_ = type->stays;
      copy->type_ = type;
      copy->gameObject_ = o.get();
      table.map[b.get()] = copy.get();
      cloned.push_back(copy.get());
      o->behaviours_.push_back(std::move(copy));
    }
    o->children_.reserve(src.children_.size());
    for (const auto& c : src.children_) {
      auto child = CloneRec(*c, table, cloned);
      child->parent_ = o.get();
      o->children_.push_back(std::move(child));
    }
    return o;
  }

  static std::string TooDeep() {
    return "objects nest deeper than " + std::to_string(ContentLibrary::kMaxObjectDepth) + " levels";
  }

  // Levels of the hierarchy under and including `o` (templates were checked when read, so this is bounded).
  static int Height(const GameObject& o) {
    int below = 0;
    for (const auto& c : o.children()) below = std::max(below, Height(*c));
    return below + 1;
  }

  // One behaviour whose fields wait for the second pass. `fields` points into the caller's JSON
  // and `behaviour` into an object the caller owns, so both must outlive ApplyFields; `path` is
  // kept for error messages.
  struct Pending {
    Behaviour* behaviour;
    const TypeInfo* type;
    const json* fields;
    std::string path;
  };

  // Walks down from `go`: with path "/Car", a child named "Wheel" is entered as "/Car/Wheel".
  void RegisterPaths(GameObject& go, const std::string& path) {
    paths_.emplace(path, &go);  // the first object with a path keeps it
    for (auto& c : go.children_) RegisterPaths(*c, path + "/" + c->name);
  }

  // Finds or creates the behaviour one entry stands for and queues its fields; no field is read
  // here except "enabled". The registry's clash is asked for before the type is looked up, so an
  // ambiguous name fails with the registry's own text.
  void AddBehaviour(GameObject& go, const json& b, const std::string& path,
                    std::vector<Behaviour*>* overridden = nullptr) {
    if (!b.is_object() || !b.contains("type") || !b["type"].is_string())
      Fail(path, "a behaviour needs a \"type\" name");
    std::string typeName = b["type"].get<std::string>();
    if (const std::string* clash = Registry::Get().Clash(typeName)) Fail(path, *clash);
    const TypeInfo* type = Registry::Get().Find(typeName);
    if (!type || type->kind != TypeKind::Behaviour) Fail(path, "unknown behaviour type '" + typeName + "'");
    if (!type->create) Fail(path, "behaviour type '" + typeName + "' cannot be placed (it is abstract)");
    Behaviour* behaviour = nullptr;
    if (overridden)
      for (const auto& existing : go.behaviours_)
        if (existing->typeInfo() == type &&
            std::find(overridden->begin(), overridden->end(), existing.get()) == overridden->end()) {
          behaviour = existing.get();
          overridden->push_back(behaviour);
          break;
        }
    if (!behaviour) behaviour = go.AddComponent(*type);
    // Without the key the behaviour keeps its state: the template's for an overridden one, the
    // initial one for a new one.
    if (b.contains("enabled")) {
      if (!b["enabled"].is_boolean()) Fail(path, typeName + ".enabled: expected true or false");
      behaviour->enabled_ = b["enabled"].get<bool>();
    }
    // Queued for overridden behaviours as well. Only the fields named in the entry are read over
    // the template's values, and the others stay as cloned.
    pending_.push_back({behaviour, type, &b, path});
  }

  ContentLibrary& lib_;
  std::string file_;
  std::map<std::string, GameObject*> paths_;
  std::vector<Pending> pending_;
};

std::string ContentLibrary::FullPath(const std::string& contentPath) const {
  return (fs::path(root_) / contentPath).string();
}

// The error_code overload makes a missing or unreadable path answer false instead of throwing.
bool ContentLibrary::Exists(const std::string& contentPath) const {
  std::error_code ec;
  return fs::is_regular_file(FullPath(contentPath), ec);
}

json ContentLibrary::ReadJson(const std::string& contentPath) {
  const std::string full = FullPath(contentPath);
  // Content paths stay inside the content folder.
  fs::path normal = fs::path(contentPath).lexically_normal();
  // Joining an absolute path to the root would discard the root, and a ".." left in front after
  // normalising would climb out of it. "a/../b.json" becomes "b.json" and passes, while
  // "a/../../b.json" becomes "../b.json" and is refused before the file is opened.
  if (normal.is_absolute() || (!normal.empty() && *normal.begin() == ".."))
    throw ContentError(contentPath + ": not a path inside the content folder");
  std::ifstream in(full, std::ios::binary);
  if (!in) throw ContentError(full + ": cannot be read (missing or not readable)");
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    return ReadJsonText(ss.str());
  } catch (const JsonReadError& e) {
    // A syntax error carries only its text. For the other kinds the reader hands over what it had
    // parsed and the keys leading to the problem, from which the object path and field are worked
    // out. The file kind is taken from the normalised path, so "./scenes/x.json" still counts as a
    // scene.
    if (e.kind == JsonReadError::Kind::Syntax) throw ContentError(full + ": bad JSON: " + e.what());
    ContentLocation at = LocateInContent(e.partial, e.where, ContentFileKindOf(normal.generic_string()));
    throw ContentError(full + ": " + at.Text() + ": " + e.what());
  }
}

std::vector<std::unique_ptr<GameObject>> ContentLibrary::BuildScene(const std::string& sceneName) {
  return BuildScene(sceneName, ReadJson("scenes/" + sceneName + ".json"));
}

// Builds from JSON the caller already holds; `sceneName` then serves only to name the file in
// errors. Keys other than "objects" are refused, so a misspelt one does not go unnoticed.
std::vector<std::unique_ptr<GameObject>> ContentLibrary::BuildScene(const std::string& sceneName, const json& j) {
  ContentBuilder b(*this, FullPath("scenes/" + sceneName + ".json"));
  if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array())
    b.Fail("", "a scene file holds {\"objects\": [...]}");
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "objects") b.Fail("", "unknown key '" + it.key() + "'");
  std::vector<std::unique_ptr<GameObject>> roots;
  // All roots are built before any field is read, so an object early in the list can refer to one
  // at its end. The builder's queue points into `j`, which is why ApplyFields runs before
  // returning.
  for (const json& o : j["objects"]) roots.push_back(b.BuildObject(o, ""));
  b.ApplyFields();
  return roots;
}

// A template enters the cache only when complete, so one still being read is found in loading_
// instead. If A places B and B places A, the second request for A finds A in loading_ and fails
// there, where it would otherwise recurse without end.
std::shared_ptr<const Template> ContentLibrary::LoadTemplate(const std::string& contentPath) {
  if (auto it = templates_.find(contentPath); it != templates_.end()) return it->second;
  if (std::find(loading_.begin(), loading_.end(), contentPath) != loading_.end())
    throw ContentError(FullPath(contentPath) + ": refers to itself through its templates");
  // With the path out of checked_, a field that refers back to this template while it is being
  // read goes through Refer to LoadTemplate and meets the cycle test. Left in, it would get a
  // deferred reference and the cycle would pass unnoticed. A failed reading also leaves it out.
  checked_.erase(contentPath);  // until this reading succeeds
  loading_.push_back(contentPath);
  // The destructor takes the path off again on a throw too; a path left behind would make the next
  // load of that file look like a cycle.
  struct Pop { std::vector<std::string>& v; ~Pop() { v.pop_back(); } } pop{loading_};
  json j = ReadJson(contentPath);
  ContentBuilder b(*this, FullPath(contentPath));
  auto root = b.BuildObject(j, "");
  b.ApplyFields();
  // Instances are clones: every behaviour of a template must be copyable.
  std::function<void(const GameObject&)> check = [&](const GameObject& o) {
    for (const auto& beh : o.behaviours())
      if (!beh->typeInfo() || !beh->typeInfo()->clone)
        b.Fail(o.Path(), std::string(beh->typeName()) + " cannot be part of a template (it cannot be copied)");
    for (const auto& c : o.children()) check(*c);
  };
  check(*root);
  // Reached only when building, fields and the copy check have all passed, so neither templates_
  // nor checked_ gains a template that failed.
  auto t = std::make_shared<const Template>(contentPath, std::move(root));
  templates_[contentPath] = t;
  checked_.insert(contentPath);
  return t;
}

// A path not yet checked is loaded now, and the reference holds the loaded template. While
// validating, the load is done only for its errors and the reference is a deferred one, so that it
// does not keep the template in memory.
TemplateRef ContentLibrary::Refer(const std::string& contentPath) {
  if (!checked_.count(contentPath)) {
    std::shared_ptr<const Template> t = LoadTemplate(contentPath);
    if (!validating_) return TemplateRef(std::move(t));
  }
  return TemplateRef::Deferred(*this, contentPath);
}

std::shared_ptr<Asset> ContentLibrary::LoadAsset(const std::string& nameOrPath) {
  std::string path = nameOrPath;
  // "Gold" becomes "assets/Gold.json" and a path ending in ".json" stays as it is, so both
  // spellings share one cache entry. The size test comes first because size() - 5 would wrap round
  // for a shorter name.
  if (path.size() < 5 || path.substr(path.size() - 5) != ".json") path = "assets/" + path + ".json";
  if (auto it = assets_.find(path); it != assets_.end()) return it->second;
  json j = ReadJson(path);
  ContentBuilder b(*this, FullPath(path));
  if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) b.Fail("", "an asset needs a \"type\" name");
  if (const std::string* clash = Registry::Get().Clash(j["type"].get<std::string>())) b.Fail("", *clash);
  const TypeInfo* type = Registry::Get().Find(j["type"].get<std::string>());
  if (!type || type->kind != TypeKind::Asset || !type->create)
    b.Fail("", "unknown asset type '" + j["type"].get<std::string>() + "'");
  std::unique_ptr<Object> o = type->create();
  // The static_cast rests on the kind check above: only a type registered as an Asset gets this
  // far.
  std::shared_ptr<Asset> asset(static_cast<Asset*>(o.release()));
  asset->contentPath_ = path;
  b.ReadAssetFields(*asset, *type, j);
  try {
    asset->OnLoaded();  // checks that need several fields together
  } catch (const FieldError& e) {
    // The text is put right after the type name and a dot, so what OnLoaded throws reads properly
    // when it begins with the field's name.
    b.Fail("", type->name + "." + e.what());
  }
  assets_[path] = asset;
  return asset;
}

std::vector<std::string> ContentLibrary::ValidateAll() {
  std::vector<std::string> errors = Registry::Get().problems();
  std::error_code ec;
  std::vector<std::string> files;
  // The loop also ends when `ec` is set, which is then reported as an unreadable folder. Paths are
  // kept in generic form, with forward slashes on every platform, because the prefix tests below
  // and the content paths use them.
  for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file() && it->path().extension() == ".json")
      files.push_back(fs::relative(it->path(), root_).generic_string());
  if (ec) {
    errors.push_back(root_ + ": the content folder cannot be read");
    return errors;
  }
  // Directory iteration has no fixed order; sorting makes the report the same from run to run.
  std::sort(files.begin(), files.end());
  // Each file is read on its own and what it built is let go before the next, but for the templates
  // placed inside others (the pieces levels and vehicles are made of), which are kept so they are read
  // once. A file's errors do not depend on what was read before it: only templates read without an error
  // are kept, and a reference cycle is found from whichever file it is entered by.
  checked_.clear();  // every file is checked afresh
  validating_ = true;
  struct EndValidating {
    bool& flag;
    ~EndValidating() { flag = false; }
  } endValidating{validating_};
  // Templates are read first, so that the files naming them find them checked and only name them; the
  // errors are reported in the order of the files all the same.
  std::vector<size_t> order(files.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // For files {assets/a, scenes/s, templates/t} the order becomes {2, 0, 1}. `found` is indexed by
  // the file's place in the sorted list, not by the reading order, so the errors still come out
  // sorted.
  std::stable_partition(order.begin(), order.end(),
                        [&](size_t i) { return files[i].rfind("templates/", 0) == 0; });
  std::vector<std::string> found(files.size());
  for (size_t i : order) {
    const std::string& f = files[i];
    try {
      if (f.rfind("scenes/", 0) == 0) BuildScene(fs::path(f).stem().string());
      else if (f.rfind("templates/", 0) == 0) LoadTemplate(f);
      else if (f.rfind("assets/", 0) == 0) LoadAsset(f);
    } catch (const ContentError& e) {
      found[i] = e.what();
    }
    // erase returns the following element, which keeps the iterator valid while entries are
    // removed.
    for (auto it = templates_.begin(); it != templates_.end();)
      it = placed_.count(it->first) ? std::next(it) : templates_.erase(it);
    assets_.clear();
  }
  ForgetLoaded();
  for (std::string& e : found)
    if (!e.empty()) errors.push_back(std::move(e));
  return errors;
}

// checked_ and placed_ are left as they are, so a later Refer to a template that was read without
// an error still only names it and does not read it at once.
void ContentLibrary::ForgetLoaded() {
  templates_.clear();
  assets_.clear();
}

// ---------------------------------------------------------------- cloning

std::unique_ptr<GameObject> ContentLibrary::Clone(const GameObject& prototype) {
  return ContentBuilder::Clone(prototype);
}

}  // namespace rb
