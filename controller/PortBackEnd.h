#pragma once
// One way of reaching the parallel port: the port word written and read at a port address.

#include <cstdint>

namespace strovex {

class TPortBackEnd {
 public:
  virtual ~TPortBackEnd() = default;
  virtual void Write(uint16_t port, uint32_t value) = 0;
  virtual uint32_t Read(uint16_t port) = 0;
  // The simulated machine stands behind this port, not a real one.
  virtual bool Simulated() const { return false; }
};

}  // namespace strovex
