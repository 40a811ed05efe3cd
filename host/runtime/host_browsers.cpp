// The host's browsers: a list of rows the user marks or chooses from.
#include <set>

#include "host/runtime/host_services.hpp"
#include "module/frame/session.hpp"
#include "module/frame/sql_literal.hpp"
#include "module/frame/toolkit.hpp"
#include "module/frame/window.hpp"

namespace travex::host {
namespace {

// What browse() needs to know about one list: its window, the record it loads and the marks it
// writes.
struct BrowserSpec {
  const char* name;
  const char* title;
  const char* table;
  const char* key;
  int usage;  // ZAZNACZONE usage of marks; 0 when rows cannot be marked
  std::vector<std::string> columns;
};

// The column titles must follow the order of the SELECT in browse(), as the cells are matched by
// position. The first column is the id in each case.
BrowserSpec specOf(HostRuntime::Browser b) {
  switch (b) {
    case HostRuntime::Browser::Articles:
      return {"ARTYKUL_BRW", "Artykuły", "ARTYKUL", "ID_ARTYKULU", 102, {"Id", "Indeks", "Nazwa"}};
    case HostRuntime::Browser::Contractors:
      return {"KONTRAHENT_BRW", "Kontrahenci", "KONTRAHENT", "ID_KONTRAHENTA", 120, {"Id", "Nazwa"}};
    case HostRuntime::Browser::SettingsProfiles:
      return {"PROFILE_USTAWIEN_BRW", "Profile ustawień", "MAG_PROFILE_USTAWIEN", "ID_PROFILU", 0,
              {"Id", "Nazwa"}};
  }
  return {};
}

}  // namespace

// Returns 1 when the user accepted and the result was stored, 0 on cancel or failure. With marking
// the result is a set of rows in ZAZNACZONE; without it, the chosen record is loaded into the
// host's record buffer. kind matters only for settings profiles.
std::uint8_t HostServices::browse(Browser browser, std::string_view kind) {
  Session& g = sessionRecord();
  BrowserSpec spec = specOf(browser);
  // Marking needs both the request value 4 and a browser with a usage number; settings profiles
  // have usage 0 and so always open for a single choice.
  bool marking = g.GLOBALREQUEST == 4 && spec.usage != 0;
  // Cleared first, so the early returns below leave 0 behind; 1 is set only at the very end.
  g.GLOBALRESPONSE = 0;

  std::string sql;
  switch (browser) {
    case Browser::Articles:
      // The id as second sort key gives rows with equal names a fixed order.
      sql = "SELECT ID_ARTYKULU, INDEKS_KATALOGOWY, NAZWA FROM ARTYKUL WHERE ID_MAGAZYNU=" +
            idText(g.GLO_ID_MAGAZYNU) + " ORDER BY NAZWA, ID_ARTYKULU";
      break;
    case Browser::Contractors:
      sql = "SELECT ID_KONTRAHENTA, NAZWA FROM KONTRAHENT WHERE ID_FIRMY=" + idText(g.GLO_ID_FIRMY) +
            " ORDER BY NAZWA, ID_KONTRAHENTA";
      break;
    case Browser::SettingsProfiles:
      sql = "SELECT ID_PROFILU, NAZWA FROM MAG_PROFILE_USTAWIEN WHERE ID_FIRMY=" + idText(g.GLO_ID_FIRMY) +
            " AND RODZAJ=" + sqlText(kind) + " ORDER BY NAZWA, ID_PROFILU";
      break;
  }
  auto cursor = gateway_.query(sql);
  if (!cursor) {
    lastServiceError_ = cursor.status().message();
    warning(cursor.status().message());
    return 0;
  }
  std::vector<std::string> ids;
  std::vector<std::string> rows;
  SqlRow row;
  while ((*cursor)->next(row)) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) line += (i ? "\t" : "") + row[i].value_or("");
    // One id is kept for every row, even an empty one, so that ids[i] belongs to rows[i]; the
    // window hands back only a row position.
    ids.push_back(row.empty() ? std::string() : row[0].value_or(""));
    rows.push_back(std::move(line));
  }
  // Releases the cursor before the window opens, so the query is not held while the user is
  // choosing and further statements run.
  cursor->reset();

  // Holds zero-based row positions, whereas the list's choice counts from 1 and gives 0 for no
  // row: choice 3 is position 2. The handler below captures it by reference.
  std::set<std::size_t> marked;
  Window w(spec.name, spec.title);
  w.add(Control{.id = "LISTA", .kind = ControlKind::List, .options = rows, .columns = spec.columns});
  if (marking) {
    w.add(Control{.id = "ZAZNACZ", .kind = ControlKind::Button, .text = "&Zaznacz", .hint = "Space"});
    w.add(Control{.id = "WSZYSTKIE", .kind = ControlKind::Button, .text = "Zaznacz &wszystkie"});
    w.add(Control{.id = "LICZBA", .kind = ControlKind::Text, .text = "Zaznaczono: 0"});
  }
  w.add(Control{.id = "OK", .kind = ControlKind::Button, .text = "&OK", .hint = "F10"});
  w.add(Control{.id = "ANULUJ", .kind = ControlKind::Button, .text = "&Anuluj", .hint = "Esc"});
  w.onAccepted = [&](Window& win, const std::string& id) {
    int current = win.choice("LISTA");
    if (id == "ZAZNACZ" && current > 0) {
      auto i = static_cast<std::size_t>(current - 1);
      // Toggles the row: erase returns 0 when it was not marked, and only then is it inserted.
      if (!marked.erase(i)) marked.insert(i);
    } else if (id == "WSZYSTKIE") {
      for (std::size_t i = 0; i < rows.size(); ++i) marked.insert(i);
    } else if (id == "OK" || (id == "LISTA" && !marking)) {
      // Accepting without a chosen row keeps the window open; otherwise the lookup ids[choice - 1]
      // below would run with choice 0. When marking, OK with nothing marked is allowed and clears
      // the earlier marks.
      if (!marking && current == 0) return;
      win.close(1);
      return;
    } else if (id == "ANULUJ") {
      win.close(0);
      return;
    }
    if (marking) win.setText("LICZBA", "Zaznaczono: " + std::to_string(marked.size()));
  };
  if (toolkit_.run(w) != 1) return 0;

  if (marking) {
    std::string user = userId();
    std::string usage = std::to_string(spec.usage);
    // The new marks replace this user's old ones for the same usage; other usages stay untouched.
    Status st = gateway_.execute("DELETE FROM ZAZNACZONE WHERE UZYCIE=" + usage + " AND ID_SESJI=" + user);
    for (std::size_t i : marked) {
      // Stops at the first failure, the DELETE included, so st still holds the reason when it is
      // reported.
      if (!st) break;
      st = gateway_.execute("INSERT INTO ZAZNACZONE (ID, UZYCIE, ID_SESJI) VALUES (" + sqlText(ids[i]) +
                            ", " + usage + ", " + user + ")");
    }
    if (!st) {
      lastServiceError_ = st.message();
      warning(st.message());
      return 0;
    }
  } else {
    HostRecord& r = record(spec.table);
    // fetchRecord() finds the row by the key fields in the record, so old contents are cleared and
    // only the chosen id is set.
    r.clear();
    r.set(spec.key, ids[static_cast<std::size_t>(w.choice("LISTA") - 1)]);
    Status st = fetchRecord(spec.table, r);
    if (!st) {
      lastServiceError_ = st.message();
      warning(st.message());
      return 0;
    }
  }
  g.GLOBALRESPONSE = 1;
  return 1;
}

}  // namespace travex::host
