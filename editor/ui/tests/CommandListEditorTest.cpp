/*
 * Tests the command-list editor against a recording host and a 1000 by 1000 point page. They cover
 * in-place edits of move lines, where the typed values are relative moves with Y counted upward
 * and the first move starting from the page's bottom-left. They also cover the actions the current
 * line allows, deleting manual command lines and vertices, and inserting vertices and manual
 * commands. The last two tests check the selection helpers for Z step, manual command values and
 * offset modes.
 */
#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "FormsTestSupport.h"
#include "editor/model/EditorFunctions.h"
#include "editor/ui/SelectionProperties.h"
#include "editor/ui/TCommandListEditor.h"
#include "platform/testing/TestSupport.h"

namespace strovex {
namespace {

using namespace forms_test;
using test_support::ErrorOf;

// The window and surface as the command list sees them: records what it is asked and does the edit
// frame's vertex work on the model.
class TRecordingHost : public ICommandListHost {
 public:
  // Counters of beeps, object deletions and moved-object reports; the tests compare these with
  // what each action should have caused.
  int beeps = 0, objectDeletions = 0, moves = 0;
  std::vector<TGrVertex*> selectedHandles;
  std::deque<std::function<void()>> posted;
  TCommandListEditor* editor = nullptr;

  void Beep() override { ++beeps; }
  // Posted work is only queued; it runs when the test calls RunPosted, which lets tests check the
  // state between the request and the deletion.
  void Post(std::function<void()> work) override { posted.push_back(std::move(work)); }
  void SelectVertexHandle(TGrVertex& vertex) override { selectedHandles.push_back(&vertex); }
  void EditedObjectMoved(TGrObj&) override { ++moves; }
  void DeleteVertex(TGrPolyLine& polyline, TGrVertex& vertex) override {
    // A polyline keeps at least two vertices: here a deletion request on a two-vertex polyline
    // does nothing.
    if (polyline.VertexCount() > 2) polyline.DeleteVertex(&vertex);
  }
  void InsertVertex(TGrPolyLine& polyline, int index, double x, double y) override {
    TGrVertex* vertex = polyline.AddVertex(index, x, y);
    // After inserting, the host makes the new vertex's line current, so ItemIndex follows the
    // inserted vertex.
    editor->SelectLine(editor->Lines().IndexOfVertex(vertex));
  }
  void DeleteSelectedObjects() override { ++objectDeletions; }
  void RunPosted() {
    // Runs the queue first-in first-out, including any work posted while it runs, until the queue
    // is empty.
    while (!posted.empty()) {
      auto work = std::move(posted.front());
      posted.pop_front();
      work();
    }
  }
};

class CommandList : public ::testing::Test {
 protected:
  CommandList() : editor(lines, host), doc(settings, &view) {
    host.editor = &editor;
    // The view reports plotting whenever the editor is not in the job dialect.
    view.Plot = [this] { return !editor.JobDialect(); };
    settings.cUsePower = false;
    doc.CommandListBox = &lines;
    doc.SetPageHeight(1000);
    doc.SetPageWidth(1000);
    // The document is handed to the editor last, after its command list box and page size are set.
    editor.SetDocument(&doc);
  }

  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const TCommandLine& line : lines.Lines) texts.push_back(line.Text);
    return texts;
  }
  int LineOf(const TGrVertex* vertex) const { return lines.IndexOfVertex(vertex); }

  TEditorSettings settings;
  TCommandLineList lines;
  TRecordingHost host;
  TCommandListEditor editor;
  TTestView view;
  TPolyLines doc;
};

