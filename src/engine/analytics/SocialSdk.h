// The social SDK the game starts at launch: initialisation with two callbacks, and app activation.
// The game ships a local implementation (no service behind it): it initialises at once and forwards
// the platform's visibility (engine/core/AppVisibility.h) to the visibility callback.
#pragma once

#include <functional>
#include <memory>

namespace engine {

class SocialSdk {
 public:
  virtual ~SocialSdk();
  virtual bool IsInitialized() const = 0;
  /// `onInitialized` runs once the attempt ended (ask IsInitialized whether it worked); `onVisibility`
  /// runs with true when the game is shown again and false when it is hidden, for as long as the SDK
  /// lives. A second Initialize replaces both callbacks. Callbacks run on the main thread.
  virtual void Initialize(std::function<void()> onInitialized,
                          std::function<void(bool shown)> onVisibility) = 0;
  virtual void ActivateApp() = 0;
};

/// Initialises synchronously (onInitialized runs before Initialize returns).
std::unique_ptr<SocialSdk> MakeLocalSocialSdk();

/// The process-wide SDK; a local one until SetSocialSdk installs another.
SocialSdk& Social();
/// nullptr installs a fresh local SDK.
void SetSocialSdk(std::unique_ptr<SocialSdk> sdk);

}  // namespace engine
