/*
 * Turns two build macros into strings, built on first use and then shared by reference.
 */
#include "platform/services/app_identity.h"

namespace rb {

const std::string& AppIdentity::PackageIdentifier() {
  static const std::string id = RAMBLAST_PACKAGE_ID;
  return id;
}

const std::string& AppIdentity::Version() {
  static const std::string version = RAMBLAST_VERSION;
  return version;
}

}  // namespace rb