TEST_F(CommandList, EditingAMoveLineMovesTheVertexByTheTypedRelativeMove) {
  TGrPolyLine* line = AddLine(doc, {{10, 500}, {50, 480}, {90, 400}});
  Edit(doc, line);
  // The vertices are (10,500), (50,480) and (90,400). The move to vertex 1 shows as 40, 20: X goes
  // 10 to 50, and Y is counted upward, 500 to 480 giving +20.
  editor.SelectLine(LineOf(line->Vertex(1)));
  ASSERT_TRUE(editor.ChangeOneCmdEnabled());
  const std::optional<TInPlaceEdit> edit = editor.BeginEdit();
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->Name, "MoveXY ");
  EXPECT_EQ(edit->Text, "40,    20");
  EXPECT_EQ(edit->Mask, "#####, #####");
  EXPECT_EQ(edit->Suffix, "");

  // The typed move is relative to vertex 0, so X = 10 + 120 = 130 and Y = 500 - 40 = 460.
  editor.ApplyEdit("120, 40");
  EXPECT_DOUBLE_EQ(line->Vertex(1)->X, 130);
  EXPECT_DOUBLE_EQ(line->Vertex(1)->Y, 460);
  EXPECT_EQ(host.moves, 1);
  EXPECT_EQ(lines.Lines[static_cast<std::size_t>(LineOf(line->Vertex(1)))].Text, "MoveXY   120,    40");
  // The next vertex's move now starts from the moved vertex.
  EXPECT_EQ(lines.Lines[static_cast<std::size_t>(LineOf(line->Vertex(2)))].Text, "MoveXY   -40,    60");
}

TEST_F(CommandList, TheFirstMoveOfTheDrawingStartsAtTheMachineOrigin) {
  TGrPolyLine* line = AddLine(doc, {{10, 500}, {50, 480}});
  Edit(doc, line);
  editor.SelectLine(LineOf(line->Vertex(0)));
  ASSERT_TRUE(editor.BeginEdit());
  // With a 1000-point page, "30, 700" puts the vertex at X 30 and Y 1000 - 700 = 300 in page
  // coordinates.
  editor.ApplyEdit("30, 700");
  EXPECT_DOUBLE_EQ(line->Vertex(0)->X, 30);
  EXPECT_DOUBLE_EQ(line->Vertex(0)->Y, 300);  // 700 points above the page's bottom edge
  EXPECT_EQ(lines.Lines[static_cast<std::size_t>(LineOf(line->Vertex(0)))].Text, "MoveXY    30,   700");
}

TEST_F(CommandList, TheTypedMoveIsWhatTheLineShowsAlsoAfterAFractionalPoint) {
  TGrPolyLine* line = AddLine(doc, {{12.5, 500}, {50, 480}});
  Edit(doc, line);
  editor.SelectLine(LineOf(line->Vertex(1)));
  ASSERT_TRUE(editor.BeginEdit());
  // The previous vertex sits at X 12.5, yet the line still shows exactly the typed 1 and -1.
  editor.ApplyEdit("1, -1");
  EXPECT_EQ(lines.Lines[static_cast<std::size_t>(LineOf(line->Vertex(1)))].Text, "MoveXY     1,    -1");
}

TEST_F(CommandList, ADrillPointMovesFromTheEndOfTheObjectBeforeIt) {
  AddLine(doc, {{10, 500}, {50, 480}});
  TGrDrill* drill = AddDrill(doc, 70, 470);
  Edit(doc, drill);
  ASSERT_EQ(lines.ItemIndex, lines.IndexOfDrill(drill));
  ASSERT_TRUE(editor.BeginEdit());
  // The drill moves from the line's end (50,480). X = 50 - 20 = 30 and Y = 480 - 5 = 475; spaces
  // around the numbers are accepted.
  editor.ApplyEdit(" -20 ,5 ");
  EXPECT_DOUBLE_EQ(drill->X, 30);
  EXPECT_DOUBLE_EQ(drill->Y, 475);
  EXPECT_EQ(lines.Lines[static_cast<std::size_t>(lines.IndexOfDrill(drill))].Text, "Drill   -20,     5");
}

TEST_F(CommandList, TextThatIsNotTwoIntegersChangesNothing) {
  TGrPolyLine* line = AddLine(doc, {{10, 500}, {50, 480}});
  Edit(doc, line);
  editor.SelectLine(LineOf(line->Vertex(1)));
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"120, 4-0", "(KF mode) Error converting parameters \"120, 4-0\" to integers\r\n'4-0' is not a valid integer value"},
      {"12-0, 40", "(KF mode) Error converting parameters \"12-0, 40\" to integers\r\n'12-0' is not a valid integer value"},
      {"120,", "(KF mode) Error converting parameters \"120,\" to integers\r\n'' is not a valid integer value"},
      {"120", "(KF mode) Error converting parameters \"120\" to integers\r\n'' is not a valid integer value"},
  };
  // Each bad text raises a runtime_error with its message and leaves the vertex at (50,480).
  // EndEdit closes the editor so that the next BeginEdit can open it again.
  for (const auto& c : cases) {
    ASSERT_TRUE(editor.BeginEdit());
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { editor.ApplyEdit(c.text); }), c.message);
    editor.EndEdit();
    EXPECT_DOUBLE_EQ(line->Vertex(1)->X, 50) << c.text;
    EXPECT_DOUBLE_EQ(line->Vertex(1)->Y, 480) << c.text;
  }
  EXPECT_EQ(host.moves, 0);
}

