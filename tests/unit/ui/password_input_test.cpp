#include "ui/password_input.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/text.h"
#include "platform/sim/sim_platform.h"
#include "settings/cryption_service.h"
#include "settings/setting_service.h"

namespace zelvar {
namespace {

using platform::MessageBoxIcon;
using platform::sim::SimFileSystem;
using platform::sim::SimPlatform;

constexpr platform::WindowHandle kDialogWindow = 0x4242;

class FakeView : public IPasswordInputView {
 public:
  std::u16string PasswordText() const override { return text; }
  void ClearPassword() override { text.clear(); }
  void FocusPassword() override { ++focused; }
  void CloseDialog() override { ++closed; }
  platform::WindowHandle Handle() const override { return kDialogWindow; }

  std::u16string text;
  int focused = 0;
  int closed = 0;
};

// A person at the dialog: types each entry and presses OK (nullopt: presses
// 閉じる), until the dialog closes or the script ends. Records what the field
// held after each step, as the next entry would find it.
class ScriptedPrompt : public IPasswordPrompt {
 public:
  explicit ScriptedPrompt(std::vector<std::optional<std::u16string>> script) : script_(std::move(script)) {}

  void ShowModal(TFrm_PasswordInput& dialog) override {
    ++shown;
    for (const auto& step : script_) {
      if (dialog.Closed()) break;
      ++steps;
      if (step) {
        view.text = *step;
        dialog.OkClicked(view);
      } else {
        dialog.CloseRequested(view);
      }
      fieldAfterStep.push_back(view.text);
    }
  }

  FakeView view;
  int shown = 0;
  int steps = 0;
  std::vector<std::u16string> fieldAfterStep;

 private:
  std::vector<std::optional<std::u16string>> script_;
};

class PasswordInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.ReadSettings();
    settings.EncodeAndSave->BooleanValue = true;
    settings.PasswordAndSave->BooleanValue = true;
    cryption.SetPassword(kPassword);
    cryption.CreateCheckPassFile();
    cryption.SetPassword(u"");
  }
  std::vector<std::u16string> ErrorTexts() const {
    std::vector<std::u16string> texts;
    for (const auto& box : p.boxes.Shown()) {
      EXPECT_EQ(box.caption, u"Zelvar ver2.3.4");
      EXPECT_EQ(box.icon, MessageBoxIcon::Error);
      EXPECT_EQ(box.owner, kDialogWindow);
      texts.push_back(box.text);
    }
    return texts;
  }

  static constexpr std::u16string_view kPassword = u"開けゴマ-open";
  SimPlatform p;
  TSettingService settings{p, u"C:\\Zelvar\\Zelvar.xml"};
  TCryptionService cryption{p, settings};
};

TEST_F(PasswordInputTest, ThreeWrongEntriesEndTheStartWithoutThePassword) {
  const auto checkFile = p.files.ReadFile(u".\\e.dat");
  ScriptedPrompt prompt({u"wrong1", u"開けゴマ", u"開けゴマ-OPEN", std::u16string(kPassword)});
  EXPECT_FALSE(RunStartupPasswordCheck(p, cryption, prompt));
  EXPECT_EQ(prompt.steps, 3);  // the dialog closed after the third
  EXPECT_EQ(ErrorTexts(), std::vector<std::u16string>(3, u"パスワードが違います"));
  EXPECT_EQ(prompt.view.closed, 1);
  // After each wrong entry the field is emptied (and focused) for the next.
  EXPECT_EQ(prompt.fieldAfterStep, std::vector<std::u16string>(3, u""));
  EXPECT_EQ(prompt.view.focused, 2);
  EXPECT_EQ(cryption.Password(), u"");
  EXPECT_EQ(p.files.ReadFile(u".\\e.dat"), checkFile);
}

TEST_F(PasswordInputTest, ARightEntryWithinThreeTriesBecomesThePassword) {
  ScriptedPrompt prompt({u"wrong", u"", u"wrong again", std::u16string(kPassword), u"never typed"});
  EXPECT_TRUE(RunStartupPasswordCheck(p, cryption, prompt));
  EXPECT_EQ(prompt.steps, 4);
  // The empty entry is refused without counting as a try.
  EXPECT_EQ(ErrorTexts(), (std::vector<std::u16string>{u"パスワードが違います", u"パスワードを入力してください",
                                                       u"パスワードが違います"}));
  EXPECT_EQ(cryption.Password(), kPassword);
  EXPECT_EQ(prompt.view.closed, 1);
  EXPECT_EQ(prompt.view.text, u"");  // nothing of the secret stays in the field
  // Every later file operation uses it.
  ASSERT_TRUE(cryption.InitCrypt());
  cryption.EncOutputFile(u"x", u"f.dat");
  EXPECT_EQ(p.files.ReadFile(u"f.dat"), EncryptText(u"x", DeriveCryptionKey(kPassword, false)));
}

