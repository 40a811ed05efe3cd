// The host runtime: every service the module takes from the host program
// (SQL gateway and passthrough records, dialogs, configuration, rights,
// selections, text helpers). Module code reaches it only through host().
// The host implements it (host/runtime) and attaches one per thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "module/frame/passthrough.hpp"
#include "module/frame/sql_gateway.hpp"

namespace travex {

class Toolkit;

class HostRuntime {
 public:
  virtual ~HostRuntime() = default;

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
  virtual int messageBox(std::string_view caption, std::string_view text, std::string_view buttons) = 0;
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

 protected:
  int errorCode_ = 0;
  std::string errorText_;

 private:
  PassthroughRecord vax_{PassthroughRecord::kVaxFields};
  PassthroughRecord vax2_{PassthroughRecord::kVax2Fields};
};

// The calling thread's host runtime. attachHost must have run on the thread.
HostRuntime& host();
bool hostAttached();
void attachHost(HostRuntime* runtime);

}  // namespace travex
