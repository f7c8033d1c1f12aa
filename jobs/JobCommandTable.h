#pragma once
// The job-file commands: names, ids and parameter counts, with their lookups and text helpers.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AsciiText.h"

namespace strovex {

struct TDrvCommandRec;

enum TJobCommandId : uint8_t {
  cmdMoveXY = 0,
  cmdMoveZ = 1,
  cmdMaxSpeedTravelXY = 2,
  cmdMaxSpeedCuttingXY = 3,
  cmdMaxSpeedZ = 4,
  cmdHome = 5,
  cmdHomeZ = 6,
  cmdHomeXY = 7,
  cmdPowerX = 8,
  cmdPowerY = 9,
  cmdPowerZ = 10,
  cmdChangeTool = 11,
  cmdAux1 = 12,
  cmdAux2 = 13,
  cmdAux3 = 14,
  cmdPowerXYZ = 15,
  cmdPointsPerMm = 16,
  cmdREM = 17,
  cmdZStep = 18,
  cmdObjectOffset = 19,
  cmdDrill = 20,
};

struct TJobCommand {
  uint8_t Id;
  std::string_view Name;
  int16_t ParamCount;  // -1: a comment, whatever follows the word is ignored
};

inline constexpr int16_t CommentParamCount = -1;

inline constexpr std::array<TJobCommand, 21> JobCommandTable = {{
    {cmdMoveXY, "MoveXY", 2},
    {cmdMoveZ, "MoveZ", 1},
    {cmdMaxSpeedTravelXY, "MaxSpeedTravelXY", 1},
    {cmdMaxSpeedCuttingXY, "MaxSpeedCuttingXY", 1},
    {cmdMaxSpeedZ, "MaxSpeedZ", 1},
    {cmdHome, "Home", 0},
    {cmdHomeZ, "HomeZ", 0},
    {cmdHomeXY, "HomeXY", 0},
    {cmdPowerX, "PowerX", 1},
    {cmdPowerY, "PowerY", 1},
    {cmdPowerZ, "PowerZ", 1},
    {cmdChangeTool, "ChangeTool", 1},
    {cmdAux1, "Aux1", 1},
    {cmdAux2, "Aux2", 1},
    {cmdAux3, "Aux3", 1},
    {cmdPowerXYZ, "PowerXYZ", 3},
    {cmdPointsPerMm, "PointsPerMm", 1},
    {cmdREM, "REM", CommentParamCount},
    {cmdZStep, "ZStep", 1},
    {cmdObjectOffset, "ObjectOffset", 1},
    {cmdDrill, "Drill", 2},
}};

// The pattern that finds job files in a folder.
inline constexpr const char* JobFileMask = "*.kf";

// The table entry of an id; an unknown id raises "Unknown command_id "n"".
TJobCommand GetCommandById(uint8_t id);
// The first entry whose name equals the trimmed word without regard to case; none raises
// "Unknown command "WORD"" with the trimmed, upper-cased word.
TJobCommand GetCommandByName(std::string_view word);

// Appends the pieces of text between separators to list; every piece but the last is trimmed and
// upper-cased, the last is appended as it is. An empty text appends nothing.
void SplitParams(std::string_view text, std::vector<std::string>& list, char separator);

// The parameters as shortest "."-decimal texts joined by ",".
std::string ParamsToText(std::span<const double> params);
// The same text appended to text.
void AppendParamsText(std::string& text, std::span<const double> params);
// "Command: <name>\r\nParams: <params>\r\nDelay: <delay>\r\n".
std::string CommandToText(const TDrvCommandRec& record);
// The 32 bits of word as '0' and '1', most significant first.
std::string WordToBinText(uint32_t word);

}  // namespace strovex
