#include "maintenance/migemo_module.h"

#include "maintenance/migemo_service.h"
#include "settings/setting_service.h"

namespace zelvar {

namespace {

class MigemoModule final : public IFeatureModule {
 public:
  explicit MigemoModule(ModuleContext& context)
      : migemo_(context.platform, context.registry.Get<TSettingService>(), context.programFolder, context.libraries) {
    keep_ += context.registry.Provide(migemo_);
  }
  std::u16string_view Name() const override { return u"TMigemoService"; }
  void Start() override { migemo_.Init(); }

 private:
  TMigemoService migemo_;
  Registrations keep_;
};

}  // namespace

std::unique_ptr<IFeatureModule> CreateMigemoModule(ModuleContext& context) {
  return std::make_unique<MigemoModule>(context);
}

}  // namespace zelvar
