#include "settings/setting_module.h"

#include "settings/setting_service.h"

namespace zelvar {

namespace {

class SettingModule final : public IFeatureModule {
 public:
  explicit SettingModule(ModuleContext& context)
      : settings_(context.platform, TSettingService::SettingFilePathFor(context.programFilePath)) {
    keep_ += context.registry.Provide(settings_);
  }
  std::u16string_view Name() const override { return u"TSettingService"; }

 private:
  TSettingService settings_;
  Registrations keep_;
};

}  // namespace

std::unique_ptr<IFeatureModule> CreateSettingModule(ModuleContext& context) {
  return std::make_unique<SettingModule>(context);
}

}  // namespace zelvar
