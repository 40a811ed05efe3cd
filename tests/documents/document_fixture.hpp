// The document export tests' world: a host database file in a fresh
// temporary folder (the host schema, the tables below emptied and filled
// with the small world of data/documents_fixture.sql), the real gateway
// behind the recording and failing FaultyGateway, the host services on a
// scripted toolkit attached to the test's thread, and a session in company
// 1, warehouse 1, user 1. The folder is removed afterwards unless
// TRAVEX_KEEP_TEST_DB=1.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/db/host_database.hpp"
#include "host/db/host_objects.hpp"
#include "host/runtime/host_services.hpp"
#include "host/sql/engine/sqlite_gateway.hpp"
#include "host/ui/scripted_toolkit.hpp"
#include "module/documents/document_export.hpp"
#include "module/exchange/exchange_modules.hpp"
#include "module/frame/host_runtime.hpp"
#include "module/frame/session.hpp"
#include "tests/exchange/export_fixture.hpp"

namespace travex::documents::testing {

using exchange::DocumentKind;
using exchange::testing::FaultyGateway;
using exchange::testing::readFile;

// A row of a native query: NULL as nullopt.
using NativeRow = std::vector<std::optional<std::string>>;

class DocumentFixture : public exchange::testing::FixtureDatabaseTest {
 protected:
  void SetUp() override {
    openFixture({"travex_docexp",
                 "documents.db",
                 "KRONVA_DOK",
                 {std::begin(kFilledTables), std::end(kFilledTables)},
                 "documents_fixture.sql"});
  }

  static exchange::ExportTimestamp fixedClock() { return exchange::ExportTimestamp{2024, 3, 7, 9, 5}; }

  // The export of a kind into memory; bytes_ holds the file.
  exchange::ExportResult exportKind(DocumentKind kind, const std::string& givenId = {}) {
    exchange::StringSink sink;
    DocumentExportRequest request;
    request.kind = kind;
    request.givenId = givenId;
    request.sink = &sink;
    request.scope = exchange::sessionScope();
    request.clock = fixedClock;
    exchange::ExportResult r = runDocumentExport(request);
    bytes_ = sink.bytes();
    return r;
  }

  // The export of a kind into a file of the test's folder.
  exchange::ExportResult exportFile(DocumentKind kind, const std::string& name,
                                    const std::string& givenId = {}) {
    DocumentExportRequest request;
    request.kind = kind;
    request.givenId = givenId;
    request.fileName = path(name);
    request.scope = exchange::sessionScope();
    request.clock = fixedClock;
    return runDocumentExport(request);
  }

  void exec(const std::string& sql) {
    Status s = db_->executeNative(sql);
    ASSERT_TRUE(s.isOk()) << s.message() << "\n" << sql;
  }

  // The rows of a plain SQLite query.
  std::vector<NativeRow> native(const std::string& sql) const {
    std::vector<NativeRow> rows;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_->handle(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << sqlite3_errmsg(db_->handle()) << "\n" << sql;
      return rows;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
      NativeRow row;
      for (int i = 0; i < sqlite3_column_count(st); ++i) {
        const unsigned char* t = sqlite3_column_text(st, i);
        row.push_back(t ? std::optional<std::string>(reinterpret_cast<const char*>(t)) : std::nullopt);
      }
      rows.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    return rows;
  }

  static constexpr const char* kFilledTables[] = {
      "ZAZNACZONE",
      "FIRMA",
      "MAGAZYN",
      "KATEGORIA_ARTYKULU",
      "JEDNOSTKA",
      "ARTYKUL",
      "PRODUKT_WARIANT",
      "DEFINICJA_PRODUKTU",
      "ZAMIENNIK",
      "KOD_KRESKOWY",
      "CENA",
      "CENA_KATEGORII",
      "CENA_ARTYKULU",
      "KLASYFIKACJA_KONTRAHENTA",
      "GRUPA_KONTRAHENTA",
      "KONTRAHENT",
      "KONTAKT",
      "BANKI",
      "RACHUNEK_KONTRAHENTA",
      "OSOBA_POWIAZANA",
      "CENNIK_KONTRAHENTA",
      "CENNIK_INDYWIDUALNY",
      "CENA_GRUPY",
      "DOKUMENT_MAGAZYNOWY",
      "POZYCJA_DOKUMENTU_MAGAZYNOWEGO",
      "ZAMOWIENIE",
      "POZYCJA_ZAMOWIENIA",
      "KOD_EGZEMPLARZA",
      "KATEGORIA_ARTYKULU_TREE",
      "ADRESY_FIRMY",
  };

  std::string bytes_;
};

}  // namespace travex::documents::testing
