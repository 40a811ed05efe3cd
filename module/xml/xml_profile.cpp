/*
 * Loads XML settings profiles from the host and answers questions about single settings. A profile
 * is found by its id, which comes from the user's default, a contractor or a browser choice, and
 * all three routes end in loadStoredProfile. That function keeps the raw text, a display name and
 * the parsed settings in step. Later lookups read the parsed record when a profile is chosen and
 * the host configuration otherwise. The current dialect is kept per thread and is updated only on
 * request.
 */
#include "module/xml/xml_profile.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "module/frame/host_runtime.hpp"
#include "module/frame/session.hpp"
#include "module/frame/text.hpp"
#include "module/kernel/sql_runner.hpp"

namespace travex::xml {
namespace {

constexpr std::string_view kDialect = "ECOD";

// Each known key is set to an empty string after clearing, so nothing from an earlier profile
// survives.
void emptyRecord(HostRecord& record) {
  record.clear();
  for (std::string_view key : kProfileKeys) record.set(profileField(key), std::string());
}

SqlId hostId(double id) { return SqlId::ofHost(id); }

}  // namespace

// "WersjaXML" becomes "PXML:WERSJAXML". Reading and writing both go through here, so the names
// cannot drift apart.
std::string profileField(std::string_view key) { return "PXML:" + text::upper(key); }

XmlProfile::XmlProfile() { emptyRecord(record); }

void XmlProfile::clear() {
  text.clear();
  name.clear();
  emptyRecord(record);
}

// The text decides, not the name: a profile that only shows the "no default" name, or whose text
// is blank, counts as not chosen.
bool XmlProfile::chosen() const { return !text::trimView(text).empty(); }

bool loadStoredProfile(XmlProfile& profile, long long id, ProfileWindow window,
                       std::string_view contractorName) {
  // Zero or less stands for "no profile" and never reaches the database.
  if (id <= 0) {
    profile.text.clear();
    emptyRecord(profile.record);
    profile.name = window == ProfileWindow::Export ? std::string(kNoDefaultProfile) : std::string();
    return false;
  }
  HostRuntime& host = hostRuntime();
  // A reference to the host's own record, not a copy. It is cleared and given the key first,
  // because the fetch takes the same record.
  HostRecord& row = host.record("MAG_PROFILE_USTAWIEN");
  row.clear();
  row.set("ID_PROFILU", std::to_string(id));
  if (!host.fetchRecord("MAG_PROFILE_USTAWIEN", row)) {
    // The name shown goes, and so do the settings behind it: no earlier
    // profile may stay in force unseen.
    profile.clear();
    return false;
  }
  // Cut before parsing, so the settings read below and the text that profileSql passes on come
  // from the same characters.
  profile.text = text::left(row.text("USTAWIENIA"), kProfileTextChars);
  const std::string name = text::trimEnd(row.text("NAZWA"));
  // On import, contractor "Alfa" and profile "Basic" give "Alfa / Basic". The cut comes last, so a
  // long contractor name can push the profile name out.
  profile.name =
      text::left(window == ProfileWindow::Import ? text::trimEnd(contractorName) + " / " + name : name,
                 kProfileNameChars);
  emptyRecord(profile.record);
  // A text the host cannot read fills nothing: every setting stays empty.
  ignoreFailure(host.xmlToGroup(profile.text, profile.record, 1).status(), "no settings from a broken text");
  for (std::string_view key : kProfileKeys) {
    const std::string field = profileField(key);
    profile.record.set(field, text::left(profile.record.text(field), kSettingChars));
  }
  return true;
}

// The status reports only on finding the id. An answer that is no valid id becomes 0 and loads the
// empty profile, still with an ok status.
Status loadDefaultProfile(XmlProfile& profile, int kind) {
  const Session& g = session();
  HostRuntime& host = hostRuntime();
  const Sql call = Sql("call RM_InicjujProfilXMLKontrahentow(") + hostId(g.GLO_ID_FIRMY) + Sql(", ") +
                   Sql::integer(kind) + Sql(", ") + hostId(g.GLO_ID_UZYTKOWNIKA) + Sql(")");
  if (sql::execSql(call) != 0) return Status::error(host.errorText(), host.errorCode());
  if (host.nextRow() != 0) {
    // The message is copied before closeSql ends the query, and the cursor's own text is preferred
    // over the general one.
    const std::string why = host.vax().errorText().empty() ? host.errorText() : host.vax().errorText();
    host.closeSql();
    return Status::error(why.empty() ? std::string("RM_InicjujProfilXMLKontrahentow: brak wyniku") : why);
  }
  const std::string first = text::trim(host.vax().field(0));
  host.closeSql();
  const auto id = SqlId::parse(first);
  loadStoredProfile(profile, id ? std::atoll(first.c_str()) : 0, ProfileWindow::Export);
  return Status::ok();
}

bool loadContractorProfile(XmlProfile& profile, double contractorId, std::string_view contractorName) {
  const std::string first =
      text::trim(sql::funcSql(Sql("select id_profilu from dbo.RM_Func_PodajProfilXMLKontrahenta(") +
                              hostId(contractorId) + Sql(")")));
  // Text that does not parse as an id counts as 0, the same as having no profile.
  const long long id = SqlId::parse(first) ? std::atoll(first.c_str()) : 0;
  if (id <= 0) {
    hostRuntime().warning(kNoContractorProfile);
    // Another contractor's profile must not stay in force for this one.
    profile.clear();
    return false;
  }
  return loadStoredProfile(profile, id, ProfileWindow::Import, contractorName);
}

bool chooseProfile(XmlProfile& profile) {
  HostRuntime& host = hostRuntime();
  // Leaving the browser without a choice drops the profile that was loaded before.
  if (host.browse(HostRuntime::Browser::SettingsProfiles, "XML") != 1) {
    profile.clear();
    return false;
  }
  const std::string id = text::trim(host.record("MAG_PROFILE_USTAWIEN").text("ID_PROFILU"));
  const long long value = SqlId::parse(id) ? std::atoll(id.c_str()) : 0;
  loadStoredProfile(profile, value, ProfileWindow::Export);
  return true;
}

// With a chosen profile the host configuration is not consulted: a key outside kProfileKeys gives
// an empty string. Scope matters only when no profile is chosen.
std::string profileSetting(const XmlProfile& profile, std::string_view key, std::string_view scope) {
  std::string value;
  if (!profile.chosen()) {
    value = hostRuntime().configValue(key, scope);
  } else if (std::find(kProfileKeys.begin(), kProfileKeys.end(), key) != kProfileKeys.end()) {
    value = profile.record.text(profileField(key));
  }
  value = text::left(value, kSettingChars);
  // This one key always answers "ECOD", even when the stored value is empty or different.
  if (key == "WersjaXML" && value != kDialect) value = std::string(kDialect);
  return value;
}

Sql profileSql(const XmlProfile& profile) { return Sql::quoted(profile.text); }

std::string& xmlDialect() {
  // Each thread has its own copy, starting as "ECOD". The returned reference lets the caller
  // change it in place.
  thread_local std::string dialect(kDialect);
  return dialect;
}

// Changes the calling thread's dialect only; other threads keep theirs.
void refreshDialect(const XmlProfile& profile) {
  xmlDialect() = text::left(profileSetting(profile, "WersjaXML"), kDialectChars);
}

}  // namespace travex::xml
