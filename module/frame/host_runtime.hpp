// The host runtime: every service the module takes from the host program
// (SQL gateway and passthrough records, dialogs, configuration, rights,
// selections, text helpers). Module code reaches it only through hostRuntime().
// The host implements it (host/runtime) and attaches one per thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "module/frame/host_library.hpp"
#include "module/frame/host_record.hpp"
#include "module/frame/passthrough.hpp"
#include "module/frame/sql_gateway.hpp"
#include "module/frame/status.hpp"

namespace travex {

namespace dom {
class DomImplementation;
}  // namespace dom

class Toolkit;
class ErrorReporter;
class ProgressSink;
struct Session;

class HostRuntime {
 public:
  // Binds the session context of the constructing thread: the module, even
  // when loaded as a library of its own, reads and writes the host's
  // session through session() (session.hpp) once this runtime is attached.
  HostRuntime();
  virtual ~HostRuntime() = default;
  HostRuntime(const HostRuntime&) = delete;
  HostRuntime& operator=(const HostRuntime&) = delete;

  // The host's session context (GLO_ values, flags) shared with the module.
  Session& sessionRecord() { return *session_; }

  // --- SQL ---------------------------------------------------------------
  virtual SqlGateway& gateway() = 0;
  PassthroughRecord& vax() { return vax_; }
  PassthroughRecord& vax2() { return vax2_; }

  // EXECSQL: runs the statement on VAX; 0 or the error code.
  int execSql(std::string_view statement);
  // Reads the next row of VAX; 0, or non-zero past the last row.
  int nextRow() { return vax_.next(); }
  // FUNCSQL: first column of the first row as text; empty when no row.
  // A failure leaves its code and text in errorCode()/errorText().
  std::string funcSql(std::string_view statement);
  // The same two for a statement with parameter markers and their values.
  int execSql(std::string_view statement, const SqlParams& params);
  std::string funcSql(std::string_view statement, const SqlParams& params);
  // CLOSESQL: closes the open result of VAX.
  void closeSql() { vax_.close(); }
  int errorCode() const { return errorCode_; }
  const std::string& errorText() const { return errorText_; }

  // --- dialogs -------------------------------------------------------------
  // MSG_OSTRZEZENIE: modal warning with one button; '|' starts a new line.
  virtual void warning(std::string_view text) = 0;
  // MSG_PYTANIE: yes/no question; returns 2 for yes.
  virtual int question(std::string_view text) = 0;
  // Message box with a caption and buttons given as "&Tak|&Nie"; returns the
  // 1-based number of the button chosen (0 when the box was closed).
  // defaultButton is the one Enter chooses. '|' in text starts a new line.
  virtual int messageBox(std::string_view caption, std::string_view text, std::string_view buttons,
                         int defaultButton = 1) = 0;
  // The fatal-error prompt: shows the text and offers to end the program.
  // Returns true when the user chose to go on.
  virtual bool fatalError(std::string_view text) = 0;

  // --- configuration, rights, selection -----------------------------------
  // POBIERZPARAMKONF: scope "s" (installation) or "u" (the user's own).
  virtual std::string configValue(std::string_view key, std::string_view scope) = 0;
  // USTAWPARAMKONF.
  virtual void setConfigValue(std::string_view value, std::string_view key, std::string_view scope) = 0;
  // POBIERZUPRAWNIENIE: 1 when the logged-in user holds the right.
  virtual int right(std::string_view key) = 0;
  // ILEZAZNACZONYCH: the user's marks of that usage in ZAZNACZONE.
  virtual long markedCount(int usage) = 0;

  // The windowing toolkit that shows this host's windows.
  virtual Toolkit& toolkit() = 0;

  // --- text helpers --------------------------------------------------------
  // REPLACETEXT: every occurrence of search in buffer replaced, in place.
  virtual void replaceText(std::string& buffer, std::string_view search, std::string_view replacement) = 0;
  // REPLACEPROC2: text with every occurrence of search replaced by
  // replacement (note the argument order of the host's procedure).
  virtual std::string replaceProc2(std::string_view replacement, std::string_view search,
                                   std::string_view text) = 0;
  // SLOWNIE: the amount in Polish words with its currency; an empty
  // currency means PLN.
  virtual std::string amountInWords(double amount, std::string_view currency = {}) = 0;
  // Ansi2UTF8 / UTF82Ansi: Windows-1250 <-> UTF-8.
  virtual std::string ansiToUtf8(std::string_view cp1250) = 0;
  virtual std::string utf8ToAnsi(std::string_view utf8) = 0;

  // --- host windows --------------------------------------------------------
  // POBIERZPARAMETROKNA: the stored value of a window parameter of the
  // logged-in user; empty when none.
  virtual std::string windowParameter(std::string_view parameter, std::string_view window) = 0;
  // SKASUJOKNO: this window of the module has closed.
  virtual void windowClosed(std::string_view window) = 0;

