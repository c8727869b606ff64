// Any bytes as the settings file. Reading must never throw and must leave
// every option usable: integers inside their range, a version, at most one
// warning. Whatever was read must save, read back to the same values and save
// to the same bytes again; an unreadable file must survive the save beside the
// new one. The row format read from the file goes through the row formatter.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "platform/sim/sim_platform.h"
#include "settings/row_format.h"
#include "settings/setting_service.h"

namespace {

const std::u16string kPath = u"C:\\Zelvar\\Zelvar.xml";

void Check(bool condition) {
  if (!condition) std::abort();
}

bool SameValue(const zelvar::TSettingDto& a, const zelvar::TSettingDto& b) {
  return a.IntValue == b.IntValue && a.StringValue == b.StringValue && a.BooleanValue == b.BooleanValue &&
         a.ColorValue == b.ColorValue && a.FontValue == b.FontValue;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zelvar;
  platform::sim::SimPlatform p;
  const std::vector<std::uint8_t> original(data, data + size);
  p.files.PutFile(kPath, original);

  try {
    TSettingService settings(p, kPath);
    settings.ReadSettings();

    for (const auto& dto : settings.SettingList) {
      if (dto->TypeVal == TypeSettingType::IntVal) Check(dto->IntValue >= dto->IntMin && dto->IntValue <= dto->IntMax);
      if (dto->TypeVal == TypeSettingType::FontVal) {
        Check(dto->FontValue.charset >= 0 && dto->FontValue.charset <= 255);
        Check(dto->FontValue.size > 0);
      }
    }
    Check(!settings.AppVersion->StringValue.empty());
    Check(!settings.SearchBoxStateOnDispOld->BooleanValue);
    Check(!(settings.IsOldSetting && settings.SettingFileUnreadable()));
    Check(p.boxes.Shown().size() == (settings.SettingFileUnreadable() ? 1u : 0u));

    const std::u16string& rowFormat = settings.MainScreenRowFmt->StringValue;
    const std::u16string row = FormatMainScreenRow(rowFormat, u"C1", u"text");
    Check(!row.empty());
    if (IsValidMainScreenRowFormat(rowFormat)) Check(FormatText(rowFormat, {u"C1", u"text"}).has_value());
    (void)FormatText(rowFormat, {settings.ClipBoardListDispCount->IntValue, u"text"});

    const bool unreadable = settings.SettingFileUnreadable();
    settings.WriteSettings();
    if (unreadable) {
      const std::u16string kept = settings.PreservedUnreadableFile();
      Check(kept == kPath + u".broken-" + FormatDateTime(u"yyyymmdd_hhnnsszzz", p.clock.Now()));
      Check(p.files.ReadFile(kept) == original);
    }
    const std::vector<std::uint8_t> written = p.files.ReadFile(kPath);

    TSettingService again(p, kPath);
    again.ReadSettings();
    Check(!again.SettingFileUnreadable());
    Check(!again.IsOldSetting);
    Check(again.SettingList.size() == settings.SettingList.size());
    for (std::size_t i = 0; i < settings.SettingList.size(); ++i) {
      if (settings.SettingList[i]->XmlReadOnly) continue;
      Check(SameValue(*settings.SettingList[i], *again.SettingList[i]));
    }
    again.WriteSettings();
    Check(p.files.ReadFile(kPath) == written);
  } catch (...) {
    std::abort();
  }
  return 0;
}
