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
#include <mutex>
#include <thread>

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
// back to the system. That last step is one call of the C library, which takes a tenth of a second
// after a large drawing and cannot be cut into slices: it runs on a thread of its own, which touches
// nothing but the allocator. It holds the allocator's lock meanwhile, so the event loop's allocations
// wait for it: 60 to 150 ms after 10^6 to 3 x 10^6 objects (bench_memory_return). What is still left when the queue goes (the
// program ends) is freed then.
class TDisposals : public QObject {
 public:
  TDisposals();
  ~TDisposals() override;
  TDisposals(const TDisposals&) = delete;
  TDisposals& operator=(const TDisposals&) = delete;

  void Add(TDrawingRemains remains);
  // Remains are waiting to be freed, or their memory to go back to the system.
  bool Pending() const;
  // Frees everything now and gives the memory back (tests, benchmarks, the end of the program).
  void Finish();

 private:
  // How long one slice frees before the event loop has its turn.
  static constexpr std::chrono::milliseconds SliceTime{40};
  void Slice();
  // Gives the freed memory back on the thread; a call while it works makes it work once more.
  void ReturnMemory();
  void WaitForReturn();

  std::deque<TDrawingRemains> FQueue;
  QTimer FTimer;
  std::thread FReturner;
  mutable std::mutex FReturnLock;
  bool FReturning = false;  // the thread works
  bool FReturnAgain = false;
};

}  // namespace strovex
