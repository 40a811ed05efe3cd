/*
 * Builds the desktop main window and carries out its menu: it runs the module's windows, opens
 * browsers for marking records, and changes the company, warehouse and user. The actions and the
 * module meet in the shared travex::session(). Its ids preselect the entries of the session
 * dialog, and its GLOBALREQUEST is set around a browser call to ask for marking. After a module
 * window closes or the dialog is accepted, the session label is written again from the gateway.
 */
#include "app/gui/main_window.hpp"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QVBoxLayout>
#include <filesystem>

#include "app/gui/session_choice.hpp"
#include "host/ui/qt/qt_text.hpp"
#include "module/frame/session.hpp"

namespace kronva {
namespace {

using travex::host::toQt;

// The module's window procedures, in menu order; each shows only when the
// loaded library exports it.
struct ModuleWindow {
  // Serves as the name asked for in the library, the name to run and the action's object name, so
  // it must match the module's procedure exactly.
  const char* procedure;
  const char* caption;
};
constexpr ModuleWindow kModuleWindows[] = {
    {"IMPORT_EKSPORT", "&Import/eksport danych..."},
};

// Refills the box with "id name" texts and keeps the id as item data, which chooseSession reads
// back. The item whose id equals current is selected as soon as it is added, when its index is
// count() - 1.
void fill(QComboBox& box, const std::vector<NamedId>& items, double current) {
  box.clear();
  for (const auto& item : items) {
    box.addItem(toQt(travex::idText(item.id) + " " + item.name), item.id);
    if (item.id == current) box.setCurrentIndex(box.count() - 1);
  }
}

}  // namespace

MainWindow::MainWindow(HostSession& host, ModuleLibrary& module, const std::string& database)
    : host_(host), module_(module) {
  setObjectName("kronva");
  // The title shows only the file name; the full database path stands in the label below.
  setWindowTitle(toQt("Kronva – " + std::filesystem::path(database).filename().string()));
  resize(820, 480);

  QMenu* modules = menuBar()->addMenu("&Moduły");
  addModuleWindows(modules);

  QMenu* records = menuBar()->addMenu("&Kartoteki");
  records->addAction(toQt("Zaznacz &kontrahentów..."), this,
                     [this] { browse(travex::HostRuntime::Browser::Contractors); });
  records->addAction(toQt("Zaznacz &artykuły..."), this,
                     [this] { browse(travex::HostRuntime::Browser::Articles); });

  // What the document and order exchange sends: MW documents and orders of
  // the warehouse, or some positions of one order.
  QMenu* documents = menuBar()->addMenu("&Dokumenty");
  documents->addAction(toQt("Zaznacz dokumenty &MW..."), this,
                       [this] { browse(travex::HostRuntime::Browser::WarehouseDocuments); });
  documents->addAction(toQt("Zaznacz &zamówienia..."), this,
                       [this] { browse(travex::HostRuntime::Browser::Orders); });
  documents->addAction(toQt("Zaznacz &pozycje zamówienia..."), this, [this] { markOrderPositions(); });

  QMenu* session = menuBar()->addMenu("&Sesja");
  session->addAction(toQt("&Zmień firmę, magazyn, użytkownika..."), this, [this] { chooseSession(); });
  session->addSeparator();
  session->addAction(toQt("Za&kończ"), this, [this] { close(); });

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  auto* title = new QLabel(toQt("Kronva: program magazynowo-sprzedażowy"), central);
  QFont big = title->font();
  big.setPointSize(big.pointSize() + 6);
  big.setBold(true);
  title->setFont(big);
  layout->addWidget(title);
  session_ = new QLabel(central);
  session_->setObjectName("session");
  // Names from the database may contain characters such as <, which a QLabel could otherwise take
  // for rich text.
  session_->setTextFormat(Qt::PlainText);
  layout->addWidget(session_);
  auto* where = new QLabel(toQt("Baza: " + database + "\nModuł: " + module_.path()), central);
  where->setTextFormat(Qt::PlainText);
  where->setEnabled(false);
  layout->addWidget(where);
  layout->addStretch(1);
  setCentralWidget(central);
  // Comes last because it writes into session_, which must exist by then.
  showSession();
}

void MainWindow::addModuleWindows(QMenu* menu) {
  for (const ModuleWindow& w : kModuleWindows) {
    QAction* a = menu->addAction(toQt(w.caption));
    a->setObjectName(w.procedure);
    // An entry whose procedure the library lacks stays in the menu, greyed out.
    a->setEnabled(module_.hasWindow(w.procedure));
    // The pointer is captured by value and refers to a string literal, so it stays valid for as
    // long as the action exists.
    connect(a, &QAction::triggered, this, [this, procedure = w.procedure] {
      module_.runWindow(procedure);
      // The module works on the same session and may have changed it while its window was open.
      showSession();
    });
  }
}

void MainWindow::browse(travex::HostRuntime::Browser browser) {
  // Set just before the call and put back to 0 right after it, so a later browser does not open
  // for marking. This relies on browse returning only when the browser is closed.
  travex::session().GLOBALREQUEST = 4;  // marking into ZAZNACZONE
  host_.services->browse(browser);
  travex::session().GLOBALREQUEST = 0;
}

void MainWindow::markOrderPositions() {
  // The order is chosen first; its positions browser marks in it.
  travex::session().GLOBALREQUEST = 0;
  // Calls the host service directly, because MainWindow::browse would set the marking request. A
  // result of 1 means that an order was chosen; otherwise the positions are not opened.
  const bool chosen = host_.services->browse(travex::HostRuntime::Browser::Orders) == 1;
  if (chosen) browse(travex::HostRuntime::Browser::OrderPositions);
}

void MainWindow::chooseSession() {
  travex::SqlGateway& gw = *host_.gateway;
  const travex::Session& g = travex::session();
  QDialog dialog(this);
  dialog.setObjectName("session_choice");
  dialog.setWindowTitle(toQt("Sesja: firma, magazyn, użytkownik"));
  auto* form = new QFormLayout(&dialog);
  auto* company = new QComboBox(&dialog);
  auto* warehouse = new QComboBox(&dialog);
  auto* user = new QComboBox(&dialog);
  company->setObjectName("company");
  warehouse->setObjectName("warehouse");
  user->setObjectName("user");
  fill(*company, companies(gw), g.GLO_ID_FIRMY);
  // Warehouses are listed for one company, so this list depends on the company of the current
  // session.
  fill(*warehouse, warehouses(gw, g.GLO_ID_FIRMY), g.GLO_ID_MAGAZYNU);
  fill(*user, users(gw), g.GLO_ID_UZYTKOWNIKA);
  // Connected after the first fill. Had it been connected earlier, filling the company box would
  // trigger it and the session's warehouse would lose its selection.
  connect(company, &QComboBox::currentIndexChanged, &dialog, [&] {
    // The old warehouse id is not carried over to the new company; 0 is passed instead, and the
    // first entry is taken if nothing is selected.
    fill(*warehouse, warehouses(gw, company->currentData().toDouble()), 0);
    if (warehouse->currentIndex() < 0 && warehouse->count() > 0) warehouse->setCurrentIndex(0);
  });
  form->addRow("&Firma:", company);
  form->addRow("&Magazyn:", warehouse);
  form->addRow(toQt("&Użytkownik:"), user);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(buttons);
  // Cancelling leaves the session as it was, since nothing is changed before this point.
  if (dialog.exec() != QDialog::Accepted) return;
  travex::Status st = changeSession(gw, company->currentData().toDouble(),
                                    warehouse->currentData().toDouble(), user->currentData().toDouble());
  if (!st) QMessageBox::warning(this, toQt("KRONVA: Ostrzeżenie"), toQt(st.message()));
  // Also runs after a refused change, so the label shows what the session really holds and not
  // what was picked.
  showSession();
}

void MainWindow::showSession() { session_->setText(toQt(sessionLine(*host_.gateway))); }

}  // namespace kronva
