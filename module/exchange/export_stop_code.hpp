// The stop code of the exchange jobs: one byte per calling thread, 0 while a
// job runs, 1 after the user's stop (or a failure that ended the job early),
// 2 after a declined company question, 3 when the target has no company.
// Every step of a running job tests it; the export driver sets it to 0 when
// it starts, and the wizards read it afterwards to choose their heading.
#pragma once

#include <cstdint>

namespace travex::exchange {

inline constexpr std::uint8_t kRunning = 0;
inline constexpr std::uint8_t kStoppedByUser = 1;
inline constexpr std::uint8_t kCompanyDeclined = 2;
inline constexpr std::uint8_t kNoTargetCompany = 3;

std::uint8_t& stopCode();

}  // namespace travex::exchange
