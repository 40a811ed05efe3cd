// The host database schema as data: every table the module reads or writes,
// declared with SQL Server type names so that the column catalogue reports
// SQL Server's type codes. One area per file (schema_*.cpp); schema.cpp turns
// the areas into SQLite DDL.
//
// Conventions the generator applies, so the area files need not repeat them:
// - every text column (char, varchar, text and their n-forms) gets
//   COLLATE POLISH_CI_AS (the gateway registers that collation);
// - key columns are NOT NULL, except the identity columns, which the
//   database fills: SQLite auto-assigns only INTEGER PRIMARY KEY, and these
//   must stay numeric(18,0), so an AFTER INSERT trigger replaces a NULL with
//   ifnull(max, 0) + 1 (within the scope column's value, when one is given).
#pragma once

#include <string>
#include <vector>

namespace travex::host::db {

struct TableDef {
  const char* name;
  // "NAME type [constraints]", the type without blanks: "numeric(18,0)".
  std::vector<const char*> columns;
  std::vector<const char*> primaryKey;  // empty: no key
};

// A column the database fills when an insert leaves it NULL.
struct IdentityDef {
  const char* table;
  const char* column;
  const char* scope = nullptr;  // the numbering restarts per value of this column
};

struct IndexDef {
  const char* name;
  const char* table;
  const char* columns;  // "A, B"
  bool unique = false;
  // A UNIQUE constraint of the table under this name (statements drop it
  // with ALTER TABLE ... DROP CONSTRAINT); SQLite keeps it as the unique index.
  bool constraint = false;
};

struct ViewDef {
  const char* name;
  const char* select;
};

struct SchemaArea {
  std::vector<TableDef> tables;
  // Columns this area adds to a table of an earlier area, appended to that
  // table's own (name and columns only; the key stays the owner's).
  std::vector<TableDef> additions;
  std::vector<IdentityDef> identities;
  std::vector<IndexDef> indexes;
  std::vector<ViewDef> views;
};

SchemaArea stateSchema();       // selection, database state, settings, users, rights
SchemaArea contractorSchema();  // companies, countries, contractors and their satellites
SchemaArea priceSchema();       // price kinds, price lists, category and article prices
SchemaArea articleSchema();     // warehouses, categories, units, articles, bar codes
SchemaArea accountingSchema();  // document types, fiscal years, journals, decrees
SchemaArea documentSchema();    // warehouse documents, orders, positions, invoices
SchemaArea xmlSchema();         // XML profile links, Intrastat declarations and receipts
SchemaArea numberingSchema();   // numbering of document types per warehouse
SchemaArea invoiceSchema();     // invoice header columns, invoice lines

// The staging tables of the XML import and its log: created per connection
// as temporary tables by the staging procedures, never in the file.
std::vector<TableDef> xmlStagingTables();

// Every area, in creation order, with the additions of each already
// merged into the tables they extend.
std::vector<SchemaArea> allSchemaAreas();

// The SQLite statements that create the whole schema: tables, identity
// triggers, indexes, views.
std::vector<std::string> schemaStatements();

// The CREATE TABLE statement of one table.
std::string createTableStatement(const TableDef& table, const std::vector<IdentityDef>& identities);

// The database version this schema is (ZELTADBSTATE.DBWER).
constexpr const char* kDatabaseVersion = "7.25";

}  // namespace travex::host::db
