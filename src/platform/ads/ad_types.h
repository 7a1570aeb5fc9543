#pragma once
// The plain types of the game's ad SDK: banner sizes and positions, ad requests, the request
// configuration, rewards and errors.
#include <map>
#include <string>
#include <vector>

namespace rb::ads {

// A banner's size in canvas units of a 1280 x 720 canvas (the size a phone shows it at, in points).
struct AdSize {
  enum class Type { Banner, SmartBanner, MediumRectangle, IABBanner, Leaderboard };
  Type type = Type::SmartBanner;
  int width = 0, height = 0;  // SmartBanner: the full width of the screen, 50 high

  static const AdSize Banner;           // 320 x 50
  static const AdSize SmartBanner;      // full width x 50
  static const AdSize MediumRectangle;  // 300 x 250
  static const AdSize IABBanner;        // 468 x 60
  static const AdSize Leaderboard;      // 728 x 90
  bool operator==(const AdSize&) const = default;
};

// Where the SDK places a banner. Its own numbering: top is 0 and bottom 1.
enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };

enum class ChildDirectedTreatment { Unspecified = -1, False = 0, True = 1 };

// What every ad request may carry. The server sees these as query parameters.
struct AdRequest {
  std::vector<std::string> testDevices;
  std::vector<std::string> keywords;
  ChildDirectedTreatment childDirected = ChildDirectedTreatment::Unspecified;
  std::map<std::string, std::string> extras;

  class Builder;
};

class AdRequest::Builder {
 public:
  Builder& AddTestDevice(std::string id) { r_.testDevices.push_back(std::move(id)); return *this; }
  Builder& AddKeyword(std::string k) { r_.keywords.push_back(std::move(k)); return *this; }
  Builder& TagForChildDirectedTreatment(bool child) {
    r_.childDirected = child ? ChildDirectedTreatment::True : ChildDirectedTreatment::False;
    return *this;
  }
  Builder& AddExtra(std::string key, std::string value) { r_.extras[std::move(key)] = std::move(value); return *this; }
  AdRequest Build() const { return r_; }

 private:
  AdRequest r_;
};

// Settings that hold for every request of the run.
struct RequestConfiguration {
  std::vector<std::string> testDeviceIds;
  ChildDirectedTreatment childDirected = ChildDirectedTreatment::Unspecified;
};

struct Reward {
  std::string type;
  double amount = 0;
};

struct AdError {
  std::string message;
};

struct InitializationStatus {
  bool ready = false;
  std::string source;  // where the ads come from: "house" or the ad server's address
};

}  // namespace rb::ads
