// Files the module creates where someone else may have been first: a
// temporary file beside a target that is renamed over it at the end, and a
// log that must never be written through a link another user laid under
// its name. Both are made by creating a file that did not exist before
// (O_CREAT|O_EXCL, never following a link), so nothing that already lies
// at a path is opened and written.
#pragma once

#include <cstdio>
#include <string>

#include "module/frame/status.hpp"

namespace travex {

struct NewFile {
  std::FILE* file = nullptr;  // open for writing; the caller closes it
  std::string path;
};

// A new, empty file in folder whose name is prefix, six random characters
// and suffix. mode: the permission bits asked for (the umask applies).
Result<NewFile> createUniqueFile(const std::string& folder, const std::string& prefix,
                                 const std::string& suffix, unsigned mode);

// A new, empty file renamed at once over path: whatever lay at path (an
// old file, a symbolic or hard link to another file) is replaced as a name
// and never written. The file is readable by its owner only. A folder at
// path is refused.
Result<std::FILE*> replaceWithNewFile(const std::string& path);

}  // namespace travex
