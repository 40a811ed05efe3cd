// The parties of the XML documents as the host's procedures read them: the
// company (its latest address) and contractors (with their default bank
// account), and the VAT rates of a company.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "host/db/xml_values.hpp"

namespace travex::host::db::xmldata {

struct Party {
  bool found = false;
  std::string iln;
  std::string taxId;  // digits and letters only: "PL" prefixes kept, dashes and blanks gone
  std::string name;
  std::string street;
  std::string house;  // house number, "/" and flat number when there is one
  std::string postalCode;
  std::string city;
  std::string country;
  std::string account;
  std::string contact;  // phone and e-mail, "; " between them
  std::string code;     // the contractor's code (KOD_KONTRAHENTA)
};

Result<Party> loadCompany(NativeDb& db, const SqlValue& company);
Result<Party> loadContractor(NativeDb& db, const SqlValue& contractor);

// A VAT rate: hundredths of a percent, or exempt.
struct VatRate {
  bool exempt = false;
  long long hundredths = 0;
  // "23", "8", "0", "7.5": the rate without trailing zeros; "0" when exempt.
  std::string text() const;
  // "S" the standard 23 %, "AA" a lower rate, "Z" zero, "E" exempt.
  std::string category() const;
  bool operator==(const VatRate&) const = default;
};

// The company's rates by KOD_VAT (as stored, compared without case and
// trailing blanks); a code without a row is read from its digits, "zw" and
// the like are exempt.
class VatRates {
 public:
  Status load(NativeDb& db, const SqlValue& company);
  VatRate of(const std::string& code) const;

 private:
  std::map<std::string, VatRate> byCode_;
};

// The tax of a net amount at a rate, both exact: grosze.
long long taxOf(long long net2, const VatRate& rate);
// The net amount of a quantity (10^-3) at a unit price (10^-4): grosze.
long long netOf(long long quantity3, long long price4);

}  // namespace travex::host::db::xmldata
