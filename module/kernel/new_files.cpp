/*
 * Creates files under names that did not exist before. createUniqueFile tries random names until
 * an exclusive open succeeds; replaceWithNewFile builds on it, making a hidden file beside the
 * target and renaming it over the target. Both hand an open stream to the caller on success and
 * leave no file of their own behind on failure.
 */
#include "module/kernel/new_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

namespace travex {
namespace {

std::string randomName() {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  static thread_local std::mt19937 engine{std::random_device{}()};
  // The bounds are inclusive: 36 characters and the closing NUL make sizeof 37, so the last index
  // is 35.
  std::uniform_int_distribution<std::size_t> pick(0, sizeof(kChars) - 2);
  std::string name(6, 'a');
  for (char& c : name) c = kChars[pick(engine)];
  return name;
}

std::string errorText(int err) { return std::strerror(err); }

}  // namespace

Result<NewFile> createUniqueFile(const std::string& folder, const std::string& prefix,
                                 const std::string& suffix, unsigned mode) {
  const std::filesystem::path dir =
      folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder);
  int err = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string path = (dir / (prefix + randomName() + suffix)).string();
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) {
      err = errno;
      // Only a name already taken is worth another try; other errors, such as a missing folder,
      // would come back for each name.
      if (err == EEXIST) continue;
      return Status::error("Nie można utworzyć pliku " + path + ": " + errorText(err));
    }
    std::FILE* f = ::fdopen(fd, "wb");
    if (f == nullptr) {
      // Saved first, because close and unlink may overwrite errno.
      err = errno;
      ::close(fd);
      ::unlink(path.c_str());
      return Status::error("Nie można utworzyć pliku " + path + ": " + errorText(err));
    }
    return NewFile{f, path};
  }
  return Status::error("Nie można utworzyć pliku tymczasowego w " + dir.string() + ": " + errorText(err));
}

Result<std::FILE*> replaceWithNewFile(const std::string& path) {
  const std::filesystem::path target(path);
  std::error_code ec;
  // symlink_status looks at the link itself, so a link to a folder is not refused: the rename
  // replaces the link.
  if (std::filesystem::is_directory(std::filesystem::symlink_status(target, ec))) {
    return Status::error("Nie można utworzyć pliku " + path + ": " + errorText(EISDIR));
  }
  // A hidden name beside the target, for the moment before the rename.
  std::string prefix(1, '.');
  // For "/tmp/a.log" this gives a name like "/tmp/.a.log.k3x9qz.tmp". Staying in the target's
  // folder keeps the rename within one directory.
  prefix.append(target.filename().string());
  prefix.push_back('.');
  auto created = createUniqueFile(target.parent_path().string(), prefix, ".tmp", S_IRUSR | S_IWUSR);
  if (!created) return created.status();
  if (::rename(created->path.c_str(), path.c_str()) != 0) {
    const int err = errno;
    std::fclose(created->file);
    ::unlink(created->path.c_str());
    return Status::error("Nie można utworzyć pliku " + path + ": " + errorText(err));
  }
  // The stream follows the file, not its name, so it stays valid after the rename.
  return created->file;
}

}  // namespace travex