TEST_F(CommandList, InTheHpglDialectTheEditorShowsTheSemicolonAndAppliesNothing) {
  TGrPolyLine* line = AddLine(doc, {{10, 500}, {50, 480}});
  Edit(doc, line);
  editor.SetDialect(false);
  // The HPGL lines give absolute positions with Y from the page bottom: 1000 - 500 = 500 and 1000
  // - 480 = 520.
  EXPECT_EQ(Texts(), (std::vector<std::string>{"SP0;", "PU    10,   500;", "PD    50,   520;"}));
  editor.SelectLine(LineOf(line->Vertex(1)));
  EXPECT_FALSE(editor.AddHandEnabled());
  const std::optional<TInPlaceEdit> edit = editor.BeginEdit();
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->Name, "PD ");
  EXPECT_EQ(edit->Suffix, ";");
  // In this dialect applying the text moves nothing; switching back restores the job lines that
  // begin with the tool change.
  editor.ApplyEdit("120, 40");
  EXPECT_DOUBLE_EQ(line->Vertex(1)->X, 50);
  editor.SetDialect(true);
  EXPECT_EQ(lines.Lines.front().Text, "ChangeTool 1");
}

TEST_F(CommandList, TheCurrentLineDecidesWhichActionsApply) {
  TGrPolyLine* line = AddLine(doc, {{10, 500}, {50, 480}, {90, 400}});
  const double on = 1;
  // Command 13 with value 1 is listed as "Aux2 1", a manual line directly above the vertex's move
  // line.
  line->Vertex(1)->Commands.AddCommand(13, {&on, 1});
  Edit(doc, line);
  const int manual = LineOf(line->Vertex(1)) - 1;
  ASSERT_EQ(lines.Lines[static_cast<std::size_t>(manual)].Text, "Aux2 1");
  const int toolChange = 0;

  editor.SelectLine(toolChange);
  // The tool-change line allows no action, so Enter and Delete map to no action.
  EXPECT_FALSE(editor.ChangeOneCmdEnabled() || editor.DeleteOneLineEnabled() || editor.AddOneVertexEnabled() || editor.AddHandEnabled());
  EXPECT_EQ(editor.KeyAction(TListKey::Enter, false), TListKeyAction::None);
  EXPECT_EQ(editor.KeyAction(TListKey::Delete, false), TListKeyAction::None);

  // A manual line can be deleted but not edited, and Insert with the flag set does nothing there.
  editor.SelectLine(manual);
  EXPECT_FALSE(editor.ChangeOneCmdEnabled());
  EXPECT_TRUE(editor.DeleteOneLineEnabled());
  EXPECT_EQ(editor.KeyAction(TListKey::Delete, false), TListKeyAction::DeleteOneLine);
  EXPECT_EQ(editor.KeyAction(TListKey::Insert, true), TListKeyAction::None);

  host.selectedHandles.clear();
  editor.SelectLine(manual + 1);
  // A move line allows every action and also selects that vertex's handle in the host. Enter
  // edits, Insert adds a vertex, and Insert with the flag set adds a manual command.
  EXPECT_TRUE(editor.ChangeOneCmdEnabled() && editor.DeleteOneLineEnabled() && editor.AddOneVertexEnabled() && editor.AddHandEnabled());
  EXPECT_EQ(host.selectedHandles, std::vector<TGrVertex*>{line->Vertex(1)});
  EXPECT_EQ(editor.KeyAction(TListKey::Enter, false), TListKeyAction::ChangeOneCmd);
  EXPECT_EQ(editor.KeyAction(TListKey::Insert, false), TListKeyAction::AddOneVertex);
  EXPECT_EQ(editor.KeyAction(TListKey::Insert, true), TListKeyAction::AddHand);

  // A line past the end is dropped; the current line stays.
  editor.SelectLine(lines.Count());
  EXPECT_EQ(lines.ItemIndex, manual + 1);

  // Opening the editor on a line that is no move beeps.
  editor.SelectLine(toolChange);
  EXPECT_FALSE(editor.BeginEdit());
  EXPECT_EQ(host.beeps, 1);

  // Leaving edit mode empties the list, after which no action is enabled.
  doc.SetEditMode(false);
  EXPECT_EQ(lines.Count(), 0);
  EXPECT_FALSE(editor.ChangeOneCmdEnabled() || editor.DeleteOneLineEnabled());
}

