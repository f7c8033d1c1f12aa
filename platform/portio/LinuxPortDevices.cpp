// The Linux parallel-port driver (ppdev: /dev/parportN, claimed with PPCLAIM, registers through the
// PPR*/PPW* ioctls; users need to be in group "lp") and direct access (ioperm below 0x400, iopl above,
// then inb/outb; needs CAP_SYS_RAWIO).
#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/io.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/portio/PortDeviceLayer.h"

namespace strovex {
namespace {

// errno must still hold the failing call's error, so this must run straight after that call,
// before anything else can change errno.
[[noreturn]] void RaiseSystemError(const std::string& what) {
  throw std::runtime_error("Parallel port " + what + " failed: " + std::strerror(errno));
}

class TPpdevChannel final : public TParportChannel {
 public:
  explicit TPpdevChannel(int fd) : FFd(fd) {}
  // Releases the claim taken in OpenDevice before closing the descriptor. Copying is deleted so
  // that each descriptor is released and closed once.
  ~TPpdevChannel() override {
    ioctl(FFd, PPRELEASE);
    close(FFd);
  }
  TPpdevChannel(const TPpdevChannel&) = delete;
  TPpdevChannel& operator=(const TPpdevChannel&) = delete;

  uint8_t Read(TParportRegister reg) override {
    // Indexed by the enum value, so the order must stay Data, Status, Control.
    static constexpr unsigned long requests[] = {PPRDATA, PPRSTATUS, PPRCONTROL};
    unsigned char value = 0;
    if (ioctl(FFd, requests[static_cast<int>(reg)], &value) != 0) RaiseSystemError("read");
    return value;
  }

  // The status register is input only.
  void Write(TParportRegister reg, uint8_t value) override {
    if (reg == TParportRegister::Status) return;
    unsigned char byte = value;
    if (ioctl(FFd, reg == TParportRegister::Data ? PPWDATA : PPWCONTROL, &byte) != 0) RaiseSystemError("write");
  }

 private:
  int FFd;
};

class TDirectChannel final : public TParportChannel {
 public:
  explicit TDirectChannel(uint16_t base) : FBase(base) {}
  // The enum value is the offset from the base: data at base, status at base+1, control at base+2,
  // e.g. 0x378, 0x379, 0x37A.
  uint8_t Read(TParportRegister reg) override { return inb(static_cast<uint16_t>(FBase + static_cast<int>(reg))); }
  void Write(TParportRegister reg, uint8_t value) override {
    if (reg == TParportRegister::Status) return;
    outb(value, static_cast<uint16_t>(FBase + static_cast<int>(reg)));
  }

 private:
  uint16_t FBase;
};

// The base address the kernel found for a port, from /proc/sys/dev/parport/parportN/base-addr.
bool ReadBaseAddress(const std::filesystem::path& dir, unsigned& base) {
  std::ifstream in(dir / "base-addr");
  std::string text;
  if (!(in >> text)) return false;
  // The first whitespace-separated word must parse completely as a decimal number. A trailing
  // character or an out-of-range value makes the read fail, and the entry is skipped.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), base);
  return ec == std::errc() && end == text.data() + text.size();
}

class TLinuxPortDevices final : public TPortDeviceLayer {
 public:
  bool Available() override {
    std::error_code ec;
    // With the error_code constructor, a directory that cannot be opened gives an empty loop
    // rather than an exception.
    for (const auto& entry : std::filesystem::directory_iterator("/dev", ec)) {
      std::string name = entry.path().filename().string();
      if (name.rfind("parport", 0) != 0) continue;
      // The open succeeds only with read-write access to the node. The descriptor is closed at
      // once, so this test claims nothing.
      int fd = open(entry.path().c_str(), O_RDWR | O_CLOEXEC);
      if (fd >= 0) {
        close(fd);
        return true;
      }
    }
    // Asking for permission on port 0x80 touches no port; it only tells whether the privilege exists.
    if (ioperm(0x80, 1, 1) != 0) return false;
    // The permission just granted is dropped again, so the check leaves no port access behind.
    ioperm(0x80, 1, 0);
    return true;
  }

  std::unique_ptr<TParportChannel> OpenDevice(uint16_t base) override {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/sys/dev/parport", ec)) {
      std::string name = entry.path().filename().string();
      unsigned found = 0;
      // Only entries named parport* whose base address equals base count. The first match is
      // opened, and a failure there returns null without trying further entries.
      if (name.rfind("parport", 0) != 0 || !ReadBaseAddress(entry.path(), found) || found != base) continue;
      int fd = open(("/dev/" + name).c_str(), O_RDWR | O_CLOEXEC);
      if (fd < 0) return nullptr;
      // The register ioctls need the port claimed. A failed claim closes the descriptor so it does
      // not leak.
      if (ioctl(fd, PPCLAIM) != 0) {
        close(fd);
        return nullptr;
      }
      return std::make_unique<TPpdevChannel>(fd);
    }
    return nullptr;
  }

  std::unique_ptr<TParportChannel> OpenDirect(uint16_t base) override {
    // ioperm reaches only addresses below 0x400; base 0x378, for example, asks for 0x378-0x37A. A
    // range reaching higher needs iopl(3), which gives the process every port.
    bool granted = base + 3u <= 0x400u ? ioperm(base, 3, 1) == 0 : iopl(3) == 0;
    if (!granted) return nullptr;
    return std::make_unique<TDirectChannel>(base);
  }
};

// Set by UsePortDeviceLayer; while it is null, PortDeviceLayer returns the Linux layer. The
// pointer is not owned here.
TPortDeviceLayer* installed = nullptr;

}  // namespace

TPortDeviceLayer& LinuxPortDevices() {
  // A function-local static, created on the first call and shared by every later one.
  static TLinuxPortDevices layer;
  return layer;
}

void UsePortDeviceLayer(TPortDeviceLayer* layer) { installed = layer; }

TPortDeviceLayer& PortDeviceLayer() { return installed ? *installed : LinuxPortDevices(); }

}  // namespace strovex
