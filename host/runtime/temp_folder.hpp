// The default of the session's temporary folder (GLO_CUTEMP): a folder of
// this user alone, so that no other local user can lay a file or a link
// where the module writes its import log. In order:
//   $XDG_RUNTIME_DIR/kronva   when $XDG_RUNTIME_DIR is a folder of this user
//   $XDG_CACHE_HOME/kronva/tmp, else ~/.cache/kronva/tmp
//   /tmp/kronva-<uid>         when there is no home folder, or the one
//                             above cannot be made
// The folder is created with mode 0700 when missing. An existing one must
// be a folder (not a link) owned by this user; group and others lose any
// access it gave them. Anything else is refused with the reason.
#pragma once

#include <string>

#include "module/frame/status.hpp"

namespace travex::host {

Result<std::string> defaultTempFolder();

// The checks and the creation above for one folder (its parents are created
// as usual when missing).
Status ensurePrivateFolder(const std::string& folder);

}  // namespace travex::host
