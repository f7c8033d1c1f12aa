/*
 * Carries out the job-command lookups and text helpers. Ids index the fixed table directly, which
 * the compile-time check below guarantees, while names are found by scanning the table in order.
 * Parameter texts are split on a separator or joined from doubles with ','.
 */
#include "jobs/JobCommandTable.h"

#include <algorithm>
#include <stdexcept>

#include "foundation/RealText.h"
#include "jobs/TDrvCommandList.h"
#include "platform/LogEscape.h"

namespace strovex {

// Every id stands at its own place in the table, so an id finds its entry at once: the editor's
// writer asks for a name on every vertex of a drawing.
constexpr bool IdsInTableOrder() {
  for (std::size_t i = 0; i < JobCommandTable.size(); ++i)
    if (JobCommandTable[i].Id != i) return false;
  return true;
}
static_assert(IdsInTableOrder());

TJobCommand GetCommandById(uint8_t id) {
  // Indexing by id is correct only because of the static_assert above: id 16 lands on entry 16,
  // PointsPerMm.
  if (id < JobCommandTable.size()) return JobCommandTable[id];
  throw std::runtime_error("Unknown command_id \"" + std::to_string(id) + "\"");
}

TJobCommand GetCommandByName(std::string_view word) {
  const std::string_view trimmed = TrimText(word);
  for (const TJobCommand& command : JobCommandTable)
    if (SameName(command.Name, trimmed)) return command;
  // The upper-cased word goes through EscapeForLog with FileTextLimit before it enters the
  // message.
  throw std::runtime_error("Unknown command \"" + EscapeForLog(UpperCaseText(trimmed), FileTextLimit) + "\"");
}

void SplitParams(std::string_view text, std::vector<std::string>& list, char separator) {
  if (text.empty()) return;
  for (std::size_t cut = text.find(separator); cut != std::string_view::npos; cut = text.find(separator)) {
    list.push_back(UpperCaseText(TrimText(text.substr(0, cut))));
    text.remove_prefix(cut + 1);
  }
  // With separator ',', "a, b" appends "A" and " b", since the last piece is neither trimmed nor
  // upper-cased.
  list.emplace_back(text);
}

std::string ParamsToText(std::span<const double> params) {
  std::string text;
  AppendParamsText(text, params);
  return text;
}

void AppendParamsText(std::string& text, std::span<const double> params) {
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (i) text += ',';
    AppendRealText(text, params[i]);
  }
}

std::string CommandToText(const TDrvCommandRec& record) {
  return "Command: " + std::string(GetCommandById(record.Id).Name) + "\r\nParams: " +
         ParamsToText(record.Params.span()) + "\r\nDelay: " + std::to_string(record.Delay) + "\r\n";
}

std::string WordToBinText(uint32_t word) {
  std::string text(32, '0');
  for (int bit = 0; bit < 32; ++bit)
    if (word & (uint32_t{1} << bit)) text[31 - bit] = '1';
  return text;
}

}  // namespace strovex
