/*
 * Picks a folder for temporary files from the user's environment and makes sure it exists and is
 * closed to other users. defaultTempFolder chooses one candidate path and hands it to
 * ensurePrivateFolder, which creates the folder and then checks what is really there. Failures
 * come back as a Status with the reason, and a failed first choice leads to one more try under
 * /tmp.
 */
#include "host/runtime/temp_folder.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace travex::host {
namespace {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// A folder of this user that nobody else may enter.
bool isOwnPrivateFolder(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
         (st.st_mode & 077) == 0;
}

}  // namespace

Status ensurePrivateFolder(const std::string& folder) {
  const std::filesystem::path path(folder);
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  // An existing entry is no error yet, since the checks below decide whether it can be used. A
  // parent that could not be made shows up here through mkdir's own errno.
  if (::mkdir(folder.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
    return Status::error("cannot create the temporary folder " + folder + ": " + std::strerror(errno));
  }
  struct stat st {};
  // lstat looks at the entry itself, so a link to a folder fails the folder check.
  if (::lstat(folder.c_str(), &st) != 0) {
    return Status::error("cannot use the temporary folder " + folder + ": " + std::strerror(errno));
  }
  if (!S_ISDIR(st.st_mode)) return Status::error("the temporary folder " + folder + " is not a folder");
  if (st.st_uid != ::geteuid()) {
    return Status::error("the temporary folder " + folder + " belongs to another user");
  }
  // Bits are only taken away: 0755 becomes 0700, while 0500 stays as it is.
  if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), st.st_mode & 0700) != 0) {
    return Status::error("cannot make the temporary folder " + folder + " private: " + std::strerror(errno));
  }
  return Status::ok();
}

Result<std::string> defaultTempFolder() {
  std::string shared = "/tmp/kronva-";
  shared += std::to_string(::geteuid());
  std::string folder;
  if (const std::string runtime = env("XDG_RUNTIME_DIR"); !runtime.empty() && isOwnPrivateFolder(runtime)) {
    folder = runtime + "/kronva";
  } else if (const std::string cache = env("XDG_CACHE_HOME"); !cache.empty()) {
    folder = cache + "/kronva/tmp";
  } else if (const std::string home = env("HOME"); !home.empty()) {
    folder = home + "/.cache/kronva/tmp";
  } else {
    folder = shared;
  }
  Status s = ensurePrivateFolder(folder);
  if (s) return folder;
  // A home that cannot take the folder (read-only, full) still leaves the
  // user's own folder under /tmp.
  if (folder != shared && ensurePrivateFolder(shared)) return shared;
  // The reason returned is that of the first choice, not of /tmp.
  return s;
}

}  // namespace travex::host
