// The XML procedure tests' world: a demo database (scale 1) made once per
// test binary and copied per test into a fresh folder, the gateway on the
// copy with the host's procedures, and a raw connection beside it from
// which the tests compute what the procedures must deliver. The oracle's
// arithmetic is its own: amounts from the stored texts as whole numbers of
// their smallest unit, rounded half away from zero with integers, dates
// through std::chrono.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/db/host_database.hpp"
#include "host/db/host_objects.hpp"
#include "host/sql/engine/sqlite_gateway.hpp"
#include "tests/host/db/db_fixture.hpp"

namespace travex::host::db::testing {

using Table = std::vector<std::vector<std::string>>;

inline const std::string& demoTemplate() {
  static TempDir dir;
  static const std::string path = [] {
    const std::string p = dir.file("demo.db");
    auto g = SqliteGateway::open(p);
    if (!g) return std::string();
    registerHostObjects(**g);
    if (!createHostDatabase(**g) || !fillDemoData(**g, {.scale = 1})) return std::string();
    return p;
  }();
  return path;
}

class XmlDataTest : public ::testing::Test {
 protected:
  void SetUp() override { freshCopy(); }

  // The test's database becomes a new copy of the demo database.
  void freshCopy() {
    raw_.reset();
    gateway_.reset();
    ASSERT_FALSE(demoTemplate().empty()) << "no demo database";
    std::filesystem::copy_file(demoTemplate(), dir_.file("demo.db"),
                               std::filesystem::copy_options::overwrite_existing);
    auto g = SqliteGateway::open(dir_.file("demo.db"));
    ASSERT_TRUE(g.isOk()) << g.status().message();
    gateway_ = std::move(*g);
    registerHostObjects(*gateway_);
    raw_ = std::make_unique<RawDb>(dir_.file("demo.db"));
  }

  // Every row of a T-SQL text through the gateway, NULL as "NULL"; a
  // failure as one row with "error: " and the message.
  Table call(const std::string& tsql) {
    Table out;
    auto cursor = gateway_->query(tsql);
    if (!cursor) return {{"error: " + cursor.status().message()}};
    SqlRow row;
    while ((*cursor)->next(row)) {
      auto& line = out.emplace_back();
      for (const SqlValue& v : row) line.push_back(v ? *v : "NULL");
    }
    return out;
  }

  // Rows of native SQL on the raw connection, NULL as "".
  Table rows(const std::string& sql) {
    Table out;
    for (const auto& r : raw_->rows(sql)) {
      auto& line = out.emplace_back();
      for (const auto& v : r) line.push_back(v.value_or(""));
    }
    return out;
  }
  std::string value(const std::string& sql) { return raw_->value(sql); }
  std::vector<std::string> ids(const std::string& sql) {
    std::vector<std::string> out;
    for (const auto& r : rows(sql)) out.push_back(r.at(0));
    return out;
  }

  TempDir dir_;
  std::unique_ptr<SqliteGateway> gateway_;
  std::unique_ptr<RawDb> raw_;
};

// --- the oracle's arithmetic --------------------------------------------

// A stored decimal text as whole units of 10^-places.
inline long long units(const std::string& text, int places) {
  if (text.empty()) return 0;
  return std::llround(std::stold(text) * std::pow(10.0L, places));
}

inline long long roundedDivide(long long a, long long b) {
  const long long half = b / 2;
  return a >= 0 ? (a + half) / b : -((-a + half) / b);
}

inline std::string decimal(long long v, int places) {
  const bool negative = v < 0;
  long long m = negative ? -v : v;
  long long scale = 1;
  for (int i = 0; i < places; ++i) scale *= 10;
  char buffer[64];
  if (places == 0) {
    std::snprintf(buffer, sizeof buffer, "%s%lld", negative ? "-" : "", m);
  } else {
    std::snprintf(buffer, sizeof buffer, "%s%lld.%0*lld", negative ? "-" : "", m / scale, places, m % scale);
  }
  return buffer;
}

inline std::string price(long long units4) {
  return units4 % 100 == 0 ? decimal(units4 / 100, 2) : decimal(units4, 4);
}

// yyyy-mm-dd of a host day number (0 is 1800-12-28); empty for "".
inline std::string day(const std::string& number) {
  if (number.empty()) return {};
  using namespace std::chrono;
  const sys_days d = sys_days(year(1800) / December / 28) + days(std::stoll(number));
  const year_month_day ymd(d);
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  return buffer;
}

}  // namespace travex::host::db::testing