TEST_F(CommandList, DeletingTheSecondOfTwoManualCommandLinesRemovesTheCommandAtIndexOne) {
  TGrPolyLine* line = AddLine(doc, {{10, 500}, {50, 480}, {90, 400}});
  const double one = 1, zero = 0;
  // Command 12 is added first and command 8 second; the second goes to the front, so index 0 is
  // the 8 ("PowerX 0") and index 1 is the 12 ("Aux1 1").
  line->Vertex(2)->Commands.AddCommand(12, {&one, 1});
  line->Vertex(2)->Commands.AddCommand(8, {&zero, 1});  // inserted at the front
  Edit(doc, line);
  const int object = LineOf(line->Vertex(2));
  ASSERT_EQ(lines.Lines[static_cast<std::size_t>(object - 2)].Text, "PowerX 0");
  ASSERT_EQ(lines.Lines[static_cast<std::size_t>(object - 1)].Text, "Aux1 1");
  // The owner of a manual line is the first object line below it, here the vertex's move two lines
  // down.
  EXPECT_EQ(editor.FindOwnerLine(object - 2), object);

  editor.SelectLine(object - 1);
  // Deleting "Aux1 1" removes command index 1 and leaves only command 8. The vertex's line moves
  // up by one, and the generated text must still equal the list joined with CRLF.
  editor.DeleteLine();
  ASSERT_EQ(line->Vertex(2)->Commands.Count(), 1);
  EXPECT_EQ(line->Vertex(2)->Commands.Commands(0).CommandId, 8);
  EXPECT_EQ(LineOf(line->Vertex(2)), object - 1);
  EXPECT_EQ(lines.ItemIndex, object - 1);  // the same line index stays current: now the vertex's move
  EXPECT_EQ(line->GenerateCommands(nullptr, nullptr), [&] {
    std::string text;
    for (const std::string& t : Texts()) text += t + "\r\n";
    return text;
  }());
}

TEST_F(CommandList, AManualCommandLineWithoutAnObjectLineBelowIsReported) {
  // The manual line is followed only by a Z move, so there is no object line to own it; the lookup
  // throws and nothing is deleted.
  lines.Lines = {{"Aux1 1", ltManual}, {"MoveZ 4", ltMoveZ}};
  EXPECT_EQ(ErrorOf<std::runtime_error>([&] { editor.FindOwnerLine(0); }), "Not found owner vertex!!!");
  editor.SelectLine(0);
  EXPECT_EQ(ErrorOf<std::runtime_error>([&] { editor.DeleteLine(); }), "Not found owner vertex!!!");
  EXPECT_EQ(lines.Count(), 2);
}

