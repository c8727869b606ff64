#include "maintenance/migemo_service.h"

#include <utility>

#include "common/message_boxes.h"
#include "common/messages.h"
#include "settings/setting_service.h"

// The two interface generations differ in calling convention only where the
// compiler knows more than one, i.e. on 32-bit x86 Windows.
#if defined(_WIN32) && defined(__i386__)
#define ZELVAR_MIGEMO_CURRENT_CALL __attribute__((stdcall))
#define ZELVAR_MIGEMO_OLD_CALL __attribute__((cdecl))
#else
#define ZELVAR_MIGEMO_CURRENT_CALL
#define ZELVAR_MIGEMO_OLD_CALL
#endif

namespace zelvar {

namespace {

// The search box's and the search priorities' method numbers.
constexpr int kMethodPlain = 1;
constexpr int kMethodRomaji = 3;

// The five exports of one interface generation, typed for its convention.
template <typename Open, typename Load, typename Query, typename Release, typename Close>
struct MigemoExports {
  Open open = nullptr;
  Load load = nullptr;
  Query query = nullptr;
  Release release = nullptr;
  Close close = nullptr;

  // False when the library lacks one of them.
  bool Resolve(platform::IDynamicLibrary& library) {
    return Get(library, "migemo_open", open) && Get(library, "migemo_load", load) &&
           Get(library, "migemo_query", query) && Get(library, "migemo_release", release) &&
           Get(library, "migemo_close", close);
  }

 private:
  template <typename Fn>
  static bool Get(platform::IDynamicLibrary& library, const char* name, Fn& out) {
    out = reinterpret_cast<Fn>(library.Symbol(name));
    return out != nullptr;
  }
};

// Runs one query through either generation's exports: the text goes in and
// comes back in the loader's library encoding, and the library's buffer is
// handed back to it at once.
template <typename Exports>
std::u16string RunQuery(platform::ILibraryLoader& loader, const Exports& api, void* handle, std::u16string_view word) {
  const std::string query = loader.ToLibraryText(word);
  unsigned char* result = api.query(handle, reinterpret_cast<const unsigned char*>(query.c_str()));
  if (result == nullptr) return {};
  const std::string expression(reinterpret_cast<const char*>(result));
  api.release(handle, result);
  return loader.FromLibraryText(expression);
}

std::u16string JoinPath(std::u16string_view folder, std::u16string_view name) {
  std::u16string path(folder);
  if (!path.empty() && path.back() != u'\\' && path.back() != u'/') path += u'\\';
  path += name;
  return path;
}

}  // namespace

namespace {

// The export types of each generation.
namespace current_api {
using Open = void*(ZELVAR_MIGEMO_CURRENT_CALL*)(const char* dictionary);
using Load = int(ZELVAR_MIGEMO_CURRENT_CALL*)(void* handle, int id, const char* path);
using Query = unsigned char*(ZELVAR_MIGEMO_CURRENT_CALL*)(void* handle, const unsigned char* word);
using Release = void(ZELVAR_MIGEMO_CURRENT_CALL*)(void* handle, unsigned char* expression);
using Close = void(ZELVAR_MIGEMO_CURRENT_CALL*)(void* handle);
}  // namespace current_api
namespace old_api {
using Open = void*(ZELVAR_MIGEMO_OLD_CALL*)(const char* dictionary);
using Load = int(ZELVAR_MIGEMO_OLD_CALL*)(void* handle, int id, const char* path);
using Query = unsigned char*(ZELVAR_MIGEMO_OLD_CALL*)(void* handle, const unsigned char* word);
using Release = void(ZELVAR_MIGEMO_OLD_CALL*)(void* handle, unsigned char* expression);
using Close = void(ZELVAR_MIGEMO_OLD_CALL*)(void* handle);
}  // namespace old_api

}  // namespace

struct MigemoCurrentApi : MigemoExports<current_api::Open, current_api::Load, current_api::Query, current_api::Release,
                                        current_api::Close> {};

// The older interface generation on a library loaded by TMigemo.
class TMigemoOldVer {
 public:
  // nullptr when the exports are missing or the library gives no handle.
  static std::unique_ptr<TMigemoOldVer> Open(platform::ILibraryLoader& loader, platform::IDynamicLibrary& library) {
    Api api;
    if (!api.Resolve(library)) return nullptr;
    void* handle = api.open(nullptr);
    if (handle == nullptr) return nullptr;
    return std::unique_ptr<TMigemoOldVer>(new TMigemoOldVer(loader, api, handle));
  }
  ~TMigemoOldVer() { api_.close(handle_); }
  TMigemoOldVer(const TMigemoOldVer&) = delete;
  TMigemoOldVer& operator=(const TMigemoOldVer&) = delete;

