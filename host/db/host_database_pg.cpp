// Host database creation and opening on a PostgreSQL server, and the
// connection URIs that name one.
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <utility>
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

// The user part of a URI ("user:password" of scheme://user:password@host),
// as [begin, end) of the text; begin == end when there is none. It ends at
// the last '@' before the host's end, so that a password holding '@', '/'
// or '?' unencoded is all of it; an '@' only in the parameters is none.
// (libpq ends it at the first '@' or '/': checkServerUri refuses the
// difference.)
std::pair<std::size_t, std::size_t> userPart(std::string_view uri) {
  const std::size_t scheme = uri.find("://");
  if (scheme == std::string_view::npos) return {0, 0};
  const std::size_t start = scheme + 3;
  const std::size_t first = uri.find('@', start);
  if (first == std::string_view::npos) return {start, start};
  const std::size_t slash = uri.find('/', start);
  if (slash < first) {
    const std::size_t query = uri.find('?', slash);
    if (query < first) return {start, start};
  }
  const std::size_t limit = std::min(uri.find('/', first), uri.find('?', first));
  return {start, uri.rfind('@', limit == std::string_view::npos ? uri.size() : limit)};
}

// The password of the user part, as written; empty when there is none.
std::string_view userPassword(std::string_view uri) {
  const auto [begin, end] = userPart(uri);
  const std::string_view user = uri.substr(begin, end - begin);
  const std::size_t colon = user.find(':');
  return colon == std::string_view::npos ? std::string_view() : user.substr(colon + 1);
}

// Parameters whose values are secrets: the password and the passphrase of
// the client's key, their names percent-encoded or not.
bool secretParameter(std::string_view name) {
  const std::string key = decoded(name);
  return key == "password" || key == "sslpassword";
}

// Calls fn(value position, value length) for each secret parameter of the
// URI's query.
template <typename Fn>
void forSecretParameters(std::string_view uri, Fn fn) {
  const std::size_t query = uri.find('?', userPart(uri).second);
  if (query == std::string_view::npos) return;
  std::size_t at = query + 1;
  while (at < uri.size()) {
    std::size_t amp = uri.find('&', at);
    if (amp == std::string_view::npos) amp = uri.size();
    const std::string_view pair = uri.substr(at, amp - at);
    const std::size_t equals = pair.find('=');
    if (equals != std::string_view::npos && secretParameter(pair.substr(0, equals))) {
      fn(at + equals + 1, pair.size() - equals - 1);
    }
    at = amp + 1;
  }
}

// The passwords a URI holds: in its user part and as secret parameters,
// each as written and as decoded.
std::vector<std::string> passwordsOf(std::string_view uri) {
  std::vector<std::string> found;
  auto add = [&](std::string_view written) {
    if (written.empty()) return;
    found.emplace_back(written);
    if (std::string d = decoded(written); d != written) found.push_back(std::move(d));
  };
  add(userPassword(uri));
  forSecretParameters(uri, [&](std::size_t at, std::size_t length) { add(uri.substr(at, length)); });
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
  // Secret parameters first: their positions lie behind the user part.
  std::vector<std::pair<std::size_t, std::size_t>> secrets;
  forSecretParameters(uri, [&](std::size_t at, std::size_t length) { secrets.emplace_back(at, length); });
  std::string out(uri);
  for (auto it = secrets.rbegin(); it != secrets.rend(); ++it) out.replace(it->first, it->second, kMask);
  const std::string_view password = userPassword(uri);
  if (!password.empty()) {
    const std::size_t at = static_cast<std::size_t>(password.data() - uri.data());
    out.replace(at, password.size(), kMask);
  }
  return out;
}

std::string blankedUri(std::string_view uri) {
  std::string out(uri);
  auto blank = [&](std::size_t at, std::size_t length) { out.replace(at, length, length, '*'); };
  forSecretParameters(uri, blank);
  const std::string_view password = userPassword(uri);
  if (!password.empty()) blank(static_cast<std::size_t>(password.data() - uri.data()), password.size());
  return out;
}

Status checkServerUri(std::string_view uri) {
  // libpq ends the user part at the first '@' or '/': with either inside a
  // password it would take the rest for the host or the port, and quote
  // that part of the password in its reason.
  const auto [begin, end] = userPart(uri);
  const std::string_view user = uri.substr(begin, end - begin);
  if (user.find_first_of("@/") != std::string_view::npos) {
    return Status::error("cannot open " + maskedUri(uri) +
                         ": the user name or password holds '@' or '/', which a URI writes as %40 and %2F");
  }
  return Status::ok();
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

Result<std::unique_ptr<sql::PgGateway>> openServerForInit(const std::string& uri) {
  if (Status s = checkServerUri(uri); !s) return s;
  const std::string shown = maskedUri(uri);
  // Texts are Unicode on both engines: a database of another encoding
  // would refuse some of them, or keep bytes instead of letters. Checked
  // before the opening makes anything in it.
  {
    auto probe = sql::PgConnection::connect(uri);
    if (!probe) {
      return Status::error(
          withoutPassword("cannot open " + shown + ": " + sql::serverMessageOf(probe.status()), uri));
    }
    auto encoding = (*probe)->exec(
        "SELECT pg_encoding_to_char(encoding) FROM pg_database WHERE datname = current_database()");
    if (!encoding) {
      return Status::error(
          withoutPassword("cannot open " + shown + ": " + sql::serverMessageOf(encoding.status()), uri));
    }
    const std::string name = encoding->rows.empty() ? std::string() : encoding->rows[0][0].value_or("");
    if (name != "UTF8") {
      return Status::error("cannot create a host database in " + shown + ": the database's encoding is " +
                           name + ": a host database needs UTF8 (createdb -T template0 -E UTF8 NAME)");
    }
  }
  auto gateway = sql::PgGateway::open(uri);
  if (!gateway) {
    return Status::error(withoutPassword("cannot open " + shown + ": " + gateway.status().message(), uri));
  }
  return gateway;
}

Result<std::unique_ptr<sql::PgGateway>> openServerHostDatabase(const std::string& uri, int lockTimeoutMs) {
  if (Status s = checkServerUri(uri); !s) return s;
  const std::string shown = maskedUri(uri);
  // The server's 0 would wait for ever; a bound of 0 means not waiting.
  // It holds from the first statement: the check and the opening wait for
  // a lock another program holds as long as the work does, no longer.
  const int bound = lockTimeoutMs > 0 ? lockTimeoutMs : 1;
  // The check comes first, on a connection of its own: opening the gateway
  // would make the collation in a database of another kind.
  {
    auto probe = sql::PgConnection::connect(uri);
    if (!probe) {
      return Status::error(
          withoutPassword("cannot open " + shown + ": " + sql::serverMessageOf(probe.status()), uri),
          probe.status().code());
    }
    auto set = (*probe)->exec("SET lock_timeout = " + std::to_string(bound));
    Result<bool> present = set ? holds(**probe, true) : Result<bool>(set.status());
    if (!present) {
      return Status::error(
          withoutPassword("cannot open " + shown + ": " + sql::serverMessageOf(present.status()), uri));
    }
    if (!*present) {
      auto table = holds(**probe, false);
      return Status::error(
          shown + " is not a host database: " +
          (table && *table ? "its state table holds no row of the host program" : "it holds no host schema"));
    }
  }
  auto gateway = sql::PgGateway::open(uri, bound);
  if (!gateway) {
    return Status::error(withoutPassword("cannot open " + shown + ": " + gateway.status().message(), uri),
                         gateway.status().code());
  }
  return gateway;
}

}  // namespace travex::host::db
