// Demo data, XML trading partners: the second company buys from and sells
// to the first one through ECOD XML files, so that an invoice or an order
// the first company exports from one demo database can be imported by the
// second company of another (or of the same) demo database.
//
// - The second company's first contractors without an ILN get the first
//   company's ILNs (its own, FIRMA.ILN, and the ILNfirmy of each of its XML
//   profiles, in that order), the ones its exported invoices name as the
//   seller and its exported orders as the buyer; they become suppliers and
//   customers both.
// - Each article of the first company's first warehouse that exports an EAN
//   (its own, else its first bar code, as the XML export does) gives that
//   EAN as a bar code to an article of the second company's first
//   warehouse, the n-th to the n-th (in id order, round).
//
// It runs last and changes only rows of the second company, which the
// master-data exchange of the first one never reads; it takes no new ids
// and draws no random numbers, so every other part stays as it was.
#include <set>
#include <string>
#include <vector>

#include "host/db/demo_context.hpp"
#include "host/db/xml_values.hpp"
#include "module/frame/text.hpp"

namespace travex::host::db {
namespace {

using xmldata::Query;

Result<std::vector<std::string>> ownIlns(NativeDb& db, long long company) {
  std::vector<std::string> out;
  auto add = [&](const std::string& iln) {
    if (iln.empty() || iln.size() > 13) return;
    for (const std::string& known : out) {
      if (known == iln) return;
    }
    out.push_back(iln);
  };
  {
    Query q(db, "SELECT trim(ILN) FROM FIRMA WHERE ID_FIRMY = ?1");
    q.bind(1, company);
    if (q.next()) add(q.text(0));
    if (!q.status()) return q.status();
  }
  std::vector<std::string> profiles;
  {
    Query q(db,
            "SELECT USTAWIENIA FROM MAG_PROFILE_USTAWIEN WHERE ID_FIRMY = ?1 AND RODZAJ = 'XML' ORDER BY "
            "ID_PROFILU");
    q.bind(1, company);
    while (q.next()) profiles.push_back(q.text(0));
    if (!q.status()) return q.status();
  }
  for (const std::string& profile : profiles) {
    if (!profile.empty()) add(xmldata::setting(db, profile, "ILNfirmy"));
  }
  return out;
}

Status giveIlns(NativeDb& db, long long buyer, const std::vector<std::string>& ilns) {
  std::vector<long long> contractors;
  {
    Query q(
        db,
        "SELECT ID_KONTRAHENTA FROM KONTRAHENT WHERE ID_FIRMY = ?1 AND coalesce(trim(ILN), '') = '' ORDER "
        "BY ID_KONTRAHENTA LIMIT ?2");
    q.bind(1, buyer).bind(2, static_cast<long long>(ilns.size()));
    while (q.next()) contractors.push_back(q.integer(0));
    if (!q.status()) return q.status();
  }
  for (std::size_t i = 0; i < contractors.size(); ++i) {
    Query u(db, "UPDATE KONTRAHENT SET ILN = ?1, DOSTAWCA = 1, ODBIORCA = 1 WHERE ID_KONTRAHENTA = ?2");
    u.bind(1, SqlValue(ilns[i])).bind(2, contractors[i]);
    u.next();
    if (!u.status()) return u.status();
  }
  return Status::ok();
}

Status shareEans(DemoContext& ctx, long long sellerWarehouse, long long buyerWarehouse) {
  NativeDb& db = ctx.native();
  std::vector<std::string> eans;
  {
    Query q(db,
            "SELECT coalesce(nullif(rtrim(a.EAN), ''), (SELECT min(b.KOD_KRESKOWY) FROM KOD_KRESKOWY b WHERE "
            "b.ID_ARTYKULU = a.ID_ARTYKULU)) FROM ARTYKUL a WHERE a.ID_MAGAZYNU = ?1 ORDER BY a.ID_ARTYKULU");
    q.bind(1, sellerWarehouse);
    while (q.next()) {
      if (!q.isNull(0) && !q.text(0).empty()) eans.push_back(q.text(0));
    }
    if (!q.status()) return q.status();
  }
  std::vector<long long> articles;
  {
    Query q(db, "SELECT ID_ARTYKULU FROM ARTYKUL WHERE ID_MAGAZYNU = ?1 ORDER BY ID_ARTYKULU");
    q.bind(1, buyerWarehouse);
    while (q.next()) articles.push_back(q.integer(0));
    if (!q.status()) return q.status();
  }
  if (articles.empty()) return Status::ok();
  // A code the warehouse has already stays as it is; codes compare as the
  // key does, without regard to case and trailing blanks.
  auto key = [](const std::string& code) { return text::upper(text::trimEnd(code)); };
  std::set<std::string> taken;
  {
    Query q(db, "SELECT KOD_KRESKOWY FROM KOD_KRESKOWY WHERE ID_MAGAZYNU = ?1");
    q.bind(1, buyerWarehouse);
    while (q.next()) taken.insert(key(q.text(0)));
    if (!q.status()) return q.status();
  }
  RowWriter codes(ctx.db(), "KOD_KRESKOWY", {"KOD_KRESKOWY", "ID_ARTYKULU", "ID_MAGAZYNU", "OPIS"});
  for (std::size_t i = 0; i < eans.size(); ++i) {
    if (!taken.insert(key(eans[i])).second) continue;
    if (Status s = codes.insert({eans[i], articles[i % articles.size()], buyerWarehouse, "EAN u dostawcy"});
        !s)
      return s;
  }
  return Status::ok();
}

}  // namespace

Status generateXmlPartners(DemoContext& ctx) {
  if (ctx.companies.size() < 2) return Status::ok();
  const DemoCompany& seller = ctx.companies[0];
  const DemoCompany& buyer = ctx.companies[1];
  if (seller.warehouses.empty() || buyer.warehouses.empty()) return Status::ok();
  NativeDb& db = ctx.native();
  auto ilns = ownIlns(db, seller.id);
  if (!ilns) return ilns.status();
  if (Status s = giveIlns(db, buyer.id, *ilns); !s) return s;
  return shareEans(ctx, ctx.warehouses[static_cast<std::size_t>(seller.warehouses.front())].id,
                   ctx.warehouses[static_cast<std::size_t>(buyer.warehouses.front())].id);
}

}  // namespace travex::host::db
