#pragma once
// Where the SDK's ads come from. The house inventory is a folder of creative records and pictures that
// ships with the game (content/ads/house/<format>/*.json), so ads work with no ad server; the server
// inventory asks ramblast-adserver (GET <server>/ads/<format>?unit=...) and fetches the pictures from it.
// Both hand out their creatives in turn.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/ads/ad_types.h"
#include "platform/ads/creative.h"
#include "platform/net/http_client.h"

namespace rb::ads {

// What the SDK adds to every request: the run's configuration and the player's consent.
struct RequestContext {
  RequestConfiguration configuration;
  std::optional<bool> consent;  // absent until the player has answered
};

class Inventory {
 public:
  // Exactly one call, with the creative or with the reason there is none; on the SDK's or the network's thread.
  using Done = std::function<void(CreativeRef creative, std::string error)>;
  virtual ~Inventory() = default;
  virtual void Fetch(AdFormat format, const std::string& unit, const AdRequest& request,
                     const RequestContext& context, Done done) = 0;
  virtual std::string Source() const = 0;
};

class HouseInventory : public Inventory {
 public:
  explicit HouseInventory(std::string root) : root_(std::move(root)) {}
  void Fetch(AdFormat format, const std::string& unit, const AdRequest& request, const RequestContext& context,
             Done done) override;
  std::string Source() const override { return "house"; }

 private:
  std::string root_;
  std::mutex mutex_;
  std::map<AdFormat, size_t> turns_;
};

class ServerInventory : public Inventory {
 public:
  ServerInventory(std::string base, std::shared_ptr<net::HttpClient> client)
      : base_(std::move(base)), client_(std::move(client)) {}
  void Fetch(AdFormat format, const std::string& unit, const AdRequest& request, const RequestContext& context,
             Done done) override;
  std::string Source() const override { return base_; }

  // The request's address: the format's path with unit, keywords, test devices, child-directed tag,
  // consent and extras as query parameters.
  static std::string RequestUrl(const std::string& base, AdFormat format, const std::string& unit,
                                const AdRequest& request, const RequestContext& context);

 private:
  std::string base_;
  std::shared_ptr<net::HttpClient> client_;
};

// Percent-encodes a query value.
std::string UrlEncode(const std::string& s);

}  // namespace rb::ads
