// HostServices: the stand-in host runtime. Implements every host service of
// the frame's HostRuntime over an SQL gateway (configuration, rights,
// marks, window parameters and table records are rows of the host
// database) and a toolkit (dialogs, desktop actions).
//
// Host data tables used:
//   PARAMETRY_KONFIGURACJI(KLUCZ, ZAKRES, ID_UZYTKOWNIKA, WARTOSC): scope 's'
//     rows carry ID_UZYTKOWNIKA 0, scope 'u' rows the user's id
//   UPRAWNIENIA(ID_UZYTKOWNIKA, KLUCZ, WARTOSC)
//   PARAMETRY_OKIEN(ID_UZYTKOWNIKA, OKNO, PARAMETR, WARTOSC)
//   ZAZNACZONE(ID, UZYCIE, ID_SESJI)
//   NUMERACJA_DOKUMENTOW (see numberingFormat)
// The user is the session's GLO_ID_UZYTKOWNIKA. Every value reaches SQL
// text only as a literal (sqlText / idText).
//
// One HostServices per thread: it owns that thread's passthrough records,
// table records and (bound at construction) session.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/runtime/host_libraries.hpp"
#include "module/frame/error_reporter.hpp"
#include "module/frame/host_runtime.hpp"
#include "module/frame/settings_store.hpp"

namespace travex::host {

class HostServices : public HostRuntime {
 public:
  // Both must outlive the services.
  HostServices(SqlGateway& gateway, Toolkit& toolkit);
  ~HostServices() override;

  SqlGateway& gateway() override { return gateway_; }
  Toolkit& toolkit() override { return toolkit_; }

  // Dialogs. Warnings have the caption "KRONVA: Ostrzeżenie" and one
  // button "&OK"; questions "KRONVA: Pytanie" and "&Tak|&Nie". The
  // fatal-error prompt ("KRONVA: Błąd krytyczny") offers
  // "&Kontynuuj|&Zakończ program"; ending runs the end-program action.
  void warning(std::string_view text) override;
  int question(std::string_view text) override;
  int messageBox(std::string_view caption, std::string_view text, std::string_view buttons,
                 int defaultButton = 1) override;
  bool fatalError(std::string_view text) override;

  std::string configValue(std::string_view key, std::string_view scope) override;
  void setConfigValue(std::string_view value, std::string_view key, std::string_view scope) override;
  int right(std::string_view key) override;
  long markedCount(int usage) override;
  // USTAWPARAMKONF with its outcome.
  Status storeConfigValue(std::string_view value, std::string_view key, std::string_view scope);
  // Grants (WARTOSC 1) or revokes (WARTOSC 0) a right of the session's user.
  Status setRight(std::string_view key, bool granted);

  void replaceText(std::string& buffer, std::string_view search, std::string_view replacement) override;
  std::string replaceProc2(std::string_view replacement, std::string_view search,
                           std::string_view text) override;
  std::string amountInWords(double amount, std::string_view currency = {}) override;
  std::string ansiToUtf8(std::string_view cp1250) override;
  std::string utf8ToAnsi(std::string_view utf8) override;

  std::string windowParameter(std::string_view parameter, std::string_view window) override;
  void windowClosed(std::string_view window) override;

  // Record access: the table's columns come from INFORMACJE_KOLUMNY, its
  // key from sp_pkeys. insertRecord fills a missing single key column with
  // the largest key after the insert (one connection per host).
  Status fetchRecord(std::string_view table, HostRecord& record) override;
  Status updateRecord(std::string_view table, const HostRecord& record) override;
  Status insertRecord(std::string_view table, HostRecord& record) override;

