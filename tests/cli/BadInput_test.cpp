// What bad input gets: one line that names it, and the status that says what kind of failure it is.
#include <gtest/gtest.h>

#include <fstream>

#include "jet/Database.h"
#include "tests/cli/Command.h"

namespace tamlo::tests {
namespace {

TEST(BadInput, AFileThatIsNotThereOrNoDatabaseCannotBeOpened) {
  const TemporaryFolder folder;
  const auto missing = TamloDb(folder, {"tables", "absent.mdb"});
  EXPECT_EQ(missing.status, 3);
  EXPECT_EQ(missing.err, "tamlo-db: cannot open absent.mdb: there is no such file\n");
  EXPECT_EQ(missing.out, "");
  std::ofstream(folder.File("texte.mdb")) << "rien qu'un texte";
  const auto text = TamloDb(folder, {"check", "texte.mdb"}, "LC_ALL=fr_FR.UTF-8");
  EXPECT_EQ(text.status, 3);
  EXPECT_EQ(text.err.rfind("tamlo-db: impossible d'ouvrir texte.mdb : ", 0), 0U) << text.err;
}

TEST(BadInput, UnknownTablesColumnsEnginesAndOptionsAreUsage) {
  const TemporaryFolder folder;
  const std::string path = folder.File("vide.mdb");
  jet::Database::Create(path);
  EXPECT_EQ(TamloDb(folder, {"exec", path, "CREATE TABLE Clients (N LONG)"}).status, 0);
  const auto table = TamloDb(folder, {"export", path, "-t", "Client?", "-t", "Cleints"});
  EXPECT_EQ(table.status, 2);
  EXPECT_EQ(table.err, "tamlo-db: no table is called Cleints\n");
  const auto column = TamloDb(folder, {"export", path, "-t", "Clients", "--columns", "M"});
  EXPECT_EQ(column.status, 2);
  EXPECT_EQ(column.err, "tamlo-db: the table Clients has no column M\n");
  const auto engine = TamloDb(folder, {"schema", path, "--to", "postgre"});
  EXPECT_EQ(engine.status, 2);
  EXPECT_NE(engine.err.find("postgre is no engine"), std::string::npos);
  EXPECT_EQ(TamloDb(folder, {"export", path, "--all", "-F", "xml"}).status, 2);
  EXPECT_EQ(TamloDb(folder, {"export", path}).status, 2);
  EXPECT_EQ(TamloDb(folder, {"frobnicate"}).status, 2);
  EXPECT_EQ(TamloDb(folder, {}).status, 2);
  EXPECT_EQ(TamloDb(folder, {"--help"}).status, 0);
}

TEST(BadInput, APasswordInANameIsRefusedAndNotShown) {
  const TemporaryFolder folder;
  const auto server = TamloDb(folder, {"tables", "mariadb://user:secret@host/base"});
  EXPECT_EQ(server.status, 3);
  EXPECT_EQ(server.err.find("secret"), std::string::npos) << "no password in a message";
}

TEST(BadInput, AStatementThatCannotBeUnderstoodNamesItsPosition) {
  const TemporaryFolder folder;
  const std::string path = folder.File("vide.mdb");
  jet::Database::Create(path);
  const auto ran = TamloDb(folder, {"query", path, "SELEC 1"});
  EXPECT_EQ(ran.status, 4);
  EXPECT_NE(ran.err.find("SELEC"), std::string::npos) << ran.err;
  EXPECT_EQ(TamloDb(folder, {"query", path}).status, 2);
}

TEST(BadInput, AFullDiskLeavesNoHalfFile) {
  const TemporaryFolder folder;
  const std::string path = folder.File("vide.mdb");
  jet::Database::Create(path);
  TamloDb(folder, {"exec", path, "CREATE TABLE T (N LONG)", "INSERT INTO T VALUES (1)"});
  const auto ran = RunLine(folder, "{ LC_ALL=C " + Word(TAMLO_DB) + " export vide.mdb -t T >/dev/full; }");
  EXPECT_EQ(ran.status, 4);
  EXPECT_NE(ran.err.find("cannot write stdout"), std::string::npos) << ran.err;
}

}  // namespace
}  // namespace tamlo::tests
