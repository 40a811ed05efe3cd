// The XML exchange profile: a named set of 36 text settings (ILN/GLN
// codes, which item code to print, how documents are named ...) stored in
// the host's MAG_PROFILE_USTAWIEN (kind "XML") as XML whose elements carry
// the keys. An XML window holds one XmlProfile: the profile text (empty
// means no profile, the company-wide configuration parameters apply), the
// profile record the host's XMLDOGRUPY fills from it, and the name shown.
//
// The module itself interprets only WersjaXML (the dialect, always
// "ECOD"); the whole profile text goes to the database procedures that
// build the documents, always as a quoted SQL value (profileSql()).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "module/frame/host_record.hpp"
#include "module/frame/status.hpp"
#include "module/kernel/sql_text.hpp"

namespace travex::xml {

// The keys in the record's order.
inline constexpr std::array<std::string_view, 36> kProfileKeys = {
    "CodeByBuyerFak",     "ILNfirmy",           "WersjaXML",           "BuyerCodeNaZamow",
    "CodeByBuyerZam",     "ILNDelPFirmy",       "ILNDostawcy",         "ILNShipFrom",
    "ItemDescrOrder",     "KodArtykuluNaZamow", "SupplierCodeNaZamow", "XMLNazwaZamSt",
    "XMLNazwaZamZm",      "ArtykulIdent",       "EANArtykul",          "ILNOdbiorcy",
    "XMLCenyNaZam",       "ZamowWystawNa",      "BuyerCodeNaFakt",     "BuyerSellerIDFak",
    "ILNDelPFak",         "ILNKupujacego",      "ItemDescrInvoice",    "KodArtykuluNaFakture",
    "LokalZamDos",        "NrZamowNaFak",       "SellerBuyerIDFak",    "SellerShipToID",
    "SupplierCodeNaFakt", "SWWPKWiU",           "XMLNazwaFakSt",       "XMLNazwaFakZm",
    "ArtIdentFakImp",     "EANArtFakImp",       "ILNSprzedajacego",    "ILNOrderedBy"};

inline constexpr std::size_t kProfileTextChars = 8000;
inline constexpr std::size_t kProfileNameChars = 100;
inline constexpr std::size_t kSettingChars = 200;
inline constexpr std::size_t kDialectChars = 50;

// Kinds of the default profile: the selection usages of invoices and orders.
inline constexpr int kInvoiceProfiles = 4;
inline constexpr int kOrderProfiles = 202;

// The export window's name for "no profile".
inline constexpr std::string_view kNoDefaultProfile =
    "<brak domyślnego wariantu - zastosowane będą ustawienia globalne>";
inline constexpr std::string_view kNoContractorProfile =
    "Wybrany kontrahent nie posiada przypisanego domyślnego wariantu wymiany danych XML!";

// The record's field of a key: "PXML:" and the key in upper case.
std::string profileField(std::string_view key);

struct XmlProfile {
  std::string text;   // at most kProfileTextChars characters
  HostRecord record;  // the 36 PXML: fields, each at most kSettingChars characters
  std::string name;   // at most kProfileNameChars characters

  XmlProfile();
  // No profile: global settings apply.
  void clear();
  bool chosen() const;  // the text holds more than blanks
};

// Which window loads the profile: it decides the name shown.
enum class ProfileWindow { Export, Import };

// Loads the stored profile of that id. An id not above 0 means no profile
// (the text is cleared; the export window shows kNoDefaultProfile, the
// import window an empty name). A row that is not found clears the profile
// and its name, so that no earlier profile stays in force unseen. On
// import the name is the contractor's name, " / " and the profile's name.
// Returns whether a row was loaded.
bool loadStoredProfile(XmlProfile& profile, long long id, ProfileWindow window,
                       std::string_view contractorName = {});

// The default profile of the user for the kind (kInvoiceProfiles,
// kOrderProfiles) from RM_InicjujProfilXMLKontrahentow, loaded for the
// export window. Fails with the gateway's message when the call fails or
// returns no row; the caller shows it and does not open.
Status loadDefaultProfile(XmlProfile& profile, int kind);

// The contractor's assigned profile (dbo.RM_Func_PodajProfilXMLKontrahenta),
// loaded for the import window. Without one it warns kNoContractorProfile,
// clears the profile (global settings apply: the previous contractor's
// profile must not be used for this one) and returns false.
bool loadContractorProfile(XmlProfile& profile, double contractorId, std::string_view contractorName);

// The host's profile browser (PROFILE_USTAWIEN_BRW, kind "XML"): the chosen
// profile is loaded (export window); a cancelled choice clears the profile.
// Returns whether one was chosen.
bool chooseProfile(XmlProfile& profile);

// The setting of a key: without a profile the configuration parameter of
// that key and scope; with one, the record's field of that key (an exact
// key of kProfileKeys, else empty). WersjaXML is always "ECOD".
std::string profileSetting(const XmlProfile& profile, std::string_view key, std::string_view scope = "s");

// The profile text as a quoted SQL value (an empty text without a profile),
// for the last argument of the export procedures.
Sql profileSql(const XmlProfile& profile);

// The module-wide dialect every XML export reads, and its refresh from the
// profile (on opening the export window and after each change of profile).
std::string& xmlDialect();
void refreshDialect(const XmlProfile& profile);

}  // namespace travex::xml
