// The desktop's own actions on this system: "open" through xdg-open and
// program start. Programs are started directly with their arguments, never
// through a shell, so no text can become a command.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace travex::host {

// Starts the program (looked up on PATH) without waiting for it; false
// when it could not be started.
bool spawnProgram(std::string_view program, const std::vector<std::string>& args);

// xdg-open target.
bool openWithDesktop(std::string_view target);

}  // namespace travex::host
