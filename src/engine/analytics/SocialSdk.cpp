/*
 * Keeps the process's single SDK in a function-local static that is filled on first use, and
 * supplies the local SDK, whose Initialize amounts to registering a visibility listener. The
 * listener id links their lifetimes: it is released on re-initialisation and on destruction.
 */
#include "engine/analytics/SocialSdk.h"

#include "engine/core/AppVisibility.h"

namespace engine {

SocialSdk::~SocialSdk() = default;

namespace {

class LocalSocialSdk final : public SocialSdk {
 public:
  ~LocalSocialSdk() override {
    if (m_listener != 0) RemoveVisibilityListener(m_listener);
  }

  bool IsInitialized() const override { return m_initialized; }

  void Initialize(std::function<void()> onInitialized,
                  std::function<void(bool shown)> onVisibility) override {
    // Without this a second Initialize would leave the previous callback registered and its id
    // lost; 0 stands for no listener.
    if (m_listener != 0) RemoveVisibilityListener(m_listener);
    m_listener = onVisibility ? AddVisibilityListener(std::move(onVisibility)) : 0;
    m_initialized = true;
    // Called last, so IsInitialized already answers true inside the callback.
    if (onInitialized) onInitialized();
  }

  void ActivateApp() override {}

 private:
  bool m_initialized = false;
  int m_listener = 0;
};

std::unique_ptr<SocialSdk>& Slot() {
  static std::unique_ptr<SocialSdk> sdk;
  return sdk;
}

}  // namespace

std::unique_ptr<SocialSdk> MakeLocalSocialSdk() { return std::make_unique<LocalSocialSdk>(); }

SocialSdk& Social() {
  std::unique_ptr<SocialSdk>& slot = Slot();
  if (!slot) slot = MakeLocalSocialSdk();
  return *slot;
}

void SetSocialSdk(std::unique_ptr<SocialSdk> sdk) {
  std::unique_ptr<SocialSdk>& slot = Slot();
  // Destroys the old SDK before its successor is installed; references obtained earlier from
  // Social() end here.
  slot.reset();
  slot = sdk ? std::move(sdk) : MakeLocalSocialSdk();
}

}  // namespace engine
