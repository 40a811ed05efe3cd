// The session context that the host publishes (GLO_ values) and the host's
// shared flags. One instance per calling thread; the module reads it and
// writes only the flags the host expects it to write.
#pragma once

#include <cstdint>
#include <string>

namespace travex {

struct Session {
  double GLO_ID_FIRMY = 0;
  double GLO_ID_MAGAZYNU = 0;
  double GLO_ID_UZYTKOWNIKA = 0;
  double GLO_ID_PRACOWNIKA = 0;
  double GLO_ID_KASY = 0;
  std::string GLO_CUTEMP;       // temporary folder (import log)
  std::string GLO_LOCALPATH;    // local program folder (help files)
  std::string GLO_CUDOCUMENTS;  // documents folder (default for exchange files)
  std::string GLO_PATH;         // program folder
  std::string GLO_PATH_INI;     // settings file
  std::string GLO_OWNERNAME;    // connection description; 2nd comma field = database name
  std::uint8_t GLO_MODUL_TRAVEX = 0;
  std::uint8_t GLO_TOOLTIPTYPE = 0;
  std::string GLO_LASTURL;
  bool ART_DRZEWKO_LOADED = false;
  std::uint8_t GLOBALREQUEST = 0;
  std::uint8_t GLOBALRESPONSE = 0;
  std::uint8_t VCRREQUEST = 0;
};

// The calling thread's session context: the attached host's session
// (HostRuntime::sessionRecord) when a host is attached, else the thread's
// own.
Session& session();
// The thread's own session, whatever is attached.
Session& ownSession();

// Identifiers are real numbers in the host; in SQL text they are written as
// whole numbers ("12", never "12.0").
std::string idText(double id);

}  // namespace travex
