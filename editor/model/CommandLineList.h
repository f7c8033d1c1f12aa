#pragma once
// The lines a document window shows for its objects (job-file or HPGL text). Each line carries a
// tag: a line kind, or the vertex or drill point whose move it is, so that the window can find and
// update a vertex's line and draw an icon by its kind.

#include <functional>
#include <string>
#include <vector>

namespace strovex {

class TGrVertex;
class TGrDrill;

enum TLineTag : int {
  ltPower = 0,         // a PowerXYZ line, written or from a manual command
  ltFinalRetract = 1,  // the last lift of a polyline
  ltToolChange = 2,    // ChangeTool, and the HPGL pen selection
  ltManual = 3,        // any other manual command
  ltMoveZ = 4,
  ltAux = 5,
  ltZStep = 9,
  ltObjectOffset = 10,
  ltItem = -1,  // the line of the vertex or drill point it names
};

struct TCommandLine {
  std::string Text;
  int Tag = ltManual;
  TGrVertex* Vertex = nullptr;
  TGrDrill* Drill = nullptr;
};

using TCommandLines = std::vector<TCommandLine>;

// Where generated lines go: a line list that keeps their tags, or a text that takes each line
// followed by CR LF (a file's content, without holding every line of a large drawing twice).
class TLineOutput {
 public:
  // Implicit, so that a line list or a text can be passed wherever lines are generated.
  TLineOutput(TCommandLines& lines) : FLines(&lines) {}
  TLineOutput(std::string& text) : FText(&text) {}
  void push_back(TCommandLine line) {
    if (FText) {
      *FText += line.Text;
      *FText += "\r\n";
    } else {
      FLines->push_back(std::move(line));
    }
  }

 private:
  TCommandLines* FLines = nullptr;
  std::string* FText = nullptr;
};

class TCommandLineList {
 public:
  TCommandLines Lines;
  int ItemIndex = -1;             // the selected line, -1 for none
  std::function<void()> OnChange;  // called when the outermost update ends
  // Called when SetItemIndex moves the selected line outside an update (an update's end reports
  // the whole list, its selection included, through OnChange).
  std::function<void()> OnItemIndexChange;

  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  int Count() const { return static_cast<int>(Lines.size()); }
  void SetItemIndex(int index);
  void Clear();
  int IndexOfVertex(const TGrVertex* vertex) const;
  int IndexOfDrill(const TGrDrill* drill) const;

 private:
  int FUpdateCount = 0;
};

// Brackets an update of a line list, also when generation fails.
class TLineListUpdate {
 public:
  explicit TLineListUpdate(TCommandLineList* list) : FList(list) {
    if (FList) FList->BeginUpdate();
  }
  ~TLineListUpdate() {
    if (FList) FList->EndUpdate();
  }
  TLineListUpdate(const TLineListUpdate&) = delete;
  TLineListUpdate& operator=(const TLineListUpdate&) = delete;

 private:
  TCommandLineList* FList;
};

}  // namespace strovex
