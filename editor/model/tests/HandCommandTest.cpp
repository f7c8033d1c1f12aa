/*
 * Checks TAdditionalList, the list of extra commands a vertex carries, and the text of a
 * THandCommand. The tests cover where AddCommand, SetOrAddCommand, SetOrAppendCommand and
 * SetCommand put a command, that copies are independent of their source, and that removal and
 * deletion report or reject missing entries. Several tests start from a list holding a single
 * command and then add, copy, remove or delete around it, checking that order, values, held
 * references and the text passed to ForEachText behave as they would in a plain vector.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/model/HandCommand.h"
#include "jobs/JobCommandTable.h"

namespace strovex {
namespace {

// Collects command ids in the order ForEach visits them, so a test can compare the list's order
// with a plain vector.
std::vector<uint8_t> Ids(const TAdditionalList& list) {
  std::vector<uint8_t> ids;
  list.ForEach([&ids](const THandCommand& c) { ids.push_back(c.CommandId); });
  return ids;
}

TEST(AdditionalList, AddCommandInsertsAtTheFrontButPowerGoesBeforeTheLast) {
  TAdditionalList list;
  const double one[1] = {1};
  list.AddCommand(cmdAux1, one);
  list.AddCommand(cmdAux2, one);
  // AddCommand puts each new command in front, so Aux2, added second, reads first.
  EXPECT_EQ(Ids(list), (std::vector<uint8_t>{cmdAux2, cmdAux1}));
  const double power[3] = {1, 0, 1};
  list.AddCommand(cmdPowerXYZ, power);
  // A power command is the exception: it goes just before the last command, here between Aux2 and
  // Aux1, and on an empty list it simply becomes the only entry.
  EXPECT_EQ(Ids(list), (std::vector<uint8_t>{cmdAux2, cmdPowerXYZ, cmdAux1}));

  TAdditionalList empty;
  empty.AddCommand(cmdPowerXYZ, power);
  EXPECT_EQ(Ids(empty), (std::vector<uint8_t>{cmdPowerXYZ}));
}

TEST(AdditionalList, SetRemoveAndCopy) {
  TAdditionalList list;
  const double on[1] = {1}, off[1] = {0};
  list.SetOrAddCommand(cmdAux1, on);
  // Setting an id that is already present replaces its parameters instead of adding a second
  // entry, so the count stays 1 with parameter 0.
  list.SetOrAddCommand(cmdAux1, off);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Commands(0).Params, std::vector<double>{0});
  // An absent id is appended at the end by SetOrAppendCommand, unlike AddCommand, which puts it in
  // front.
  list.SetOrAppendCommand(cmdPowerX, on);
  EXPECT_EQ(Ids(list), (std::vector<uint8_t>{cmdAux1, cmdPowerX}));

  TAdditionalList copy;
  copy.AppendCopies(list);
  copy.Commands(0).Params[0] = 5;
  // AppendCopies copies the parameters, so writing into the copy leaves the source at 0.
  EXPECT_EQ(list.Commands(0).Params[0], 0);

  EXPECT_TRUE(list.RemoveCommand(cmdAux1));
  // RemoveCommand returns whether it found the id; after the first removal leaves one command,
  // index 3 is out of range and throws.
  EXPECT_FALSE(list.RemoveCommand(cmdAux1));
  EXPECT_THROW(list.DeleteCommand(3), std::out_of_range);
}

// A list holds one small command in place and any other command in a vector; both must read,
// write and copy alike.
TEST(AdditionalList, OneCommandReadsBackExactlyWhateverItsValues) {
  // Values at and just past the 16-bit signed bounds, a fraction, negative zero, a huge value, no
  // parameters and four parameters; whichever storage the list picks for each, every read must
  // match.
  const std::vector<std::vector<double>> cases = {
      {1, 0, 1}, {}, {-32768, 32767}, {0.5}, {-0.0}, {32768}, {-40000}, {1e300}, {0, 0, 0, 1}, {-1, 10, 12345}, {-32768, 99, -7},
  };
  for (const std::vector<double>& values : cases) {
    TAdditionalList list;
    // On an empty list the Added place makes this the only command.
    list.SetCommand(cmdPowerXYZ, values, TNewCommandPlace::Added);
    const std::string text = THandCommand(cmdPowerXYZ, values).GetText();
    std::vector<std::string> seen;
    list.ForEach([&seen](const THandCommand& c) { seen.push_back(c.GetText()); });
    EXPECT_EQ(seen, std::vector<std::string>{text});
    // The writer's way to the text: a packed command writes it from its word.
    std::vector<std::string> written;
    list.ForEachText([&written](uint8_t id, std::string_view line) {
      EXPECT_EQ(id, cmdPowerXYZ);
      written.emplace_back(line);
    });
    EXPECT_EQ(written, std::vector<std::string>{text});

    // A copy made by the copy constructor must carry the same id and parameters as the source.
    const TAdditionalList copy = list;
    ASSERT_EQ(copy.Count(), 1);
    EXPECT_EQ(copy.Commands(0).CommandId, cmdPowerXYZ);
    ASSERT_EQ(copy.Commands(0).Params, values);
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign of each parameter is compared on its
    // own.
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(std::signbit(copy.Commands(0).Params[i]), std::signbit(values[i]));
    EXPECT_EQ(list.Commands(0).GetText(), text);
  }
}

TEST(AdditionalList, AHeldCommandSeesLaterUpdatesAsInAVector) {
  TAdditionalList list;
  const double first[3] = {1, 0, 0}, second[3] = {0, 1, 0}, on[1] = {1};
  // The reference returned here must stay valid and show the parameters set by the later
  // SetCommand, and a write through it must reach the text.
  THandCommand& held = list.SetOrAddCommand(cmdPowerXYZ, first);
  list.SetCommand(cmdPowerXYZ, second, TNewCommandPlace::Added);
  EXPECT_EQ(held.Params, (std::vector<double>{0, 1, 0}));
  held.Params[2] = 1;
  EXPECT_EQ(list.Commands(0).GetText(), "PowerXYZ 0,1,1");

  // One packed command, then a second one beside it; order and values as in a vector.
  TAdditionalList packed;
  packed.SetCommand(cmdPowerXYZ, first, TNewCommandPlace::Added);
  packed.AddCommand(cmdAux1, on);
  // Added puts Aux1 in front of the lone PowerXYZ, and Appended below puts Aux2 at the end, while
  // PowerXYZ keeps its values after moving from being alone to sitting between others.
  EXPECT_EQ(Ids(packed), (std::vector<uint8_t>{cmdAux1, cmdPowerXYZ}));
  packed.SetCommand(cmdAux2, on, TNewCommandPlace::Appended);
  EXPECT_EQ(Ids(packed), (std::vector<uint8_t>{cmdAux1, cmdPowerXYZ, cmdAux2}));
  EXPECT_EQ(packed.Commands(1).Params, (std::vector<double>{1, 0, 0}));
}

TEST(AdditionalList, CopiesRemovalsAndDeletionsOfOnePackedCommand) {
  const double power[3] = {0, 1, 0}, on[1] = {1};
  TAdditionalList source;
  source.SetCommand(cmdPowerXYZ, power, TNewCommandPlace::Added);

  TAdditionalList empty, holding;
  empty.AppendCopies(source);
  holding.AddCommand(cmdAux3, on);
  holding.AppendCopies(source);
  // Appending a list to itself copies its two commands once, giving four in order, rather than
  // running on into the entries it adds.
  holding.AppendCopies(holding);
  EXPECT_EQ(Ids(empty), (std::vector<uint8_t>{cmdPowerXYZ}));
  EXPECT_EQ(Ids(holding), (std::vector<uint8_t>{cmdAux3, cmdPowerXYZ, cmdAux3, cmdPowerXYZ}));
  empty.SetCommand(cmdPowerXYZ, on, TNewCommandPlace::Added);
  // Setting the command in the copy leaves the source's parameters unchanged.
  EXPECT_EQ(source.Commands(0).Params, (std::vector<double>{0, 1, 0}));

  EXPECT_FALSE(source.RemoveCommand(cmdAux1));
  // With a single command, index 1 is out of range.
  EXPECT_THROW(source.DeleteCommand(1), std::out_of_range);
  source.DeleteCommand(0);
  EXPECT_EQ(source.Count(), 0);
  source.SetCommand(cmdAux1, on, TNewCommandPlace::Appended);
  // A list emptied by deletion accepts a new command and empties again when that command is
  // removed.
  EXPECT_TRUE(source.RemoveCommand(cmdAux1));
  EXPECT_EQ(source.Count(), 0);
}

TEST(AdditionalList, WritesTheTextOfEveryCommandInOrder) {
  TAdditionalList list;
  const double aux[1] = {1};
  const double power[3] = {0, 1, 0};
  list.SetOrAppendCommand(cmdAux2, aux);
  list.SetOrAppendCommand(cmdPowerXYZ, power);
  std::vector<std::pair<uint8_t, std::string>> written;
  // Each call receives the command id together with its text, in list order.
  list.ForEachText([&written](uint8_t id, std::string_view line) { written.emplace_back(id, line); });
  const std::vector<std::pair<uint8_t, std::string>> expected = {{cmdAux2, "Aux2 1"}, {cmdPowerXYZ, "PowerXYZ 0,1,0"}};
  EXPECT_EQ(written, expected);
}

TEST(HandCommand, TextIsTheNameAndShortestParameters) {
  const double power[3] = {1, 0, 1};
  // Parameters print in their shortest form: whole values without decimals, separated by commas
  // without spaces.
  EXPECT_EQ(THandCommand(cmdPowerXYZ, power).GetText(), "PowerXYZ 1,0,1");
  const double half[1] = {0.5};
  EXPECT_EQ(THandCommand(cmdAux3, half).GetText(), "Aux3 0.5");
}

}  // namespace
}  // namespace strovex
