#pragma once
// A fixed-size array whose copies share one storage: writing an item through any copy changes it
// for all of them, while assigning a new array to one copy leaves the others on the old storage.
// Command records hand their parameters and pulses around this way.
//
// A handle is one word. Its storage is either a block of its own (a counted header followed by the
// items) or a slice of a chunk that a TSharedArrayPool fills with many short arrays, so that a job of
// a million lines makes a few hundred allocations for its parameters instead of a million. Chunks are
// aligned to their size, so a slice finds its chunk's count by masking its address; slices start on
// 8-byte boundaries, so the address's three low bits are free and hold the slice's item count (1..7),
// while a block pointer has them clear. Either storage lives as long as any handle names it. The
// counts are plain integers: handles are not shared between threads.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <type_traits>
#include <utility>

namespace strovex {

namespace shared_array {

inline constexpr std::size_t ChunkBytes = std::size_t{32} * 1024;
inline constexpr std::size_t MaxSliceItems = 7;
inline constexpr uintptr_t SliceCountMask = 7;

struct TChunkHeader {
  std::size_t refs;
};

inline TChunkHeader* ChunkOf(uintptr_t sliceBits) {
  return reinterpret_cast<TChunkHeader*>(sliceBits & ~(uintptr_t{ChunkBytes} - 1));
}

inline void ReleaseChunk(TChunkHeader* chunk) {
  if (--chunk->refs == 0) ::operator delete(chunk, std::align_val_t{ChunkBytes});
}

}  // namespace shared_array

template <class T>
class TSharedArrayPool;

template <class T>
class TSharedArray {
  static_assert(std::is_trivially_copyable_v<T> && alignof(T) <= 8, "items are plain numbers");

 public:
  TSharedArray() = default;
  // A new zero-filled array of count items.
  explicit TSharedArray(std::size_t count) : FBits(count ? NewBlock(count) : 0) {}
  TSharedArray(const TSharedArray& other) : FBits(other.FBits) { AddRef(); }
  TSharedArray(TSharedArray&& other) noexcept : FBits(std::exchange(other.FBits, 0)) {}
  TSharedArray& operator=(const TSharedArray& other) {
    TSharedArray copy(other);
    std::swap(FBits, copy.FBits);
    return *this;
  }
  TSharedArray& operator=(TSharedArray&& other) noexcept {
    TSharedArray moved(std::move(other));
    std::swap(FBits, moved.FBits);
    return *this;
  }
  ~TSharedArray() { Release(); }

  std::size_t size() const {
    if (IsSlice()) return FBits & shared_array::SliceCountMask;
    return FBits ? Block()->count : 0;
  }
  bool empty() const { return size() == 0; }
  T* data() const {
    if (IsSlice()) return reinterpret_cast<T*>(FBits & ~shared_array::SliceCountMask);
    return FBits ? reinterpret_cast<T*>(reinterpret_cast<char*>(Block()) + sizeof(TBlock)) : nullptr;
  }
  T& operator[](std::size_t index) const { return data()[index]; }
  T* begin() const { return data(); }
  T* end() const { return data() + size(); }
  std::span<T> span() const { return {data(), size()}; }
  // True when both name the same storage.
  bool shares(const TSharedArray& other) const { return data() == other.data(); }

  // Makes this handle a new zero-filled array of count items. When no other handle shares its own
  // block and the block is large enough, the block is reused: nobody can tell it from a new one, and
  // a long move prepared again and again does not map fresh memory each time.
  void Renew(std::size_t count) {
    if (count != 0 && !IsSlice() && FBits && Block()->refs == 1 && Block()->capacity >= count) {
      Block()->count = count;
      std::memset(data(), 0, count * sizeof(T));
    } else {
      *this = TSharedArray(count);
    }
  }

 private:
  friend class TSharedArrayPool<T>;

  struct TBlock {
    std::size_t refs;
    std::size_t count;
    std::size_t capacity;
  };
  static_assert(sizeof(TBlock) % 8 == 0);

  static uintptr_t NewBlock(std::size_t count) {
    if (count > (SIZE_MAX - sizeof(TBlock)) / sizeof(T)) throw std::bad_array_new_length();
    void* memory = ::operator new(sizeof(TBlock) + count * sizeof(T));
    auto* block = new (memory) TBlock{1, count, count};
    std::memset(reinterpret_cast<char*>(block) + sizeof(TBlock), 0, count * sizeof(T));
    return reinterpret_cast<uintptr_t>(block);
  }

  // A handle on items inside a pool chunk; the caller has counted the reference.
  static TSharedArray FromSlice(void* items, std::size_t count) {
    TSharedArray array;
    array.FBits = reinterpret_cast<uintptr_t>(items) | count;
    return array;
  }

  bool IsSlice() const { return (FBits & shared_array::SliceCountMask) != 0; }
  TBlock* Block() const { return reinterpret_cast<TBlock*>(FBits); }

  void AddRef() const {
    if (IsSlice())
      ++shared_array::ChunkOf(FBits)->refs;
    else if (FBits)
      ++Block()->refs;
  }

  void Release() {
    if (IsSlice()) {
      shared_array::ReleaseChunk(shared_array::ChunkOf(FBits));
    } else if (FBits && --Block()->refs == 0) {
      ::operator delete(Block());
    }
    FBits = 0;
  }

  uintptr_t FBits = 0;
};

// Hands out short arrays as slices of large shared chunks; longer ones get blocks of their own.
template <class T>
class TSharedArrayPool {
 public:
  TSharedArrayPool() = default;
  TSharedArrayPool(const TSharedArrayPool&) = delete;
  TSharedArrayPool& operator=(const TSharedArrayPool&) = delete;
  ~TSharedArrayPool() { Reset(); }

  // A new zero-filled array of count items.
  TSharedArray<T> Allocate(std::size_t count) {
    if (count == 0 || count > shared_array::MaxSliceItems) return TSharedArray<T>(count);
    const std::size_t bytes = (count * sizeof(T) + 7) & ~std::size_t{7};
    if (!FChunk || FUsed + bytes > shared_array::ChunkBytes) NewChunk();
    void* items = reinterpret_cast<char*>(FChunk) + FUsed;
    FUsed += bytes;
    std::memset(items, 0, bytes);
    ++FChunk->refs;
    return TSharedArray<T>::FromSlice(items, count);
  }

  // Lets go of the chunk being filled; it is freed once no array uses it.
  void Reset() {
    if (FChunk) shared_array::ReleaseChunk(FChunk);
    FChunk = nullptr;
  }

 private:
  void NewChunk() {
    void* memory = ::operator new(shared_array::ChunkBytes, std::align_val_t{shared_array::ChunkBytes});
    Reset();
    FChunk = new (memory) shared_array::TChunkHeader{1};
    FUsed = (sizeof(shared_array::TChunkHeader) + 7) & ~std::size_t{7};
  }

  shared_array::TChunkHeader* FChunk = nullptr;
  std::size_t FUsed = 0;
};

}  // namespace strovex