TEST_F(CommandList, AVertexIsDeletedAfterTheActionAndOnlyWhileItStillExists) {
  TGrPolyLine* line = AddLine(doc, {{10, 500}, {50, 480}, {90, 400}, {100, 300}});
  Edit(doc, line);
  TGrVertex* second = line->Vertex(1);
  editor.SelectLine(LineOf(second));
  // Deleting a vertex's line only posts the deletion; the vertex is removed when the posted work
  // runs.
  editor.DeleteLine();
  EXPECT_EQ(line->VertexCount(), 4);  // not yet: the request is posted
  host.RunPosted();
  EXPECT_EQ(line->VertexCount(), 3);
  EXPECT_EQ(line->IndexOfVertex(second), -1);

  // Two requests for one vertex: the second finds it gone and does nothing.
  TGrVertex* third = line->Vertex(1);
  editor.SelectLine(LineOf(third));
  editor.DeleteLine();
  // Both requests name the same vertex; the first removes it, and the second finds it gone.
  editor.DeleteLine();
  host.RunPosted();
  EXPECT_EQ(line->VertexCount(), 2);

  // A request whose polyline left edit mode before it ran does nothing either.
  TGrPolyLine* other = AddLine(doc, {{0, 0}, {5, 5}, {9, 9}});
  Edit(doc, other);
  editor.SelectLine(LineOf(other->Vertex(0)));
  editor.DeleteLine();
  // Edit mode ends before the request runs, so the request neither removes a vertex nor deletes
  // objects.
  doc.SetEditMode(false);
  host.RunPosted();
  EXPECT_EQ(other->VertexCount(), 3);
  EXPECT_EQ(host.objectDeletions, 0);
}

TEST_F(CommandList, AVertexOfATwoVertexPolylineOrADrillDeletesTheSelectedObjects) {
  TGrPolyLine* line = AddLine(doc, {{10, 500}, {50, 480}});
  Edit(doc, line);
  editor.SelectLine(LineOf(line->Vertex(1)));
  // On a two-vertex polyline, deleting a vertex deletes the selected objects at once instead of
  // posting a request.
  editor.DeleteLine();
  EXPECT_EQ(host.objectDeletions, 1);
  EXPECT_TRUE(host.posted.empty());

  TGrDrill* drill = AddDrill(doc, 5, 5);
  Edit(doc, drill);
  editor.DeleteLine();
  EXPECT_EQ(host.objectDeletions, 2);

  editor.SelectLine(1);  // the plunge: nothing to delete
  ASSERT_EQ(lines.Lines[1].Tag, ltMoveZ);
  editor.DeleteLine();
  EXPECT_EQ(host.beeps, 1);
  EXPECT_EQ(host.objectDeletions, 2);
}

TEST_F(CommandList, AddingAVertexInsertsTheMiddleOfTheSegmentEndingAtTheLine) {
  TGrPolyLine* line = AddLine(doc, {{0, 500}, {100, 500}, {100, 300}});
  Edit(doc, line);
  editor.SelectLine(LineOf(line->Vertex(1)));
  // Selecting vertex 1 at (100,500) inserts the middle between it and vertex 2 at (100,300). The
  // new point (100,400) goes in at index 2.
  EXPECT_TRUE(editor.AddVertex());
  ASSERT_EQ(line->VertexCount(), 4);
  EXPECT_DOUBLE_EQ(line->Vertex(2)->X, 100);
  EXPECT_DOUBLE_EQ(line->Vertex(2)->Y, 400);
  EXPECT_EQ(lines.ItemIndex, LineOf(line->Vertex(2)));

  // On the last vertex's line: the middle of the last segment, before the last vertex.
  editor.SelectLine(LineOf(line->Vertex(3)));
  // On the last vertex's line, the middle of the last segment goes before the last vertex: (400 +
  // 300) / 2 = 350 at index 3, with 300 moved to index 4.
  EXPECT_TRUE(editor.AddVertex());
  ASSERT_EQ(line->VertexCount(), 5);
  EXPECT_DOUBLE_EQ(line->Vertex(3)->Y, 350);
  EXPECT_DOUBLE_EQ(line->Vertex(4)->Y, 300);

  editor.SelectLine(0);
  EXPECT_FALSE(editor.AddVertex());
  EXPECT_EQ(host.beeps, 1);
}

