/*
 * Gives each thread its own stop code by reference, starting at kRunning.
 */
#include "module/exchange/export_stop_code.hpp"

namespace travex::exchange {

std::uint8_t& stopCode() {
  thread_local std::uint8_t code = kRunning;
  return code;
}

}  // namespace travex::exchange
