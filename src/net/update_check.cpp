#include "net/update_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/files/os_helpers.h"
#include "base/log.h"
#include "kit/os_services.h"
#include "kit/system.h"
#include "net/http_client.h"
#include "net/network.h"

namespace {

constexpr char kUpdaterName[] = "kuvupdate.exe";

// Makes the fetched updater executable by its owner, without following a link.
bool MakeExecutable(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = fchmod(fd, 0700) == 0;
  close(fd);
  return ok;
}

void RemoveFolderOfRun(const std::string& folder) {
  for (const char* suffix : {"", ".part", ".crc", ".remote.crc"}) {
    std::remove((folder + "/" + kUpdaterName + suffix).c_str());
  }
  rmdir(folder.c_str());
}

// Fetches and starts the updater; false when it could not be fetched.
bool FetchAndStartUpdater(const std::string& fileUrl) {
  std::string pattern = GetKitTempFolder() + "kuvupdate.XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) {
    LogError("cannot make a folder in %s", GetKitTempFolder().c_str());
    return false;
  }
  const std::string folder = buffer.data();
  const std::string path = folder + "/" + kUpdaterName;
  CNetwork network;
  if (!network.DownloadFile(fileUrl, path)) {
    RemoveFolderOfRun(folder);
    return false;
  }
  if (!MakeExecutable(path)) {
    LogError("cannot make %s a program", path.c_str());
    RemoveFolderOfRun(folder);
    return false;
  }
  // A failed start is logged by RunProgram; the game quits either way.
  RunProgram(folder.c_str(), kUpdaterName);
  return true;
}

}  // namespace

int64_t ParseVersionText(const uint8_t* data, std::size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  int64_t value = 0;
  // A number too large to hold is no version; wrapped round it could pass for any.
  if (std::from_chars(text, text + size, value).ec == std::errc::result_out_of_range) {
    LogWarning("the version text is too large a number; it is taken as no version");
    return 0;
  }
  return value;
}

bool RunUpdateCheck(const UpdateCheckSettings& settings) {
  if (!settings.networkAllowed || settings.informationUrl.empty()) return true;
  int64_t remote = 0;
  {
    CHTTP http;
    if (!http.Get(settings.informationUrl)) {
      // The game starts as usual; the log tells why no newer version could be seen.
      LogWarning("version request to %s failed: %s", settings.informationUrl.c_str(),
                 http.failure.c_str());
      return true;
    }
    if (http.body.size() == 0) return true;
    remote = ParseVersionText(http.body.data(), http.body.size());
  }
  if (remote <= settings.version) return true;

  char question[1024];
  std::snprintf(
      question, sizeof question,
      "新しいバージョンの「%s (Version %.2f)」があります。\n　(現在のバージョンは%.2fです)"
      "\n\n今すぐアップデートする事をお勧めします。\nアップデートしますか?",
      settings.title.c_str(), static_cast<double>(remote) / 100,
      static_cast<double>(settings.version) / 100);
  if (!ShowKitMessageBox(question, "アップデート確認", kMessageBoxQuestion, true)) return true;

  if (!FetchAndStartUpdater(settings.fileUrl)) {
    LogError("アップデータのダウンロードに失敗いたしました。後ほどお試し下さい");
  }
  return false;
}
