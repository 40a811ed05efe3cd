/*
 * Reads a company or contractor into a Party and works out VAT rates, tax and net amounts in whole
 * numbers. Both loaders run one query, copy its columns by position and then check the query's
 * status. VatRates finds stored rates only after load() has run for a company; without a stored
 * row a code is judged by its text alone. The rate it returns feeds taxOf, and netOf gives a net
 * amount in the unit taxOf takes.
 */
#include "host/db/xml_parties.hpp"

#include <cctype>

#include "module/frame/text.hpp"

namespace travex::host::db::xmldata {
namespace {

// "PL 123-45" becomes "PL12345". The cast to unsigned char is needed because isalnum is undefined
// for negative char values.
std::string taxDigits(const std::string& nip) {
  std::string out;
  for (char c : nip) {
    if (std::isalnum(static_cast<unsigned char>(c))) out += c;
  }
  return out;
}

std::string houseOf(const std::string& house, const std::string& flat) {
  const std::string h = text::trim(house);
  const std::string f = text::trim(flat);
  return f.empty() ? h : h + "/" + f;
}

std::string joined(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return a + "; " + b;
}

}  // namespace

// The inner SELECT picks a single address, so the join yields one row per company. A company
// without an address is still found, with empty address fields and country "PL".
Result<Party> loadCompany(NativeDb& db, const SqlValue& company) {
  Party p;
  Query q(db,
          "SELECT f.ILN, f.NIP, coalesce(nullif(rtrim(f.NAZWA_PELNA), ''), f.NAZWA), a.ULICA, a.NR_DOMU, "
          "a.NR_LOKALU, a.KOD_POCZTOWY, a.MIEJSCOWOSC, coalesce(nullif(rtrim(a.SYM_KRAJU), ''), 'PL'), "
          "a.TELEFON, a.E_MAIL FROM FIRMA f LEFT JOIN ADRESY_FIRMY a ON a.ID_ADRESY_FIRMY = (SELECT "
          "b.ID_ADRESY_FIRMY FROM ADRESY_FIRMY b WHERE b.ID_FIRMY = f.ID_FIRMY ORDER BY b.DATA_OD DESC, "
          "b.ID_ADRESY_FIRMY DESC LIMIT 1) WHERE f.ID_FIRMY = ?1");
  q.bind(1, company);
  if (q.next()) {
    p.found = true;
    p.iln = q.text(0);
    p.taxId = taxDigits(q.text(1));
    p.name = q.text(2);
    p.street = q.text(3);
    p.house = houseOf(q.text(4), q.text(5));
    p.postalCode = q.text(6);
    p.city = q.text(7);
    p.country = q.text(8);
    p.contact = joined(text::trim(q.text(9)), text::trim(q.text(10)));
  }
  // next() returns false both for no row and for a failure, so only the status tells an unknown
  // company from a failed query.
  if (!q.status()) return q.status();
  return p;
}

Result<Party> loadContractor(NativeDb& db, const SqlValue& contractor) {
  Party p;
  // A NULL contractor is no error: the caller gets a Party with found false, and no query is run.
  if (!contractor) return p;
  Query q(db,
          "SELECT k.ILN, k.NIP, coalesce(nullif(rtrim(k.NAZWA_PELNA), ''), k.NAZWA), k.ULICA, k.NR_DOMU, "
          "k.NR_LOKALU, k.KOD_POCZTOWY, k.MIEJSCOWOSC, coalesce(nullif(rtrim(k.SYM_KRAJU), ''), 'PL'), "
          "r.NUMER_RACHUNKU, k.TELEFON, k.E_MAIL, k.KOD_KONTRAHENTA FROM KONTRAHENT k LEFT JOIN "
          "RACHUNEK_KONTRAHENTA r ON r.ID_RACHUNKU = k.ID_RACHUNKU WHERE k.ID_KONTRAHENTA = ?1");
  q.bind(1, contractor);
  if (q.next()) {
    p.found = true;
    p.iln = q.text(0);
    p.taxId = taxDigits(q.text(1));
    p.name = q.text(2);
    p.street = q.text(3);
    p.house = houseOf(q.text(4), q.text(5));
    p.postalCode = q.text(6);
    p.city = q.text(7);
    p.country = q.text(8);
    p.account = q.text(9);
    p.contact = joined(text::trim(q.text(10)), text::trim(q.text(11)));
    p.code = q.text(12);
  }
  if (!q.status()) return q.status();
  return p;
}

std::string VatRate::text() const {
  if (exempt) return "0";
  // 750 becomes "7.50", then "7.5"; 2000 becomes "20.00", then "20." and "20". The point stops the
  // loop, so zeros of the whole part stay.
  std::string t = fixed(hundredths, 2);
  while (t.back() == '0') t.pop_back();
  if (t.back() == '.') t.pop_back();
  return t;
}

std::string VatRate::category() const {
  // Exempt is tested first because such a rate also holds 0 hundredths and would otherwise come
  // out as "Z".
  if (exempt) return "E";
  if (hundredths == 0) return "Z";
  return hundredths >= 2300 ? "S" : "AA";
}

Status VatRates::load(NativeDb& db, const SqlValue& company) {
  byCode_.clear();
  Query q(db, "SELECT KOD_VAT, STAWKA FROM STAWKA_VAT WHERE ID_FIRMY = ?1");
  q.bind(1, company);
  while (q.next()) {
    VatRate rate;
    rate.exempt = q.isNull(1);
    rate.hundredths = q.decimal(1, 2);
    // of() must build its key in the same way, or stored codes are not found.
    byCode_[text::upper(text::trim(q.text(0)))] = rate;
  }
  return q.status();
}

VatRate VatRates::of(const std::string& code) const {
  const std::string key = text::upper(text::trim(code));
  if (auto it = byCode_.find(key); it != byCode_.end()) return it->second;
  VatRate rate;
  // Without a row "8" gives 800 hundredths, while "ZW" or an empty code is no number and counts as
  // exempt.
  if (auto n = scaled(key, 2)) {
    rate.hundredths = *n;
  } else {
    rate.exempt = true;
  }
  return rate;
}

long long taxOf(long long net2, const VatRate& rate) {
  if (rate.exempt) return 0;
  // 100.00 at 23 % is 10000 * 2300 / 10000 = 2300, or 23.00. The product is formed in 128 bits so
  // that it cannot overflow.
  return divideRounded(static_cast<__int128>(net2) * rate.hundredths, 10000);
}

long long netOf(long long quantity3, long long price4) {
  // The product is in 10^-7, so dividing by 10^5 leaves hundredths: 1500 * 125000 / 100000 = 1875,
  // or 1.5 at 12.50 is 18.75.
  return divideRounded(static_cast<__int128>(quantity3) * price4, 100000);
}

}  // namespace travex::host::db::xmldata
