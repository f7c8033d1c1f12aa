// Cost of one port write through the loaded dll/io.so (the simulated machine) and through an in-process
// port that does nothing, each with and without the read-back that prepareDataBeforeSend adds, and of one
// elapsed-time query on the time-stamp counter.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "controller/PortUnit.h"
#include "controller/Rdtsc.h"
#include "jobs/TManagerConfig.h"

namespace strovex {
namespace {

class TNullPort final : public TPortBackEnd {
 public:
  void Write(uint16_t, uint32_t value) override { benchmark::DoNotOptimize(value); }
  uint32_t Read(uint16_t) override { return 0; }
};

// The program folder of the build: bin/ beside this program's bench/.
std::string ProgramFolder() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin").string() + "/";
}

void Configure(const benchmark::State& state) {
  ManagerConfig = std::make_unique<TManagerConfig>();
  ManagerConfig->prepareDataBeforeSend = state.range(0) != 0;
  AppDir = ProgramFolder();
}

void StepWrites(benchmark::State& state) {
  uint32_t word = 0;
  for (auto _ : state) {
    WriteOutputs(word ^= 1u);
  }
  PortClose();
  ManagerConfig.reset();
}

void BM_WriteOutputsThroughIoLibrary(benchmark::State& state) {
  Configure(state);
  if (!PortOpen(true)) {
    state.SkipWithError("dll/io.so cannot be opened");
    return;
  }
  StepWrites(state);
}
BENCHMARK(BM_WriteOutputsThroughIoLibrary)->ArgName("prepareDataBeforeSend")->Arg(0)->Arg(1);

void BM_WriteOutputsThroughNullPort(benchmark::State& state) {
  Configure(state);
  TNullPort port;
  UsePortBackEnd(port);
  StepWrites(state);
}
BENCHMARK(BM_WriteOutputsThroughNullPort)->ArgName("prepareDataBeforeSend")->Arg(0)->Arg(1);

void BM_ElapsedMicroseconds(benchmark::State& state) {
  GetCpuMHz();  // the rate is found once, outside the timing
  uint64_t start = ReadTSC();
  for (auto _ : state) benchmark::DoNotOptimize(ElapsedMicroseconds(start));
}
BENCHMARK(BM_ElapsedMicroseconds);

}  // namespace
}  // namespace strovex

BENCHMARK_MAIN();
