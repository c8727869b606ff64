#include "settings/cryption_module.h"

#include "settings/cryption_service.h"
#include "settings/setting_service.h"

namespace zelvar {

namespace {

class CryptionModule final : public IFeatureModule {
 public:
  explicit CryptionModule(ModuleContext& context)
      : cryption_(context.platform, context.registry.Get<TSettingService>()) {
    keep_ += context.registry.Provide(cryption_);
  }
  std::u16string_view Name() const override { return u"TCryptionService"; }

 private:
  TCryptionService cryption_;
  Registrations keep_;
};

}  // namespace

std::unique_ptr<IFeatureModule> CreateCryptionModule(ModuleContext& context) {
  return std::make_unique<CryptionModule>(context);
}

}  // namespace zelvar