TEST_F(PasswordInputTest, ClosingTheDialogIsNoPassword) {
  ScriptedPrompt prompt({u"wrong", std::nullopt, std::u16string(kPassword)});
  EXPECT_FALSE(RunStartupPasswordCheck(p, cryption, prompt));
  EXPECT_EQ(prompt.steps, 2);
  EXPECT_EQ(cryption.Password(), u"");
}

TEST_F(PasswordInputTest, AMissingCheckFileMakesEveryEntryWrong) {
  cryption.DeletePassFile();
  ScriptedPrompt prompt({std::u16string(kPassword), std::u16string(kPassword), std::u16string(kPassword)});
  EXPECT_FALSE(RunStartupPasswordCheck(p, cryption, prompt));
  EXPECT_EQ(ErrorTexts(), std::vector<std::u16string>(3, u"パスワードが違います"));
}

// A check file that cannot be read is reported; the entry was not judged and
// does not use up a try.
TEST_F(PasswordInputTest, AnUnreadableCheckFileIsShownAndNotCounted) {
  p.files.FailNext(SimFileSystem::Op::Read, u"e.dat", 11);
  ScriptedPrompt prompt({std::u16string(kPassword), u"w1", u"w2", std::u16string(kPassword)});
  EXPECT_TRUE(RunStartupPasswordCheck(p, cryption, prompt));
  EXPECT_EQ(ErrorTexts(), (std::vector<std::u16string>{u"DecryptFile Err:[.\\e.dat]", u"パスワードが違います",
                                                       u"パスワードが違います"}));
}

TEST_F(PasswordInputTest, WithoutThePasswordNothingIsAskedAndTheCheckFileGoes) {
  for (auto [encode, password] : {std::pair{true, false}, std::pair{false, true}, std::pair{false, false}}) {
    settings.EncodeAndSave->BooleanValue = true;
    settings.PasswordAndSave->BooleanValue = true;
    cryption.CreateCheckPassFile();
    settings.EncodeAndSave->BooleanValue = encode;
    settings.PasswordAndSave->BooleanValue = password;
    ScriptedPrompt prompt({});
    EXPECT_TRUE(RunStartupPasswordCheck(p, cryption, prompt));
    EXPECT_EQ(prompt.shown, 0);
    EXPECT_FALSE(p.files.FileExists(u".\\e.dat"));
  }
}

// At most 50 characters reach the check, and a pair of surrogates is never cut
// in half; a password of exactly 50 characters works.
TEST_F(PasswordInputTest, TheEntryIsCappedAtFiftyCharacters) {
  const std::u16string fifty = u"p" + std::u16string(48, u'あ') + u"q";
  ASSERT_EQ(fifty.size(), 50u);
  EXPECT_EQ(TFrm_PasswordInput::LimitInput(fifty + u"zz"), fifty);
  EXPECT_EQ(TFrm_PasswordInput::LimitInput(fifty), fifty);
  const std::u16string pairAtTheEdge = std::u16string(49, u'a') + u"😀";
  EXPECT_EQ(TFrm_PasswordInput::LimitInput(pairAtTheEdge), std::u16string(49, u'a'));

  settings.EncodeAndSave->BooleanValue = true;
  cryption.SetPassword(fifty);
  cryption.CreateCheckPassFile();
  cryption.SetPassword(u"");
  ScriptedPrompt prompt({fifty + u"X"});
  EXPECT_TRUE(RunStartupPasswordCheck(p, cryption, prompt));
  EXPECT_EQ(cryption.Password(), fifty);
}

TEST(PasswordInputForm, ShowsTheFixedCaptionsAndAMaskedField) {
  SimPlatform p;
  TSettingService settings{p, u"C:\\Zelvar\\Zelvar.xml"};
  TCryptionService cryption{p, settings};
  TFrm_PasswordInput form(p, cryption);
  EXPECT_EQ(form.Caption(), u"パスワード入力");
  EXPECT_EQ(form.LabelCaption(), u"パスワード");
  EXPECT_EQ(form.OkCaption(), u"OK(&O)");
  EXPECT_EQ(form.CloseCaption(), u"閉じる(&X)");
  EXPECT_EQ(TFrm_PasswordInput::kPasswordChar, u'*');
  EXPECT_EQ(TFrm_PasswordInput::kMaxPasswordLength, 50u);
  EXPECT_FALSE(form.Accepted());
}

}  // namespace
}  // namespace zelvar