  // This generation reports success by any non-zero result.
  bool LoadDictionary(int id, std::u16string_view path) {
    return api_.load(handle_, id, loader_.ToLibraryPath(path).c_str()) != 0;
  }
  std::u16string Query(std::u16string_view word) { return RunQuery(loader_, api_, handle_, word); }

 private:
  using Api = MigemoExports<old_api::Open, old_api::Load, old_api::Query, old_api::Release, old_api::Close>;

  TMigemoOldVer(platform::ILibraryLoader& loader, const Api& api, void* handle)
      : loader_(loader), api_(api), handle_(handle) {}

  platform::ILibraryLoader& loader_;
  Api api_;
  void* handle_;
};

// ---- TMigemo ----------------------------------------------------------------

TMigemo::TMigemo(platform::ILibraryLoader& loader, std::unique_ptr<platform::IDynamicLibrary> library)
    : loader_(loader), library_(std::move(library)) {}

TMigemo::~TMigemo() {
  // Handles first: the library must still be mapped while they are closed.
  FMigemoOldVer.reset();
  if (FVerFlg && FhMigemo != nullptr) api_->close(FhMigemo);
}

std::unique_ptr<TMigemo> TMigemo::Open(platform::ILibraryLoader& loader, std::u16string_view libraryPath,
                                       bool useOldVersion) {
  auto library = loader.Load(libraryPath);
  if (library == nullptr) return nullptr;
  std::unique_ptr<TMigemo> migemo(new TMigemo(loader, std::move(library)));

  if (useOldVersion) {
    migemo->FMigemoOldVer = TMigemoOldVer::Open(loader, *migemo->library_);
    if (migemo->FMigemoOldVer != nullptr) return migemo;
  }

  auto api = std::make_unique<MigemoCurrentApi>();
  if (!api->Resolve(*migemo->library_)) return nullptr;
  void* handle = api->open(nullptr);
  if (handle == nullptr) return nullptr;
  migemo->api_ = std::move(api);
  migemo->FhMigemo = handle;
  migemo->FVerFlg = true;
  return migemo;
}

bool TMigemo::LoadDictionary(int id, std::u16string_view path) {
  if (FMigemoOldVer != nullptr) return FMigemoOldVer->LoadDictionary(id, path);
  // The current generation answers with the id of the dictionary it loaded.
  return api_->load(FhMigemo, id, loader_.ToLibraryPath(path).c_str()) == id;
}

std::u16string TMigemo::Query(std::u16string_view word) {
  if (FMigemoOldVer != nullptr) return FMigemoOldVer->Query(word);
  return RunQuery(loader_, *api_, FhMigemo, word);
}

// ---- TMigemoService ---------------------------------------------------------

TMigemoService::TMigemoService(platform::Platform& platform, TSettingService& settings, std::u16string programFolder,
                               platform::ILibraryLoader& libraries)
    : platform_(platform), settings_(settings), programFolder_(std::move(programFolder)), libraries_(libraries) {}

TMigemoService::~TMigemoService() = default;

void TMigemoService::Init() {
  migemo_.reset();
  status_.clear();
  if (settings_.UseMigemo->BooleanValue && !Load()) {
    settings_.UseMigemo->BooleanValue = false;
    settings_.SearchBoxClipBoardMethodType->IntValue = kMethodPlain;
    ShowError(platform_, msg::kMigemoLoadFailed);
  }
  ApplyPriorityCorrections();
}

bool TMigemoService::Load() {
  const std::u16string libraryPath = JoinPath(programFolder_, kMigemoLibraryFile);
  if (!libraries_.FileExists(libraryPath)) return false;
  migemo_ = TMigemo::Open(libraries_, libraryPath, settings_.UseOldMigemo->BooleanValue);
  if (migemo_ == nullptr) return false;

  std::u16string status(msg::kMigemoEnabled);
  status += u"\r\n";
  status += msg::kMigemoDictionariesLabel;
  const std::u16string dictFolder = JoinPath(programFolder_, u"dict");
  for (std::size_t i = 0; i < kMigemoDictionaries.size(); ++i) {
    const std::u16string path = JoinPath(dictFolder, kMigemoDictionaries[i]);
    if (!libraries_.FileExists(path)) continue;
    if (migemo_->LoadDictionary(static_cast<int>(i + 1), path)) {
      status += u'[';
      status += kMigemoDictionaries[i];
      status += u']';
    }
  }
  status_ = std::move(status);
  return true;
}

void TMigemoService::ApplyPriorityCorrections() {
  if (settings_.UseMigemo->BooleanValue) return;
  for (TSettingDto* priority : {settings_.SearchPriorityMethodClipBoard, settings_.SearchPriorityMethodSnippet}) {
    if (priority->IntValue == kMethodRomaji) priority->IntValue = kMethodPlain;
  }
}

std::u16string TMigemoService::Query(std::u16string_view word) {
  if (migemo_ == nullptr) return {};
  return migemo_->Query(word);
}

}  // namespace zelvar
