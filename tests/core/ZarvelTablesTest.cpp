/*
 * Checks how a TPDFDocument makes, finds, owns and draws tables. Tables come only from the
 * document's TableFactory. Their ids are handles in the shared ObjectHandles registry, tagged with
 * the Table kind and the owning document. Tables are destroyed on Clear and with the document, and
 * DrawTableRows passes its values on to the table's DrawRows.
 */
#include "core/ZarvelDocument.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZarvelHandles.h"

namespace zarvel {
namespace {

// Notes how it was asked to draw; counts the tables alive.
class TFakeTable final : public TPDFTableBase {
public:
  // Each live fake adds one to the caller's counter and its destructor takes one away, so a test
  // can see when the document destroys its tables.
  explicit TFakeTable(int32_t& alive) : fAlive(alive) { ++fAlive; }
  ~TFakeTable() override { --fAlive; }
  double DrawRows(int32_t firstRow, int32_t lastRow, TPDFDocument& document, double left, double top,
                  double availableHeight) override {
    // Stored in DrawRows's own parameter order, so a test can compare the whole call as one
    // vector.
    Calls.push_back({static_cast<double>(firstRow), static_cast<double>(lastRow), left, top, availableHeight});
    Document = &document;
    return 42;
  }
  std::vector<std::vector<double>> Calls;
  TPDFDocument* Document = nullptr;

private:
  int32_t& fAlive;
};

struct TFixture {
  int32_t Alive = 0;
  // Captures this, so the factory uses this fixture's Alive and must not outlive the fixture.
  TTableFactory Factory = [this](int32_t rows, int32_t) -> std::unique_ptr<TPDFTableBase> {
    if (rows > 100) return nullptr;  // a grid the table refuses
    return std::make_unique<TFakeTable>(Alive);
  };
};

TEST(DocumentTables, IdsAreTypedAndOwnedByTheDocument) {
  TFixture f;
  TPDFDocument document({});
  TPDFDocument other({});
  document.TableFactory = f.Factory;
  other.TableFactory = f.Factory;
  const int32_t id = document.CreateTable(2, 3);
  ASSERT_NE(id, 0);
  EXPECT_NE(document.FindTable(id), nullptr);
  EXPECT_EQ(other.FindTable(id), nullptr);
  EXPECT_EQ(document.FindTable(0), nullptr);
  // An id of another kind with the same owner is no table.
  int object = 0;
  const int32_t image = ObjectHandles().Register(THandleKind::Image, &document, &object);
  EXPECT_EQ(document.FindTable(image), nullptr);
  ObjectHandles().Unregister(image);
  // The factory refuses 101 rows, so CreateTable gives 0 and adds nothing, and only the first
  // table is counted.
  EXPECT_EQ(document.CreateTable(101, 1), 0);
  EXPECT_EQ(document.TableCount(), 1u);
}

TEST(DocumentTables, TablesGoWithTheDocumentAndItsContent) {
  TFixture f;
  int32_t id = 0;
  {
    TPDFDocument document({});
    document.TableFactory = f.Factory;
    id = document.CreateTable(1, 1);
    const int32_t second = document.CreateTable(1, 1);
    EXPECT_EQ(f.Alive, 2);
    document.Clear();
    EXPECT_EQ(f.Alive, 0);
    EXPECT_EQ(document.FindTable(second), nullptr);
    id = document.CreateTable(1, 1);
    EXPECT_EQ(f.Alive, 1);
  }
  EXPECT_EQ(f.Alive, 0);
  // The handle leaves the shared registry once its owning document is destroyed.
  EXPECT_EQ(ObjectHandles().Lookup(id, THandleKind::Table, nullptr), nullptr);
}

TEST(DocumentTables, WithoutAFactoryNoTableIsMade) {
  TPDFDocument document({});
  EXPECT_EQ(document.CreateTable(2, 2), 0);
}

TEST(DocumentTables, DrawTableRowsHandsOverItsArguments) {
  TFixture f;
  TPDFDocument document({});
  document.TableFactory = f.Factory;
  const int32_t id = document.CreateTable(3, 3);
  auto* table = static_cast<TFakeTable*>(document.FindTable(id));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(document.DrawTableRows(*table, 2, 3, 500, 700, 50), 42);
  ASSERT_EQ(table->Calls.size(), 1u);
  // The order is firstRow, lastRow, left, top, availableHeight, so the 500 passed after the rows
  // arrives as availableHeight and the final 50 as left.
  EXPECT_EQ(table->Calls[0], (std::vector<double>{2, 3, 50, 700, 500}));
  EXPECT_EQ(table->Document, &document);
}

}  // namespace
}  // namespace zarvel
