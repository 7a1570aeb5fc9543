#pragma once
// Who the running application is: its package identifier (the store's "id", for example
// "com.ramblast.game") and its version, both fixed by the build.
#include <string>

namespace rb {

struct AppIdentity {
  static const std::string& PackageIdentifier();
  static const std::string& Version();
};

}  // namespace rb