  // --- desktop -------------------------------------------------------------
  // The system "open" action and program start (through the toolkit).
  void openDocument(std::string_view target);
  bool startProgram(std::string_view program, const std::vector<std::string>& args);

  // --- record access by primary key ----------------------------------------
  // The host's shared record of a table (one per table per runtime).
  HostRecord& record(std::string_view table);
  // Reads the row whose primary key the record's key fields hold; every
  // column of the row is then a field of the record. Fails when the table
  // or the row does not exist or a key field is missing.
  virtual Status fetchRecord(std::string_view table, HostRecord& record) = 0;
  // Writes the record's fields to the row with its primary key.
  virtual Status updateRecord(std::string_view table, const HostRecord& record) = 0;
  // Inserts the record as a new row; key fields the database assigns are
  // filled into the record.
  virtual Status insertRecord(std::string_view table, HostRecord& record) = 0;

  // --- numbering and stored settings -------------------------------------
  // The numbering of a document type in a warehouse, as POBIERZFORMATNUMERACJI
  // fills its output fields: the format text (up to 49 characters) and three
  // numbering flags whose meaning belongs to the host's approval procedures.
  struct NumberingFormat {
    std::string format;
    int flag1 = 0;
    int flag2 = 0;
    int flag3 = 0;
  };
  // POBIERZFORMATNUMERACJI: kind 1 warehouse documents, 2 orders. Returns 1
  // with out filled, or 0 when the host has no numbering for the type (out
  // is then left as it was). A host without numbering answers 0.
  virtual int numberingFormat(int kind, double typeId, double warehouseId, NumberingFormat& out) {
    (void)kind;
    (void)typeId;
    (void)warehouseId;
    (void)out;
    return 0;
  }
  // XMLDOGRUPY: loads stored settings XML (flat elements named after the
  // record's fields) into the record. An element fills the field of its name
  // (case-insensitive; a field "PREFIX:NAME" also answers to NAME); elements
  // with no such field are ignored and fields without an element keep their
  // values. flag is passed on as the caller gives it (the module passes 1).
  // Returns the number of fields filled; a text that is not well-formed
  // fails and leaves the record unchanged. A host without it fails.
  virtual Result<int> xmlToGroup(std::string_view xml, HostRecord& record, int flag) {
    (void)xml;
    (void)record;
    (void)flag;
    return Status::error("XMLDOGRUPY is not available in this host");
  }

  // --- XML ---------------------------------------------------------------
  // The host's DOM-style XML parser (module/frame/xml_dom.hpp); null when
  // the host has none.
  virtual dom::DomImplementation* xmlDom() { return nullptr; }

  // --- host browsers --------------------------------------------------------
  // ARTYKUL_BRW, KONTRAHENT_BRW, PROFILE_USTAWIEN_BRW and the document
  // browsers. The request is the session's GLOBALREQUEST: 4 lets the user
  // mark articles (usage 102), contractors (usage 120), MW documents of the
  // warehouse (usage 1), orders of the warehouse (usage 202) or positions of
  // the order in the host's ZAMOWIENIE record (usage 212) in ZAZNACZONE;
  // any other request lets the user choose one row, left in the host's
  // record of the table (KONTRAHENT, MAG_PROFILE_USTAWIEN, ZAMOWIENIE ...).
  // kind: the profile kind ("XML") of PROFILE_USTAWIEN_BRW. Returns the
  // response, also left in GLOBALRESPONSE: 1 when the user confirmed.
  enum class Browser { Articles, Contractors, SettingsProfiles, WarehouseDocuments, Orders, OrderPositions };
  // A host without browsers answers 0 (not confirmed).
  virtual std::uint8_t browse(Browser browser, std::string_view kind = {});

  // --- lifecycle -----------------------------------------------------------
  // The host libraries started and stopped with the module; null when the
  // host has none to start.
  virtual HostLibrary* hostLibrary(HostLibraryId id) {
    (void)id;
    return nullptr;
  }
  // The module registers its current error reporter with each host table
  // it opens, at start.
  virtual void registerErrorReporter(std::string_view table, ErrorReporter* reporter) {
    (void)table;
    (void)reporter;
  }
  // Where long jobs also report their progress (a terminal); may be null.
  virtual ProgressSink* progressSink() { return nullptr; }

 protected:
  int errorCode_ = 0;
  std::string errorText_;

 private:
  std::string firstValue(Result<std::unique_ptr<SqlCursor>> result);
  Session* session_;
  PassthroughRecord vax_{PassthroughRecord::kVaxFields};
  PassthroughRecord vax2_{PassthroughRecord::kVax2Fields};
  std::map<std::string, HostRecord, std::less<>> records_;
};

// The calling thread's host runtime. attachHost must have run on the thread.
// (Not called host(): that name is the stand-in host's namespace,
// travex::host, and both must be visible together in tests.)
// Each thread that calls into the module attaches its own runtime, so its
// passthrough records, table records and session are its own.
HostRuntime& hostRuntime();
bool hostAttached();
// Null detaches.
void attachHost(HostRuntime* runtime);

}  // namespace travex