TEST_F(CommandList, AManualCommandGoesDirectlyAboveTheObjectsOtherCommandLines) {
  TGrPolyLine* line = AddLine(doc, {{10, 500}, {50, 480}});
  const double one = 1;
  line->Vertex(1)->Commands.AddCommand(12, {&one, 1});
  Edit(doc, line);
  const int object = LineOf(line->Vertex(1));
  editor.SelectLine(object);
  // The new command takes index 0 among the vertex's commands, so its line goes above "Aux1 1".
  // The new line becomes current, and the vertex's move drops one line.
  editor.AddHandCommand({13, 0});
  EXPECT_EQ(lines.Lines[static_cast<std::size_t>(object - 1)].Text, "Aux2 0");
  EXPECT_EQ(lines.Lines[static_cast<std::size_t>(object)].Text, "Aux1 1");
  EXPECT_EQ(LineOf(line->Vertex(1)), object + 1);
  EXPECT_EQ(lines.ItemIndex, object - 1);  // the new command's line
  EXPECT_EQ(line->Vertex(1)->Commands.Commands(0).CommandId, 13);

  editor.SelectLine(object + 1);
  // A value of -1 is rejected with an error, and the vertex keeps its two commands.
  EXPECT_EQ(ErrorOf<std::runtime_error>([&] { editor.AddHandCommand({9, -1}); }), "Uncorrect command value");
  EXPECT_EQ(line->Vertex(1)->Commands.Count(), 2);
}

TEST(SelectionProperties, ZStepOffsetAndManualCommandValues) {
  // A comma is read as the decimal mark, so "0,5" gives 0.5. An empty or negative step parses to
  // nothing.
  EXPECT_EQ(TryParseZStep("0"), 0.0);
  EXPECT_EQ(TryParseZStep("0,5"), 0.5);
  EXPECT_EQ(TryParseZStep(""), std::nullopt);
  EXPECT_EQ(TryParseZStep("-1"), std::nullopt);
  EXPECT_EQ(ToggledHandParameter("1"), "0");
  EXPECT_EQ(ToggledHandParameter("0"), "1");
  // An empty parameter toggles to "1" and reads as the value -1.
  EXPECT_EQ(ToggledHandParameter(""), "1");
  EXPECT_EQ(HandParameterValue(""), -1);
  EXPECT_EQ(HandParameterValue("0"), 0);

  TEditorSettings settings;
  TTestView view;
  TPolyLines doc(settings, &view);
  TGrPolyLine* a = AddLine(doc, {{0, 0}, {100, 0}, {100, 50}});
  TGrPolyLine* b = AddLine(doc, {{0, 0}, {10, 10}});
  doc.Selects.Add(a);
  // One selected polyline with offset count 2 preselects the inside mode. Counts such as 7, or two
  // selected objects, preselect none.
  EXPECT_EQ(PreselectedOffsetMode(doc), OffsetNone);
  a->OffsetCount = 2;
  EXPECT_EQ(PreselectedOffsetMode(doc), OffsetInside);
  a->OffsetCount = 7;
  EXPECT_EQ(PreselectedOffsetMode(doc), OffsetNone);
  doc.Selects.Add(b);
  a->OffsetCount = 2;
  EXPECT_EQ(PreselectedOffsetMode(doc), OffsetNone);

  // A Z step of 0 is stored as -1. Every selected object receives the step, so b gets 0.25.
  SetSelectionZStep(doc, 0);
  EXPECT_EQ(a->ZStep, -1.0);
  SetSelectionZStep(doc, 0.25);
  EXPECT_EQ(b->ZStep, 0.25);
}

TEST(SelectionProperties, AnOffsetModeChangeGrowsOrShrinksByTheDifference) {
  TEditorSettings settings;
  TTestView view;
  TPolyLines doc(settings, &view);
  doc.PointsPerMm = 10;
  TGrPolyLine* line = AddLine(doc, {{100, 100}, {200, 100}, {200, 150}});
  // With 10 points per mm, a 1 mm tool is 10 points wide.
  line->ToolDiameter = 1;  // 10 points
  line->RecalcBounds();
  doc.Selects.Add(line);
  // Going from count 1 to count 2 moves one tool width inward: the 100-point first segment becomes
  // 90.
  ApplyOffsetMode(doc, OffsetInside);  // from 1: +1, one tool width narrower
  EXPECT_EQ(line->OffsetCount, 2);
  EXPECT_NEAR(line->Vertex(1)->X - line->Vertex(0)->X, 90, 1e-9);
  // Going from 2 to 0 grows by two steps of 10 points: 90 becomes 110, one tool width wider than
  // the original 100.
  ApplyOffsetMode(doc, OffsetOutside);  // from 2: -2
  EXPECT_EQ(line->OffsetCount, 0);
  EXPECT_NEAR(line->Vertex(1)->X - line->Vertex(0)->X, 110, 1e-9);
}

}  // namespace
}  // namespace strovex
