#pragma once
// What is left of a closed drawing: the reader with its document, and the controls its drawing surface
// had. The window goes at once; the drawing's memory, which for a million objects takes seconds to free,
// goes afterwards a part at a time from the event loop (TDisposals), so that closing never holds the
// editor.

#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>

#include "editor/io/HGPLReader.h"
#include "editor/view/VectorsView.h"

namespace strovex {

class TDrawingRemains {
 public:
  // The document must be shown by no view any more (TVectorsView::DropDrawing).
  TDrawingRemains(std::unique_ptr<THGPLReader> reader, TVectorsView::TDroppedItems items);
  // Frees up to count objects or controls, the controls first; false when nothing is left.
  bool Free(std::size_t count);

 private:
  std::unique_ptr<THGPLReader> FReader;
  TVectorsView::TDroppedItems FItems;
};

// The frame's remains, freed in slices of the event loop; once all of them are freed, the memory goes
// back to the system. What is still left when the queue goes (the program ends) is freed then.
class TDisposals : public QObject {
 public:
  TDisposals();
  ~TDisposals() override;
  TDisposals(const TDisposals&) = delete;
  TDisposals& operator=(const TDisposals&) = delete;

  void Add(TDrawingRemains remains);
  bool Pending() const { return !FQueue.empty(); }
  // Frees everything now (tests, benchmarks, the end of the program).
  void Finish();

 private:
  // How long one slice frees before the event loop has its turn.
  static constexpr std::chrono::milliseconds SliceTime{40};
  void Slice();

  std::deque<TDrawingRemains> FQueue;
  QTimer FTimer;
};

}  // namespace strovex
