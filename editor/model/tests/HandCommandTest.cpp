#include <gtest/gtest.h>

#include "editor/model/HandCommand.h"
#include "jobs/JobCommandTable.h"

namespace strovex {
namespace {

std::vector<uint8_t> Ids(const TAdditionalList& list) {
  std::vector<uint8_t> ids;
  for (const auto& c : list.Items()) ids.push_back(c.CommandId);
  return ids;
}

TEST(AdditionalList, AddCommandInsertsAtTheFrontButPowerGoesBeforeTheLast) {
  TAdditionalList list;
  const double one[1] = {1};
  list.AddCommand(cmdAux1, one);
  list.AddCommand(cmdAux2, one);
  EXPECT_EQ(Ids(list), (std::vector<uint8_t>{cmdAux2, cmdAux1}));
  const double power[3] = {1, 0, 1};
  list.AddCommand(cmdPowerXYZ, power);
  EXPECT_EQ(Ids(list), (std::vector<uint8_t>{cmdAux2, cmdPowerXYZ, cmdAux1}));

  TAdditionalList empty;
  empty.AddCommand(cmdPowerXYZ, power);
  EXPECT_EQ(Ids(empty), (std::vector<uint8_t>{cmdPowerXYZ}));
}

TEST(AdditionalList, SetRemoveAndCopy) {
  TAdditionalList list;
  const double on[1] = {1}, off[1] = {0};
  list.SetOrAddCommand(cmdAux1, on);
  list.SetOrAddCommand(cmdAux1, off);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Commands(0).Params, std::vector<double>{0});
  list.SetOrAppendCommand(cmdPowerX, on);
  EXPECT_EQ(Ids(list), (std::vector<uint8_t>{cmdAux1, cmdPowerX}));

  TAdditionalList copy;
  copy.AppendCopies(list);
  copy.Commands(0).Params[0] = 5;
  EXPECT_EQ(list.Commands(0).Params[0], 0);

  EXPECT_TRUE(list.RemoveCommand(cmdAux1));
  EXPECT_FALSE(list.RemoveCommand(cmdAux1));
  EXPECT_THROW(list.DeleteCommand(3), std::out_of_range);
}

TEST(HandCommand, TextIsTheNameAndShortestParameters) {
  const double power[3] = {1, 0, 1};
  EXPECT_EQ(THandCommand(cmdPowerXYZ, power).GetText(), "PowerXYZ 1,0,1");
  const double half[1] = {0.5};
  EXPECT_EQ(THandCommand(cmdAux3, half).GetText(), "Aux3 0.5");
}

}  // namespace
}  // namespace strovex
