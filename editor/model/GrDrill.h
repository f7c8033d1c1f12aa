/*
 * A drill point: one position (X, Y) in document points, which is both its first and last point.
 * Its manual commands are written before the drill line.
 */
#pragma once

#include <memory>

#include "editor/model/GrObj.h"
#include "editor/model/HandCommand.h"

namespace strovex {

class TGrDrill : public TGrObj {
 public:
  explicit TGrDrill(TPolyLines* document) : TGrObj(document) {}

  TAdditionalList Commands;
  double X = 0;
  double Y = 0;

  void StretchToFrame(const TFrameStretch& frame) override;
  void MoveBy(double dx, double dy) override;
  std::unique_ptr<TGrObj> CreateSameKind() const override;
  // Scaling and shifting leave a drill point unchanged.
  void ScaleAndShift(double, double, double) override {}
  void AssignObject(TGrObj& source) override;
  TRealPoint GetLastPoint() const override { return {X, Y}; }
  TRealPoint GetFirstPoint() const override { return {X, Y}; }
  TObjectBounds RecalcBounds() override;

  void GenerateJobLines(const TGrObj* previous, TLineOutput out) override;
  void GenerateHpglLines(const TGrObj* previous, TLineOutput out) const override;

 protected:
  void SelectEditedLine(TCommandLineList& listBox) override;
};

}  // namespace strovex
