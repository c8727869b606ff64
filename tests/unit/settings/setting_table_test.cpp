// The option table's own consistency, checked on the table and on the records
// the service builds from it (not against a second copy of the table).

#include "settings/setting_table.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

#include "base/text.h"
#include "base/xml.h"
#include "platform/sim/sim_platform.h"
#include "settings/fake_controls.h"
#include "settings/row_format.h"
#include "settings/setting_service.h"

namespace zelvar {
namespace {

using platform::sim::SimPlatform;

constexpr std::u16string_view kMissingPath = u"C:\\Zelvar\\Zelvar.xml";

// Every element name an option occupies in the file.
std::vector<std::u16string> ElementNames(const SettingDefinition& def) {
  const std::u16string key(def.xmlKey);
  if (def.type != TypeSettingType::FontVal) return {key};
  return {key + u"NAME", key + u"SIZE", key + u"STYLE", key + u"CSET"};
}

// The 143 options the settings file has always had come first; the options
// added since follow them, by name, so that none slips in unnoticed.
constexpr std::size_t kFirstOptionCount = 143;
constexpr std::u16string_view kAddedOptions[] = {u"IgnorePrivateClipBoardData"};
static_assert(kSettingCount == kFirstOptionCount + std::size(kAddedOptions));

// The built-in keys of the data encryption follow the options of the file
// proper: read-only texts without a member of their own.
constexpr std::u16string_view kBuiltInKeys[] = {u"EncodeBuiltInKey", u"EncodeCheckKeyPrefix", u"EncodeCheckKeySuffix",
                                                u"EncodeCheckText"};
constexpr std::size_t kTableSize = kSettingCount + std::size(kBuiltInKeys);

TEST(SettingTable, KeysNamesAndRangesAreConsistent) {
  const auto defs = SettingDefinitions();
  ASSERT_EQ(defs.size(), kTableSize);
  EXPECT_EQ(defs[kFirstOptionCount - 1].propertyName, u"AutoCheckUpdate");
  for (std::size_t i = kFirstOptionCount; i < kSettingCount; ++i) {
    EXPECT_EQ(defs[i].propertyName, kAddedOptions[i - kFirstOptionCount]);
    EXPECT_FALSE(defs[i].readOnly);  // written and read like every other option
  }
  for (std::size_t i = 0; i < defs.size(); ++i) {
    SCOPED_TRACE(Utf16ToUtf8(defs[i].propertyName));
    const bool builtInKey = i >= kSettingCount;
    EXPECT_EQ(defs[i].member == nullptr, builtInKey);
    if (builtInKey) {
      EXPECT_EQ(defs[i].propertyName, kBuiltInKeys[i - kSettingCount]);
      EXPECT_TRUE(defs[i].readOnly);
      EXPECT_EQ(defs[i].type, TypeSettingType::StringVal);
      EXPECT_FALSE(defs[i].stringDefault.empty());
    }
  }
  std::set<std::u16string> elementNames;
  std::set<std::u16string> properties;
  for (const SettingDefinition& def : defs) {
    SCOPED_TRACE(Utf16ToUtf8(def.propertyName));
    for (const std::u16string& name : ElementNames(def)) {
      EXPECT_TRUE(xml::IsValidName(name));
      EXPECT_TRUE(elementNames.insert(name).second) << "element name used twice";
    }
    EXPECT_TRUE(properties.insert(std::u16string(def.propertyName)).second);
    if (def.type == TypeSettingType::IntVal) {
      EXPECT_LE(def.intMin, def.intDefault);
      EXPECT_LE(def.intDefault, def.intMax);
    } else {
      EXPECT_EQ(def.intMin, 0);
      EXPECT_EQ(def.intMax, 0);
    }
    EXPECT_TRUE(!def.isTemplate || (def.type == TypeSettingType::StringVal && !def.stringDefault.empty()));
    EXPECT_TRUE(!def.hotkeyModifierPart || def.type == TypeSettingType::StringVal);
    EXPECT_EQ(def.fontSize > 0, def.type == TypeSettingType::FontVal);
  }
}

TEST(SettingTable, RecordsAppearInTwoStepsAndMatchTheirMembers) {
  SimPlatform p;
  TSettingService s(p, std::u16string(kMissingPath));
  const auto defs = SettingDefinitions();

  // Before ReadSettings only the early options exist; code running then may
  // touch nothing else.
  ASSERT_EQ(s.SettingList.size(), kEarlySettingCount);
  for (std::size_t i = 0; i < kSettingCount; ++i) {
    EXPECT_EQ(s.*defs[i].member != nullptr, i < kEarlySettingCount) << Utf16ToUtf8(defs[i].propertyName);
  }

  s.ReadSettings();
  ASSERT_EQ(s.SettingList.size(), kTableSize);
  std::set<const TSettingDto*> distinct;
  for (std::size_t i = 0; i < defs.size(); ++i) {
    const TSettingDto* dto = s.SettingList[i].get();  // list order is table order
    SCOPED_TRACE(Utf16ToUtf8(defs[i].propertyName));
    if (defs[i].member != nullptr) {
      EXPECT_EQ(dto, s.*defs[i].member);
    }
    EXPECT_EQ(s.Find(defs[i].propertyName), dto);
    EXPECT_EQ(s.FindByXmlKey(defs[i].xmlKey), dto);
    EXPECT_EQ(dto->PropertyName, defs[i].propertyName);
    EXPECT_TRUE(distinct.insert(dto).second);
    if (dto->TypeVal == TypeSettingType::FontVal) {
      EXPECT_EQ(dto->FontValue, (TFontValue{u"Yu Gothic UI", defs[i].fontSize, 0, 128}));
    }
    EXPECT_EQ(dto->StringDef.empty(), !defs[i].isTemplate);
    if (defs[i].isTemplate) {
      EXPECT_EQ(dto->StringDef, dto->StringValue);
    }
  }
  EXPECT_EQ(s.Find(u"NoSuchOption"), nullptr);

  // Reading twice must not create the options a second time.
  s.ReadSettings();
  EXPECT_EQ(s.SettingList.size(), kTableSize);
}

TEST(SettingTable, FactoryTemplatesAreUsable) {
  SimPlatform p;
  TSettingService s(p, std::u16string(kMissingPath));
  s.ReadSettings();

  // The shortcut list holds 108 distinct keys, which is also the most rows a
  // page or a snippet group can have.
  const std::u16string& keys = s.MainScreenShortCutKey->StringDef;
  std::set<std::u16string> tokens;
  std::size_t count = 0;
  for (std::size_t start = 0;;) {
    const std::size_t comma = keys.find(u',', start);
    tokens.insert(keys.substr(start, comma - start));
    ++count;
    if (comma == std::u16string::npos) break;
    start = comma + 1;
  }
  EXPECT_EQ(count, kMainScreenShortCutKeyCount);
  EXPECT_EQ(tokens.size(), kMainScreenShortCutKeyCount);
  EXPECT_FALSE(tokens.contains(u""));
  EXPECT_EQ(s.ClipBoardListDispCount->IntMax, static_cast<int>(kMainScreenShortCutKeyCount));
  EXPECT_EQ(s.SnippetStoreCountInGroup->IntMax, static_cast<int>(kMainScreenShortCutKeyCount));

  EXPECT_TRUE(IsValidMainScreenRowFormat(s.MainScreenRowFmt->StringDef));
  EXPECT_EQ(s.MainScreenRowFmt->StringDef.size(), 10u);
  EXPECT_EQ(FormatMainScreenRow(s.MainScreenRowFmt->StringValue, u"a", u"text"), u"  a:   text");
  EXPECT_NE(s.SnippetRowFmt->StringDef.find(u"<$ZLV_MEMO/>"), std::u16string::npos);
}

// A radio group binds only when it has exactly IntMax buttons, and then checks
// the button of the current choice (none for 0).
TEST(SettingTable, RadioGroupsNeedExactlyIntMaxButtons) {
  SimPlatform p;
  TSettingService s(p, std::u16string(kMissingPath));
  s.ReadSettings();
  int groups = 0;
  for (const auto& item : s.SettingList) {
    TSettingDto& dto = *item;
    if (dto.TypeVal != TypeSettingType::IntVal || dto.IntMin < 0 || dto.IntMax > 4) continue;
    SCOPED_TRACE(Utf16ToUtf8(dto.PropertyName));
    ++groups;
    for (const int wrong : {dto.IntMax - 1, dto.IntMax + 1}) {
      test::FakeRadioGroup group(static_cast<std::size_t>(wrong));
      try {
        s.BindRadio(group.Pointers(), dto);
        ADD_FAILURE() << "bound " << wrong << " buttons";
      } catch (const ZelvarError& e) {
        EXPECT_EQ(e.message(), u"BindRadio - max value error");
      }
      EXPECT_TRUE(dto.BindRadio.empty());
    }
    for (int value = dto.IntMin; value <= dto.IntMax; ++value) {
      dto.IntValue = value;
      test::FakeRadioGroup group(static_cast<std::size_t>(dto.IntMax));
      for (auto& b : group.buttons) b->checked = true;
      s.BindRadio(group.Pointers(), dto);
      EXPECT_EQ(group.CheckedCount(), value == 0 ? 0 : 1);
      if (value > 0) {
        EXPECT_TRUE(group.buttons[static_cast<std::size_t>(value - 1)]->checked);
      }
      EXPECT_EQ(dto.BindRadio.size(), static_cast<std::size_t>(dto.IntMax));
      dto.ClearBindings();
    }
  }
  EXPECT_GT(groups, 10);
}

}  // namespace
}  // namespace zelvar
