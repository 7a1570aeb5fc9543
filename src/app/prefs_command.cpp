// `ramblast prefs list | get KEY | set KEY int|float VALUE | delete KEY`: reads and writes the store in
// the data directory (--data-dir, or the default). Arguments are checked before the store is opened, so a
// bad command writes nothing; the exit code is 2 for those, 1 when the store cannot be used or a key read
// with `get` was never written.
//
// `list` and `get` change nothing: with no store they find nothing (and create no folder), and a damaged
// store is reported and left for the game to move aside. `set` and `delete` are refused while a game runs
// on the same store, since the game would write over the change.
#include <iostream>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "app/app_options.h"
#include "platform/store/kv_store.h"
#include "platform/store/prefs_tool.h"

namespace rb::app {

namespace {

struct PrefsArgs {
  std::string key, type, value;
  std::string unknown;  // a word where the command should be
};

constexpr const char* kUsage =
    "usage: ramblast prefs list | get KEY | set KEY int|float VALUE | delete KEY [--data-dir DIR]";

int UsageError(const CLI::App& command, const std::string& what) {
  std::cerr << "ramblast prefs " << command.get_name() << ": " << what << "\n" << kUsage << "\n";
  return kExitBadArguments;
}

int RunPrefs(const PrefsArgs& args, const std::string& dataDir, const CLI::App* list, const CLI::App* get,
             const CLI::App* set, const CLI::App* erase) {
  std::optional<StoreValue> value;
  for (const CLI::App* keyed : {get, set, erase})
    if (keyed->parsed() && args.key.empty()) return UsageError(*keyed, "the key must not be empty");
  if (set->parsed()) {
    std::string error;
    value = prefs_tool::ParseValue(args.type, args.value, error);
    if (!value) return UsageError(*set, error);
  }

  std::unique_ptr<KeyValueStore> store;
  const bool reads = list->parsed() || get->parsed();
  try {
    store = reads ? KeyValueStore::ReadSnapshot(dataDir) : KeyValueStore::OpenToChange(dataDir);
  } catch (const StoreError& e) {
    std::cerr << "ramblast prefs: " << e.what() << "\n";
    return kExitCannotStart;
  }
  if (!store) store = KeyValueStore::InMemory();  // nothing stored yet: no key has been written
  if (list->parsed()) {
    std::cout << prefs_tool::ListJson(*store).dump(2) << "\n";
    return kExitOk;
  }
  if (get->parsed()) {
    auto v = store->Get(args.key);
    if (!v) return kExitCannotStart;  // never written: nothing to print
    std::cout << prefs_tool::FormatValue(*v) << "\n";
    return kExitOk;
  }
  if (set->parsed()) store->Set(args.key, *value);
  else store->DeleteKey(args.key);
  if (!store->Commit(Durability::Full)) {
    std::cerr << "ramblast prefs: the change could not be saved in '" << store->path() << "'\n";
    return kExitCannotStart;
  }
  return kExitOk;
}

[[maybe_unused]] const bool registered = RegisterSubcommand(
    "prefs", "read and write the store: list | get KEY | set KEY int|float VALUE | delete KEY",
    [](CLI::App& prefs, AppOptions& options) -> std::function<int()> {
      auto args = std::make_shared<PrefsArgs>();
      // At most one command; a word that is none of them is caught here, so that the answer can name it.
      prefs.require_subcommand(0, 1);
      prefs.add_option("COMMAND", args->unknown, "list, get, set or delete");
      prefs.fallthrough();  // --data-dir may also follow the subcommand
      CLI::App* list = prefs.add_subcommand("list", "every key as JSON: key, type, value");
      CLI::App* get = prefs.add_subcommand("get", "print the value of KEY (nothing, exit code 1, if never written)");
      get->add_option("KEY", args->key, "the key (case-sensitive)")->required();
      CLI::App* set = prefs.add_subcommand("set", "store VALUE under KEY as a 32-bit int or float");
      set->add_option("KEY", args->key, "the key (case-sensitive)")->required();
      set->add_option("TYPE", args->type, "int or float")->required()->check(CLI::IsMember({"int", "float"}));
      set->add_option("VALUE", args->value, "the value")->required();
      CLI::App* erase = prefs.add_subcommand("delete", "remove KEY from the store");
      erase->add_option("KEY", args->key, "the key (case-sensitive)")->required();
      for (CLI::App* c : {list, get, set, erase}) c->fallthrough();
      return [args, &options, &prefs, list, get, set, erase] {
        if (prefs.get_subcommands().empty()) {
          std::cerr << "ramblast prefs: "
                    << (args->unknown.empty() ? std::string("a command is needed")
                                              : "'" + args->unknown + "' is not a command")
                    << "\n" << kUsage << "\n";
          return kExitBadArguments;
        }
        return RunPrefs(*args, options.run.dataDir, list, get, set, erase);
      };
    });

}  // namespace

}  // namespace rb::app
