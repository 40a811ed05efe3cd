// State shared by the parts of the demo generator: where rows go and the
// connection that reads them back, the random sequence, the scale, and the
// ids each part leaves for the next (companies, warehouses, prices,
// categories, articles, groups ...). Also the text helpers that make names,
// addresses and remarks.
#pragma once

#include <string>
#include <vector>

#include "host/db/demo_random.hpp"
#include "host/db/demo_words.hpp"
#include "host/db/host_database.hpp"
#include "host/db/native_db.hpp"
#include "host/db/row_writer.hpp"

namespace travex::host::db {

struct DemoArticle {
  int id = 0;
  int category = 0;
  int unit = 0;  // company-level unit
  std::string unitAbbreviation;
  bool product = false;
  bool service = false;
  std::vector<int> variants;
  std::vector<std::string> barCodes;
  std::string name;
  std::string index;
  long long netCents = 0;  // reference sale price, grosze
  const char* vat = "23";
};

struct DemoWarehouse {
  int id = 0;
  int company = 0;
  std::string symbol;
  int treeRoot = 0;
  std::vector<int> categories;
  std::vector<int> categoryNodes;  // KATEGORIA_ARTYKULU_TREE ids, by category
  std::vector<DemoArticle> articles;
};

struct DemoUnit {
  int id = 0;
  std::string abbreviation;
};

struct DemoCompany {
  int id = 0;
  std::vector<int> warehouses;  // indexes into DemoContext::warehouses
  std::vector<DemoUnit> units;
  int purchasePrice = 0, recordPrice = 0, wholesalePrice = 0, retailPrice = 0, onlinePrice = 0;
  std::vector<int> prices;
  std::vector<int> classifications;
  std::vector<int> groups;
  std::vector<int> contractors;
  std::vector<int> warehouseTypes;  // TYP_DOKUMENTU_MAGAZYNOWEGO ids
  int contractorShare = 0;          // contractors per unit of scale
};

class DemoContext {
 public:
  // rows: where the writers put rows (the bare SQLite connection, or a COPY
  // load on the server connection); db: the same database for statements.
  DemoContext(RowTarget rows, NativeDb& db, const DemoOptions& options)
      : rows_(rows), db_(db), random_(options.seed), scale_(options.scale) {}

  RowTarget db() const { return rows_; }
  // The connection for reads and changes: the rows a COPY load still holds
  // go to the server first (its failure sticks in the load, where the
  // generator finds it at the end).
  NativeDb& native();
  DemoRandom& random() { return random_; }
  int scale() const { return scale_; }

  std::vector<DemoCompany> companies;
  std::vector<DemoWarehouse> warehouses;
  std::vector<int> banks;
  std::vector<int> interestTables;
  std::vector<std::string> currencies;
  std::vector<std::string> countries;

  // Next free id of a counter, from 1 on (or after what the base rows took).
  int next(int& counter) { return ++counter; }
  int articleIds = 0, categoryIds = 0, unitIds = 0, variantIds = 0, definitionIds = 0, treeIds = 1;
  int contractorIds = 0, contactIds = 0, accountIds = 0, relatedIds = 0, priceIds = 0, groupIds = 0,
      classificationIds = 0;
  int warehouseIds = 1, addressIds = 1, typeIds = 11, vatIds = 5, profileIds = 0;
  int financialTypeIds = 0, tradeTypeIds = 0, yearIds = 0, journalIds = 0, schemeIds = 0, decreeIds = 0,
      userDocTypeIds = 0;

  // Texts.
  std::string personFirstName();
  std::string personSurname();
  std::string personName();  // "Jan Kowalski"
  std::string phone();
  std::string email(const std::string& who, const std::string& domain);
  std::string street();
  std::string houseNumber();
  const words::City& city();
  // A Polish NIP with a valid check digit, with or without dashes.
  std::string nip(bool dashes);
  // A Polish account number (NRB, 26 digits with a valid check) in groups.
  std::string accountNumber(const std::string& bankNumber);
  std::string ean13(const std::string& twelveDigits);
  std::string guid();
  // One to count sentences of remarks, each on its own line (CR LF).
  std::string remarks(int count);
  // Cut to a column's width in characters, without a trailing blank.
  static std::string fit(const std::string& text, std::size_t width);

 private:
  RowTarget rows_;
  NativeDb& db_;
  DemoRandom random_;
  int scale_;
};

// The id the numbering gives the next row of a table the writer fills
// alone: the generator gives it itself, so that a server loads the rows
// without numbering them one by one.
inline long long numbered(const RowWriter& writer) { return writer.rows() + 1; }

// Texts of dates and numbers as the host stores them.
std::string dateTimeText(int year, int month, int day);
// Host day number: days since 28 December 1800.
int hostDay(int year, int month, int day);
// A decimal with the given places from a whole number of its smallest unit:
// decimalText(1234, 2) is "12.34".
std::string decimalText(long long units, int places);

// The parts of the generator, in the order they run.
Status generateCompanies(DemoContext& ctx);
Status generateArticles(DemoContext& ctx);
Status generateContractors(DemoContext& ctx);
Status generateAccounting(DemoContext& ctx);
Status generateDocuments(DemoContext& ctx);
// Invoices, orders and XML settings, after the master data (demo_invoices.cpp).
Status generateInvoices(DemoContext& ctx);
// Intrastat declarations with their goods rows (demo_intrastat.cpp).
Status generateIntrastat(DemoContext& ctx);
// The second company's XML trading partner, the first (demo_xml_partners.cpp).
Status generateXmlPartners(DemoContext& ctx);

}  // namespace travex::host::db
