// The error reporter (the host's ERRORCLASS): knows which procedure of the
// module runs, so that a failure can be reported with its place. Every
// window procedure names itself on entry and clears the name on exit.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace travex {

class ErrorReporter {
 public:
  virtual ~ErrorReporter() = default;
  // The running procedure ("Import_Eksport"); empty clears it.
  virtual void setProcedure(std::string_view name) = 0;
  virtual std::string procedure() const = 0;
  // Records a failure of the running procedure.
  virtual void report(std::string_view text) = 0;
};

// The plain reporter: keeps the name and the reports in memory. The
// module's own reporter, and the host stand-in's.
class BasicErrorReporter : public ErrorReporter {
 public:
  void setProcedure(std::string_view name) override { procedure_ = std::string(name); }
  std::string procedure() const override { return procedure_; }
  // Each report is kept as "procedure: text".
  void report(std::string_view text) override;
  const std::vector<std::string>& reports() const { return reports_; }

 private:
  std::string procedure_;
  std::vector<std::string> reports_;
};

}  // namespace travex
