// The host's browsers: a list of rows the user marks or chooses from.
#include <cstdio>
#include <set>

#include "host/runtime/host_services.hpp"
#include "module/frame/session.hpp"
#include "module/frame/sql_literal.hpp"
#include "module/frame/toolkit.hpp"
#include "module/frame/window.hpp"

namespace travex::host {
namespace {

// The fixed part of one browser. browse() adds the SELECT, whose columns must come in the order of
// the headings here, with the id first.
struct BrowserSpec {
  const char* name;
  const char* title;
  // Names the host record that a chosen row is loaded into; unused when rows are marked.
  const char* table;
  // The field of that record which receives the chosen id before the rest is fetched.
  const char* key;
  int usage;  // ZAZNACZONE usage of marks; 0 when rows cannot be marked
  std::vector<std::string> columns;
  // The document browsers open with the user's earlier marks of the rows
  // shown, show them in a first column and can clear them.
  bool showsMarks = false;
};

// The usage numbers keep the marks of the browsers apart in ZAZNACZONE, so each markable browser
// needs its own. SettingsProfiles has 0 and therefore only ever lets the user choose one row.
BrowserSpec specOf(HostRuntime::Browser b) {
  switch (b) {
    case HostRuntime::Browser::Articles:
      return {"ARTYKUL_BRW", "Artykuły", "ARTYKUL", "ID_ARTYKULU", 102, {"Id", "Indeks", "Nazwa"}};
    case HostRuntime::Browser::Contractors:
      return {"KONTRAHENT_BRW", "Kontrahenci", "KONTRAHENT", "ID_KONTRAHENTA", 120, {"Id", "Nazwa"}};
    case HostRuntime::Browser::SettingsProfiles:
      return {"PROFILE_USTAWIEN_BRW", "Profile ustawień", "MAG_PROFILE_USTAWIEN", "ID_PROFILU", 0,
              {"Id", "Nazwa"}};
    case HostRuntime::Browser::WarehouseDocuments:
      return {"DOKUMENT_MAGAZYNOWY_BRW",
              "Dokumenty magazynowe MW",
              "DOKUMENT_MAGAZYNOWY",
              "ID_DOK_MAGAZYNOWEGO",
              1,
              {"Id", "Numer", "Data", "Magazyn docelowy", "Kontrahent"},
              true};
    case HostRuntime::Browser::Orders:
      return {"ZAMOWIENIE_BRW",
              "Zamówienia",
              "ZAMOWIENIE",
              "ID_ZAMOWIENIA",
              202,
              {"Id", "Numer", "Data", "Kontrahent", "Wartość netto"},
              true};
    case HostRuntime::Browser::OrderPositions:
      return {"POZYCJA_ZAMOWIENIA_BRW",
              "Pozycje zamówienia",
              "POZYCJA_ZAMOWIENIA",
              "ID_POZYCJI_ZAMOWIENIA",
              212,
              {"Id", "Indeks", "Artykuł", "Zamówiono", "Jedn."},
              true};
  }
  return {};
}

// A host day number (days from 28 December 1800) as "2024-03-05"; any
// other text as it stands.
std::string dayText(const std::string& value) {
  // The limit of 7 digits also keeps std::stol within range. Empty cells, signs and decimals such
  // as "81517.0" are passed through unchanged.
  if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos || value.size() > 7)
    return value;
  // Civil date from days since 1970-01-01 (proleptic Gregorian).
  const long z = std::stol(value) - 61730 + 719468;  // 1800-12-28 is day -61730 of 1970
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  // For "81517" the shifted day is 739255, which is cycle 5 and day 8770 within it. That gives
  // year 24 of the cycle, day 4 counted from 1 March, and so 2024-03-05.
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const long day = doy - (153 * mp + 2) / 5 + 1;
  const long month = mp < 10 ? mp + 3 : mp - 9;
  // The year runs from March, so January and February are moved into the next calendar year.
  const long year = yoe + era * 400 + (month <= 2);
  char out[64];
  std::snprintf(out, sizeof out, "%04ld-%02ld-%02ld", year, month, day);
  return out;
}

// Used for an id that is put into SQL text without quotes, so nothing but digits may pass. Any
// 18-digit number fits a 64-bit integer.
bool isWholeNumber(const std::string& text) {
  return !text.empty() && text.size() <= 18 && text.find_first_not_of("0123456789") == std::string::npos;
}

// An identifier as the gateway gives it ("12", "12.0") in its whole form.
std::string wholeId(const std::string& text) {
  // "12.0" and "12." become "12", while "12.5" is returned whole because a digit other than zero
  // follows the point.
  const std::size_t point = text.find('.');
  if (point == std::string::npos || text.find_first_not_of('0', point + 1) != std::string::npos) return text;
  return text.substr(0, point);
}

}  // namespace

