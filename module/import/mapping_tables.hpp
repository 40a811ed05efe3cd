// ID-mapping tables: while an import runs, every imported table that others
// refer to gets a table <TABLE>_TYM in the target database pairing the
// source identifier (ID_STARE) with the target's (ID_NOWE); later sections
// translate their foreign keys through it.
//
// This file holds every mapping table of both imports as data (columns,
// types, NOT NULL, per module), the statements that create and drop them,
// and which tables each module creates and drops. A mapping table is
// created right before the section of the same name is read; an existing
// one (an earlier module of the same import, or an interrupted import) is
// dropped first. Lookup indexes are created after the table so that rules
// that look a row up by ID_STARE (or by the pair that identifies it) stay
// linear in the number of rows.
//
// Module and table names passed in must be the import's own constants,
// never text from a file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "module/frame/status.hpp"

namespace travex::import {

struct MappingColumn {
  std::string name;
  std::string type;  // SQL Server type text: "numeric(18, 0)", "varchar(50)", "T_ID_TYP", ...
  bool notNull = false;
};

struct MappingTable {
  std::string name;  // ends in _TYM
  std::vector<MappingColumn> columns;
  // Lookup indexes, each a list of columns; none changes what the rules see.
  std::vector<std::vector<std::string>> indexes;

  bool hasColumn(std::string_view column) const;
};

// The mapping table the master-data import creates before the section
// `table` of `module` ("KONTRAHENT", "CENY", "ARTYKULY", "DEKRETY"); null
// when that module imports the table without one. FIRMA_TYM has four
// columns in the contractors module and five in the other two.
const MappingTable* masterMappingTable(std::string_view module, std::string_view table);

// The mapping table the document import creates before the section `table`
// (any of its modules); null when the section has none.
const MappingTable* documentMappingTable(std::string_view table);

// Every distinct mapping table of the master-data import (33: 32 names,
// FIRMA_TYM in both forms) and of the document import (20). For tests and
// tools.
const std::vector<MappingTable>& masterMappingTables();
const std::vector<MappingTable>& documentMappingTables();

// The mapping tables the master-data import drops after a normal end, for
// one module of the file. articlesVariant is the ARTYKULY variant as the
// driver numbers it: 3 (14 tables), 2 (10 tables), 1 (6 tables); other
// modules ignore it. Unknown modules give an empty list.
std::vector<std::string> masterDropList(std::string_view module, int articlesVariant = 3);

// The document import's clean-up: these names, in this order, each with the
// guarded drop statement.
const std::vector<std::string>& documentDropList();

// "if exists (...) drop table [dbo].[NAME]  CREATE TABLE [dbo].[NAME] (...) ON [PRIMARY]".
std::string createStatement(const MappingTable& table);
// The column list inside the parentheses of the create statement.
std::string columnDefinitions(const MappingTable& table);
// "CREATE INDEX [IX_NAME_n] ON [dbo].[NAME]([COL], ...) ON [PRIMARY]", one per index.
std::vector<std::string> indexStatements(const MappingTable& table);
// "DROP TABLE NAME" (master-data import).
std::string dropStatement(std::string_view name);
// "if exists (select * from dbo.sysobjects where id = object_id(N'[dbo].[NAME]')) DROP TABLE NAME".
std::string guardedDropStatement(std::string_view name);

// A plain index on a target table that the import keeps while a module runs
// and drops at the module's end, so the database keeps the indexes it had.
// In the contractors module they stand in for the two uniqueness rules the
// module suspends (lookups by the same columns stay indexed); in the
// decrees module they serve the per-row clean-up of NULL texts.
struct WorkingIndex {
  std::string name;
  std::string table;
  std::vector<std::string> columns;
};

// The working indexes of a master-data module ("KONTRAHENT", ...); empty
// for a module without any.
const std::vector<WorkingIndex>& moduleWorkingIndexes(std::string_view module);

// "CREATE INDEX [NAME] ON [dbo].[TABLE]([COL], ...) ON [PRIMARY]".
std::string createIndexStatement(const WorkingIndex& index);
// "if exists (select * from dbo.sysindexes where name = N'NAME' and id =
// object_id(N'[dbo].[TABLE]'))  drop index [dbo].[TABLE].[NAME] ".
std::string dropIndexStatement(const WorkingIndex& index);

// Creates the module's working indexes, each after the guarded drop of a
// leftover of its name. An index that cannot be made only costs speed and
// is passed over.
void createWorkingIndexes(std::string_view module);
// Drops the module's working indexes; the gateway's error when one could
// not be dropped (the schema is then not as it was).
Status dropWorkingIndexes(std::string_view module);

// Runs the create statement through the host's EXECSQL, then the index
// statements. Fails with the gateway's error text when the table could not
// be created; an index that cannot be made only costs speed and is passed
// over. Only a definition of this file (masterMappingTables(),
// documentMappingTables()) is sent; any other fails before any SQL.
Status createMappingTable(const MappingTable& table);
// Runs "DROP TABLE" for each name; failures (a table named twice, already
// dropped) are passed over, as the import expects. A name that is not one
// of this file's mapping tables is left alone.
void dropMappingTables(const std::vector<std::string>& names);

}  // namespace travex::import
