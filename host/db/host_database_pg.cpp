// Host database creation and opening on a PostgreSQL server, and the
// connection URIs that name one.
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "host/db/base_data.hpp"
#include "host/db/demo_data.hpp"
#include "host/db/host_database.hpp"
#include "host/db/native_db.hpp"
#include "host/db/schema_pg.hpp"
#include "host/sql/engine/server_errors.hpp"
#include "host/sql/pg/pg_connection.hpp"
#include "host/sql/pg/pg_gateway.hpp"

namespace travex::host::db {
namespace {

constexpr std::string_view kMask = "****";

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

// Whether the server's current schema holds the host's state table; its
// row of the host program, when row is set.
Result<bool> holds(sql::PgConnection& connection, bool row) {
  auto table = connection.exec(
      "SELECT 1 FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
      "WHERE c.relname = 'zeltadbstate' AND c.relkind = 'r' AND n.nspname = current_schema()");
  if (!table) return table.status();
  if (table->rows.empty() || !row) return !table->rows.empty();
  auto state = connection.exec("SELECT 1 FROM zeltadbstate WHERE prgkod = 3");
  if (!state) return state.status();
  return !state->rows.empty();
}

// percent-decoding of a URI part, as libpq reads it
std::string decoded(std::string_view part) {
  std::string out;
  for (std::size_t i = 0; i < part.size(); ++i) {
    if (part[i] == '%' && i + 2 < part.size() && std::isxdigit(static_cast<unsigned char>(part[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(part[i + 2]))) {
      out.push_back(static_cast<char>(std::stoi(std::string(part.substr(i + 1, 2)), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(part[i]);
    }
  }
  return out;
}

// The passwords a URI holds: in its user part and as a password parameter,
// each as written and as decoded.
std::vector<std::string> passwordsOf(std::string_view uri) {
  std::vector<std::string> found;
  auto add = [&](std::string_view written) {
    if (written.empty()) return;
    found.emplace_back(written);
    if (std::string d = decoded(written); d != written) found.push_back(std::move(d));
  };
  const std::size_t scheme = uri.find("://");
  if (scheme != std::string_view::npos) {
    const std::size_t start = scheme + 3;
    const std::size_t end = uri.find_first_of("/?", start);
    const std::string_view authority = uri.substr(start, end == std::string_view::npos ? end : end - start);
    const std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
      const std::string_view user = authority.substr(0, at);
      if (const std::size_t colon = user.find(':'); colon != std::string_view::npos)
        add(user.substr(colon + 1));
    }
  }
  if (const std::size_t query = uri.find('?'); query != std::string_view::npos) {
    std::string_view rest = uri.substr(query + 1);
    while (!rest.empty()) {
      const std::size_t amp = rest.find('&');
      const std::string_view pair = rest.substr(0, amp);
      if (startsWith(pair, "password=")) add(pair.substr(9));
      if (amp == std::string_view::npos) break;
      rest.remove_prefix(amp + 1);
    }
  }
  return found;
}

std::string replaceAll(std::string text, std::string_view what, std::string_view with) {
  if (what.empty()) return text;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
  return text;
}

}  // namespace

bool isServerUri(std::string_view db) {
  return startsWith(db, "postgresql://") || startsWith(db, "postgres://");
}

std::string maskedUri(std::string_view uri) {
  std::string out(uri);
  const std::size_t scheme = out.find("://");
  if (scheme != std::string::npos) {
    const std::size_t start = scheme + 3;
    const std::size_t end = std::min(out.find_first_of("/?", start), out.size());
    const std::size_t at = out.rfind('@', end == start ? start : end - 1);
    if (at != std::string::npos && at >= start) {
      const std::size_t colon = out.find(':', start);
      if (colon != std::string::npos && colon < at) out.replace(colon + 1, at - colon - 1, kMask);
    }
  }
  if (const std::size_t query = out.find('?'); query != std::string::npos) {
    std::size_t at = query + 1;
    while (at < out.size()) {
      std::size_t amp = out.find('&', at);
      if (amp == std::string::npos) amp = out.size();
      if (out.compare(at, 9, "password=") == 0) {
        out.replace(at + 9, amp - at - 9, kMask);
        amp = at + 9 + kMask.size();
      }
      at = amp + 1;
    }
  }
  return out;
}

std::string withoutPassword(std::string text, std::string_view uri) {
  text = replaceAll(std::move(text), uri, maskedUri(uri));
  for (const std::string& password : passwordsOf(uri)) text = replaceAll(std::move(text), password, kMask);
  return text;
}

namespace {

// The schema and the base rows, and on them the demo data when demo is
// set, in one transaction.
Status create(sql::PgGateway& gateway, BaseRows rows, const DemoOptions* demo) {
  auto present = holds(gateway.connection(), false);
  if (!present) return present.status();
  if (*present) return Status::error("the database already holds a host database schema");
  if (Status s = gateway.begin(TransactionKind::Write); !s) return s;
  Status result = [&]() -> Status {
    for (const std::string& statement : pgSchemaStatements()) {
      if (Status s = gateway.executeNative(statement); !s) {
        return Status::error(s.message() + " in: " + statement);
      }
    }
    if (Status s = insertBaseData(gateway); !s) return s;
    if (rows == BaseRows::Installation) return insertInstallationData(gateway);
    if (demo == nullptr) return Status::ok();
    if (Status s = generateDemoData(gateway.connection(), *demo); !s) return s;
    // Every company of the demo can take warehouse documents and orders.
    PgNativeDb native(gateway.connection());
    return ensureWarehouseDocumentTypes(native);
  }();
  if (!result) {
    (void)gateway.rollback();  // the work's failure is the one to report
    return result;
  }
  if (Status s = gateway.commit(); !s) return s;
  // Fresh statistics, so that the first statements on the new rows are
  // planned for their number; without them the server plans from guesses
  // until its autovacuum comes round, which is no reason to fail.
  if (demo != nullptr) (void)gateway.connection().exec("ANALYZE");
  return Status::ok();
}

}  // namespace

Status createHostDatabase(sql::PgGateway& gateway, BaseRows rows) { return create(gateway, rows, nullptr); }

Status createDemoHostDatabase(sql::PgGateway& gateway, const DemoOptions& options) {
  if (options.scale < 1) return Status::error("demo data: the scale must be 1 or more");
  return create(gateway, BaseRows::Minimal, &options);
}

Result<std::unique_ptr<sql::PgGateway>> openServerHostDatabase(const std::string& uri, int lockTimeoutMs) {
  const std::string shown = maskedUri(uri);
  // The check comes first, on a connection of its own: opening the gateway
  // would make the collation in a database of another kind.
  {
    auto probe = sql::PgConnection::connect(uri);
    if (!probe) {
      return Status::error(
          withoutPassword("cannot open " + shown + ": " + sql::serverMessageOf(probe.status()), uri),
          probe.status().code());
    }
    auto present = holds(**probe, true);
    if (!present) {
      return Status::error(withoutPassword("cannot open " + shown + ": " + present.status().message(), uri));
    }
    if (!*present) {
      auto table = holds(**probe, false);
      return Status::error(
          shown + " is not a host database: " +
          (table && *table ? "its state table holds no row of the host program" : "it holds no host schema"));
    }
  }
  auto gateway = sql::PgGateway::open(uri);
  if (!gateway) {
    return Status::error(withoutPassword("cannot open " + shown + ": " + gateway.status().message(), uri),
                         gateway.status().code());
  }
  // The server's 0 would wait for ever; a bound of 0 means not waiting.
  const int bound = lockTimeoutMs > 0 ? lockTimeoutMs : 1;
  if (Status s = (*gateway)->executeNative("SET lock_timeout = " + std::to_string(bound)); !s) {
    return Status::error(withoutPassword("cannot open " + shown + ": " + s.message(), uri));
  }
  return gateway;
}

}  // namespace travex::host::db
