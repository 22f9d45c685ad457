#include "driver/lib/VoBlockEdits.h"

#include "driver/lib/VoParameters.h"

#include <gtest/gtest.h>

using namespace vo;

namespace {

using Values = std::map<std::string, std::string>;

} // namespace

TEST(VoBlockEdits, EntriesOfOneBlockGatherInOneEdit)
{
  BlockAttributeEditStore store;
  EXPECT_FALSE(AddBlockAttribute(store, " Door ", "", "WIDTH", " 900 "));
  EXPECT_TRUE(AddBlockAttribute(store, "DOOR", "", " HEIGHT ", "2100"));
  EXPECT_TRUE(AddBlockAttribute(store, "door", "", "WIDTH", "1000"));  // the later value wins
  ASSERT_EQ(store.edits.size(), 1u);
  EXPECT_EQ(store.edits[0].blockName, "door");
  EXPECT_EQ(store.edits[0].values, (Values{{"HEIGHT", "2100"}, {"WIDTH", "1000"}}));
  EXPECT_EQ(store.blockNames, std::vector<std::string>{"door"});
  EXPECT_TRUE(IsInBlockNameList(store.blockNames, "  DOOR"));
  EXPECT_FALSE(IsInBlockNameList(store.blockNames, "window"));
}

TEST(VoBlockEdits, Handles)
{
  // An entry with a handle updates an edit of the whole block.
  BlockAttributeEditStore all;
  AddBlockAttribute(all, "door", "", "W", "1");
  EXPECT_TRUE(AddBlockAttribute(all, "door", "1A", "W", "2"));
  ASSERT_EQ(all.edits.size(), 1u);
  EXPECT_EQ(all.edits[0].values, (Values{{"W", "2"}}));

  // An edit of one reference is not changed for another reference.
  BlockAttributeEditStore one;
  AddBlockAttribute(one, "door", "1A", "W", "1");
  EXPECT_TRUE(AddBlockAttribute(one, "door", "1a", "H", "5"));
  EXPECT_FALSE(AddBlockAttribute(one, "door", "2B", "W", "3"));
  ASSERT_EQ(one.edits.size(), 2u);
  EXPECT_EQ(one.edits[0].handle, "1A");
  EXPECT_EQ(one.edits[0].values, (Values{{"H", "5"}, {"W", "1"}}));
  EXPECT_EQ(one.edits[1].handle, "2B");
  EXPECT_EQ(one.edits[1].values, (Values{{"W", "3"}}));
  EXPECT_EQ(one.blockNames, std::vector<std::string>{"door"});
}

TEST(VoBlockEdits, TheParameterSetKeepsItsEditsOverDefaults)
{
  ConversionParameters p;
  AddBlockAttribute(p.BlockAttributeEdits, "door", "", "W", "1");
  SetParameterDefaults(p);
  EXPECT_EQ(p.GetBlockAttributeEdits().edits.size(), 1u);
}
