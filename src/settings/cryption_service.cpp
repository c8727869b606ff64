#include "settings/cryption_service.h"

#include "app/messages.h"
#include "base/error.h"
#include "base/rc4.h"
#include "settings/setting_service.h"

namespace zelvar {

namespace {

// Fixed for good: a different text makes every existing check file fail.
constexpr std::u16string_view kCheckPassText =
    u"OrVbIoGOvojp5m6WmEYgp3鍵as6xinBPuQ0YOhO5wE_B3N6A2TKGeXYIm16VlmZ-PjJwRm確KdMn4_xIvSCvF2qNGGfM8tkkz4"
    u"8UhDURgQel_4_NHABWg2TuVBH6ButiK9OwpsyDYtuMQ_VzlCfNM6WCY-fLt0OkaWfv68TjqrbLjMeOVTLASC4M6wOtl5KLnW"
    u"wdOxX5zWxM-DE7Hbj_lOHwfMVoCdadUCOFoW1PXi3ZLhoJsSbNC6zMROy9VAm3J_HwHA9Z9ooIqQn15WUHAZmu5e4E2BdpXW"
    u"37ED_Q5mrJBiTsODs59Fz239d6_h_oGDPTdI8NZ5jzArDAFi1XB5DNkB1jquaPovR4Kc09z9_dDLkQK3Cqy9DT7R8zeMwPKZ"
    u"RZ_CNGWnSSaal_qpxuOjstb1CXtmUNoaSyr78I2qMXRYzfTkJ48CCXVCKYSi1P0wCwdXlna5S8ymFfmNcB2gDoXqzsPt2wpQ"
    u"1uLIuyTDxO6PVPvc-gZoqenPj9GEO9VSC8mK1O9WORvm_d6GHYOJCXkAWNAldyAzrmX3PIKWHBjXRR6gmlw-MUo38giBgIHS"
    u"OfUjzmYtokOxx-Q_gfgH5UNqlpF3spvIRPKkmcXrqy9OQfz7vQiedHyIkWaj2aqyrhJdh_Y5cR7xeD7E_atK9tJHPkRkBh-N"
    u"LbHjrSyFT_LyGlN0DfqqnPzJwR8TW-QikC2C9-eUCFWvxxcpoSioresIYZY0so-egCgKVwcGWPp8XrDeoRlEsqjjlXqjxEXf"
    u"Ppsh-6vWgFE6gxyIXbcBtcI_HBo1h_Nr0vQ5PCA0kC4je84sQLahLDSmS8XjnGYUhTZ1Yku0unaP3de-KZMqRkaIjvHK77Tz"
    u"-eJO7s8RX8fAUyH0hCroeYn16Niji0ZApxaBTe79Kx7-BxqwvlpPUBzy69enf3xoSe0y2ayaUqd-rZYOoRg9zEoHeIH1cWB5"
    u"xSmvSDSj-8KifhMaPskRZVxasWiQHjtV6T-E7CvPP-KL2WIzKqZl1sXCAaVcadBiBpzV_7klClpkntFRxqBCR5Jk1KeD5cCj"
    u"YWYoFP670OtfuL0tZcc4d-xhMPMmtqWkAmJQzNjsqk3B6uFhr1lA-bOVXOoIM6P-YqAnxWscLGbmWJUkZ6TzrpVNVnob3JB6"
    u"PPl5UEWRQL4t6DkCqK17wJXM5aqoVnIOApT7kpYcn4vKn81XLzAAYIsKH2DX5FuwNZ_MjPGRiFCYU5LM-ZFw5NvkVvYqE2xr"
    u"LNFWbjD5uF5nwP7Tk_FQ1JVUtui認iOap8GeDOwxNcPUJbgZXmV2--7aMI-bNCso8IdqxXhDvtJt6q8dm5NylrutfytQj3XSx"
    u"5-YvtgzGlg70m5m8fRowNSvW0TDl0rF7i2aQAdkzAK4rn2VYAGw3HPuoi4Npw0cU_rxJeOQ5TRULScngbZWEvPEcpRQtPATx"
    u"ViQ77IIz-78rJymJBBg1LoCQRXFW-vAJCPywNk0-uz3ZnxOZxgwa6jdMt1AXx2EhaynCGjjMaDnrn0wfhAffm2wetvMEUsMJ"
    u"Z1p6rwjSo-DNCd7r-MfQuSFYPKCgZDVtIqdj2VH9wc94qQxDxWeEnEy用KZzAxQUraaSRkHb_UVA63K2Wo-7O2G1BwZSuN4b1"
    u"gAFQexwNbUJ_S7NUlvfpj37Sme_Q_O4r0b40nGneA9VHPD698KIjXdUTUsNSRgrB465JTWz8PwL7p7tRbLVjATnEGx7S9n5h"
    u"WQs5o4hycusyCrR_HC9omNENqImTI8GOWH-3Rtu6bNLcry7vJQO1UJ124V6PXtyxQcIRelgbHVG5xU92VMPgH_txR9ACFKih"
    u"jjaud2aqbwbfztJv3proz9pmXe暗CWQZOzisNh8aSbctatKMfzSd1tAOZci8g9zPEwpZTvv5c4nTHoJzMV4QagbURZufTpzEJ"
    u"FSjPjTvGWmDtVbAfi_ScOoVSrucF5M3iip2YcZEjJdbGVo0X6LGDdOAo_SnhCWGlP_khIA3QK8bMBVsGB1Zyi9UYCLps8SfB"
    u"DX-pXK8x28nN9TtSxTTvRpgao6wRfHzL6Fs8NxbkDV9s5tG6acsKjBD8B9g6i809bQN663q8oSkLLkh7rhMHmrWoI0Cf5E-n"
    u"T4KZijXv8OAo2pCB-iV2voxRcH8hm_Zf70mo9KIPjx4LWbD6FnEDs53N1IYbhK7Gy8pHotTlpgkHY4nakwVISLN7sPgXRymQ"
    u"0u号u4PbfR613Li3V9CBj42DbVQ1BrOJ5BOiwReObaPA0dKlMYG_Ud2S8ysfTWA8I3l6Qph8OlAVtapBqeiYAZLgZsxGt-7cZ"
    u"r4tzkmUAw-pC2karDHq-PmPj5wem41okon_Ol17G7VBxE6Y8zfqhI9iLhCsAtsc5yKUc0boYmkBHcOF96iT89w0dE4UgaDjL"
    u"Dso_Gt2r9KfnsDEt9fPCXAdTp8Cq4_Rj3TlZZ7Gui_RN-9BLVsIRjnH1frdJEpK8uO8zzmPiHUkNhxwKfxBp96Zfo-qu6ZFs"
    u"9Z1E0nXXFThrgB7SEPefijnAUCv-JXq_OP6TL3zFtetgbV3tLFZhTQSadO-0bHc2s4dMeK8a7vj5oErOhtcwhLncFB7zESGs"
    u"FqEmSdR9tnVU_MNddDGoYCZZWm_9HYzm1Ef3qkcUv6mSeEZaivjbQn3wy-we6mnPD7V93_vB0pjNyBvVTnl2njyKp1SLW-mr"
    u"BPUWTUSrzzvlHDd5JGBNSRdv5DQvSnuB7ETSWy787HpiQxaNlubTe9beSuC4BfVc9aOgNR55WRMPykQOHi4bJnCvHSgpkYHK"
    u"CtlDh_alkL2ruyBZMHOfhpCmZVP-0qM3sLFNCNHhAa";

static_assert(kCheckPassText.size() == 2826);

bool BooleanSetting(const TSettingDto* setting) { return setting != nullptr && setting->BooleanValue; }

void Wipe(std::u16string& text) {
  WipeSecret(text.data(), text.size() * sizeof(char16_t));
  text.clear();
}

}  // namespace

std::u16string_view CheckPassText() { return kCheckPassText; }

TCryptionService::TCryptionService(platform::Platform& platform, const TSettingService& settings)
    : platform_(platform), settings_(settings) {}

TCryptionService::~TCryptionService() { Wipe(password_); }

void TCryptionService::SetPassword(std::u16string_view password) {
  Wipe(password_);
  password_.shrink_to_fit();
  password_.assign(password);
}

bool TCryptionService::EncodeAndSave() const { return BooleanSetting(settings_.EncodeAndSave); }

bool TCryptionService::PasswordAndSave() const { return BooleanSetting(settings_.PasswordAndSave); }

std::u16string TCryptionService::BuiltInPassphrase() const {
  // An emptied setting would silently switch to the key of the empty
  // passphrase and leave every existing file unreadable; the default applies.
  const TSettingDto* setting = settings_.Find(kBuiltInPassphraseProperty);
  if (setting == nullptr || setting->StringValue.empty()) return std::u16string(kBuiltInPassphraseDefault);
  return setting->StringValue;
}

bool TCryptionService::InitCrypt() {
  FCrypt.reset();
  if (!EncodeAndSave()) return false;
  auto crypt = std::make_unique<TCryption>(platform_);
  if (PasswordAndSave()) {
    crypt->SetPasswd(password_);
  } else {
    std::u16string passphrase = BuiltInPassphrase();
    crypt->SetPasswd(passphrase);
    Wipe(passphrase);
  }
  crypt->EncOld = EncTypeOld;
  FCrypt = std::move(crypt);
  return true;
}

void TCryptionService::DestroyCrypt() { FCrypt.reset(); }

void TCryptionService::EncOutputFile(std::u16string_view content, std::u16string_view outputFileName) {
  if (!FCrypt) throw ZelvarError(std::u16string(msg::kEncryptFileErr) + std::u16string(outputFileName) + u"]");
  FCrypt->EncOutputFile(content, outputFileName);
}

std::u16string TCryptionService::DecInputFile(std::u16string_view inputFileName) {
  if (!FCrypt) throw ZelvarError(std::u16string(msg::kDecryptFileErr) + std::u16string(inputFileName) + u"]");
  return FCrypt->DecInputFile(inputFileName);
}

std::unique_ptr<TCryption> TCryptionService::NewCheckCryption(std::u16string_view password, bool encOld) {
  std::u16string passphrase;
  passphrase.reserve(kCheckKeyPrefix.size() + password.size() + kCheckKeySuffix.size());
  passphrase.append(kCheckKeyPrefix).append(password).append(kCheckKeySuffix);
  auto crypt = std::make_unique<TCryption>(platform_);
  crypt->SetPasswd(passphrase);
  crypt->EncOld = encOld;
  Wipe(passphrase);
  return crypt;
}

void TCryptionService::CreateCheckPassFile() {
  if (!PasswordInUse()) {
    DeletePassFile();
    return;
  }
  NewCheckCryption(password_, false)->CreateCheckPassFile(kCheckPassFileName, kCheckPassText);
}

void TCryptionService::DeletePassFile() {
  auto& files = platform_.Files();
  // The file may be held for a moment by a virus scanner or a backup program.
  for (int attempt = 1; files.FileExists(kCheckPassFileName); ++attempt) {
    try {
      files.DeleteFile(kCheckPassFileName);
      return;
    } catch (const std::exception&) {
      if (attempt >= kCryptionAttempts) throw;
    }
    platform_.Clock().Sleep(kCryptionRetryMs);
  }
}

bool TCryptionService::CheckPass(std::u16string_view password) {
  return NewCheckCryption(password, EncTypeOld)->CheckPass(kCheckPassFileName, kCheckPassText);
}

}  // namespace zelvar
