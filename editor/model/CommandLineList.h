#pragma once
// The lines a document window shows for its objects (job-file or HPGL text). Each line carries a
// tag: a line kind, or the vertex or drill point whose move it is, so that the window can find and
// update a vertex's line and draw an icon by its kind.

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "editor/model/LineText.h"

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

// What a generated line belongs to: a line kind, or the vertex or drill point whose move it is.
struct TLineItem {
  TLineItem(int tag) : Tag(tag) {}  // NOLINT(google-explicit-constructor): a line kind stands for its item
  TLineItem(TGrVertex* vertex) : Tag(ltItem), Vertex(vertex) {}  // NOLINT(google-explicit-constructor)
  TLineItem(TGrDrill* drill) : Tag(ltItem), Drill(drill) {}     // NOLINT(google-explicit-constructor)
  int Tag;
  TGrVertex* Vertex = nullptr;
  TGrDrill* Drill = nullptr;
};

// A text that takes whole lines one after another. A sink that writes a file takes the text written
// so far whenever a line ends, so that a large drawing is never held as one text.
class TLineSink {
 public:
  virtual ~TLineSink() = default;
  std::string& Text() { return FText; }
  // Called after each line with its CR LF.
  virtual void LineEnded() {}

 private:
  std::string FText;
};

// Where generated lines go: a line list that keeps their tags, a text that takes each line followed
// by CR LF, or a sink of such text.
class TLineOutput {
 public:
  // Implicit, so that a line list, a text or a sink can be passed wherever lines are generated.
  TLineOutput(TCommandLines& lines) : FLines(&lines) {}  // NOLINT(google-explicit-constructor)
  TLineOutput(std::string& text) : FText(&text) {}       // NOLINT(google-explicit-constructor)
  TLineOutput(TLineSink& sink) : FText(&sink.Text()), FSink(&sink) {}  // NOLINT(google-explicit-constructor)

  void push_back(TCommandLine line) {
    if (FText)
      WriteLine(TLineItem(line.Tag), line.Text);
    else
      FLines->push_back(std::move(line));
  }

  // Adds a line made of pieces (see LineText.h) to the line list, or writes it followed by CR LF into
  // the text. Into a text the pieces are appended in place; a piece that fails leaves no part of its
  // line behind.
  template <class... Pieces>
  void WriteLine(TLineItem item, const Pieces&... pieces) {
    if (!FText) {
      FLines->push_back({LineText(pieces...), item.Tag, item.Vertex, item.Drill});
      return;
    }
    const std::size_t start = FText->size();
    try {
      AppendPieces(*FText, pieces..., "\r\n");
    } catch (...) {
      FText->resize(start);
      throw;
    }
    if (FSink) FSink->LineEnded();
  }

 private:
  TCommandLines* FLines = nullptr;
  std::string* FText = nullptr;
  TLineSink* FSink = nullptr;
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
