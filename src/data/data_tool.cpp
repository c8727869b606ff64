#include "data/data_tool.h"

#include <cstdio>
#include <optional>

#include "base/error.h"
#include "base/rc4.h"
#include "base/text.h"
#include "common/messages.h"
#include "data/item_files.h"
#include "settings/cryption_service.h"
#include "settings/setting_service.h"

namespace zelvar {

namespace {

// The program's name in a program folder; its settings file is named after it.
constexpr std::u16string_view kProgramFile = u"Zelvar.exe";

std::string Utf8(std::u16string_view text) { return Utf16ToUtf8(text); }

// The system's platform with its message boxes written to the error text: a
// command-line tool must not wait for someone to close a box.
class ToolPlatform : public platform::ForwardingPlatform {
 public:
  ToolPlatform(platform::Platform& inner, std::string& err) : ForwardingPlatform(inner), boxes_(err) {}
  platform::IMessageBoxes& MessageBoxes() override { return boxes_; }

 private:
  class Boxes : public platform::IMessageBoxes {
   public:
    explicit Boxes(std::string& err) : err_(err) {}
    platform::MessageBoxResult Show(const platform::MessageBoxRequest& request) override {
      err_ += Utf8(NormalizeLineBreaksToLf(request.text)) + "\n";
      return request.buttons == platform::MessageBoxButtons::YesNo ||
                     request.buttons == platform::MessageBoxButtons::YesNoCancel
                 ? platform::MessageBoxResult::Yes
                 : platform::MessageBoxResult::Ok;
    }

   private:
    std::string& err_;
  };
  Boxes boxes_;
};

struct Arguments {
  std::u16string command;
  std::u16string folder;
  std::u16string file;
  std::optional<std::u16string> password;
  bool passwordFromInput = false;  // --password-stdin
  bool json = false;
};

// nullopt when the arguments do not form a command. Values are never echoed:
// a mistyped option could be followed by the password.
std::optional<Arguments> Parse(std::vector<std::u16string>& arguments) {
  if (arguments.empty()) return std::nullopt;
  Arguments parsed;
  parsed.command = arguments[0];
  if (parsed.command != u"dump" && parsed.command != u"check") return std::nullopt;
  std::vector<std::u16string*> positional;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == u"--password") {
      if (i + 1 >= arguments.size() || parsed.password || parsed.passwordFromInput) return std::nullopt;
      parsed.password = std::move(arguments[++i]);
    } else if (arguments[i] == u"--password-stdin") {
      if (parsed.password || parsed.passwordFromInput) return std::nullopt;
      parsed.passwordFromInput = true;
    } else if (arguments[i] == u"--json" && parsed.command == u"dump") {
      parsed.json = true;
    } else if (StartsWith(arguments[i], u"--")) {
      return std::nullopt;
    } else {
      positional.push_back(&arguments[i]);
    }
  }
  if (positional.size() != 2) return std::nullopt;
  parsed.folder = *positional[0];
  parsed.file = *positional[1];
  return parsed;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// A JSON string that gives back every code unit: what UTF-8 cannot carry (a
// lone surrogate) and what JSON must not carry raw goes as \u escapes.
void AppendJson(std::string& out, std::u16string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
      continue;
    }
    switch (c) {
      case u'"':
        out += "\\\"";
        continue;
      case u'\\':
        out += "\\\\";
        continue;
      case u'\n':
        out += "\\n";
        continue;
      case u'\r':
        out += "\\r";
        continue;
      case u'\t':
        out += "\\t";
        continue;
      default:
        break;
    }
    if (c < 0x20 || IsHighSurrogate(c) || IsLowSurrogate(c) || c == 0x2028 || c == 0x2029) {
      out += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(c >> shift) & 0xF]);
      continue;
    }
    AppendUtf8(out, c);
  }
  out.push_back('"');
}

std::string Dump(const std::u16string& file, bool encrypted, const std::vector<ItemRecord>& items, bool json) {
  std::string out;
  if (json) {
    out += "{\"file\":";
    AppendJson(out, file);
    out += encrypted ? R"(,"form":"encrypted")" : R"(,"form":"plain")";
    out.append(",\"count\":").append(std::to_string(items.size())).append(",\"items\":[");
    for (std::size_t i = 0; i < items.size(); ++i) {
      out += i == 0 ? "\n{\"fullData\":" : ",\n{\"fullData\":";
      AppendJson(out, items[i].fullData);
      out += ",\"extraInfo\":";
      AppendJson(out, items[i].extraInfo);
      out += ",\"hotKeyString\":";
      AppendJson(out, items[i].hotKeyString);
      out += "}";
    }
    out += "]}\n";
    return out;
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    out.append("--- ").append(std::to_string(i + 1)).append("/").append(std::to_string(items.size()));
    out.append(" ").append(Utf8(items[i].extraInfo));
    if (!items[i].hotKeyString.empty()) out.append("  ").append(Utf8(items[i].hotKeyString));
    out.append("\n").append(Utf8(NormalizeLineBreaksToLf(items[i].fullData))).append("\n");
  }
  return out;
}

void Wipe(std::u16string& text) {
  WipeSecret(text.data(), text.size() * sizeof(char16_t));
  text.clear();
}

