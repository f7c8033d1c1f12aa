/*
 * Checks the job command table and its lookups by id and by name, the splitting of parameter text,
 * the text forms of parameters, records and bit words, and the TDrvCommandList that holds a parsed
 * job. The list tests show two rules. First, records added to the list keep their addresses while
 * it grows and across deletes and clears. Second, CopyCommandRec gives a record whose Params and
 * Pulses share storage with the source, while its Delay is its own value.
 */
#include "jobs/JobCommandTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "jobs/TDrvCommandList.h"
#include "platform/testing/TestSupport.h"

using namespace strovex;

namespace {

using strovex::test_support::ErrorOf;

TEST(JobCommandTable, IdsRunInTableOrder) {
  // Every entry must carry its own position as Id, and every name must fit in 20 characters.
  for (std::size_t i = 0; i < JobCommandTable.size(); ++i) {
    EXPECT_EQ(JobCommandTable[i].Id, i);
    EXPECT_LE(JobCommandTable[i].Name.size(), 20u);
  }
  EXPECT_EQ(GetCommandById(15).Name, "PowerXYZ");
  EXPECT_EQ(GetCommandById(15).ParamCount, 3);
  EXPECT_EQ(GetCommandById(17).ParamCount, -1);
  // An id with no entry is rejected, and the message quotes the id that was asked for.
  EXPECT_EQ(ErrorOf([] { GetCommandById(21); }), "Unknown command_id \"21\"");
}

TEST(JobCommandTable, NamesMatchTrimmedWithoutRegardToCase) {
  EXPECT_EQ(GetCommandByName("movexy").Id, cmdMoveXY);
  // Surrounding spaces are trimmed and case is ignored, so "  MAXSPEEDZ " finds the MaxSpeedZ
  // entry.
  EXPECT_EQ(GetCommandByName("  MAXSPEEDZ ").Id, cmdMaxSpeedZ);
  EXPECT_EQ(GetCommandByName("pointspermm").Id, cmdPointsPerMm);
  EXPECT_EQ(GetCommandByName("Drill").Id, cmdDrill);
  // The message quotes the name after trimming and upper-casing, so " movexyz " is reported as
  // MOVEXYZ.
  EXPECT_EQ(ErrorOf([] { GetCommandByName(" movexyz "); }), "Unknown command \"MOVEXYZ\"");
  // A name must match a whole entry: "Move" begins both MoveXY and MoveZ but matches neither.
  EXPECT_EQ(ErrorOf([] { GetCommandByName("Move"); }), "Unknown command \"MOVE\"");
}

TEST(SplitParams, PiecesButTheLastAreTrimmedAndUpperCased) {
  std::vector<std::string> list = {"kept"};
  // Pieces are appended after what the list already holds. Every piece but the last is trimmed and
  // upper-cased, so "1e3" becomes "1E3" while the last piece keeps its spaces.
  SplitParams(" 1e3 , x ,  -20 ", list, ',');
  EXPECT_EQ(list, (std::vector<std::string>{"kept", "1E3", "X", "  -20 "}));
  list.clear();
  // A trailing separator yields a third, empty piece.
  SplitParams("1,2,", list, ',');
  EXPECT_EQ(list, (std::vector<std::string>{"1", "2", ""}));
  list.clear();
  // Empty input adds no piece at all, unlike "1,2," which adds an empty one.
  SplitParams("", list, ',');
  EXPECT_TRUE(list.empty());
}

TEST(CommandText, ParamsCommandAndBits) {
  const double params[] = {10, -20.5, 0.1};
  // Values are joined by commas in their shortest decimal form, so 10.0 prints as "10".
  EXPECT_EQ(ParamsToText(params), "10,-20.5,0.1");
  EXPECT_EQ(ParamsToText({}), "");

  TDrvCommandRec record;
  record.Id = cmdMoveXY;
  record.Params = TRealArray(2);
  record.Params[0] = 1.5;
  record.Params[1] = -2;
  record.Delay = 60;
  // The record is written as three CRLF-ended lines: the command's table name, its parameters and
  // its delay.
  EXPECT_EQ(CommandToText(record), "Command: MoveXY\r\nParams: 1.5,-2\r\nDelay: 60\r\n");

  // The most significant bit comes first: 0x80000005 has bit 31 set, then bits 2 and 0.
  EXPECT_EQ(WordToBinText(0x80000005u), "10000000000000000000000000000101");
  // Leading zeros are kept, so the text is 32 digits long for every word.
  EXPECT_EQ(WordToBinText(0), std::string(32, '0'));
}

TEST(TDrvCommandList, CopiesShareParamsAndPulses) {
  TDrvCommandList list;
  // A new record starts with a zero Id, empty arrays and no delay.
  TDrvCommandRec* first = list.AddCommand();
  EXPECT_EQ(first->Id, 0);
  EXPECT_TRUE(first->Params.empty());
  EXPECT_EQ(first->Delay, 0);
  EXPECT_TRUE(first->Pulses.empty());
  first->Params = TRealArray(1);
  first->Pulses = TDynDataArray(2);

  TDrvCommandRec current;
  // The copy's writes to Params and Pulses below show up in the list's own record.
  CopyCommandRec(*list.GetCommand(0), current);
  current.Params[0] = 7;
  current.Pulses[1] = 0xFF;
  current.Delay = 5;
  EXPECT_EQ(first->Params[0], 7);
  EXPECT_EQ(first->Pulses[1], 0xFFu);
  EXPECT_EQ(first->Delay, 0) << "Delay is the copy's own";

  current.Pulses = TDynDataArray(3);  // a new array binds only the copy
  // The list's record still holds its two-item array.
  EXPECT_EQ(first->Pulses.size(), 2u);
}

// A job of many lines: records keep their place while the list grows, parameters cut from the list's
// shared chunks stay apart, deleting shifts records across the list's blocks, and a record copied out
// keeps its parameters after the list is cleared and gone.
TEST(TDrvCommandList, ManyRecordsAndCopiesThatOutliveTheList) {
  constexpr int count = 10000;
  TDrvCommandRec current;
  {
    TDrvCommandList list;
    std::vector<TDrvCommandRec*> added;
    for (int i = 0; i < count; ++i) {
      // Pointers are kept so the checks below can prove that growth never moves a record.
      TDrvCommandRec* record = list.AddCommand();
      record->Id = static_cast<uint8_t>(i % 21);
      // Each record's two parameters come from the list's shared chunks. The check below that
      // every record still reads i and -i shows that no two records overlap.
      record->Params = list.NewParams(2);
      record->Params[0] = i;
      record->Params[1] = -i;
      added.push_back(record);
    }
    ASSERT_EQ(list.Count(), count);
    for (int i = 0; i < count; ++i) {
      ASSERT_EQ(list.GetCommand(i), added[static_cast<std::size_t>(i)]);
      ASSERT_EQ(list.GetCommand(i)->Params[0], i);
      ASSERT_EQ(list.GetCommand(i)->Params[1], -i);
    }
    // Deleting index 4095 shifts every later record down by one, so index 4095 then holds the
    // values first written for 4096.
    list.DeleteCommand(4095);
    ASSERT_EQ(list.Count(), count - 1);
    EXPECT_EQ(list.GetCommand(4094)->Params[0], 4094);
    EXPECT_EQ(list.GetCommand(4095)->Params[0], 4096);
    EXPECT_EQ(list.GetCommand(count - 2)->Params[0], count - 1);
    // The copy is taken before Clear and is checked after the list's scope ends.
    CopyCommandRec(*list.GetCommand(7), current);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.AddCommand()->Id, 0) << "a record after Clear starts zero-filled";
  }
  // The copy's parameters survive Clear and the list's destruction, because the copy shares their
  // storage.
  ASSERT_EQ(current.Params.size(), 2u);
  EXPECT_EQ(current.Params[0], 7);
  EXPECT_EQ(current.Params[1], -7);
}

TEST(TDrvCommandList, DeleteClearAndIndexCheck) {
  TDrvCommandList list;
  for (uint8_t id : {1, 2, 3}) list.AddCommand()->Id = id;
  // Deleting the middle of ids 1, 2, 3 leaves 1 and 3.
  list.DeleteCommand(1);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetCommand(1)->Id, 3);
  // Once the count is 2, index 2 is out of range, and the message shows the index.
  EXPECT_EQ(ErrorOf([&] { list.GetCommand(2); }), "List index out of bounds (2)");
  // A negative index is rejected by DeleteCommand too.
  EXPECT_EQ(ErrorOf([&] { list.DeleteCommand(-1); }), "List index out of bounds (-1)");
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