// Lists the rows, runs the window, then either stores the marks or loads the chosen row into the
// host record. It returns 1 and sets GLOBALRESPONSE to 1 only when all of that succeeded;
// cancelling or a failure returns 0. The kind matters for SettingsProfiles alone.
std::uint8_t HostServices::browse(Browser browser, std::string_view kind) {
  Session& g = sessionRecord();
  BrowserSpec spec = specOf(browser);
  // Request 4 asks for marking. Any other request, or a browser without a usage, means choosing
  // one row.
  bool marking = g.GLOBALREQUEST == 4 && spec.usage != 0;
  // Cleared before anything can fail, so every early return leaves the session with a response of
  // 0.
  g.GLOBALRESPONSE = 0;

  std::string sql;
  // Columns (0-based, after the id) that hold host day numbers.
  std::size_t dayColumn = 0;
  switch (browser) {
    case Browser::Articles:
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
    case Browser::WarehouseDocuments:
      sql =
          "SELECT d.ID_DOK_MAGAZYNOWEGO, d.NUMER, d.DATA, m.SYMBOL, k.NAZWA FROM DOKUMENT_MAGAZYNOWY d"
          " LEFT JOIN MAGAZYN m ON m.ID_MAGAZYNU=d.ID_MAGAZYNU_DOCELOWEGO"
          " LEFT JOIN KONTRAHENT k ON k.ID_KONTRAHENTA=d.ID_KONTRAHENTA"
          " WHERE d.ID_MAGAZYNU=" +
          idText(g.GLO_ID_MAGAZYNU) + " AND d.RODZAJ_DOKUMENTU='MW' ORDER BY d.DATA, d.ID_DOK_MAGAZYNOWEGO";
      dayColumn = 2;
      break;
    case Browser::Orders:
      sql =
          "SELECT z.ID_ZAMOWIENIA, z.NUMER, z.DATA, k.NAZWA, z.WARTOSC_NETTO FROM ZAMOWIENIE z"
          " LEFT JOIN KONTRAHENT k ON k.ID_KONTRAHENTA=z.ID_KONTRAHENTA WHERE z.ID_MAGAZYNU=" +
          idText(g.GLO_ID_MAGAZYNU) + " ORDER BY z.DATA, z.ID_ZAMOWIENIA";
      dayColumn = 2;
      break;
    case Browser::OrderPositions: {
      // The positions of the order in the host's record (the order being
      // edited, or the one chosen in the orders browser).
      const std::string order = record("ZAMOWIENIE").text("ID_ZAMOWIENIA");
      if (!isWholeNumber(order)) {
        warning("Nie wybrano zamówienia.");
        return 0;
      }
      sql =
          "SELECT p.ID_POZYCJI_ZAMOWIENIA, a.INDEKS_KATALOGOWY, a.NAZWA, p.ZAMOWIONO, p.JEDNOSTKA"
          " FROM POZYCJA_ZAMOWIENIA p LEFT JOIN ARTYKUL a ON a.ID_ARTYKULU=p.ID_ARTYKULU"
          " WHERE p.ID_ZAMOWIENIA=" +
          order + " ORDER BY p.ID_POZYCJI_ZAMOWIENIA";
      break;
    }
  }
  auto cursor = gateway_.query(sql);
  if (!cursor) {
    lastServiceError_ = cursor.status().message();
    warning(cursor.status().message());
    return 0;
  }
  // ids and rows grow together, so one index names the same row in both. Marks and the final
  // choice rely on this.
  std::vector<std::string> ids;
  std::vector<std::string> rows;
  SqlRow row;
  while ((*cursor)->next(row)) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      std::string cell = row[i].value_or("");
      // 0 stands for no date column, which works because column 0 is always the id.
      if (dayColumn && i == dayColumn) cell = dayText(cell);
      // Cells are joined by tabs, one for each step to the next column; a NULL cell stays empty
      // but keeps its place.
      line += (i ? "\t" : "") + cell;
    }
    ids.push_back(row.empty() ? std::string() : row[0].value_or(""));
    rows.push_back(std::move(line));
  }
  // The cursor is given up before further statements go to the gateway and before the window waits
  // for the user.
  cursor->reset();

  // Holds positions in rows, not ids. As a set it keeps them unique and in list order, which is
  // also the order of the inserts below.
  std::set<std::size_t> marked;
  // Articles and Contractors can be marked but start with nothing marked, even if marks are
  // stored. Pressing OK there replaces the stored marks with just the new ones.
  const bool showMarks = marking && spec.showsMarks;
  if (showMarks) {
    auto earlier = gateway_.query("SELECT ID FROM ZAZNACZONE WHERE UZYCIE=" + std::to_string(spec.usage) +
                                  " AND ID_SESJI=" + userId());
    if (!earlier) {
      lastServiceError_ = earlier.status().message();
      warning(earlier.status().message());
      return 0;
    }
    std::set<std::string> earlierIds;
    while ((*earlier)->next(row)) {
      // Both sides are brought to whole form, so a stored "12.0" still matches a listed "12".
      if (!row.empty() && row[0]) earlierIds.insert(wholeId(*row[0]));
    }
    earlier->reset();
    for (std::size_t i = 0; i < ids.size(); ++i) {
      if (earlierIds.count(wholeId(ids[i]))) marked.insert(i);
    }
  }
  // The rows as shown: in the document browsers a first column "*" on the
  // marked ones.
  auto shownRows = [&] {
    if (!showMarks) return rows;
    std::vector<std::string> out;
    out.reserve(rows.size());
    // Unmarked rows get an empty first cell, so the other columns stay under their headings.
    for (std::size_t i = 0; i < rows.size(); ++i) out.push_back((marked.count(i) ? "*\t" : "\t") + rows[i]);
    return out;
  };
  std::vector<std::string> columns = spec.columns;
  if (showMarks) columns.insert(columns.begin(), "Zazn.");

  Window w(spec.name, spec.title);
  w.add(Control{.id = "LISTA", .kind = ControlKind::List, .options = shownRows(), .columns = columns});
  if (marking) {
    w.add(Control{.id = "ZAZNACZ", .kind = ControlKind::Button, .text = "&Zaznacz", .hint = "Space"});
    w.add(Control{.id = "WSZYSTKIE", .kind = ControlKind::Button, .text = "Zaznacz &wszystkie"});
    if (showMarks) w.add(Control{.id = "ODZNACZ", .kind = ControlKind::Button, .text = "&Odznacz wszystkie"});
    w.add(Control{
        .id = "LICZBA", .kind = ControlKind::Text, .text = "Zaznaczono: " + std::to_string(marked.size())});
  }
  w.add(Control{.id = "OK", .kind = ControlKind::Button, .text = "&OK", .hint = "F10"});
  w.add(Control{.id = "ANULUJ", .kind = ControlKind::Button, .text = "&Anuluj", .hint = "Esc"});
  // Runs for each accepted control. The marking actions fall through to the refresh at the end,
  // while OK and ANULUJ close the window and return. The lambda captures locals by reference,
  // which holds because the window runs inside this call.
  w.onAccepted = [&](Window& win, const std::string& id) {
    // The choice counts from 1 and 0 means no row, so index 0 of rows is choice 1.
    int current = win.choice("LISTA");
    if (id == "ZAZNACZ" && current > 0) {
      auto i = static_cast<std::size_t>(current - 1);
      // Toggles the row: erase() returns 0 when it was not marked, and only then is it inserted.
      if (!marked.erase(i)) marked.insert(i);
    } else if (id == "WSZYSTKIE") {
      for (std::size_t i = 0; i < rows.size(); ++i) marked.insert(i);
    } else if (id == "ODZNACZ") {
      marked.clear();
    } else if (id == "OK" || (id == "LISTA" && !marking)) {
      // Keeps the window open until a row is chosen, which the lookup after the window depends on.
      // In marking mode OK is accepted with no marks at all.
      if (!marking && current == 0) return;
      win.close(1);
      return;
    } else if (id == "ANULUJ") {
      win.close(0);
      return;
    }
    // The counter and the marks column exist only in marking mode, so there is nothing to refresh
    // otherwise.
    if (!marking) return;
    if (showMarks) {
      win.setOptions("LISTA", shownRows());
      // Set again after the options are replaced, so that the user stays on the same row.
      win.setChoice("LISTA", current);
    }
    win.setText("LICZBA", "Zaznaczono: " + std::to_string(marked.size()));
  };
  // Nothing has been written up to here, so leaving without OK keeps the stored marks and the host
  // record as they were.
  if (toolkit_.run(w) != 1) return 0;

  if (marking) {
    // The user's marks of the usage are replaced by the ones made here.
    std::string user = userId();
    std::string usage = std::to_string(spec.usage);
    // Deletes all the user's marks of this usage, including those of rows that were not listed,
    // for instance from another warehouse.
    Status st = gateway_.execute("DELETE FROM ZAZNACZONE WHERE UZYCIE=" + usage + " AND ID_SESJI=" + user);
    for (std::size_t i : marked) {
      // A failed DELETE or INSERT ends the loop, and st carries that first failure to the check
      // below.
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
    // Emptied first so that no field of an earlier row remains; the key alone then tells
    // fetchRecord which row to load.
    r.clear();
    // The choice is at least 1 here because OK is refused without one, so the subtraction cannot
    // go below zero.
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