// The password as the standard input gave it: UTF-8 (without a byte-order
// mark and the line end), or the system's code page when the bytes are not
// UTF-8 (a file saved by an older editor, a console in that code page).
// Wipes the bytes.
std::u16string PasswordOfInput(platform::Platform& platform, std::string& line) {
  std::string_view bytes(line);
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  while (!bytes.empty() && (bytes.back() == '\r' || bytes.back() == '\n')) bytes.remove_suffix(1);
  std::u16string text = Utf8ToUtf16(bytes);
  std::string again = Utf16ToUtf8(text);
  if (again != bytes) {
    WipeSecret(text.data(), text.size() * sizeof(char16_t));
    text = platform.CodePage().FromSystemCodePage(bytes);
  }
  WipeSecret(again.data(), again.size());
  WipeSecret(line.data(), line.size());
  return text;
}

// Wipes every argument (the password among them) when the run ends.
class WipeOnExit {
 public:
  explicit WipeOnExit(std::vector<std::u16string>& texts, std::optional<Arguments>& parsed)
      : texts_(texts), parsed_(parsed) {}
  ~WipeOnExit() {
    for (auto& text : texts_) Wipe(text);
    if (parsed_ && parsed_->password) Wipe(*parsed_->password);
  }
  WipeOnExit(const WipeOnExit&) = delete;
  WipeOnExit& operator=(const WipeOnExit&) = delete;

 private:
  std::vector<std::u16string>& texts_;
  std::optional<Arguments>& parsed_;
};

}  // namespace

DataToolResult RunDataTool(platform::Platform& system, std::vector<std::u16string> arguments,
                           const DataToolInput& input) {
  DataToolResult result;
  std::optional<Arguments> parsed;
  const WipeOnExit wipe(arguments, parsed);
  if (arguments.size() == 1 && (arguments[0] == u"--help" || arguments[0] == u"-h")) {
    result.out = Utf8(msg::kDataToolUsage);
    return result;
  }
  parsed = Parse(arguments);
  if (!parsed) {
    result.exitCode = kDataToolUsage;
    result.err = Utf8(msg::kDataToolBadArguments) + "\n" + Utf8(msg::kDataToolUsage);
    return result;
  }
  auto fail = [&](int code, std::u16string_view text, std::u16string_view path) {
    result.exitCode = code;
    result.err += Utf8(text) + Utf8(path) + "\n";
    return result;
  };

  ToolPlatform platform(system, result.err);
  auto& files = platform.Files();
  // The file as the person typed it, from where they are; then the program
  // folder becomes the current one, as it is for the program itself.
  const std::u16string file = files.ExpandPath(parsed->file);
  const std::u16string folder = files.ExpandPath(parsed->folder);
  if (folder.empty() || !files.DirectoryExists(folder))
    return fail(kDataToolNotFound, msg::kDataToolFolderMissing, folder);
  try {
    files.SetCurrentDirectory(folder);
  } catch (const std::exception&) {
    return fail(kDataToolNotFound, msg::kDataToolFolderMissing, folder);
  }
  if (!files.FileExists(file)) return fail(kDataToolNotFound, msg::kDataToolFileMissing, file);
  if (parsed->passwordFromInput) {
    std::optional<std::string> line = input ? input() : std::nullopt;
    if (line) parsed->password = PasswordOfInput(platform, *line);
    if (!parsed->password || parsed->password->empty())
      return fail(kDataToolPassword, msg::kDataToolNoPasswordInput, u"");
  }

  TSettingService settings(platform,
                           TSettingService::SettingFilePathFor(folder + u"\\" + std::u16string(kProgramFile)));
  settings.ReadSettings();
  TCryptionService cryption(platform, settings);
  if (parsed->password) {
    cryption.SetPassword(*parsed->password);
    if (files.FileExists(kCheckPassFileName) && !cryption.CheckPass(*parsed->password))
      return fail(kDataToolPassword, msg::kPasswordInputWrong, u"");
  }

  std::vector<std::uint8_t> bytes;
  try {
    bytes = files.ReadFile(file);
  } catch (const std::exception& e) {
    return fail(kDataToolNotFound, msg::kDataToolFileError, file + u" (" + ErrorText(e) + u")");
  }

  bool encrypted = false;
  std::optional<std::vector<ItemRecord>> items = ItemsOfPlainFile(bytes, true);
  if (!items) {
    encrypted = true;
    std::u16string builtIn = cryption.BuiltInPassphrase();
    std::vector<const std::u16string*> keys;
    if (parsed->password) keys.push_back(&*parsed->password);
    keys.push_back(&builtIn);
    for (const std::u16string* key : keys) {
      for (const bool encOld : {false, true}) {
        if (!items) items = ItemsOfEncryptedFile(bytes, *key, encOld, true);
      }
    }
    Wipe(builtIn);
  }
  if (!items) {
    if (!parsed->password && cryption.PasswordInUse())
      return fail(kDataToolPassword, msg::kDataToolNeedsPassword, file);
    return fail(kDataToolUnreadable, msg::kDataToolUnreadable, file);
  }

  if (parsed->command == u"dump") {
    result.out = Dump(file, encrypted, *items, parsed->json);
  } else {
    result.out = Utf8(file) + ": " + Utf8(msg::kDataToolReadable) + "（" +
                 Utf8(encrypted ? msg::kDataToolEncrypted : msg::kDataToolPlain) + "、" +
                 std::to_string(items->size()) + " " + Utf8(msg::kDataToolItems) + "）\n";
  }
  return result;
}

}  // namespace zelvar