  // POBIERZFORMATNUMERACJI from NUMERACJA_DOKUMENTOW(RODZAJ, ID_TYPU,
  // ID_MAGAZYNU, FORMAT_NUMERACJI, OKRES_NUMERACJI, AUTOMATYCZNA, WSPOLNA):
  // the warehouse's own row, else the row of warehouse 0 (shared by all);
  // the flags are OKRES_NUMERACJI, AUTOMATYCZNA and WSPOLNA in that order.
  int numberingFormat(int kind, double typeId, double warehouseId, NumberingFormat& out) override;
  // XMLDOGRUPY over readFlatXml (flat_xml_reader.hpp).
  Result<int> xmlToGroup(std::string_view xml, HostRecord& record, int flag) override;
  // The DOM on libxml2 (host/xml).
  dom::DomImplementation* xmlDom() override;

  // The browsers are windows of the host on the toolkit ("ARTYKUL_BRW",
  // ...): a list of the company's (articles: the warehouse's) rows, "&Zaznacz"
  // and "Zaznacz &wszystkie" to mark in marking mode, "&OK" and "&Anuluj".
  // The document browsers ("DOKUMENT_MAGAZYNOWY_BRW", "ZAMOWIENIE_BRW",
  // "POZYCJA_ZAMOWIENIA_BRW") list the warehouse's MW documents, its orders
  // or the positions of the order in the ZAMOWIENIE record; in marking mode
  // they open with the user's earlier marks of those rows, show the marks
  // in a first column and can clear them ("&Odznacz wszystkie"). "&OK"
  // replaces the user's marks of the usage with the ones shown.
  std::uint8_t browse(Browser browser, std::string_view kind = {}) override;

  HostLibrary* hostLibrary(HostLibraryId id) override;
  void registerErrorReporter(std::string_view table, ErrorReporter* reporter) override;
  ProgressSink* progressSink() override { return progressSink_; }
  void setProgressSink(ProgressSink* sink) { progressSink_ = sink; }

  // The host's own error reporter and settings store (on GLO_PATH_INI):
  // what the host passes to TRAVEX:INIT.
  BasicErrorReporter& hostErrorReporter() { return hostReporter_; }
  IniSettingsStore& hostSettingsStore() { return hostStore_; }

  // What happened, for tests and transcripts.
  const std::vector<std::string>& libraryCalls() const { return libraryCalls_; }
  // "TABLE" per registration, in order.
  const std::vector<std::string>& reporterRegistrations() const { return registrations_; }
  ErrorReporter* registeredReporter() const { return registeredReporter_; }
  const std::vector<std::string>& closedWindows() const { return closedWindows_; }
  // The last failure of a configuration, rights or record statement.
  const std::string& lastServiceError() const { return lastServiceError_; }

  // What ending the program from the fatal-error prompt does. The default
  // prints the reason and ends the process with exit code 3.
  void setEndProgram(std::function<void(std::string_view reason)> action) { endProgram_ = std::move(action); }
  // Host events worth a line in a transcript ("window closed IMPORTEKSPORT").
  void setEventLog(std::function<void(const std::string&)> log) { eventLog_ = std::move(log); }

 private:
  Result<SqlValue> firstValue(const std::string& sql);
  Result<std::vector<std::string>> tableColumns(std::string_view table);
  Result<std::vector<std::string>> keyColumns(std::string_view table);
  std::string userId();
  void note(const std::string& line);

  SqlGateway& gateway_;
  Toolkit& toolkit_;
  BasicErrorReporter hostReporter_;
  IniSettingsStore hostStore_;
  std::vector<std::string> libraryCalls_;
  RecordingHostLibrary data_{HostLibraryId::Data, libraryCalls_};
  RecordingHostLibrary run_{HostLibraryId::Run, libraryCalls_};
  RecordingHostLibrary party_{HostLibraryId::Party, libraryCalls_};
  std::vector<std::string> registrations_;
  ErrorReporter* registeredReporter_ = nullptr;
  std::vector<std::string> closedWindows_;
  std::string lastServiceError_;
  ProgressSink* progressSink_ = nullptr;
  std::function<void(std::string_view)> endProgram_;
  std::function<void(const std::string&)> eventLog_;
};

}  // namespace travex::host
