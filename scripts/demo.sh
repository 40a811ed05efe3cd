#!/usr/bin/env bash
# Sets up, builds and runs the main job on the embedded default: a demo host
# database is created, its master data (contractors, prices, articles of
# every warehouse of the first company) exported into an exchange file, and
# the file imported into a second, empty host database; then the demo's
# marked MW documents are sent to that database, where they become MP
# receipts.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
out=${OUT_DIR:-out}
mkdir -p "$out"
rm -f "$out/demo.db" "$out/target.db"
build/app/kronva db init "$out/demo.db" --demo --scale 1
build/app/kronva export --db "$out/demo.db" --file "$out/demo_export.txt" \
  --modules kontrahent,ceny,artykuly --all-warehouses --documents-dir "$out" --temp-dir "$out"
build/app/kronva check "$out/demo_export.txt" | tail -1
build/app/kronva db init "$out/target.db"
build/app/kronva import --db "$out/target.db" --file "$out/demo_export.txt" \
  --answer-warehouse tak --documents-dir "$out" --temp-dir "$out"
# The demo's marked MW transfer documents of its first warehouse go to the
# target the same way: they arrive there as approved MP receipts.
build/app/kronva export-documents --db "$out/demo.db" --file "$out/demo_documents.txt" --kind documents \
  --documents-dir "$out" --temp-dir "$out"
build/app/kronva import-documents --db "$out/target.db" --file "$out/demo_documents.txt" \
  --answer-warehouse kontynuuj --answer-default-price nie --documents-dir "$out" --temp-dir "$out" |
  { grep ' skipped: ' || true; }
echo "MP receipts in the target (number, net value):"
build/app/kronva sql --db "$out/target.db" \
  "SELECT NUMER, WARTOSC_NETTO FROM DOKUMENT_MAGAZYNOWY WHERE RODZAJ_DOKUMENTU='MP' ORDER BY ID_DOK_MAGAZYNOWEGO"
# One demo sales invoice and one demo order travel as ECOD XML: exported from
# the demo database and imported by the second company of another demo
# database, the first company's XML trading partner, where the invoice
# becomes a purchase invoice and the order a customer order.
rm -rf "$out/xml" "$out/xml_partner.db" && mkdir -p "$out/xml"
build/app/kronva db init "$out/xml_partner.db" --demo --scale 1
build/app/kronva xml-export --db "$out/demo.db" --kind invoices --folder "$out/xml" --marked 1 >/dev/null
build/app/kronva xml-export --db "$out/demo.db" --kind orders --folder "$out/xml" --marked 1 >/dev/null
for file in "$out"/xml/*.xml; do
  case "$(head -c 200 "$file")" in
    *Document-Invoice*) kind=invoice ;;
    *) kind=order ;;
  esac
  echo "XML $kind $(basename "$file") into the second company of $out/xml_partner.db:"
  build/app/kronva xml-import --db "$out/xml_partner.db" --company 2 --kind "$kind" --file "$file" ||
    echo "($kind not imported: exit $?)"
done
echo "demo database:   $out/demo.db"
echo "exchange files:  $out/demo_export.txt, $out/demo_documents.txt"
echo "target database: $out/target.db (import log: $out/mag_import_log.txt)"
echo "XML files:       $out/xml (imported into $out/xml_partner.db, company 2)"
